// Writes the print format shipped with the program, so that a new return
// can be made on a machine where no preparer has saved one yet.
// Usage: make_default_fmt OUTPUT.fmt
#include "core/document/print_format.h"
#include "core/files/file_bytes.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_fmt OUTPUT.fmt\n");
        return 2;
    }
    quillon::PrintFormat format = quillon::MakeDefaultPrintFormat();
    // Its title and description in both languages (ANSI; stored in the PC set).
    format.descriptions = {"Default print format", "Every form that applies", "Format d'impression par d\xE9"
                           "faut", "Tous les formulaires applicables"};
    const auto bytes = quillon::EncodePrintFormat(format, "Mon Jan  1 00:00:00 1996");
    if (!quillon::WriteFileAtomically(argv[1], bytes)) {
        std::fprintf(stderr, "make_default_fmt: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
