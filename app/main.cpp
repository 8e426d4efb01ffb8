// Entry point of the tax-preparation program: makes the Qt application and
// runs the program with the calculation engine in place.
#include <QApplication>

#include "assembly/install_program.h"
#include "platform/program_main.h"
#include "views/form_views.h"
#include "views/forms_manager.h"
#include "views/print_views.h"
#include "views/printer_switches.h"
#include "views/report_views.h"

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    quillon::ProgramHooks hooks;
    hooks.installEngine = [] {
        quillon::InstallProgram();
        quillon::InstallReportViews();
        quillon::InstallFormViews();
        quillon::InstallFormsManager();
        quillon::InstallPrinterSwitches();
        quillon::InstallPrintViews();
    };
    const int result = quillon::RunProgram(hooks);
    quillon::EndProgramServices();
    return result;
}
