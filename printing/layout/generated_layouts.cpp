// The layout builder over the forms catalogue.
#include "printing/layout/generated_layouts.h"

#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quillon {

namespace {

// Writes a form's page layout as text, either straight from its cell types and labels or from a
// prepared list of lines. Both versions of GenerateLayoutText walk down the page with a row
// counter that starts at 4, ask GeneratedFieldOf for each entry's format and width, and let
// GeneratedText collect the objects under running numbers. Finish comes last: it takes the page
// length from the counter and puts the head, title and rule before the collected rows. The fixed
// table of forms is separate from this and is served by LaserPageFormTable.
constexpr LaserPageForms kLaserPages[] = {
    {forms::kToaefa, 1}, {forms::kTowbct, 1}, {forms::kTowcra, 1}, {forms::kTowcrb, 1}, {forms::kTowcrc, 1},
    {forms::kTowcrd, 2}, {forms::kTowcre, 1}, {forms::kTowcrg, 1}, {forms::kTowcrh, 1}, {forms::kTowcri, 1},
    {forms::kTowcrj, 1}, {forms::kTowcrk, 1}, {forms::kTowcrl, 1}, {forms::kTowegq, 1}, {forms::kTowegt, 1},
    {forms::kTowint, 1}, {forms::kTowjac, 4}, {forms::kTowone, 1}, {forms::kTowont, 1}, {forms::kTowsev, 1},
    {forms::kTowsix, 1}, {forms::kTobrba, 3}, {forms::kTowtcm, 1}, {forms::kTowtcn, 1}, {forms::kTowtks, 2},
    {forms::kTowtre, 2}, {forms::kTowtwo, 1},
};

bool Contains(const std::string& text, std::string_view word)
{
    // Only the text is lowered, so word must already be in lower case to be found.
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// A quoted text of the text form.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // The added backslash keeps a quote inside a label from closing the quoted text.
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

std::string Upper(std::string_view code)
{
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Columns of the generated page (layer 0 is in columns and lines).
constexpr int kLabelLeft = 2;
// Labels end two columns before the fields at 52; headings run 20 columns further, to 70, as they
// have no field beside them.
constexpr int kLabelRight = 50;
constexpr int kNumberRight = 6;  // a line's number in the left margin
constexpr int kFieldLeft = 52;
constexpr int kMoneyLeft = 62;

}  // namespace

std::span<const LaserPageForms> LaserPageFormTable()
{
    return kLaserPages;
}

// The words are looked for anywhere in the label and the first match wins, so the order of the
// tests matters: a kLong cell labelled "Date code" gets dmy with width 10, not integer with width
// 4. The words are English, so the English label has to be passed.
GeneratedField GeneratedFieldOf(CellType type, const std::string& label)
{
    switch (type) {
        case CellType::kAmount:
            return {"dollar", 14};
        case CellType::kLong:
            // A number kept as one integer shows in its groups of three.
            if (Contains(label, "social insurance number")) return {"SIN", 11};
            if (Contains(label, "date") || Contains(label, "first day") || Contains(label, "last day"))
                return {"dmy", 10};
            if (Contains(label, "code") || Contains(label, "choice")) return {"integer", 4};
            return {"integer", 10};
        case CellType::kText:
            if (Contains(label, "box")) return {"check_box", 1};
            if (Contains(label, "more than one") || Contains(label, "several") || Contains(label, "not a whole") ||
                Contains(label, "applies") || Contains(label, "(y/n)")) {
                return {"yes_no", 1};
            }
            if (Contains(label, "postal code")) return {"postal_code", 7};
            return {"string", 26};
        default:
            return {"string", 0};
    }
}

namespace {

// The objects of a generated layout, numbered in order, then its head,
// title and rule.
class GeneratedText {
public:
    explicit GeneratedText(const CatalogueForm& form)
        : code_(form.code.empty() ? std::to_string(form.number) : form.code),
          title_(form.code.empty() ? std::to_string(form.number) : Upper(form.code))
    {}

    void Text(int row, int left, int right, int font0, int font1, const std::string& french, const std::string& english)
    {
        rows_ += "TEXT #" + std::to_string(id_++) + ",X,a-,z0,c0,{" + std::to_string(left) + "," + std::to_string(row) +
                 "," + std::to_string(right) + "," + std::to_string(row) + "},{*},L,L,f" + std::to_string(font0) +
                 ",f" + std::to_string(font1) + "," + Quoted(french) + "," + Quoted(english) + ",\"*\",\"*\"\n";
    }

    void Field(int row, int left, const GeneratedField& field, std::size_t cell, bool calculated)
    {
        rows_ += "ENTF #" + std::to_string(id_++) + ",X,a-,z1,c0,{" + std::to_string(left) + "," + std::to_string(row) +
                 "," + std::to_string(left + field.width) + "," + std::to_string(row) + "},{*},L" +
                 std::to_string(field.width) + "," + code_ + "[" + std::to_string(cell) + "], " + field.format +
                 (calculated ? ", calculated, overridable" : "") + "\n";
    }

    // Exactly as long as its lines: a page band is 65 lines, so a form that
    // fits on one page never counts a second, empty one.
    std::string Finish(int length)
    {
        // The title and rule are numbered after the rows but written before them, so the numbers
        // do not rise through the text. Each call uses up two more numbers.
        std::string out = "HEAD WIDTH 80 LENGTH " + std::to_string(length) + "\n";
        out += "TEXT #" + std::to_string(id_++) + ",X,a-,z0,c0,{2,2,78,2},{*},L,L,f1,f14," +
               Quoted("Formulaire " + title_) + "," + Quoted("Form " + title_) + ",\"*\",\"*\"\n";
        out += "LINE #" + std::to_string(id_++) + ",X,a-,z0,c0,{12,25,468,25},{*},1,SOLID\n";
        return out + rows_;
    }

private:
    std::string code_, title_, rows_;
    int id_ = 1;
};

}  // namespace

std::string GenerateLayoutText(const CatalogueForm& form)
{
    GeneratedText out(form);
    int line = 4;  // lines 1 to 3 hold the title and its rule
    std::string heading;
    for (std::size_t cell = 0; cell < form.types.size(); ++cell) {
        const CellType type = form.types[cell];
        const std::string& label = cell < form.labels.size() ? form.labels[cell] : std::string();
        // Cell 0 is left out unless it has a label; cells past the end of labels count as
        // unlabelled.
        if (type == CellType::kNone || (cell == 0 && label.empty())) continue;
        // A run of lines that share one label is grouped under it as a heading.
        const bool sharedWithNext = cell + 1 < form.labels.size() && !label.empty() && form.labels[cell + 1] == label;
        // A label that is not empty means cell lies inside labels, so cell - 1 is a valid index
        // too.
        const bool sharedWithPrevious = cell > 0 && !label.empty() && form.labels[cell - 1] == label;
        // Opens a group: one row stays blank and the heading takes the next. With cell 0
        // unlabelled and labels A, B, B, C on amount cells 1 to 4, A is on row 4, the heading B on
        // 6, its lines on 7 and 8, and C on 9.
        if ((sharedWithNext || sharedWithPrevious) && heading != label) {
            heading = label;
            ++line;
            out.Text(line++, kLabelLeft, kLabelRight + 20, 1, 11, label, label);
        } else if (!sharedWithNext && !sharedWithPrevious) {
            // Clearing it lets a later run with the same label get a heading of its own.
            heading.clear();
        }
        const std::string number = std::to_string(cell);
        const bool underHeading = !heading.empty() && heading == label;
        const std::string english = underHeading || label.empty() ? "Line " + number : number + "  " + label;
        const std::string french = underHeading || label.empty() ? "Ligne " + number : number + "  " + label;
        out.Text(line, kLabelLeft + (underHeading ? 2 : 0), kLabelRight, 0, 10, french, english);
        out.Field(line, type == CellType::kAmount ? kMoneyLeft : kFieldLeft, GeneratedFieldOf(type, label), cell,
                  false);
        ++line;
    }
    return out.Finish(line);
}

std::string GenerateLayoutText(const CatalogueForm& form, std::span<const GeneratedLine> lines)
{
    GeneratedText out(form);
    int row = 4;
    // Once a heading has appeared this stays true, so all later labels are indented by two
    // columns.
    bool underHeading = false;
    for (const GeneratedLine& line : lines) {
        if (line.cell < 0) {
            if (row > 4) ++row;
            out.Text(row++, kLabelLeft, kLabelRight + 20, 1, 11, line.french, line.english);
            underHeading = true;
            continue;
        }
        const auto cell = static_cast<std::size_t>(line.cell);
        const CellType type = cell < form.types.size() ? form.types[cell] : CellType::kNone;
        // Skipped before the row advances, so a cell that is out of range or has no type leaves no
        // gap.
        if (type == CellType::kNone) continue;
        // As on the paper forms: the line's number in the left margin and
        // again just before the money column; amounts sit in that column,
        // so their labels may run up to the number.
        const bool amount = type == CellType::kAmount;
        const int left = amount ? kMoneyLeft : kFieldLeft;
        const int labelLeft = kNumberRight + 1 + (underHeading ? 2 : 0);
        if (!line.number.empty()) {
            out.Text(row, kLabelLeft, kNumberRight, 1, 11, line.number, line.number);
            // For an amount left is 62, so the number is repeated in columns 57 to 61 and the
            // label stops at 56. Other fields start at 52, with the label ending at 50.
            if (amount) out.Text(row, left - 5, left - 1, 1, 11, line.number, line.number);
        }
        out.Text(row, labelLeft, left - (amount ? 6 : 2), 0, 10, line.french, line.english);
        out.Field(row, left, GeneratedFieldOf(type, line.english), cell, line.calculated);
        ++row;
    }
    return out.Finish(row);
}

}  // namespace quillon
