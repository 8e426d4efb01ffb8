// build_layouts: compiles every form's layout into an English and a French
// resource file (NAME ending in "e" or "E", and the same name ending in
// "f"): resource (5000, form) for every form of the catalogue, a designed
// layout (LAYOUT files named after the form code, in the layout text form)
// where there is one and a layout made from the catalogue elsewhere, and
// the laser page forms. A designed layout must place every line the
// catalogue labels, and the texts of every layout outside the Quebec return
// must read as a form in both languages (no placeholder label, no French
// text that is the English one, no internal form code); the counts are
// printed, those of the Quebec return's layouts too. Problems name the file and the line; nothing is
// written unless everything compiled.
// With --generated FOLDER the layouts made from the catalogue are also
// written there in the text form, named after their form code, as a start
// for designing one.
// With --lines FILE (once per file of the line table, data/lines) a form
// that the table gives lines shows exactly those lines, with their 1995
// numbers, labels and calculated marks; the copies of a form and a form
// "like" another take its lines and its designed layout, and a designed
// layout of a form the table gives lines must show each of them as the
// table says (its cell, typed or calculated, its number and label on its
// line). With --form-list
// FILE the titles come from the forms manager's lists.
// With --cell-uses FILE (what tools/list_cell_uses found the program's code
// reads and writes) every cell that the code reads and nothing writes must
// be placed by its form's layout, unless --not-typed FILE names it with the
// reason it is no one's to type ("CODE CELL | reason"), and every line the
// table marks "calc" must be written by the code on the form or on a form
// that takes its lines. With --open FILE the findings that rows of that
// file name ("CODE CELL | why it is still open") pass, and a row that no
// longer names a finding is refused, so that the list only shrinks.
// Usage: build_layouts --out FOLDER --name NAME --catalogue FILE... [--lines FILE]... [--form-list FILE]
//        [--cell-uses FILE [--not-typed FILE] [--open FILE]] [--generated FOLDER] [LAYOUT...]
#include "core/files/file_bytes.h"
#include "core/model/form_registry.h"
#include "core/model/forms_catalogue.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "printing/layout/generated_layouts.h"
#include "printing/layout/layout_compiler.h"
#include "printing/layout/print_layout.h"
#include "tools/program_data_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The wording of a layout's texts, as a preparer reads them: placeholder
// labels ("Line 5", "Ligne 5", "Form TOWCRL", "Choice"), French texts that
// are the English words, and texts that name an internal form code.
struct Wording {
    int placeholders = 0;
    int frenchCopies = 0;
    int internalCodes = 0;
    int missingElisions = 0;
    int shortTitles = 0;
    std::vector<std::string> examples;
};

// The forms manager's labels that a label must not be built from, per
// language (0 French, 1 English): the label of a form that has no printed
// number and whose label is not its title ("Eligible gain 2", "Prov.
// amounts"), which names the form in the forms manager but says nothing of
// a line as "Gains of Eligible gain 2 and slips" puts it.
std::vector<std::string> g_shortTitles[2];

bool IsLetter(unsigned char c)
{
    return std::isalpha(c) || c >= 0x80;
}

// The short title that the UTF-8 text is built from: "of" or "from"
// (English), "de", "du", "des" or "d'" (French) before it, and after it the
// end of the text, a sign, a parenthesis or "and"/"et" rather than a
// further word of a name ("Statement of Professional Activities" names a
// form, not the label "Professional"). Empty when there is none.
std::string BuiltFromShortTitle(const std::string& text, bool french)
{
    static const std::vector<std::string> kBefore[2] = {{"de ", "De ", "du ", "Du ", "des ", "Des ", "d'", "D'"},
                                                        {"of ", "Of ", "from ", "From "}};
    static const std::vector<std::string> kAfter = {",", ";", ":", ")", " (", " :", " and ", " et ", " ;"};
    const int language = french ? 0 : 1;
    for (const std::string& title : g_shortTitles[language]) {
        for (std::size_t at = text.find(title); at != std::string::npos; at = text.find(title, at + 1)) {
            const std::size_t end = at + title.size();
            const bool closes = end == text.size() || std::ranges::any_of(kAfter, [&](const std::string& after) {
                                    return text.compare(end, after.size(), after) == 0;
                                });
            if (!closes) continue;
            for (const std::string& before : kBefore[language]) {
                if (at < before.size() || text.compare(at - before.size(), before.size(), before) != 0) continue;
                const std::size_t word = at - before.size();
                if (word == 0 || !IsLetter(static_cast<unsigned char>(text[word - 1]))) return before + title;
            }
        }
    }
    return {};
}

// Words that French writes as English does, and texts made only of
// numbers, box and form numbers, codes and signs.
bool SameInBothLanguages(const std::string& text)
{
    static const std::set<std::string> kSameWords = {"Identification", "Province",   "Total",        "Date",
                                                     "Commissions",    "Transferts", "Dispositions", "Ontario",
                                                     "Quebec",         "Alberta"};
    if (kSameWords.contains(text)) return true;
    for (unsigned char c : text)
        if (std::islower(c) || c >= 0x80) return false;
    return true;
}

// The first French word group of a text that French writes with an
// elision ("de états" for "d'états", "le impôt" for "l'impôt", "la annexe"
// for "l'annexe"): de, le or la before a word that starts with a vowel or a
// mute h. An aspirate h (la hausse, le handicap), "onze", "oui" and "y"
// take no elision, nor does a capital letter standing alone (zone A).
// Empty when there is none. The text is UTF-8.
std::string MissingElision(const std::string& utf8)
{
    // Vowels of UTF-8 French: a to u, the accented vowels of U+00C0 to
    // U+00FC (not C with cedilla) and the oe ligature; the mute h words.
    static const std::regex kElided(std::string("(^|[^[:alpha:]\x80-\xFF'-])((de|De|le|Le|la|La) ") +
                                    "([aeiouAEIOU]|\xC3[\xA0-\xA6\xA8-\xAF\xB2-\xB6\xB9-\xBC\x80-\x86\x88-\x8F\x92-"
                                    "\x96\x99-\x9C]|\xC5[\x92\x93]|h(abitation|\xC3\xA9"
                                    "bergement|eure|onoraire|"
                                    "\xC3\xB4pital|ypoth|\xC3\xB4tel|omme|\xC3\xA9rit|iver|uile)))([^ ,.;:)]*)");
    for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), kElided); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const std::string word = m.str(4) + m.str(6);
        if (word == "onze" || word == "oui" || word == "Onze") continue;
        // A capital letter standing alone is a code or a name of a zone.
        if (word.size() == 1 && std::isupper(static_cast<unsigned char>(word[0]))) continue;
        return m.str(2) + m.str(6);
    }
    return {};
}

bool IsPlaceholder(const std::string& text)
{
    static const std::regex kPlaceholder("^(Line|Ligne) [0-9]+$|^(Form|Formulaire) [A-Z0-9]+$|^(Choice|Choix)$");
    return std::regex_search(text, kPlaceholder);
}

bool NamesInternalCode(const std::string& text)
{
    static const std::regex kCode("\\b(TO|to)[A-Za-z]{4}\\b");
    std::smatch m;
    if (!std::regex_search(text, m, kCode)) return false;
    const std::string word = m.str();
    return word == "TOTAUX" ? false : word.substr(0, 2) == "TO" || quillon::FindFormNumber(word) != 0xFFFF;
}

void CountWording(const std::vector<std::uint8_t>& compiled, const std::string& file, Wording& w)
{
    quillon::PrintLayout english, french;
    quillon::ReadLayoutSections(english, compiled, 1, 0, 0);
    quillon::ReadLayoutSections(french, compiled, 0, 0, 0);
    for (std::size_t i = 0; i < english.texts.size() && i < french.texts.size(); ++i) {
        const std::string en = quillon::OemToAnsi(english.TextString(i)), fr = quillon::OemToAnsi(french.TextString(i));
        const auto note = [&](const char* what) {
            if (w.examples.size() < 8) w.examples.push_back(file + ": " + what + " \"" + en + "\"");
        };
        if (IsPlaceholder(en) || IsPlaceholder(fr)) {
            ++w.placeholders;
            note("placeholder");
        } else if (en == fr && !SameInBothLanguages(en)) {
            ++w.frenchCopies;
            note("French text identical to the English");
        }
        if (NamesInternalCode(en) || NamesInternalCode(fr)) {
            ++w.internalCodes;
            note("internal form code in");
        }
        if (const std::string elided = MissingElision(quillon::AnsiToUtf8(fr)); !elided.empty()) {
            ++w.missingElisions;
            if (w.examples.size() < 8)
                w.examples.push_back(file + ": French text without its elision (\"" + elided + "\") \"" +
                                     quillon::AnsiToUtf8(fr) + "\"");
        }
        for (const bool french : {false, true}) {
            const std::string utf8 = quillon::AnsiToUtf8(french ? fr : en);
            if (const std::string built = BuiltFromShortTitle(utf8, french); !built.empty()) {
                ++w.shortTitles;
                if (w.examples.size() < 8)
                    w.examples.push_back(file + ": a label built from the short title \"" + built + "\": \"" + utf8 +
                                         "\"");
            }
        }
    }
}

// The line table: per form code, its lines in the order of the rows (cells
// and headings), and the form whose lines it shares ("CODE like OTHER").
struct FormLines {
    std::vector<quillon::GeneratedLine> lines;
    std::string like;
};
using LineTable = std::map<std::string, FormLines>;
// "FILE: line N" of each row of a cell, by form code and cell.
using RowPlaces = std::map<std::pair<std::string, int>, std::string>;

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Reads "CODE CELL | NUMBER | English | French | KIND" rows (KIND entry,
// calc or heading, CELL "-" for a heading) and "CODE like OTHER" rows;
// problems name the file and the line.
int ReadLineTable(const std::string& file, const std::string& text, LineTable& table, RowPlaces& places)
{
    int problems = 0;
    std::istringstream in(text);
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (Trimmed(row).empty() || Trimmed(row)[0] == '#') continue;
        const auto problem = [&](const std::string& what) {
            std::fprintf(stderr, "%s: line %d: %s\n", file.c_str(), number, what.c_str());
            ++problems;
        };
        std::vector<std::string> parts;
        for (std::size_t at = 0;;) {
            const std::size_t bar = row.find('|', at);
            parts.push_back(Trimmed(row.substr(at, bar == std::string::npos ? std::string::npos : bar - at)));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        std::istringstream head(parts[0]);
        std::string code, cellText, other, rest;
        head >> code >> cellText >> other >> rest;
        // A form known only by its number is named by it (checked against
        // the catalogue once it is read).
        const bool byNumber = !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
        if (!byNumber && quillon::FindFormNumber(code) == 0xFFFF) {
            problem("no form has the code \"" + code + "\"");
            continue;
        }
        if (parts.size() == 1 && cellText == "like" && !other.empty() && rest.empty()) {
            if (quillon::FindFormNumber(other) == 0xFFFF) {
                problem("no form has the code \"" + other + "\"");
                continue;
            }
            if (!table[code].like.empty()) {
                problem(code + " is already like " + table[code].like);
                continue;
            }
            table[code].like = other;
            continue;
        }
        const bool heading = parts.size() == 5 && parts[4] == "heading";
        int cell = -1;
        if (!heading) {
            try {
                std::size_t used = 0;
                cell = std::stoi(cellText, &used);
                if (used != cellText.size()) cell = -1;
            } catch (const std::exception&) {
                cell = -1;
            }
        }
        if (parts.size() != 5 || !other.empty() || (heading ? cellText != "-" : cell < 0)) {
            problem("not \"CODE CELL | NUMBER | English | French | entry, calc or heading\" nor \"CODE like OTHER\"");
            continue;
        }
        if (!heading && parts[4] != "entry" && parts[4] != "calc") {
            problem("the kind is not entry, calc or heading");
            continue;
        }
        if (parts[2].empty() || parts[3].empty()) {
            problem("a label is missing in one language");
            continue;
        }
        if (parts[2] == parts[3] && !SameInBothLanguages(parts[2])) {
            problem("the French label is the English one");
            continue;
        }
        if (IsPlaceholder(parts[2]) || IsPlaceholder(parts[3])) {
            problem("the label is a placeholder");
            continue;
        }
        if (NamesInternalCode(parts[2]) || NamesInternalCode(parts[3])) {
            problem("the label names an internal form code");
            continue;
        }
        if (const std::string elided = MissingElision(parts[3]); !elided.empty()) {
            problem("the French label writes \"" + elided + "\" without its elision");
            continue;
        }
        if (const std::string built = BuiltFromShortTitle(parts[2], false) + BuiltFromShortTitle(parts[3], true);
            !built.empty()) {
            problem("the label is built from the short title \"" + built + "\": say what the line holds");
            continue;
        }
        for (const quillon::GeneratedLine& line : table[code].lines) {
            if (!heading && line.cell == cell) {
                problem(code + " " + cellText + " has a row already");
                break;
            }
        }
        table[code].lines.push_back({cell, parts[1] == "-" ? "" : parts[1], parts[2], parts[3], parts[4] == "calc"});
        if (!heading) places[{code, cell}] = file + ": line " + std::to_string(number);
    }
    return problems;
}

// What the program's code does with the cells of each form: the cells it
// reads that nothing writes (with the line of the uses file naming each) and
// the cells it writes.
struct CellUses {
    std::map<std::string, std::map<int, std::string>> read;
    std::map<std::string, std::set<int>> written;
};

// Reads the "CODE CELL read|written" lines of list_cell_uses.
int ReadCellUses(const std::string& file, const std::string& text, CellUses& uses)
{
    int problems = 0;
    std::istringstream in(text);
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        if (Trimmed(row).empty() || Trimmed(row)[0] == '#') continue;
        std::istringstream words(row);
        std::string code, use, rest;
        int cell = -1;
        words >> code >> cell >> use >> rest;
        if (cell < 0 || !rest.empty() || (use != "read" && use != "written")) {
            std::fprintf(stderr, "%s: line %d: not \"CODE CELL read\" nor \"CODE CELL written\"\n", file.c_str(),
                         number);
            ++problems;
            continue;
        }
        if (use == "read")
            uses.read[code][cell] = file + ": line " + std::to_string(number);
        else
            uses.written[code].insert(cell);
    }
    return problems;
}

// Reads the "CODE CELL | reason" rows of the cells that are no one's to
// type; a row without a reason, or naming a cell twice, is refused.
int ReadNotTyped(const std::string& file, const std::string& text, std::set<std::pair<std::string, int>>& cells)
{
    int problems = 0;
    std::istringstream in(text);
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        if (Trimmed(row).empty() || Trimmed(row)[0] == '#') continue;
        const std::size_t bar = row.find('|');
        std::istringstream head(row.substr(0, bar));
        std::string code, rest;
        int cell = -1;
        head >> code >> cell >> rest;
        if (bar == std::string::npos || cell < 0 || !rest.empty() || Trimmed(row.substr(bar + 1)).empty()) {
            std::fprintf(stderr, "%s: line %d: not \"CODE CELL | reason\"\n", file.c_str(), number);
            ++problems;
        } else if (!cells.insert({code, cell}).second) {
            std::fprintf(stderr, "%s: line %d: %s %d is named already\n", file.c_str(), number, code.c_str(), cell);
            ++problems;
        }
    }
    return problems;
}

// The forms of a form's copy set (the forms that share its routine are
// copies of one form), the form itself first; only the form when it has no
// routine.
std::vector<const quillon::FormRegistryEntry*> CopySetOf(const std::string& code)
{
    std::string_view routine;
    const quillon::FormRegistryEntry* own = nullptr;
    for (const quillon::FormRegistryEntry& entry : quillon::FormRegistry()) {
        if (entry.code == code) {
            routine = entry.routine;
            own = &entry;
            break;
        }
    }
    std::vector<const quillon::FormRegistryEntry*> set;
    if (own != nullptr) set.push_back(own);
    if (routine.empty()) return set;
    for (const quillon::FormRegistryEntry& entry : quillon::FormRegistry()) {
        if (entry.routine == routine && &entry != own) set.push_back(&entry);
    }
    return set;
}

// The code whose rows or designed layout a form takes: its own, another form
// of its copy set that has them, or those of the form it (or its copy set)
// is "like".
template <class Has>
std::string SourceOf(const std::string& code, const LineTable& table, const Has& has)
{
    std::set<std::string> seen;
    for (std::string at = code; !at.empty() && seen.insert(at).second;) {
        if (has(at)) return at;
        const auto set = CopySetOf(at);
        for (const quillon::FormRegistryEntry* entry : set) {
            if (has(std::string(entry->code))) return std::string(entry->code);
        }
        const auto row = table.find(at);
        at = row == table.end() ? std::string() : row->second.like;
        for (std::size_t i = 0; at.empty() && i < set.size(); ++i) {
            const auto other = table.find(std::string(set[i]->code));
            if (other != table.end()) at = other->second.like;
        }
    }
    return {};
}

// The forms manager's label and title of every listed form, English then
// French, from the "LEVEL FORM NUMBER | label | title | label | title" rows
// of the tree and the "FORM | label | title | label | title" rows beside it.
std::map<int, std::array<std::string, 4>> ReadFormList(const std::string& text)
{
    std::map<int, std::array<std::string, 4>> titles;
    static const std::regex kTree("^\\s*[0-9]+ (-?[0-9]+) (\\S+) \\| (.*)$");
    static const std::regex kExtra("^([0-9]+) \\| (.*)$");
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        std::smatch m;
        const bool tree = std::regex_match(row, m, kTree);
        if (!tree && !std::regex_match(row, m, kExtra)) continue;
        std::array<std::string, 4> parts;
        std::string rest = m[tree ? 3 : 2];
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t bar = rest.find('|');
            parts[i] = Trimmed(rest.substr(0, bar));
            rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
        }
        const int form = std::stoi(m[1]);
        titles[form] = parts;
        // A form with a printed number is named by it; a heading is no form.
        if (form < 0 || (tree && m[2] != "-")) continue;
        for (int language = 0; language < 2; ++language) {
            const std::string& label = parts[language == 0 ? 2 : 0];
            const std::string& title = parts[language == 0 ? 3 : 1];
            std::vector<std::string>& shorts = g_shortTitles[language];
            if (!label.empty() && label != title && std::ranges::find(shorts, label) == shorts.end())
                shorts.push_back(label);
        }
    }
    return titles;
}

// A generated layout with the title of the forms list: the title line
// becomes "LABEL - Title". A further copy that the lists do not name takes
// the title of the first of its copy set that they do.
std::string Titled(std::string text, const quillon::CatalogueForm& form,
                   const std::map<int, std::array<std::string, 4>>& titles)
{
    auto title = titles.find(form.number);
    for (const quillon::FormRegistryEntry* entry : CopySetOf(form.code)) {
        if (title != titles.end()) break;
        title = titles.find(entry->number);
    }
    const std::string upper = [&] {
        std::string s = form.code;
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();
    if (title != titles.end() && !form.code.empty() && !NamesInternalCode(title->second[0]) &&
        !NamesInternalCode(title->second[1])) {
        const std::string from = "\"Formulaire " + upper + "\",\"Form " + upper + "\"";
        const std::string to = "\"" + title->second[2] + " - " + title->second[3] + "\",\"" + title->second[0] + " - " +
                               title->second[1] + "\"";
        if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

// Whether two forms have the same cells, so that one's lines serve the other.
bool SameCells(const quillon::CatalogueForm& a, const quillon::CatalogueForm& b)
{
    return a.types == b.types;
}

// The labelled lines a designed layout leaves out.
std::vector<std::uint16_t> MissingLabelledLines(const quillon::CatalogueForm& form,
                                                const std::vector<std::uint8_t>& compiled)
{
    quillon::PrintLayout layout;
    quillon::ReadLayoutSections(layout, compiled, 1, 1, 0);
    std::set<std::uint16_t> placed;
    for (const quillon::LayoutCell& cell : layout.cells) {
        if (cell.address.form == form.number) placed.insert(cell.address.cell);
    }
    std::vector<std::uint16_t> missing;
    for (std::size_t i = 0; i < form.labels.size(); ++i) {
        if (!form.labels[i].empty() && form.types[i] != quillon::CellType::kNone &&
            !placed.contains(static_cast<std::uint16_t>(i))) {
            missing.push_back(static_cast<std::uint16_t>(i));
        }
    }
    return missing;
}

// The cells of `wanted` that no field of the layout shows.
std::vector<std::uint16_t> UnplacedCells(const quillon::CatalogueForm& form, const std::vector<std::uint8_t>& compiled,
                                         const std::map<int, std::string>& wanted)
{
    quillon::PrintLayout layout;
    quillon::ReadLayoutSections(layout, compiled, 1, 1, 0);
    std::set<int> placed;
    for (const quillon::LayoutCell& cell : layout.cells) {
        if (cell.address.form == form.number) placed.insert(cell.address.cell);
    }
    std::vector<std::uint16_t> unplaced;
    for (const auto& [cell, where] : wanted) {
        if (!placed.contains(cell)) unplaced.push_back(static_cast<std::uint16_t>(cell));
    }
    return unplaced;
}

// The page breaks of a designed layout that end no page: a break must lie
// less than a page band (650 units) below the top of the page it ends, or
// the band ends before it and the rest, down to the break, prints on a
// sheet of its own holding nothing but the identification lines. (The
// print pass leaves such a sheet out; the check keeps the layout's pages
// where its author put them.)
std::vector<std::string> BreaksBeyondTheBand(const std::vector<std::uint8_t>& compiled)
{
    constexpr int kBand = 650;
    quillon::PrintLayout layout;
    quillon::ReadLayoutSections(layout, compiled, 1, 1, 0);
    std::vector<int> breaks(layout.pageBreaks.begin(), layout.pageBreaks.end());
    std::sort(breaks.begin(), breaks.end());
    std::vector<std::string> problems;
    int top = 0;
    for (const int b : breaks) {
        if (b - top >= kBand)
            problems.push_back("the page break at " + std::to_string(b) + " lies " + std::to_string(b - top) +
                               " units below the top of its page (" + std::to_string(top) + "), not less than " +
                               std::to_string(kBand));
        top = b + 1;
    }
    return problems;
}

// Where a designed layout parts from the line table of its form: a line of
// the table whose cell it does not show, shows as typed when the table says
// the calculation fills it (or the other way round), or shows without the
// line's number or label on its line or the two above it (a slip's box
// names stand over their amounts). The table is the one source of what a
// line is; a designed layout only places it.
std::vector<std::string> DifferencesFromTheLineTable(const quillon::CatalogueForm& form,
                                                     const std::vector<quillon::GeneratedLine>& lines,
                                                     const std::vector<std::uint8_t>& compiled)
{
    std::vector<std::string> differences;
    for (int english : {1, 0}) {
        quillon::PrintLayout layout;
        quillon::ReadLayoutSections(layout, compiled, english, 0, 0);
        for (const quillon::GeneratedLine& line : lines) {
            if (line.cell < 0) continue;
            const std::string which = "cell " + std::to_string(line.cell);
            const quillon::LayoutCell* shown = nullptr;
            for (const quillon::LayoutCell& c : layout.cells) {
                if (c.address.form == form.number && c.address.cell == line.cell) {
                    shown = &c;
                    break;
                }
            }
            if (shown == nullptr) {
                if (english == 1) differences.push_back(which + " is not shown");
                continue;
            }
            if (english == 1 && ((shown->flags & 2) != 0) != line.calculated)
                differences.push_back(which + (line.calculated ? " is calculated but shown as typed"
                                                               : " is typed but shown as calculated"));
            const auto near = [&](const std::string& want) {
                const std::string ansi = quillon::Utf8ToAnsi(want);
                for (std::size_t i = 0; i < layout.texts.size(); ++i) {
                    const int y = layout.texts[i].y;
                    if (y >= shown->y - 20 && y < shown->y + 10 &&
                        Trimmed(quillon::OemToAnsi(layout.TextString(i))) == ansi)
                        return true;
                }
                return false;
            };
            if (english == 1 && !line.number.empty() && !near(line.number))
                differences.push_back(which + " is shown without its number " + line.number);
            const std::string& label = english == 1 ? line.english : line.french;
            if (!near(label)) differences.push_back(which + " is shown without its label \"" + label + "\"");
        }
    }
    return differences;
}

}  // namespace

namespace {

int Run(int argc, char** argv)
{
    std::filesystem::path outFolder, generatedFolder;
    std::string name;
    std::vector<std::string> catalogueFiles, layoutFiles;
    std::vector<std::string> lineTableFiles;
    std::string formListFile, cellUsesFile, notTypedFile, openFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            outFolder = argv[++i];
        else if (arg == "--name" && i + 1 < argc)
            name = argv[++i];
        else if (arg == "--catalogue" && i + 1 < argc)
            catalogueFiles.push_back(argv[++i]);
        else if (arg == "--generated" && i + 1 < argc)
            generatedFolder = argv[++i];
        else if (arg == "--lines" && i + 1 < argc)
            lineTableFiles.push_back(argv[++i]);
        else if (arg == "--form-list" && i + 1 < argc)
            formListFile = argv[++i];
        else if (arg == "--cell-uses" && i + 1 < argc)
            cellUsesFile = argv[++i];
        else if (arg == "--not-typed" && i + 1 < argc)
            notTypedFile = argv[++i];
        else if (arg == "--open" && i + 1 < argc)
            openFile = argv[++i];
        else
            layoutFiles.push_back(arg);
    }
    if (outFolder.empty() || name.empty() || quillon::LanguageFileName(name, true) == name || catalogueFiles.empty()) {
        std::fprintf(stderr,
                     "usage: build_layouts --out FOLDER --name NAME(ending in e) --catalogue FILE... [--generated "
                     "FOLDER] [LAYOUT...]\n");
        return 2;
    }

    quillon::Catalogue catalogue;
    for (const std::string& file : catalogueFiles) {
        std::string text;
        if (!ReadText(file, text)) {
            std::fprintf(stderr, "build_layouts: cannot read %s\n", file.c_str());
            return 1;
        }
        if (auto parsed = quillon::ParseCatalogue(text, file, catalogue); !parsed) {
            std::fprintf(stderr, "build_layouts: %s\n", parsed.error().Describe().c_str());
            return 1;
        }
    }

    LineTable lineTable;
    RowPlaces rowPlaces;
    std::map<int, std::array<std::string, 4>> titles;
    int tableProblems = 0;
    std::vector<std::pair<std::string, bool>> wordFiles;
    // The forms list first: the line table's labels are checked against its
    // short titles.
    if (!formListFile.empty()) wordFiles.emplace_back(formListFile, false);
    for (const std::string& file : lineTableFiles) wordFiles.emplace_back(file, true);
    for (const auto& [file, isTable] : wordFiles) {
        std::string text;
        if (!ReadText(file, text)) {
            std::fprintf(stderr, "build_layouts: cannot read %s\n", file.c_str());
            return 1;
        }
        if (isTable)
            tableProblems += ReadLineTable(file, text, lineTable, rowPlaces);
        else
            titles = ReadFormList(text);
    }
    CellUses uses;
    std::set<std::pair<std::string, int>> notTyped, open, openSeen;
    for (const auto& [file, into] : {std::pair{cellUsesFile, (std::set<std::pair<std::string, int>>*)nullptr},
                                     std::pair{notTypedFile, &notTyped}, std::pair{openFile, &open}}) {
        if (file.empty()) continue;
        std::string text;
        if (!ReadText(file, text)) {
            std::fprintf(stderr, "build_layouts: cannot read %s\n", file.c_str());
            return 1;
        }
        tableProblems += into == nullptr ? ReadCellUses(file, text, uses) : ReadNotTyped(file, text, *into);
    }
    // A finding of the cell-use check: refused unless it is still open.
    const auto finding = [&](const std::string& code, int cell) {
        if (!open.contains({code, cell})) return true;
        openSeen.insert({code, cell});
        return false;
    };
    // The forms that take each form's rows, for the rows marked "calc".
    std::map<std::string, std::vector<std::string>> takersOfRows;
    std::map<std::string, const quillon::CatalogueForm*> byCode;
    for (const quillon::CatalogueForm& form : catalogue.forms)
        byCode[form.code.empty() ? std::to_string(form.number) : form.code] = &form;
    for (const auto& [code, lines] : lineTable) {
        if (!byCode.contains(code)) {
            std::fprintf(stderr, "line table: no form of the catalogue is known as \"%s\"\n", code.c_str());
            ++tableProblems;
        }
    }

    // Designed layouts by form number.
    std::map<std::uint16_t, std::pair<std::string, std::string>> designed;  // form -> file, text
    std::set<std::string> designedCodes;
    int problems = tableProblems;
    for (const std::string& file : layoutFiles) {
        std::string text;
        if (!ReadText(file, text)) {
            std::fprintf(stderr, "build_layouts: cannot read %s\n", file.c_str());
            return 1;
        }
        const std::string code = std::filesystem::path(file).stem().string();
        const std::uint16_t form = quillon::FindFormNumber(code);
        if (form == 0xFFFF) {
            std::fprintf(stderr, "%s: no form has the code \"%s\" that names this layout\n", file.c_str(),
                         code.c_str());
            ++problems;
            continue;
        }
        designed[form] = {file, std::move(text)};
        designedCodes.insert(code);
    }
    // A form "like" another and the copies of one form share its lines and
    // its designed layout: their cells must be the same.
    for (const auto& [code, lines] : lineTable) {
        if (lines.like.empty()) continue;
        const auto a = byCode.find(code), b = byCode.find(lines.like);
        if (a == byCode.end() || b == byCode.end() || !SameCells(*a->second, *b->second)) {
            std::fprintf(stderr, "line table: %s is like %s, but their cells differ\n", code.c_str(),
                         lines.like.c_str());
            ++problems;
        }
    }

    Wording designedWording, generatedWording, quebecWording;
    std::map<std::uint16_t, std::string> sources;  // every form's source, for its page forms
    std::vector<quillon::ResourceItem> items;
    for (const quillon::CatalogueForm& form : catalogue.forms) {
        auto found = designed.find(form.number);
        std::string text;
        const std::string key = form.code.empty() ? std::to_string(form.number) : form.code;
        if (found == designed.end()) {
            // The designed layout of the form it shares its cells with.
            const std::string source = SourceOf(key, lineTable, [&](const std::string& c) {
                const auto other = byCode.find(c);
                return designedCodes.contains(c) && other != byCode.end() && SameCells(form, *other->second);
            });
            if (!source.empty()) {
                found = designed.find(quillon::FindFormNumber(source));
                text = found->second.second;
                for (std::size_t at = 0; (at = text.find(source + "[", at)) != std::string::npos; at += key.size())
                    text.replace(at, source.size(), key);
            }
        } else if (found != designed.end()) {
            text = found->second.second;
        }
        const bool isDesigned = found != designed.end();
        const std::string file =
            isDesigned ? found->second.first : "generated layout of form " + std::to_string(form.number);
        if (!isDesigned) {
            const std::string source = SourceOf(key, lineTable, [&](const std::string& c) {
                const auto rows = lineTable.find(c);
                return rows != lineTable.end() && !rows->second.lines.empty();
            });
            if (source.empty()) {
                text = Titled(quillon::GenerateLayoutText(form), form, titles);
            } else {
                const std::vector<quillon::GeneratedLine>& lines = lineTable.at(source).lines;
                for (const quillon::GeneratedLine& line : lines) {
                    if (line.cell >= 0 &&
                        (static_cast<std::size_t>(line.cell) >= form.types.size() ||
                         form.types[static_cast<std::size_t>(line.cell)] == quillon::CellType::kNone)) {
                        std::fprintf(stderr, "line table: %s has no cell %d\n", key.c_str(), line.cell);
                        ++problems;
                    }
                }
                text = Titled(quillon::GenerateLayoutText(form, lines), form, titles);
            }
        }
        auto compiled = quillon::CompileLayoutSource(text, file);
        if (!compiled) {
            std::fprintf(stderr, "%s\n", compiled.error().detail.c_str());
            ++problems;
            continue;
        }
        const std::string rowsSource = SourceOf(key, lineTable, [&](const std::string& c) {
            const auto rows = lineTable.find(c);
            return rows != lineTable.end() && !rows->second.lines.empty();
        });
        if (!rowsSource.empty()) takersOfRows[rowsSource].push_back(key);
        if (const auto read = uses.read.find(key); read != uses.read.end() && !form.attributes.quebec) {
            const std::vector<std::uint16_t> unplaced = UnplacedCells(form, *compiled, read->second);
            for (std::uint16_t cell : unplaced) {
                if (notTyped.contains({key, cell}) || !finding(key, cell)) continue;
                std::fprintf(stderr,
                             "%s: %s %u is read by the program and nothing writes it, but no field places it (%s)\n",
                             file.c_str(), key.c_str(), cell, read->second.at(cell).c_str());
                ++problems;
            }
        }
        CountWording(*compiled, file,
                     isDesigned               ? designedWording
                     : form.attributes.quebec ? quebecWording
                                              : generatedWording);
        if (isDesigned) {
            // A form printed on laser page forms cuts its sheets at its
            // breaks, each a one-page form of 660 units.
            const bool onPageForms =
                std::ranges::any_of(quillon::LaserPageFormTable(),
                                    [&](const quillon::LaserPageForms& entry) { return entry.form == form.number; });
            const std::vector<std::string> breaks =
                onPageForms ? std::vector<std::string>{} : BreaksBeyondTheBand(*compiled);
            for (const std::string& b : breaks) std::fprintf(stderr, "%s: %s\n", file.c_str(), b.c_str());
            if (!breaks.empty()) {
                ++problems;
                continue;
            }
            const std::vector<std::uint16_t> missing = MissingLabelledLines(form, *compiled);
            if (!missing.empty()) {
                std::string lines;
                for (std::uint16_t m : missing) lines += (lines.empty() ? "" : ", ") + std::to_string(m);
                std::fprintf(stderr, "%s: the layout leaves out the labelled lines %s of form %s\n", file.c_str(),
                             lines.c_str(), form.code.c_str());
                ++problems;
                continue;
            }
            const std::string rowsOf = SourceOf(key, lineTable, [&](const std::string& c) {
                const auto rows = lineTable.find(c);
                return rows != lineTable.end() && !rows->second.lines.empty();
            });
            if (!rowsOf.empty()) {
                const auto differences = DifferencesFromTheLineTable(form, lineTable.at(rowsOf).lines, *compiled);
                for (const std::string& d : differences)
                    std::fprintf(stderr, "%s: the line table's %s %s\n", file.c_str(), key.c_str(), d.c_str());
                if (!differences.empty()) {
                    ++problems;
                    continue;
                }
            }
        }
        if (!isDesigned && !generatedFolder.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(generatedFolder, ec);
            const std::string code = form.code.empty() ? std::to_string(form.number) : form.code;
            const std::vector<std::uint8_t> bytes(text.begin(), text.end());
            if (!quillon::tools::WriteProgramDataFile((generatedFolder / (code + ".lay")).string(), bytes)) {
                std::fprintf(stderr, "build_layouts: cannot write the generated layout of %s\n", code.c_str());
                ++problems;
            }
        }
        items.push_back({quillon::resource_group::kLayouts, form.number, std::move(*compiled)});
        sources[form.number] = std::move(text);
    }
    // A line the table marks "calc" that no body or routine writes, on its
    // form or on any form that takes its rows, is one the preparer must type.
    if (!cellUsesFile.empty()) {
        for (const auto& [code, lines] : lineTable) {
            for (const quillon::GeneratedLine& line : lines.lines) {
                if (line.cell < 0 || !line.calculated) continue;
                bool written = false;
                for (const std::string& taker : takersOfRows[code]) {
                    const auto cells = uses.written.find(taker);
                    written = written || (cells != uses.written.end() && cells->second.contains(line.cell));
                }
                if (!written && finding(code, line.cell)) {
                    std::fprintf(stderr, "%s: %s %d is marked calc, but no body or routine writes it\n",
                                 rowPlaces.at({code, line.cell}).c_str(), code.c_str(), line.cell);
                    ++problems;
                }
            }
        }
    }
    for (const auto& [code, cell] : open) {
        if (!openSeen.contains({code, cell})) {
            std::fprintf(stderr, "%s: %s %d is no longer a finding of the cell-use check: take it off the list\n",
                         openFile.c_str(), code.c_str(), cell);
            ++problems;
        }
    }
    std::set<std::uint16_t> inCatalogue;
    for (const quillon::CatalogueForm& form : catalogue.forms) inCatalogue.insert(form.number);
    for (const auto& entry : designed) {
        if (!inCatalogue.contains(entry.first)) {
            std::fprintf(stderr, "%s: form %u is not in the catalogue\n", entry.second.first.c_str(), entry.first);
            ++problems;
        }
    }
    for (const quillon::LaserPageForms& entry : quillon::LaserPageFormTable()) {
        const auto source = sources.find(entry.form);
        if (source == sources.end()) continue;
        for (int page = 1; page <= entry.pages; ++page) {
            auto compiled = quillon::CompileLayoutPage(
                source->second, "page " + std::to_string(page) + " of form " + std::to_string(entry.form), page);
            if (!compiled) {
                std::fprintf(stderr, "%s\n", compiled.error().detail.c_str());
                ++problems;
                continue;
            }
            for (bool english : {false, true}) {
                items.push_back(
                    {quillon::resource_group::kLayouts, quillon::LaserPageForm(entry.form, page, english), *compiled});
            }
        }
    }
    // Every layout outside the Quebec return reads as a form: every text a
    // label in both languages, whether designed or laid out from the line
    // table. The Quebec return's forms, which are neither labelled line by
    // line nor computed, are counted apart.
    const auto report = [](const char* which, const Wording& w) {
        std::printf(
            "build_layouts: %s layouts: %d placeholder labels, %d French texts identical to the English, "
            "%d texts naming an internal form code, %d French texts without their elision, %d labels built from "
            "a short title\n",
            which, w.placeholders, w.frenchCopies, w.internalCodes, w.missingElisions, w.shortTitles);
    };
    report("designed", designedWording);
    report("generated", generatedWording);
    report("Quebec return's", quebecWording);
    for (const Wording* w : {&designedWording, &generatedWording}) {
        if (w->placeholders + w->frenchCopies + w->internalCodes + w->missingElisions + w->shortTitles > 0) {
            for (const std::string& example : w->examples) std::fprintf(stderr, "%s\n", example.c_str());
            ++problems;
        }
    }
    if (problems) {
        std::fprintf(stderr, "build_layouts: %d problem(s); no resource file written\n", problems);
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
    const std::vector<std::uint8_t> bytes = quillon::EncodeResourceFile(items);
    for (bool french : {false, true}) {
        const std::filesystem::path path = outFolder / quillon::LanguageFileName(name, french);
        if (!quillon::tools::WriteProgramDataFile(path.string(), bytes)) {
            std::fprintf(stderr, "build_layouts: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

// A failure to allocate or to write that throws ends the tool with its
// message, not with an abort.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "build_layouts: %s\n", error.what());
        return 1;
    }
}
