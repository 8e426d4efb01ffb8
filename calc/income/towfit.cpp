// The worksheet towfit: foreign income and tax from the slips, from towoet
// and towemp, and from the user's lines, as four rows with the income codes
// 1 to 4 written into rows 3 to 6 of the first foreign-income copy.
// Cells only through the cell library.
#include "calc/income/foreign_income.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

// The four rows of toafta share this one resource text; what tells them apart is their code.
constexpr int kRowTextGroup = 104;
constexpr int kRowTextIndex = 3;

// Reads the cell at the moment of the call, so a formula that uses a line stored just before sees
// the stored or overridden value.
double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towfit(line));
}

// A towfit line and the slip or worksheet cell it is copied from, with no change of sign or share.
struct Source {
    std::uint16_t line;
    CellRef source;
};

// clang-format off
constexpr Source kFirstCopies[] = {
    {.line = 1, .source = {kTowtsf, 42}},
    {.line = 3, .source = {kTowtsh, 22}},
    {.line = 2, .source = {kTowtsg, 18}},
    {.line = 46, .source = {kTowtso, 27}},
    {.line = 41, .source = {kTowtsn, 13}},
    {.line = 8, .source = {kTowtsf, 44}},
    {.line = 10, .source = {kTowtsh, 9}},
    {.line = 9, .source = {kTowtsg, 19}},
    {.line = 47, .source = {kTowtso, 39}},
    {.line = 43, .source = {kTowtsn, 52}},
    {.line = 5, .source = {kTowtsf, 43}},
};
// clang-format on

// clang-format off
constexpr Source kSecondCopies[] = {
    {.line = 42, .source = {kTowtsn, 15}},
    {.line = 48, .source = {kTowtsf, 58}},
    {.line = 49, .source = {kTowtsh, 24}},
    {.line = 52, .source = {kTowtso, 40}},
    {.line = 53, .source = {kTowtsn, 16}},
    {.line = 12, .source = {kTowtsf, 40}},
    {.line = 44, .source = {kTowtsn, 14}},
    {.line = 13, .source = {kTowtsf, 41}},
    {.line = 45, .source = {kTowtsn, 17}},
    {.line = 14, .source = {kTowoet, 50}},
    {.line = 67, .source = {kTowemp, 16}},
    {.line = 15, .source = {kTowoet, 49}},
    {.line = 69, .source = {kTowemp, 9}},
};
// clang-format on

// A row of toafta filled from towfit: its text and code cells, its code,
// the two towfit lines that decide whether the text is set, and the
// column cells with their towfit lines.
struct Row {
    std::uint16_t text;
    std::uint16_t codeCell;
    std::int32_t code;
    std::uint16_t shownIf[2];
    std::uint16_t column2;
    std::uint16_t from2;
    std::uint16_t column4;
    std::uint16_t from4;
};

// In each row the lines of shownIf are the same two that feed the columns, so the text appears
// exactly when a column has something to show.
constexpr Row kRows[] = {
    {.text = 3, .codeCell = 4, .code = 1, .shownIf = {4, 11}, .column2 = 19, .from2 = 4, .column4 = 31, .from4 = 11},
    {.text = 5, .codeCell = 6, .code = 2, .shownIf = {7, 60}, .column2 = 20, .from2 = 7, .column4 = 32, .from4 = 60},
    {.text = 7, .codeCell = 8, .code = 3, .shownIf = {16, 17}, .column2 = 21, .from2 = 16, .column4 = 33, .from4 = 17},
    {.text = 9, .codeCell = 10, .code = 4, .shownIf = {74, 75}, .column2 = 22, .from2 = 74, .column4 = 34, .from4 = 75},
};

void CopyAll(FormPosition& p, const Source* first, const Source* last)
{
    for (const Source* s = first; s != last; ++s) Copy(p, Towfit(s->line), s->source);
}

// The share comes from two towtab cells, not from a constant. The product is taken before the
// division: with 3 and 4 in them, 200 gives 3 x 200 / 4 = 150.
double ThreeQuarters(FormPosition& p, CellRef source)
{
    return SafeDivide(Amt(p, {kTowtab, 518}) * Amt(p, source), Amt(p, {kTowtab, 519}));
}

}  // namespace

long Calc_towfit(FormPosition& p)
{
    CopyAll(p, std::begin(kFirstCopies), std::end(kFirstCopies));
    StoreFloored(p, Towfit(6), ThreeQuarters(p, {kTowtsh, 7}));
    StoreFloored(p, Towfit(50), ThreeQuarters(p, {kTowtso, 28}));
    CopyAll(p, std::begin(kSecondCopies), std::end(kSecondCopies));

    const auto a = [&](std::uint16_t line) { return AL(p, line); };
    Store(p, Towfit(38), a(46) + a(41) + a(21) + a(20) + Sum(p, kTowfit, 1, 3));
    Store(p, Towfit(39), a(50) + a(42) + a(23) + a(22) + a(6) + a(5));
    Store(p, Towfit(40), a(44) + a(27) + a(26) + a(12));
    Store(p, Towfit(71), a(68) + a(67) + a(14));
    Store(p, Towfit(4), a(38) - a(33) - a(32));
    Store(p, Towfit(11), a(43) + a(24) + a(25) + a(47) + a(9) + a(10) + a(8));
    Store(p, Towfit(7), a(39) - a(35) - a(34));
    Store(p, Towfit(60), a(49) + a(48));
    Store(p, Towfit(60), Sum(p, kTowfit, 52, 55) + a(60));
    Store(p, Towfit(16), a(40) - a(37) - a(36));
    Store(p, Towfit(17), a(29) + a(45) + a(28) + a(13));
    Store(p, Towfit(74), a(71) - a(73));
    Store(p, Towfit(75), a(70) + a(69) + a(15));

    for (const Row& row : kRows) {
        if (a(row.shownIf[0]) != 0.0 || a(row.shownIf[1]) != 0.0) {
            FormCell* text = CellOn(p, {kToafta, row.text});
            if (text != nullptr && !IsOverriddenCell(text)) SetTextFromResource(*text, kRowTextGroup, kRowTextIndex);
        }
        // The code is written even when both amounts of the row are zero; the test above governs
        // the text alone.
        StoreLong(p, {kToafta, row.codeCell}, row.code);
        if (row.code == 1) {
            Copy(p, {kToafta, 13}, Towfit(38));
            if (a(38) < 0.0) Store(p, {kToafta, 13}, 0.0);
        }
        Copy(p, {kToafta, row.column2}, Towfit(row.from2));
        Copy(p, {kToafta, row.column4}, Towfit(row.from4));
    }

    Store(p, Towfit(51), 0.0);
    for (std::uint16_t line : {4, 7, 16, 74}) {
        if (a(line) != 0.0) {
            Store(p, Towfit(51), 1.0);
            break;
        }
    }
    return 0;
}

}  // namespace quillon
