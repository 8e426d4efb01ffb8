// Entry point of the tax-preparation program: makes the Qt application and
// runs the program with the calculation engine in place.
#include <QApplication>

#include "engine/engine_install.h"
#include "formroutines/install_form_routines.h"
#include "platform/program_main.h"
#include "printing/printing_install.h"

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    quillon::ProgramHooks hooks;
    hooks.installEngine = [] {
        quillon::InstallEngine();
        quillon::InstallFormRoutines();
        quillon::InstallPrinting();
    };
    const int result = quillon::RunProgram(hooks);
    quillon::EndProgramServices();
    return result;
}
