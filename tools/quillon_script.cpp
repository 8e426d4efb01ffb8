// quillon-script: the headless script driver of the end-to-end tests. Runs a
// script file (or standard input) on a return without a window, in English
// or French, from the runtime folder that holds it; or lists what the
// calculation table still has pending. Qt only for printing to PDF.
#include "assembly/install_program.h"
#include "assembly/script_runner.h"
#include "engine/calc_table.h"
#ifdef QUILLON_PDF_PRINTING
#include "platform/qt_printing.h"
#endif

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

int Usage(std::ostream& out, int status)
{
    out << "usage: quillon-script [--lang en|fr] [SCRIPT]\n"
           "       quillon-script --pending\n"
           "Runs the commands of SCRIPT, or of standard input, on a return without a window\n"
           "(the commands listed in assembly/script_runner.h, review among them).\n"
           "--pending lists the calculation bodies and form routines not built yet.\n";
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    // Everything that is built is bound before anything runs or is listed.
    quillon::InstallProgram();
    std::string language = "en";
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--lang" && i + 1 < argc) {
            language = argv[++i];
            if (language != "en" && language != "fr") return Usage(std::cerr, 2);
        } else if (arg == "--pending") {
            for (std::string_view name : quillon::PendingCalcEntries()) std::cout << name << "\n";
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            return Usage(std::cout, 0);
        } else if ((arg.size() > 1 && arg[0] == '-') || !scriptPath.empty()) {
            return Usage(std::cerr, 2);  // an unknown option, or a second script
        } else {
            scriptPath = arg;
        }
    }
#ifdef QUILLON_PDF_PRINTING
    quillon::InstallHeadlessQtPrinting();
#endif
    quillon::ScriptOptions options;
    std::error_code error;
    options.runtimeDirectory = fs::canonical("/proc/self/exe", error).parent_path().string();
    options.workDirectory = fs::current_path().string();
    options.language = language;
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(scriptPath);
        if (!file) {
            std::cerr << "quillon-script: cannot read " << scriptPath << "\n";
            return 2;
        }
        options.scriptName = scriptPath;
        in = &file;
    }
    return quillon::RunScript(*in, std::cout, std::cerr, options);
}
