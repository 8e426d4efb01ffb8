// Builds the forms database frms.db from the forms catalogue text files,
// after checking them: each form number and code once, codes as the form
// registry numbers them, every registry form present (--require-registry),
// and every listed cell use covered (--uses FILE). Writes nothing when a
// check fails; each problem is printed as "file:line: text".

//   build_forms_db [--require-registry] [--uses FILE] --output FRMS.DB CATALOGUE.txt...
#include "core/model/forms_catalogue.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

int Usage()
{
    std::cerr << "usage: build_forms_db [--require-registry] [--uses FILE] --output FRMS.DB CATALOGUE.txt...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string output;
    std::string uses;
    bool requireRegistry = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--output" && i + 1 < argc)
            output = argv[++i];
        else if (arg == "--uses" && i + 1 < argc)
            uses = argv[++i];
        else if (arg == "--require-registry")
            requireRegistry = true;
        else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else
            inputs.push_back(arg);
    }
    if (output.empty() || inputs.empty()) return Usage();

    quillon::Catalogue catalogue;
    std::vector<std::string> problems;
    for (const auto& input : inputs) {
        std::string text;
        if (!ReadText(input, text)) {
            problems.push_back(input + ": cannot read the file");
            continue;
        }
        if (const auto parsed = quillon::ParseCatalogue(text, input, catalogue); !parsed)
            problems.push_back(parsed.error().Describe());
    }
    if (problems.empty()) {
        problems = quillon::CheckCatalogue(catalogue, requireRegistry);
        if (!uses.empty()) {
            std::string text;
            if (!ReadText(uses, text)) {
                problems.push_back(uses + ": cannot read the file");
            } else {
                for (auto& problem : quillon::CheckCellUses(catalogue, text, uses))
                    problems.push_back(std::move(problem));
            }
        }
    }
    if (!problems.empty()) {
        for (const auto& problem : problems) std::cerr << problem << '\n';
        std::cerr << "build_forms_db: " << problems.size() << " problem(s); " << output << " not written\n";
        return 1;
    }
    const auto database = quillon::BuildFormsDatabase(catalogue);
    if (const auto written = quillon::WriteFormsDatabaseFile(output, database); !written) {
        std::cerr << written.error().Describe() << '\n';
        return 1;
    }
    return 0;
}
