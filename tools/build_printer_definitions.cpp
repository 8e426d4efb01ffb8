// Builds the shipped printer-definition file from its text form:
//   build_printer_definitions --out FILE SOURCE.txt
// Lines "printer NUMBER TYPE NAME", "control INDEX TEXT" and
// "translate INDEX CHARACTER TEXT"; "#" starts a comment line.
#include "printing/jobs/printer_definitions.h"
#include "tools/program_data_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reads the source line by line into a growing list of definitions, then encodes and writes the
// list in one go. A printer line appends a definition, and the control and translate lines after
// it change the last one, so the order of lines matters. The first bad line ends the run with its
// number, before the output is touched. The exit code is 2 for a usage error, 1 for a bad line or
// a failed write.
int main(int argc, char** argv)
{
    std::string out, source;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            source = arg;
    }
    std::ifstream in(source);
    if (out.empty() || !in) {
        std::fprintf(stderr, "usage: build_printer_definitions --out FILE SOURCE.txt\n");
        return 2;
    }
    std::vector<quillon::PrinterDefinition> definitions;
    int lineNo = 0;
    // Returns the exit code so that a caller can report and leave main in one statement; lineNo is
    // captured by reference and so names the current line.
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), lineNo, what);
        return 1;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        int index = 0;
        words >> keyword >> index;
        if (!words) return fail("a keyword and a number are expected");
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (keyword == "printer") {
            quillon::PrinterDefinition definition;
            definition.number = static_cast<std::uint16_t>(index);
            std::istringstream fields(rest);
            int type = 0;
            fields >> type;
            // The type is stored in one byte, so the range is checked before the cast.
            if (!fields || type < 0 || type > 255) return fail("a type of 0 to 255 is expected");
            std::getline(fields >> std::ws, definition.name);
            definition.type = static_cast<std::uint8_t>(type);
            definition.translationCount = quillon::kTranslationCount;
            definitions.push_back(std::move(definition));
        } else if (definitions.empty()) {
            return fail("a printer line must come first");
        } else if (keyword == "control" && index >= 0 && index < quillon::kControlStringCount) {
            quillon::ParseControlString(definitions.back(), rest, index);
        } else if (keyword == "translate" && index >= 0 && index < quillon::kTranslationCount) {
            // A scratch definition lets CHARACTER use the same notation as control texts; it must
            // decode to exactly one byte. For "translate 2 X ABC", X becomes the character of
            // translation 2, and " ABC" is parsed into index 14 + 2 = 16. Without a blank the text
            // is empty.
            quillon::PrinterDefinition character;
            const std::size_t blank = rest.find(' ');
            quillon::ParseControlString(character, rest.substr(0, blank), 0);
            if (character.controls[0].size() != 1) return fail("one character is expected");
            auto& entry = definitions.back().translations[static_cast<std::size_t>(index)];
            entry.character = static_cast<std::uint8_t>(character.controls[0][0]);
            quillon::ParseControlString(definitions.back(), blank == std::string::npos ? "" : rest.substr(blank),
                                        14 + index);
        } else {
            // Also reached by a known keyword whose index is out of range.
            return fail("unknown line");
        }
    }
    std::vector<quillon::DefinitionRecord> records;
    for (const auto& definition : definitions) {
        records.push_back({definition.number, quillon::WritePrinterDefinition(definition)});
    }
    if (!quillon::tools::WriteProgramDataFile(out, quillon::EncodeDefinitionFile(records))) {
        std::fprintf(stderr, "build_printer_definitions: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
