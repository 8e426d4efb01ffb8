// compile_layout: compiles one layout in the layout text form (UTF-8) into a
// compiled layout entry, the bytes that resource (5000, form) holds. Every
// problem is reported with the file and the line; the output is written
// only when the source compiled.
// Usage: compile_layout SOURCE OUTPUT
#include "printing/layout/layout_compiler.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: compile_layout SOURCE OUTPUT\n");
        return 2;
    }
    const quillon::Expected<void> compiled = quillon::CompileLayoutFile(argv[1], argv[2]);
    if (!compiled) {
        std::fprintf(stderr, "%s\n", compiled.error().detail.c_str());
        return 1;
    }
    return 0;
}
