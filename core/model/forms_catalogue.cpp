// Parser and checks of the forms catalogue text, and the forms database it
// yields.
#include "core/model/forms_catalogue.h"

#include "core/base/limits.h"
#include "core/model/form_registry.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace quillon {

namespace {

// Turns catalogue text into form records, checks them, and reduces them to the sorted records of a
// forms database. ParseCatalogue hands the text to a Parser, which splits lines into tokens and
// adds its forms to the caller's catalogue once the whole text has parsed. Parsing stops at the
// first error, while CheckCatalogue and CheckCellUses gather their problems into a list and go on.
// The checks compare forms with each other, with the form registry and with a list of cell uses,
// so they belong after the parsing of every text that shares the catalogue. BuildFormsDatabase
// does no checking itself.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into blank-separated tokens; a double-quoted token may hold
// blanks and '#'; an unquoted '#' ends the line. Refuses an open quote.
bool Tokenize(std::string_view line, std::vector<Token>& tokens)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token token;
        if (c == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            token.text = std::string(line.substr(i + 1, end - i - 1));
            token.quoted = true;
            i = end + 1;
        } else {
            std::size_t end = i;
            // Quotes count only at the start of a token. In alias="a b" the quote is an ordinary
            // character and the blank still splits the text into two tokens. Stopping at '#'
            // without consuming it lets the outer loop end the line there, so 12#x yields the
            // token 12.
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#')
                ++end;
            token.text = std::string(line.substr(i, end - i));
            i = end;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

// Accepts plain decimal digits filling the whole text: "007" gives 7, while "", "+5", "-5", "12x"
// and a value too large for unsigned give nullopt. Callers apply their own range checks.
std::optional<unsigned> ParseNumber(std::string_view text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Matches exact lower-case words. A trailing '?' is not understood here, so CellLine strips it
// first. The words must stay in step with TypeName, which prints them back in messages.
std::optional<CellType> ParseType(std::string_view text)
{
    if (text == "none") return CellType::kNone;
    if (text == "text") return CellType::kText;
    if (text == "amount") return CellType::kAmount;
    if (text == "long") return CellType::kLong;
    return std::nullopt;
}

const char* TypeName(CellType type)
{
    switch (type) {
        case CellType::kNone:
            return "none";
        case CellType::kText:
            return "text";
        case CellType::kAmount:
            return "amount";
        case CellType::kLong:
            return "long";
    }
    return "?";
}

std::string Where(const std::string& file, int line)
{
    return file + ":" + std::to_string(line);
}

// Reads one text line by line with two states: between forms, where a form header is expected, and
// inside a form (open_), where cell lines or 'end' are. A finished form waits in parsed_ until the
// end of the text, so a failed Run leaves the catalogue as it was.
class Parser {
public:
    Parser(const std::string& file, Catalogue& catalogue) : file_(file), catalogue_(catalogue) {}

    Expected<void> Run(std::string_view text)
    {
        int lineNumber = 0;
        std::size_t start = 0;
        // The bound includes text.size() so that empty text, or the empty piece after a final
        // newline, still makes one pass; the break below then ends the loop. For "a\n" the passes
        // see "a" and "".
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++lineNumber;
            if (auto result = Line(text.substr(start, end - start), lineNumber); !result) return result;
            if (end == text.size()) break;
            start = end + 1;
        }
        // An unclosed form is reported at its header line, kept in form_.line, rather than at the
        // end of the text.
        if (open_) return Fail(form_.line, "form", "form " + std::to_string(form_.number) + " has no 'end'");
        // Appends to what the catalogue already holds, so several texts can be parsed into one
        // catalogue. Repeated form numbers are not refused here; CheckCatalogue reports them.
        for (auto& form : parsed_) catalogue_.forms.push_back(std::move(form));
        return {};
    }

private:
    ReadError Fail(int line, const std::string& field, const std::string& detail) const
    {
        return MakeReadError(file_, "line " + std::to_string(line), -1, field, detail);
    }

    Expected<void> Line(std::string_view line, int number)
    {
        std::vector<Token> tokens;
        if (!Tokenize(line, tokens)) return Fail(number, "label", "a quoted label is not closed");
        if (tokens.empty()) return {};
        if (!open_) {
            if (tokens[0].text != "form" || tokens[0].quoted)
                return Fail(number, "form", "expected 'form', found '" + tokens[0].text + "'");
            return Header(tokens, number);
        }
        // Only a lone, unquoted 'end' closes the form. With more tokens the line goes to CellLine,
        // which refuses it because "end" is not a cell number.
        if (tokens.size() == 1 && tokens[0].text == "end" && !tokens[0].quoted) {
            open_ = false;
            // form_ is left moved-from here. That is harmless because open_ is now false and
            // Header assigns a fresh CatalogueForm before the next use.
            parsed_.push_back(std::move(form_));
            return {};
        }
        if (tokens[0].text == "form")
            return Fail(number, "form", "form " + std::to_string(form_.number) + " has no 'end'");
        return CellLine(tokens, number);
    }

    // Starts a new form from its number, its code and key=value attributes in any order. Repeated
    // alias keys accumulate, while for the other keys the last value wins. open_ is set only after
    // everything has been accepted, and cells= is the one attribute that must be present.
    Expected<void> Header(const std::vector<Token>& tokens, int number)
    {
        if (tokens.size() < 3) return Fail(number, "form", "a form line needs a number and a code (or '-')");
        const auto formNumber = ParseNumber(tokens[1].text);
        if (!formNumber || *formNumber < 1 || *formNumber > static_cast<unsigned>(limits::kMaxFormNumber))
            return Fail(number, "number", "form number '" + tokens[1].text + "' is not from 1 to 1023");
        form_ = CatalogueForm{};
        form_.number = static_cast<std::uint16_t>(*formNumber);
        form_.code = tokens[2].text == "-" ? std::string() : tokens[2].text;
        form_.file = file_;
        form_.line = number;
        std::optional<unsigned> cells;
        for (std::size_t i = 3; i < tokens.size(); ++i) {
            const std::string& token = tokens[i].text;
            const std::size_t eq = token.find('=');
            if (eq == std::string::npos || tokens[i].quoted)
                return Fail(number, "attribute", "expected key=value, found '" + token + "'");
            const std::string key = token.substr(0, eq);
            const std::string value = token.substr(eq + 1);
            if (key == "alias") {
                if (value.empty()) return Fail(number, "alias", "empty alias");
                form_.aliases.push_back(value);
                continue;
            }
            const auto parsed = ParseNumber(value);
            struct Limit {
                const char* key;
                unsigned highest;
            };
            static constexpr Limit kLimits[] = {
                {"view", 5},
                {"copy", 255},
                {"shared", 1},
                {"quebec", 1},
                {"cells", static_cast<unsigned>(limits::kMaxCellsPerForm)},
            };
            const auto limit =
                std::find_if(std::begin(kLimits), std::end(kLimits), [&](const Limit& l) { return key == l.key; });
            // The unknown key is tested before the value, so a misspelt key is reported as such
            // even when its value is no number.
            if (limit == std::end(kLimits)) return Fail(number, key, "unknown attribute '" + key + "'");
            if (!parsed || *parsed > limit->highest)
                return Fail(number, key,
                            "value '" + value + "' of " + key + " is not from 0 to " + std::to_string(limit->highest));
            // Meant for the four small attributes, whose limits fit in eight bits. The cell count
            // takes *parsed below instead, since the cast would cut a count of 300 to 44.
            const auto byte = static_cast<std::uint8_t>(*parsed);
            if (key == "view")
                form_.attributes.viewKind = byte;
            else if (key == "copy")
                form_.attributes.copyKind = byte;
            else if (key == "shared")
                form_.attributes.shared = byte;
            else if (key == "quebec")
                form_.attributes.quebec = byte;
            else
                cells = *parsed;
        }
        if (!cells) return Fail(number, "cells", "form " + std::to_string(form_.number) + " gives no cells=");
        // These four vectors share one length, the cell count, and are indexed by cell number from
        // 0. CellLine checks its range against types alone and relies on the others matching. With
        // cells=0 no cell line can be accepted.
        form_.types.assign(*cells, CellType::kAmount);
        form_.assumed.assign(*cells, false);  // unlisted cells are amounts by rule
        form_.labels.assign(*cells, std::string());
        given_.assign(*cells, false);
        open_ = true;
        return {};
    }

    // Applies one type, and a label if there is one, to a cell or an inclusive range: 3-5 text
    // sets cells 3, 4 and 5. A '?' after the type marks it as assumed, which CheckCellUses later
    // treats as no evidence against a use.
    Expected<void> CellLine(const std::vector<Token>& tokens, int number)
    {
        if (tokens.size() < 2 || tokens.size() > 3 || tokens[0].quoted || tokens[1].quoted ||
            (tokens.size() == 3 && !tokens[2].quoted))
            return Fail(number, "cell", "expected '<cell> <type> [\"label\"]' or 'end'");
        const std::string& range = tokens[0].text;
        const std::size_t dash = range.find('-');
        const auto first = ParseNumber(range.substr(0, dash));
        // A single cell is a range whose ends are equal. "3-" and "-5" fail because one side is
        // empty, and "5-3" fails the order test below.
        const auto last = dash == std::string::npos ? first : ParseNumber(range.substr(dash + 1));
        if (!first || !last || *last < *first)
            return Fail(number, "cell", "'" + range + "' is not a cell or a range of cells");
        if (*last >= form_.types.size())
            return Fail(number, "cell",
                        "cell " + std::to_string(*last) + " is not below the cell count " +
                            std::to_string(form_.types.size()) + " of form " + std::to_string(form_.number));
        std::string typeText = tokens[1].text;
        const bool assumed = !typeText.empty() && typeText.back() == '?';
        if (assumed) typeText.pop_back();
        const auto type = ParseType(typeText);
        if (!type) return Fail(number, "type", "unknown type '" + tokens[1].text + "'");
        for (unsigned cell = *first; cell <= *last; ++cell) {
            // A second listing must repeat the first type, even when either of them is only
            // assumed. given_ is needed because an unlisted cell already holds kAmount, which
            // would otherwise clash with its first real listing.
            if (given_[cell] && form_.types[cell] != *type)
                return Fail(number, "type",
                            "cell " + std::to_string(cell) + " of form " + std::to_string(form_.number) +
                                " is given two types: " + TypeName(form_.types[cell]) + " and " + TypeName(*type));
            // Listed twice with one type: known when either listing is sure.
            form_.assumed[cell] = (given_[cell] ? form_.assumed[cell] : true) && assumed;
            given_[cell] = true;
            form_.types[cell] = *type;
            // A later label replaces an earlier one, while a repeat without a label keeps it.
            if (tokens.size() == 3) form_.labels[cell] = tokens[2].text;
        }
        return {};
    }

    // Both references must outlive the parser; ParseCatalogue uses it as a temporary within a
    // single statement.
    const std::string& file_;
    Catalogue& catalogue_;
    std::vector<CatalogueForm> parsed_;
    CatalogueForm form_;
    std::vector<bool> given_;
    bool open_ = false;
};

}  // namespace

Expected<void> ParseCatalogue(std::string_view text, const std::string& file, Catalogue& catalogue)
{
    return Parser(file, catalogue).Run(text);
}

// Returns an empty list when nothing is wrong. Maps keep the first form seen for a number or code,
// so later duplicates are reported against that one. With requireRegistryForms false, a catalogue
// may cover just some of the registry's forms.
std::vector<std::string> CheckCatalogue(const Catalogue& catalogue, bool requireRegistryForms)
{
    std::vector<std::string> problems;
    std::map<std::uint16_t, const CatalogueForm*> byNumber;
    std::map<std::string, const CatalogueForm*> byCode;
    for (const auto& form : catalogue.forms) {
        const std::string where = Where(form.file, form.line);
        if (auto [it, added] = byNumber.emplace(form.number, &form); !added)
            problems.push_back(where + ": form number " + std::to_string(form.number) + " is used twice (first at " +
                               Where(it->second->file, it->second->line) + ")");
        // The form's own code and its aliases share one name space, so an alias equal to any
        // form's code, its own included, counts as a second use.
        std::vector<std::string> codes = form.aliases;
        if (!form.code.empty()) codes.insert(codes.begin(), form.code);
        for (const auto& code : codes) {
            if (auto [it, added] = byCode.emplace(code, &form); !added)
                problems.push_back(where + ": code " + code + " is used twice (first at " +
                                   Where(it->second->file, it->second->line) + ")");
            const std::uint16_t registered = FindFormNumber(code);
            if (registered != kNoFormNumber && registered != form.number)
                problems.push_back(where + ": code " + code + " is form " + std::to_string(registered) +
                                   " in the form registry, not " + std::to_string(form.number));
        }
        // Applies to the main code alone: an alias the registry does not know is accepted, and one
        // it does know must carry the same number.
        if (!form.code.empty() && FindFormNumber(form.code) == kNoFormNumber)
            problems.push_back(where + ": code " + form.code + " is not in the form registry");
    }
    if (requireRegistryForms) {
        for (const auto& entry : FormRegistry()) {
            // Registry entries outside the range that Header accepts are skipped, since no parsed
            // form could have such a number.
            if (entry.number >= 1 && entry.number <= limits::kMaxFormNumber && !byNumber.contains(entry.number))
                problems.push_back("catalogue: form " + std::to_string(entry.number) + " (" + std::string(entry.code) +
                                   ") of the form registry has no record");
        }
    }
    return problems;
}

// Each use line names a cell, such as 12.7 text, by form number, code or alias. A use is checked
// for an existing form and cell, then against earlier uses of that cell, then against the
// catalogue.
std::vector<std::string> CheckCellUses(const Catalogue& catalogue, std::string_view uses, const std::string& file)
{
    std::vector<std::string> problems;
    std::map<std::string, const CatalogueForm*> byName;
    for (const auto& form : catalogue.forms) {
        // Numbers are stored as plain decimal text, so "12" finds form 12 but "012" does not.
        // emplace keeps the first form for a name that occurs twice.
        byName.emplace(std::to_string(form.number), &form);
        if (!form.code.empty()) byName.emplace(form.code, &form);
        for (const auto& alias : form.aliases) byName.emplace(alias, &form);
    }
    // First known type of each (form, cell) among the uses.
    std::map<std::pair<std::uint16_t, unsigned>, std::pair<CellType, int>> usedAs;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < uses.size()) {
        std::size_t end = uses.find('\n', start);
        if (end == std::string_view::npos) end = uses.size();
        ++lineNumber;
        const std::string_view line = uses.substr(start, end - start);
        // Advanced before any of the checks, because each continue below would otherwise read the
        // same line again.
        start = end + 1;
        std::vector<Token> tokens;
        if (!Tokenize(line, tokens) || tokens.empty()) continue;
        const std::string where = Where(file, lineNumber);
        const std::size_t dot = tokens[0].text.rfind('.');
        const auto cell = dot == std::string::npos ? std::nullopt : ParseNumber(tokens[0].text.substr(dot + 1));
        if (tokens.size() != 2 || !cell) {
            problems.push_back(where + ": expected '<code or number>.<cell> <type or ?>'");
            continue;
        }
        const std::string name = tokens[0].text.substr(0, dot);
        const auto found = byName.find(name);
        if (found == byName.end()) {
            problems.push_back(where + ": " + tokens[0].text + ": no form " + name + " in the catalogue");
            continue;
        }
        const CatalogueForm& form = *found->second;
        if (*cell >= form.types.size()) {
            problems.push_back(where + ": " + tokens[0].text + ": cell " + std::to_string(*cell) +
                               " is not below the cell count " + std::to_string(form.types.size()) + " of form " +
                               std::to_string(form.number));
            continue;
        }
        // A '?' use still has to name an existing cell, but it records no type and so cannot
        // conflict with other uses.
        if (tokens[1].text == "?") continue;
        const auto type = ParseType(tokens[1].text);
        if (!type) {
            problems.push_back(where + ": unknown type '" + tokens[1].text + "'");
            continue;
        }
        const auto key = std::make_pair(form.number, *cell);
        if (auto [it, added] = usedAs.emplace(key, std::make_pair(*type, lineNumber));
            !added && it->second.first != *type) {
            problems.push_back(where + ": " + tokens[0].text + " is used as " + TypeName(*type) + " and as " +
                               TypeName(it->second.first) + " (line " + std::to_string(it->second.second) + ")");
            continue;
        }
        // An assumed type is not held against a use, though the uses must still agree among
        // themselves. Cells the catalogue never listed are not assumed, so using one as text is
        // reported against its default amount.
        if (!form.assumed[*cell] && form.types[*cell] != *type)
            problems.push_back(where + ": " + tokens[0].text + " is used as " + TypeName(*type) +
                               " but the catalogue gives " + TypeName(form.types[*cell]) + " at " +
                               Where(form.file, form.line));
    }
    return problems;
}

// Copies number, attributes and cell types; codes, aliases, labels and assumed marks stay behind
// in the catalogue. Records are put in ascending form order whatever the order of the catalogue.
// Duplicate numbers would all be kept, in unspecified order among themselves.
FormsDatabase BuildFormsDatabase(const Catalogue& catalogue)
{
    FormsDatabase database;
    for (const auto& form : catalogue.forms) {
        database.highestForm = std::max(database.highestForm, form.number);
        database.records.push_back(FormsDbRecord{form.number, form.attributes, form.types});
    }
    std::sort(database.records.begin(), database.records.end(),
              [](const FormsDbRecord& a, const FormsDbRecord& b) { return a.form < b.form; });
    return database;
}

}  // namespace quillon
