// The return summary: its lines as tables of whole-dollar sums walked in
// order, and the provincial figures as one row per province code.
// Cells only through the cell library.
#include "calc/summaries/towsum.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

#include <array>

namespace quillon {

namespace {

using namespace road;

using namespace forms;

// A line of the summary: the truncated sum of up to five cells of one form.
struct SummaryLine {
    // Cell number in towsum. The numbers jump because the rows are walked from top to bottom and
    // nothing is looked up by target.
    std::uint16_t target;
    // All cells of a row are read from this one form, so a figure that draws on two forms cannot
    // be a row and needs code of its own.
    std::uint16_t form;
    // Entries a row leaves out are zero by aggregate initialization, so {2, 1} is held as {2, 1,
    // 0, 0, 0} and ends itself. The row for cell 90 fills all five places and ends with the array.
    std::array<std::uint16_t, 5> cells;  // 0 ends the list
};

// The lines of the return, in order (cell 55 and the federal choice apart).
constexpr SummaryLine kReturnLines[] = {
    {.target = 76, .form = kTowjac, .cells = {2, 1}},
    {.target = 77, .form = kTowjac, .cells = {4}},
    {.target = 78, .form = kTowjac, .cells = {5}},
    {.target = 79, .form = kTowjac, .cells = {6}},
    {.target = 81, .form = kTowjac, .cells = {8}},
    {.target = 82, .form = kTowjac, .cells = {9}},
    {.target = 83, .form = kTowjac, .cells = {10}},
    {.target = 84, .form = kTowjac, .cells = {11}},
    {.target = 85, .form = kTowjac, .cells = {12}},
    {.target = 86, .form = kTowjac, .cells = {13}},
    {.target = 87, .form = kTowjac, .cells = {14}},
    {.target = 88, .form = kTowjac, .cells = {15}},
    {.target = 89, .form = kTowjac, .cells = {16}},
    {.target = 90, .form = kTowjac, .cells = {23, 22, 21, 20, 17}},
    {.target = 37, .form = kTowjac, .cells = {53}},
    {.target = 91, .form = kTowjac, .cells = {104}},
    {.target = 43, .form = kTowjac, .cells = {28, 275, 274}},
    {.target = 44, .form = kTowjac, .cells = {31}},
    {.target = 70, .form = kTowjac, .cells = {326}},
    {.target = 45, .form = kTowjac, .cells = {32}},
    {.target = 40, .form = kTowjac, .cells = {365, 33}},
    {.target = 46, .form = kTowjac, .cells = {34}},
    {.target = 47, .form = kTowjac, .cells = {36, 35}},
    {.target = 48, .form = kTowjac, .cells = {37}},
    {.target = 49, .form = kTowjac, .cells = {108}},
    {.target = 50, .form = kTowjac, .cells = {39, 30, 29}},
    {.target = 51, .form = kTowjac, .cells = {107}},
    {.target = 52, .form = kTowjac, .cells = {44}},
    {.target = 53, .form = kTowjac, .cells = {43, 42, 41}},
    {.target = 38, .form = kTowjac, .cells = {429}},
};

// clang-format off
constexpr SummaryLine kReturnLinesAfter55[] = {
    {.target = 56, .form = kTowjac, .cells = {51}},
    {.target = 57, .form = kTowjac, .cells = {52}},
    {.target = 58, .form = kTowjac, .cells = {330}},
    {.target = 59, .form = kTowjac, .cells = {111}},
    {.target = 1, .form = kTowjac, .cells = {55}},
    {.target = 2, .form = kTowjac, .cells = {56}},
    {.target = 3, .form = kTowjac, .cells = {57}},
    {.target = 4, .form = kTowjac, .cells = {66, 3}},
    {.target = 6, .form = kTowjac, .cells = {67, 68}},
    {.target = 7, .form = kTowjac, .cells = {69}},
    {.target = 8, .form = kTowjac, .cells = {70}},
    {.target = 9, .form = kTowjac, .cells = {71, 72}},
    {.target = 10, .form = kTowjac, .cells = {73, 74, 75}},
    {.target = 11, .form = kTowjac, .cells = {76}},
    {.target = 12, .form = kTowjac, .cells = {77}},
    {.target = 13, .form = kTowjac, .cells = {113}},
    {.target = 14, .form = kTowjac, .cells = {114, 115}},
    {.target = 15, .form = kTowjac, .cells = {116}},
};
// clang-format on

// clang-format off
constexpr SummaryLine kFederalLines[] = {
    {.target = 93, .form = kTowone, .cells = {2}},
    {.target = 94, .form = kTowone, .cells = {26}},
    {.target = 95, .form = kTowone, .cells = {27}},
    {.target = 17, .form = kTowone, .cells = {9}},
    {.target = 96, .form = kTowone, .cells = {25}},
    {.target = 5, .form = kTowone, .cells = {24}},
};
// clang-format on

constexpr SummaryLine kFederalLinesAfterChoice[] = {
    {.target = 98, .form = kTowone, .cells = {6}},
    {.target = 99, .form = kTowone, .cells = {39}},
    {.target = 5, .form = kTowone, .cells = {24}},
};

// clang-format off
constexpr SummaryLine kFederalLinesAfter100[] = {
    {.target = 101, .form = kTowjac, .cells = {84}},
    {.target = 102, .form = kTowjac, .cells = {85}},
    {.target = 103, .form = kTowjac, .cells = {86}},
    {.target = 104, .form = kTowjac, .cells = {125}},
    {.target = 105, .form = kTowjac, .cells = {126}},
};
// clang-format on

// clang-format off
constexpr SummaryLine kFurtherLines[] = {
    {.target = 69, .form = kTowjac, .cells = {128}},
    {.target = 71, .form = kTowjac, .cells = {129}},
    {.target = 73, .form = kTowjac, .cells = {132}},
    {.target = 18, .form = kTowjac, .cells = {92}},
    {.target = 19, .form = kTowjac, .cells = {93}},
    {.target = 20, .form = kTowjac, .cells = {94}},
    {.target = 16, .form = kTowjac, .cells = {95}},
    {.target = 21, .form = kTowjac, .cells = {214}},
    {.target = 22, .form = kTowjac, .cells = {98}},
    {.target = 23, .form = kTowjac, .cells = {97}},
    {.target = 24, .form = kTowjac, .cells = {229}},
    {.target = 25, .form = kTowjac, .cells = {230}},
    {.target = 26, .form = kTowjac, .cells = {99}},
    {.target = 27, .form = kTowjac, .cells = {100}},
    {.target = 28, .form = kTowjac, .cells = {101}},
    {.target = 29, .form = kTowjac, .cells = {102}},
    {.target = 30, .form = kTowjac, .cells = {133}},
    {.target = 31, .form = kTowjac, .cells = {134}},
    {.target = 108, .form = kTowern, .cells = {19}},
    {.target = 109, .form = kTowcld, .cells = {119}},
    {.target = 35, .form = kTowins, .cells = {9}},
    {.target = 120, .form = kTowmin, .cells = {45}},
    {.target = 36, .form = kTowgst, .cells = {33}},
    {.target = 39, .form = kTowpip, .cells = {45}},
};
// clang-format on

// A sum of up to two cells of one form; form 0 is a blank.
struct Source {
    // Zero marks a blank source, which is what {} gives; the form is tested before any cell is
    // read.
    std::uint16_t form = 0;
    // Read whenever the form is set, so a source that is not blank must name it.
    std::uint16_t a = 0;
    // Zero means the source has one cell only.
    std::uint16_t b = 0;
};

// The provincial figures of one province code. With a yes in towfat cell 43
// cell 61 becomes the towfat amount plus the integer stored from the
// worksheet (code 1: the towfat amounts instead of it); cell 63 takes the
// towfat amounts with that yes, else the towfac amounts when the towfac test
// cell is above 0, else its worksheet source.
struct ProvinceRow {
    // Compared with the result of ProvinceCode. Each code has one row at most, and 6 has none.
    std::int32_t code;
    Source line61;
    // Must not be blank in any row: with the yes in towfat it is summed directly, without the test
    // for form 0.
    Source fat61;
    // True for code 1 alone; the other rows add fat61 to the worksheet figure.
    bool fat61Replaces;
    // Blank except for codes 2, 3 and 4.
    Source line62;
    Source line63;
    // Also the gate to the towfac test: a row that leaves it blank goes straight to line63,
    // whatever facTest and fac63 hold.
    Source fat63;
    // A cell number in towfac. The 0 in rows without fat63 is never read as a cell.
    std::uint16_t facTest;
    Source fac63;
    // Set for codes 2 and 3 only; code 3 takes it from a different form than the rest of its row.
    Source line64;
    Source line65;
    Source line66;
};

// A new row must set line61 and fat61; its other sources may stay blank, and their target cells
// then remain as the clearing left them.
constexpr ProvinceRow kProvinceRows[] = {
    {.code = 1,
     .line61 = {.form = kTowbct, .a = 1},
     .fat61 = {.form = kTowfat, .a = 101, .b = 57},
     .fat61Replaces = true,
     .line62 = {},
     .line63 = {.form = kTowbct, .a = 13},
     .fat63 = {.form = kTowfat, .a = 102},
     .facTest = 29,
     .fac63 = {.form = kTowfac, .a = 102},
     .line64 = {},
     .line65 = {.form = kTowbct, .a = 3},
     .line66 = {.form = kTowbct, .a = 4}},
    {.code = 2,
     .line61 = {.form = kTowcrb, .a = 1},
     .fat61 = {.form = kTowfat, .a = 56},
     .fat61Replaces = false,
     .line62 = {.form = kTowcrb, .a = 3},
     .line63 = {.form = kTowcrb, .a = 2},
     .fat63 = {},
     .facTest = 0,
     .fac63 = {},
     .line64 = {.form = kTowcrb, .a = 5},
     .line65 = {.form = kTowcrb, .a = 9},
     .line66 = {.form = kTowcrb, .a = 7}},
    {.code = 3,
     .line61 = {.form = kTowcrc, .a = 1},
     .fat61 = {.form = kTowfat, .a = 55},
     .fat61Replaces = false,
     .line62 = {.form = kTowcrc, .a = 31},
     .line63 = {.form = kTowcrc, .a = 4, .b = 20},
     .fat63 = {},
     .facTest = 0,
     .fac63 = {},
     .line64 = {.form = kTowsar, .a = 27},
     .line65 = {.form = kTowcrc, .a = 8},
     .line66 = {.form = kTowcrc, .a = 6, .b = 10}},
    {.code = 4,
     .line61 = {.form = kTowtcm, .a = 1},
     .fat61 = {.form = kTowfat, .a = 54},
     .fat61Replaces = false,
     .line62 = {.form = kTowtcm, .a = 2},
     .line63 = {.form = kTowtcm, .a = 4},
     .fat63 = {},
     .facTest = 0,
     .fac63 = {},
     .line64 = {},
     .line65 = {.form = kTowtcm, .a = 6},
     .line66 = {.form = kTowtcm, .a = 9, .b = 37}},
    {.code = 5,
     .line61 = {.form = kTowont, .a = 1},
     .fat61 = {.form = kTowfat, .a = 53},
     .fat61Replaces = false,
     .line62 = {},
     .line63 = {.form = kTowont, .a = 23},
     .fat63 = {.form = kTowfat, .a = 83, .b = 124},
     .facTest = 25,
     .fac63 = {.form = kTowfac, .a = 57, .b = 38},
     .line64 = {},
     .line65 = {.form = kTowont, .a = 4},
     .line66 = {.form = kTowont, .a = 6, .b = 19}},
    {.code = 7,
     .line61 = {.form = kTowcrg, .a = 36},
     .fat61 = {.form = kTowfat, .a = 52},
     .fat61Replaces = false,
     .line62 = {},
     .line63 = {.form = kTowcrg, .a = 37},
     .fat63 = {.form = kTowfat, .a = 111},
     .facTest = 24,
     .fac63 = {.form = kTowfac, .a = 97},
     .line64 = {},
     .line65 = {.form = kTowcrg, .a = 39},
     .line66 = {}},
    {.code = 8,
     .line61 = {.form = kTowtcn, .a = 1},
     .fat61 = {.form = kTowfat, .a = 51},
     .fat61Replaces = false,
     .line62 = {},
     .line63 = {.form = kTowtcn, .a = 2},
     .fat63 = {.form = kTowfat, .a = 93, .b = 134},
     .facTest = 23,
     .fac63 = {.form = kTowfac, .a = 85, .b = 122},
     .line64 = {},
     .line65 = {.form = kTowtcn, .a = 6},
     .line66 = {.form = kTowtcn, .a = 21}},
    {.code = 9,
     .line61 = {.form = kTowcri, .a = 14},
     .fat61 = {.form = kTowfat, .a = 50},
     .fat61Replaces = false,
     .line62 = {},
     .line63 = {.form = kTowcri, .a = 15},
     .fat63 = {.form = kTowfat, .a = 75},
     .facTest = 22,
     .fac63 = {.form = kTowfac, .a = 33},
     .line64 = {},
     .line65 = {.form = kTowcri, .a = 17},
     .line66 = {}},
    {.code = 10,
     .line61 = {.form = kTowcrj, .a = 24},
     .fat61 = {.form = kTowfat, .a = 49},
     .fat61Replaces = false,
     .line62 = {},
     .line63 = {},
     .fat63 = {},
     .facTest = 0,
     .fac63 = {},
     .line64 = {},
     .line65 = {.form = kTowcrj, .a = 25},
     .line66 = {}},
    {.code = 11,
     .line61 = {.form = kTowcrk, .a = 14},
     .fat61 = {.form = kTowfat, .a = 59},
     .fat61Replaces = false,
     .line62 = {},
     .line63 = {.form = kTowcrk, .a = 15},
     .fat63 = {.form = kTowfat, .a = 131},
     .facTest = 31,
     .fac63 = {.form = kTowfac, .a = 118},
     .line64 = {},
     .line65 = {.form = kTowcrk, .a = 17},
     .line66 = {}},
    {.code = 12,
     .line61 = {.form = kTowcrl, .a = 23},
     .fat61 = {.form = kTowfat, .a = 58},
     .fat61Replaces = false,
     .line62 = {},
     .line63 = {},
     .fat63 = {},
     .facTest = 0,
     .fac63 = {},
     .line64 = {},
     .line65 = {.form = kTowcrl, .a = 24},
     .line66 = {}},
};

// The one way an amount with cents becomes a whole-dollar figure here: 199.99 is stored as 199 and
// -5.75 as -5.
void StoreWhole(FormPosition& p, std::uint16_t target, double amount)
{
    StoreLong(p, Towsum(target), SaturateToLong(amount));
}

double AmountOf(FormPosition& p, const SummaryLine& line)
{
    double total = 0.0;
    for (std::uint16_t n : line.cells) {
        // Cell number 0 is the end mark, so it must be caught before the read below.
        if (n == 0) break;
        total += Amt(p, {line.form, n});
    }
    return total;
}

// The array is taken by reference so that its length N is deduced, and a table can gain rows with
// no count to maintain. Rows do not read towsum, so their order matters only to code that later
// reads the stored cells.
template <std::size_t N>
void StoreLines(FormPosition& p, const SummaryLine (&lines)[N])
{
    for (const SummaryLine& line : lines) StoreWhole(p, line.target, AmountOf(p, line));
}

// The caller makes sure the source is not blank, since cell a is read without a test.
double AmountOf(FormPosition& p, const Source& source)
{
    double total = Amt(p, {source.form, source.a});
    if (source.b != 0) total += Amt(p, {source.form, source.b});
    return total;
}

void StoreSource(FormPosition& p, std::uint16_t target, const Source& source)
{
    // A blank source stores nothing, not even a zero.
    if (source.form != 0) StoreWhole(p, target, AmountOf(p, source));
}

void StoreProvincialFigures(FormPosition& p)
{
    // Clearing comes first because a row may leave targets blank and a code may have no row.
    // Without it, figures of a previously chosen province would stay in the summary.
    ClearCells(p, kTowsum, 61, 68);
    const std::int32_t code = ProvinceCode(p);
    for (const ProvinceRow& row : kProvinceRows) {
        // The codes in the table are distinct, so the body below runs once or not at all.
        if (row.code != code) continue;
        const bool fatYes = Yes(p, {kTowfat, 43});
        if (fatYes && row.fat61Replaces) {
            StoreSource(p, 61, row.fat61);
        } else {
            // The worksheet figure has to be stored before the towfat amount is added, because the
            // sum reads the cell back.
            StoreSource(p, 61, row.line61);
            // Both parts are truncated separately in effect: 1000.75 is stored as 1000, and with a
            // towfat amount of 50.50 the cell becomes 1050. Adding the amounts first would give
            // 1051.
            if (fatYes) StoreWhole(p, 61, AmountOf(p, row.fat61) + static_cast<double>(Lng(p, Towsum(61))));
        }
        StoreSource(p, 62, row.line62);
        // The yes in towfat wins over the towfac test, and the worksheet comes last. For code 5
        // with no yes, an amount above 0 in towfac cell 25 selects towfac cells 57 and 38; at
        // exactly 0, towont cell 23 is used.
        if (row.fat63.form != 0 && fatYes)
            StoreSource(p, 63, row.fat63);
        else if (row.fat63.form != 0 && Amt(p, {kTowfac, row.facTest}) > 0.0)
            StoreSource(p, 63, row.fac63);
        else
            StoreSource(p, 63, row.line63);
        StoreSource(p, 64, row.line64);
        StoreSource(p, 65, row.line65);
        StoreSource(p, 66, row.line66);
        // Stored inside the row's branch, so a code without a row leaves cell 68 cleared even when
        // towjac cell 88 has an amount.
        StoreWhole(p, 68, Amt(p, {kTowjac, 88}));
    }
}

}  // namespace

// Most figures come from other forms and could be stored in any order. The exceptions read towsum
// back: cell 55 builds on itself, cell 100 needs cells 97, 17, 99 and 98, and cell 61 may be
// increased after its first store.
long Calc_towsum(FormPosition& p)
{
    // 1. Identification values.
    CopyText(p, Towsum(126), {kTowdep, 234});
    // Integers are copied from cell to cell and take no part in the whole-dollar conversion.
    CopyLongInto(CellOn(p, Towsum(107)), CellOn(p, {kTowidt, 6}));
    CopyLongInto(CellOn(p, Towsum(75)), CellOn(p, {kTowidt, 26}));
    CopyLongInto(CellOn(p, Towsum(32)), CellOn(p, {kTowtab, 4}));
    CopyLongInto(CellOn(p, Towsum(33)), CellOn(p, {kTowtab, 524}));
    CopyLongInto(CellOn(p, Towsum(74)), CellOn(p, {kTowovr, 1}));
    CopyText(p, Towsum(127), {kTowidt, 15});

    // 2. Lines of the return. Cell 55 truncates at each of its three stores.
    StoreLines(p, kReturnLines);
    const auto j = [&](std::uint16_t n) { return Amt(p, {kTowjac, n}); };
    // Reads a figure back as stored, already without cents; a double holds a 32-bit integer
    // exactly.
    const auto stored = [&](std::uint16_t n) { return static_cast<double>(Lng(p, Towsum(n))); };
    // With sums of 100.60, 20.70 and 0.80 for the three stores, the cell goes from 100 to 120 and
    // stays at 120. A single sum of 122.10 would give 122, so the steps cannot be merged without
    // changing results.
    StoreWhole(p, 55, j(45) + j(46) + j(47) + j(48));
    StoreWhole(p, 55, stored(55) + j(27) + j(49) + j(50));
    StoreWhole(p, 55, stored(55) + j(112));
    StoreLines(p, kReturnLinesAfter55);

    // 3. Federal tax.
    StoreLines(p, kFederalLines);
    // Cells 92 and 97 must come from the same form, hence one test for both. When the two towmin
    // amounts are equal, the towone figures are taken.
    if (Amt(p, {kTowmin, 108}) > Amt(p, {kTowmin, 107})) {
        StoreWhole(p, 92, Amt(p, {kTowmin, 14}));
        StoreWhole(p, 97, Amt(p, {kTowmin, 108}));
    } else {
        StoreWhole(p, 92, Amt(p, {kTowone, 1}));
        StoreWhole(p, 97, Amt(p, {kTowone, 5}));
    }
    // Has to run before the net below, which reads cells 98 and 99.
    StoreLines(p, kFederalLinesAfterChoice);
    // Worked out from the stored whole dollars, so that the printed lines add up: 5000 - 1200 -
    // 300 + 50 gives 3550. The first operand is widened so that the whole expression is computed
    // in 64 bits and cannot overflow on the way. A negative result is kept.
    const std::int64_t net =
        static_cast<std::int64_t>(Lng(p, Towsum(97))) - Lng(p, Towsum(17)) - Lng(p, Towsum(99)) + Lng(p, Towsum(98));
    // The net is brought back into the range of a long cell only here, after the last addition.
    StoreLong(p, Towsum(100), SaturateToLong(static_cast<double>(net)));
    StoreLines(p, kFederalLinesAfter100);

    // 4. Provincial figures.
    StoreProvincialFigures(p);

    // 5. Further lines.
    StoreLines(p, kFurtherLines);
    return 0;
}

}  // namespace quillon
