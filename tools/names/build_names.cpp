// Writes the headers that name the catalogue's forms (and a cell maker for
// each), the numbered lines of the line table and the frame's menu commands,
// so that the code says kTowjac, Towjac(100), towjac::kLine150 and
// commands::kFileNew instead of retyping 242, {242, 100}, 100 and 1101. Reads data/forms/*.txt, data/lines/*.txt and
// data/texts/menus.txt; stands alone (no layer library) because every layer
// includes what it writes. A header is rewritten only when its text changes,
// so an edit of a label rebuilds nothing.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "build_names: " << message << "\n";
    std::exit(1);
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    if (!in) Fail(path + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool IsCode(const std::string& text)
{
    if (text.empty() || !std::islower(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text)
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "towjac" -> "kTowjac".
std::string ConstantOf(const std::string& code)
{
    std::string name = "k" + code;
    name[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])));
    return name;
}

// A menu text as a name: "Print &Return...\tCtrl+R" -> "PrintReturn".
std::string WordsOf(const std::string& text)
{
    std::string shown = text.substr(0, text.find("\\t"));
    std::string name;
    bool start = true;
    for (char c : shown) {
        if (c == '&') continue;
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            start = true;
            continue;
        }
        name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return name;
}

void WriteIfChanged(const std::string& path, const std::string& text)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) Fail(path + ": cannot be written");
    out << text;
    if (!out.flush()) Fail(path + ": cannot be written");
}

const char* kPreamble = "// Written by tools/names/build_names.cpp at build time; do not edit.\n";

struct CatalogueForm {
    std::string code;
    std::string number;
};

// "form <number> <code> ..." of every catalogue file, the forms with a code.
std::vector<CatalogueForm> ReadCatalogueForms(const std::vector<std::string>& files)
{
    std::map<std::string, std::string> where;
    std::vector<CatalogueForm> forms;
    for (const std::string& file : files) {
        int row = 0;
        for (const std::string& line : ReadLines(file)) {
            ++row;
            if (line.rfind("form ", 0) != 0) continue;
            std::istringstream words(line.substr(5));
            std::string number;
            std::string code;
            words >> number >> code;
            if (!IsDigits(number)) Fail(file + ":" + std::to_string(row) + ": a form without a number");
            if (code == "-") continue;
            if (!IsCode(code)) Fail(file + ":" + std::to_string(row) + ": \"" + code + "\" is not a form code");
            const std::string here = file + ":" + std::to_string(row);
            if (!where.emplace(code, here).second) Fail(here + ": form " + code + " is also at " + where[code]);
            forms.push_back({code, number});
        }
    }
    if (forms.empty()) Fail("the forms catalogue names no form");
    return forms;
}

std::string FormNumbersHeader(const std::vector<CatalogueForm>& forms)
{
    std::ostringstream out;
    out << kPreamble
        << "// The number of every form of the catalogue (data/forms) that has a code, named after it.\n"
           "#pragma once\n\n#include <cstdint>\n\nnamespace quillon::forms {\n\n";
    for (const CatalogueForm& form : forms)
        out << "inline constexpr std::uint16_t " << ConstantOf(form.code) << " = " << form.number << ";\n";
    out << "\n}  // namespace quillon::forms\n";
    return out.str();
}

// A CellRef maker for every coded form: forms::Towjac(150) is {kTowjac, 150}.
std::string FormCellsHeader(const std::vector<CatalogueForm>& forms)
{
    std::ostringstream out;
    out << kPreamble
        << "// A cell of the current copy of each coded form of the catalogue, by the form's name:\n"
           "// forms::Towjac(150) is the cell {kTowjac, 150}.\n"
           "#pragma once\n\n#include \"core/model/form_numbers.h\"\n#include \"engine/rule_cells.h\"\n\n"
           "#include <cstdint>\n\nnamespace quillon::forms {\n\n";
    for (const CatalogueForm& form : forms) {
        const std::string constant = ConstantOf(form.code);
        out << "[[nodiscard]] constexpr CellRef " << constant.substr(1) << "(std::uint16_t cell)\n{\n    return {"
            << constant << ", cell};\n}\n";
    }
    out << "\n}  // namespace quillon::forms\n";
    return out.str();
}

// "CODE CELL | NUMBER | English | French | KIND" rows with a line number.
std::string FormLinesHeader(const std::vector<std::string>& files)
{
    struct Line {
        std::string number;
        std::string cell;
        std::string english;
    };
    std::map<std::string, std::vector<Line>> forms;
    for (const std::string& file : files) {
        int row = 0;
        for (const std::string& text : ReadLines(file)) {
            ++row;
            if (text.empty() || text[0] == '#') continue;
            std::vector<std::string> fields;
            std::istringstream split(text);
            for (std::string field; std::getline(split, field, '|');) fields.push_back(Trim(field));
            if (fields.size() != 5) continue;
            std::istringstream head(fields[0]);
            std::string code;
            std::string cell;
            head >> code >> cell;
            if (!IsDigits(fields[1]) || !IsDigits(cell)) continue;
            if (!IsCode(code)) Fail(file + ":" + std::to_string(row) + ": \"" + code + "\" is not a form code");
            forms[code].push_back({fields[1], cell, fields[2]});
        }
    }
    std::ostringstream out;
    out << kPreamble
        << "// The cell of each numbered line of the line table (data/lines), by form: towjac::kLine150 is\n"
           "// the cell of line 150 of the T1. A line made of several cells names its first cell kLineN and\n"
           "// the others kLineN_2, kLineN_3 in the table's order.\n"
           "#pragma once\n\n#include <cstdint>\n\nnamespace quillon::forms {\n";
    for (const auto& [code, lines] : forms) {
        out << "\nnamespace " << code << " {\n";
        std::map<std::string, int> seen;
        for (const Line& line : lines) {
            const int count = ++seen[line.number];
            out << "inline constexpr std::uint16_t kLine" << line.number;
            if (count > 1) out << "_" << count;
            out << " = " << line.cell << ";  // " << line.english << "\n";
        }
        out << "}  // namespace " << code << "\n";
    }
    out << "\n}  // namespace quillon::forms\n";
    return out.str();
}

// The English menu tree (records 4000 1000) of the frame's menus.
std::string MenuCommandsHeader(const std::string& file)
{
    const std::vector<std::string> lines = ReadLines(file);
    std::ostringstream body;
    std::map<std::string, std::string> names;
    std::set<int> numbers;
    bool inTree = false;
    std::string popup;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("@records", 0) == 0) {
            if (inTree) break;
            inTree = line == "@records 4000 1000";
            continue;
        }
        if (!inTree || line.rfind("u16 ", 0) != 0) continue;
        std::istringstream words(line.substr(4));
        int level = -1;
        int command = -1;
        words >> level >> command;
        if (i + 1 >= lines.size() || lines[i + 1].rfind("cstr", 0) != 0)
            Fail(file + ":" + std::to_string(i + 1) + ": a menu entry without its text");
        const std::string text = Trim(lines[i + 1].substr(4));
        if (level == 0) {
            popup = WordsOf(text);
            continue;
        }
        if (command <= 0) continue;
        const std::string name = "k" + popup + WordsOf(text);
        const std::string here = file + ":" + std::to_string(i + 1);
        if (!names.emplace(name, here).second) Fail(here + ": the command name " + name + " is also at " + names[name]);
        if (!numbers.insert(command).second) Fail(here + ": command " + std::to_string(command) + " appears twice");
        body << "inline constexpr int " << name << " = " << command << ";  // " << text << "\n";
    }
    if (names.empty()) Fail(file + ": no English menu tree (@records 4000 1000)");
    std::ostringstream out;
    out << kPreamble
        << "// The frame's menu commands, named after the English menu and item that give them.\n"
           "#pragma once\n\nnamespace quillon::commands {\n\n"
        << body.str() << "\n}  // namespace quillon::commands\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string formsOut;
    std::string linesOut;
    std::string commandsOut;
    std::string cellsOut;
    std::string menus;
    std::vector<std::string> formFiles;
    std::vector<std::string> lineFiles;
    std::vector<std::string>* list = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) Fail(arg + " wants a value");
            into = argv[++i];
            list = nullptr;
        };
        if (arg == "--forms-out")
            value(formsOut);
        else if (arg == "--lines-out")
            value(linesOut);
        else if (arg == "--commands-out")
            value(commandsOut);
        else if (arg == "--cells-out")
            value(cellsOut);
        else if (arg == "--menus")
            value(menus);
        else if (arg == "--forms")
            list = &formFiles;
        else if (arg == "--lines")
            list = &lineFiles;
        else if (list)
            list->push_back(arg);
        else
            Fail("unexpected argument " + arg);
    }
    if (formsOut.empty() || linesOut.empty() || commandsOut.empty() || cellsOut.empty() || menus.empty() ||
        formFiles.empty() || lineFiles.empty())
        Fail(
            "usage: build_names --forms-out H --cells-out H --lines-out H --commands-out H --menus MENUS.txt "
            "--forms F... "
            "--lines L...");
    // Every header is made before any is written, so a refused source leaves the old ones whole.
    const std::vector<CatalogueForm> catalogue = ReadCatalogueForms(formFiles);
    const std::string forms = FormNumbersHeader(catalogue);
    const std::string lines = FormLinesHeader(lineFiles);
    const std::string commands = MenuCommandsHeader(menus);
    const std::string cells = FormCellsHeader(catalogue);
    WriteIfChanged(formsOut, forms);
    WriteIfChanged(cellsOut, cells);
    WriteIfChanged(linesOut, lines);
    WriteIfChanged(commandsOut, commands);
    return 0;
}
