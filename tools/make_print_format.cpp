// Writes a print format shipped with the program from its text source, so
// that a new return and the Print Service have their formats on a machine
// where no preparer has saved one. Every form of the registry is in it.
// Usage: make_print_format SOURCE.txt OUTPUT.fmt
#include "core/document/print_format.h"
#include "core/text/charset.h"
#include "tools/program_data_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_print_format SOURCE.txt OUTPUT.fmt\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_print_format: cannot read %s\n", argv[1]);
        return 1;
    }
    quillon::PrintFormat format = quillon::MakeDefaultPrintFormat();
    // The four lines: English title and description, French title and
    // description (ANSI here; the file keeps them in the PC set).
    bool given[quillon::kPrintFormatDescriptions] = {};
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword, language, text;
        words >> keyword >> language;
        std::getline(words >> std::ws, text);
        const int kind = keyword == "title" ? 0 : keyword == "description" ? 1 : -1;
        const int french = language == "en" ? 0 : language == "fr" ? 1 : -1;
        if (kind < 0 || french < 0 || text.empty()) {
            std::fprintf(stderr, "%s:%d: title or description, en or fr, and a text are expected\n", argv[1], lineNo);
            return 1;
        }
        const std::size_t at = 2 * static_cast<std::size_t>(french) + static_cast<std::size_t>(kind);
        format.descriptions[at] = quillon::Utf8ToAnsi(text);
        given[at] = true;
    }
    for (bool line : given) {
        if (!line) {
            std::fprintf(stderr, "%s: a title and a description in both languages are expected\n", argv[1]);
            return 1;
        }
    }
    const auto bytes = quillon::EncodePrintFormat(format, "Mon Jan  1 00:00:00 1996");
    if (!quillon::tools::WriteProgramDataFile(argv[2], bytes)) {
        std::fprintf(stderr, "make_print_format: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
