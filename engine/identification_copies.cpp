// Identification copies into the filing, billing and adjustment forms: plain
// text copies in a fixed order and the filer-code table.
#include "engine/identification_copies.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <string>

namespace quillon {

namespace {

using namespace forms;

// Moves identification and profile texts into the billing, filing and adjustment worksheets, cell
// by cell. Plain copies are rows of target and source cells run by CopyTexts; joined names,
// default boxes and the filer code have their own steps. Within a step the stores come first and
// later lines read the stored cells back, so an amount or text kept by an override carries on into
// what depends on it. Calc_towdftPart drives the code lookup in Calc_towdftPart2, and
// Calc_toaadjStep uses KeepOneOfThree before it decides on the address.
struct TextCopy {
    std::uint16_t target;
    std::uint16_t source;
};

void CopyTexts(FormPosition& position, std::uint16_t targetForm, std::uint16_t sourceForm,
               std::span<const TextCopy> copies)
{
    for (const TextCopy& copy : copies)
        CopyTextInto(CellOn(position, {targetForm, copy.target}), CellOn(position, {sourceForm, copy.source}));
}

// Cell numbers do not line up between the forms: towidt 7 lands in towbil 67, while towbil 7 takes
// towidt 11. The name in towbil 38 is absent because Fill_towbil joins it from two cells.
constexpr std::array<TextCopy, 6> kBillingFromIdentification{{
    {.target = 7, .source = 11},
    {.target = 8, .source = 12},
    {.target = 66, .source = 13},
    {.target = 67, .source = 7},
    {.target = 10, .source = 14},
    {.target = 36, .source = 2},
}};

// No target here is also a target of kBillingFromIdentification, so neither table overwrites what
// the other wrote.
constexpr std::array<TextCopy, 9> kBillingFromProfile{{
    {.target = 1, .source = 1},
    {.target = 2, .source = 2},
    {.target = 3, .source = 3},
    {.target = 65, .source = 4},
    {.target = 5, .source = 5},
    {.target = 6, .source = 6},
    {.target = 37, .source = 14},
    {.target = 69, .source = 50},
    {.target = 40, .source = 13},
}};

constexpr std::array<TextCopy, 5> kAdjustmentFromProfile{{
    {.target = 85, .source = 1},
    {.target = 8, .source = 2},
    {.target = 9, .source = 3},
    {.target = 10, .source = 4},
    {.target = 11, .source = 5},
}};

struct FilerCodeRow {
    std::int32_t code;
    std::array<std::uint16_t, 4> cells;  // of toaudf, into towidt 108..111
};

// The first three cells move up by five from one code to the next, while the fourth is cell 5 in
// each row.
constexpr std::array<FilerCodeRow, 7> kFilerCodes{{
    {.code = 93, .cells = {2, 3, 4, 5}},
    {.code = 94, .cells = {7, 8, 9, 5}},
    {.code = 95, .cells = {12, 13, 14, 5}},
    {.code = 96, .cells = {17, 18, 19, 5}},
    {.code = 97, .cells = {22, 23, 24, 5}},
    {.code = 98, .cells = {27, 28, 29, 5}},
    {.code = 99, .cells = {32, 33, 34, 5}},
}};

bool IsEmptyText(const FormCell* cell)
{
    return TextIn(cell).empty();
}

// Both boxes empty: the first becomes "X".
void DefaultBox(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t second)
{
    // Any text in either box counts as an answer, not just "X", and then both boxes stay as they
    // are.
    if (IsEmptyText(CellOn(position, {form, first})) && IsEmptyText(CellOn(position, {form, second})))
        StoreTextInto(CellOn(position, {form, first}), "X");
}

}  // namespace

long Fill_towbil(FormPosition& position)
{
    FormCell* name = CellOn(position, {kTowbil, 38});
    CopyTextInto(name, CellOn(position, {kTowidt, 9}));
    // The copy above replaces the old text first; appending without it would lengthen the name on
    // each run.
    if (name != nullptr) AppendWord(*name, TextIn(CellOn(position, {kTowidt, 8})));
    CopyTexts(position, kTowbil, kTowidt, kBillingFromIdentification);
    return 0;
}

long Calc_towdftPart(FormPosition& position)
{
    RunCalcBody(position, CalcEntry::CopyIdentification);
    DefaultBox(position, kTowefl, 150, 151);
    DefaultBox(position, kTowefl, 152, 153);
    CopyTextInto(CellOn(position, {kTowefl, 8}), CellOn(position, {kTowdft, 75}));
    CopyTextInto(CellOn(position, {kTowefl, 2}), CellOn(position, {kTowdft, 447}));
    CopyTextInto(CellOn(position, {kTowefl, 208}), CellOn(position, {kTowdft, 81}));
    // The code is read back from towefl 208, not from towdft 81, so an overridden 208 decides
    // which references are stored.
    Calc_towdftPart2(position, LongValueOfText(TextIn(CellOn(position, {kTowefl, 208}))));
    CopyTexts(position, kTowbil, kTowdft, kBillingFromProfile);
    FormCell* answer = CellOn(position, {kTowbil, 44});
    // An answer already present is kept; the tick in towdft 388 only fills an empty cell.
    if (answer != nullptr && IsEmptyText(answer))
        StoreTextInto(answer, IsTickedCell(CellOn(position, {kTowdft, 388})) ? "Y" : "N");
    return 0;
}

long Calc_towdftPart2(FormPosition& position, std::int32_t code)
{
    std::array<std::uint16_t, 4> cells{};
    bool known = false;
    for (const FilerCodeRow& row : kFilerCodes) {
        if (row.code == code) {
            cells = row.cells;
            known = true;
        }
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // For code 94 and i = 1 the low half is 8, so towidt 109 refers to cell 8 of toaudf. An
        // unknown code still stores four zeros, which removes the references of an earlier code.
        const std::int32_t reference = known ? static_cast<std::int32_t>((std::uint32_t{kToaudf} << 16) | cells[i]) : 0;
        StoreLongInto(CellOn(position, {kTowidt, static_cast<std::uint16_t>(108 + i)}), reference);
    }
    return 0;
}

long Fill_towdftTexts(FormPosition& position)
{
    CopyTextInto(CellOn(position, {kTowefl, 8}), CellOn(position, {kTowdft, 75}));
    const std::int32_t sin = LongIn(CellOn(position, {kTowidt, 5}));
    // A zero number gives an empty text, not "0"; a longer one is cut to its first eight
    // characters, so 123456789 becomes "12345678".
    const std::string sinText = sin == 0 ? std::string() : std::to_string(sin).substr(0, 8);
    StoreTextInto(CellOn(position, {kTowefl, 207}), sinText);
    // Both parts are read from towefl after their stores, so the joined text matches what those
    // cells show.
    const std::string joined =
        std::string(TextIn(CellOn(position, {kTowefl, 8}))) + std::string(TextIn(CellOn(position, {kTowefl, 207})));
    StoreTextInto(CellOn(position, {kTowefl, 206}), joined);
    return 0;
}

long Calc_toaadjStep(FormPosition& position)
{
    // Without this copy the step ends here, because the name cell is dereferenced below.
    if (CellOn(position, {kToaadj, 1}) == nullptr) return 0;
    FormCell* name = CellOn(position, {kToaadj, 1});
    CopyTextInto(name, CellOn(position, {kTowidt, 9}));
    AppendTextAfterBlanks(*name, TextIn(CellOn(position, {kTowidt, 8})), 1);
    DefaultBox(position, kToaadj, 2, 3);
    FormCell* box2 = CellOn(position, {kToaadj, 2});
    FormCell* box3 = CellOn(position, {kToaadj, 3});
    if (IsCurrentForm(position, kToaadj)) {
        // This form has two boxes, so an empty local text cell fills the third place of
        // KeepOneOfThree.
        FormCell none;
        none.type = CellType::kText;
        KeepOneOfThree(position, box2, box3, &none);
    }
    if (IsTickedCell(box2)) {
        ClearCells(position, kToaadj, 4, 7);
        for (std::uint16_t i = 0; i < 4; ++i)
            CopyTextInto(CellOn(position, {kToaadj, static_cast<std::uint16_t>(4 + i)}),
                         CellOn(position, {kTowidt, static_cast<std::uint16_t>(11 + i)}));
    } else if (IsTickedCell(box3) && IsCurrentForm(position, kToaadj) && position.cell == 3) {
        // The other address is the preparer's: its lines are emptied for
        // typing when box 3 is ticked, and kept on every later run.
        ClearCells(position, kToaadj, 4, 7);
    }
    const bool authorised = PrintFormatEntryValue(position, kTowaut) != 0;
    // Boxes 14 and 15 are both written on each run, so a change of the entry moves the "X" instead
    // of leaving two.
    StoreTextInto(CellOn(position, {kToaadj, 14}), authorised ? "" : "X");
    StoreTextInto(CellOn(position, {kToaadj, 15}), authorised ? "X" : "");
    CopyTexts(position, kToaadj, kTowdft, kAdjustmentFromProfile);
    CopyLongInto(CellOn(position, {kToaadj, 13}), CellOn(position, {kTowidt, 5}));
    CopyTextInto(CellOn(position, {kToaadj, 84}), CellOn(position, {kTowidt, 74}));
    return 0;
}

long KeepOneOfThree(FormPosition& position, FormCell* a, FormCell* b, FormCell* c)
{
    // An "X" that was already in another box is not enough; the cell must also be the current one.
    // With "X" in both a and b while b is being committed, a is emptied.
    const auto chosen = [&](FormCell* cell) {
        return cell != nullptr && IsCurrentCell(position, cell) != 0 && TextOf(*cell) == "X";
    };
    const auto empty = [](FormCell* cell) { StoreTextInto(cell, ""); };
    if (chosen(a)) {
        empty(b);
        empty(c);
    } else if (chosen(b)) {
        empty(a);
        empty(c);
    } else if (chosen(c)) {
        empty(a);
        empty(b);
    }
    return 0;
}

}  // namespace quillon
