// The return summary: its lines as tables of whole-dollar sums walked in
// order, and the provincial figures as one row per province code. No Qt;
// cells only through the cell library.
#include "calc/series_a/towsum.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"

#include <array>

namespace quillon {

namespace {

using namespace road;

using namespace forms;

// A line of the summary: the truncated sum of up to five cells of one form.
struct SummaryLine {
    std::uint16_t target;
    std::uint16_t form;
    // Places not listed are zero-initialised, which ends the sum early; a row using all five, such
    // as target 90, needs no end mark.
    std::array<std::uint16_t, 5> cells;  // 0 ends the list
};

// The lines of the return, in order (cell 55 and the federal choice apart).
constexpr SummaryLine kReturnLines[] = {
    {76, kTowjac, {2, 1}},
    {77, kTowjac, {4}},
    {78, kTowjac, {5}},
    {79, kTowjac, {6}},
    {81, kTowjac, {8}},
    {82, kTowjac, {9}},
    {83, kTowjac, {10}},
    {84, kTowjac, {11}},
    {85, kTowjac, {12}},
    {86, kTowjac, {13}},
    {87, kTowjac, {14}},
    {88, kTowjac, {15}},
    {89, kTowjac, {16}},
    {90, kTowjac, {23, 22, 21, 20, 17}},
    {37, kTowjac, {53}},
    {91, kTowjac, {104}},
    {43, kTowjac, {28, 275, 274}},
    {44, kTowjac, {31}},
    {70, kTowjac, {326}},
    {45, kTowjac, {32}},
    {40, kTowjac, {365, 33}},
    {46, kTowjac, {34}},
    {47, kTowjac, {36, 35}},
    {48, kTowjac, {37}},
    {49, kTowjac, {108}},
    {50, kTowjac, {39, 30, 29}},
    {51, kTowjac, {107}},
    {52, kTowjac, {44}},
    {53, kTowjac, {43, 42, 41}},
    {38, kTowjac, {429}},
};

// These rows read towjac, not the summary, so none of them depends on the value built in cell 55.
constexpr SummaryLine kReturnLinesAfter55[] = {
    {56, kTowjac, {51}},         {57, kTowjac, {52}},  {58, kTowjac, {330}}, {59, kTowjac, {111}},
    {1, kTowjac, {55}},          {2, kTowjac, {56}},   {3, kTowjac, {57}},   {4, kTowjac, {66, 3}},
    {6, kTowjac, {67, 68}},      {7, kTowjac, {69}},   {8, kTowjac, {70}},   {9, kTowjac, {71, 72}},
    {10, kTowjac, {73, 74, 75}}, {11, kTowjac, {76}},  {12, kTowjac, {77}},  {13, kTowjac, {113}},
    {14, kTowjac, {114, 115}},   {15, kTowjac, {116}},
};

// Cell 17 must be stored before the net tax of cell 100 is worked out, since that step reads it
// back.
constexpr SummaryLine kFederalLines[] = {
    {93, kTowone, {2}}, {94, kTowone, {26}}, {95, kTowone, {27}},
    {17, kTowone, {9}}, {96, kTowone, {25}}, {5, kTowone, {24}},
};

// Cells 98 and 99 are also read back for cell 100, so this table has to be walked before it.
constexpr SummaryLine kFederalLinesAfterChoice[] = {
    {98, kTowone, {6}},
    {99, kTowone, {39}},
    {5, kTowone, {24}},
};

constexpr SummaryLine kFederalLinesAfter100[] = {
    {101, kTowjac, {84}}, {102, kTowjac, {85}}, {103, kTowjac, {86}}, {104, kTowjac, {125}}, {105, kTowjac, {126}},
};

// Unlike the tables above, this one draws on several forms, so check the form in each row and not
// only the cell numbers.
constexpr SummaryLine kFurtherLines[] = {
    {69, kTowjac, {128}}, {71, kTowjac, {129}}, {73, kTowjac, {132}}, {18, kTowjac, {92}},  {19, kTowjac, {93}},
    {20, kTowjac, {94}},  {16, kTowjac, {95}},  {21, kTowjac, {214}}, {22, kTowjac, {98}},  {23, kTowjac, {97}},
    {24, kTowjac, {229}}, {25, kTowjac, {230}}, {26, kTowjac, {99}},  {27, kTowjac, {100}}, {28, kTowjac, {101}},
    {29, kTowjac, {102}}, {30, kTowjac, {133}}, {31, kTowjac, {134}}, {108, kTowern, {19}}, {109, kTowcld, {119}},
    {35, kTowins, {9}},   {120, kTowmin, {45}}, {36, kTowgst, {33}},  {39, kTowpip, {45}},
};

// A sum of up to two cells of one form; form 0 is a blank.
struct Source {
    // A form of 0 is tested by StoreSource, and a b of 0 means that a stands alone.
    std::uint16_t form = 0;
    std::uint16_t a = 0;
    std::uint16_t b = 0;
};

// The provincial figures of one province code. With a yes in towfat cell 43
// cell 61 becomes the towfat amount plus the integer stored from the
// worksheet (code 1: the towfat amounts instead of it); cell 63 takes the
// towfat amounts with that yes, else the towfac amounts when the towfac test
// cell is above 0, else its worksheet source.
struct ProvinceRow {
    std::int32_t code;
    Source line61;
    Source fat61;
    // True makes the towfat amount stand alone; false adds it to the worksheet figure.
    bool fat61Replaces;
    Source line62;
    Source line63;
    // Also the switch for both alternatives of cell 63: when this is blank, neither facTest nor
    // fac63 is looked at.
    Source fat63;
    std::uint16_t facTest;
    Source fac63;
    Source line64;
    Source line65;
    Source line66;
};

// Rows are found by code, not by position. Code 6 and codes above 12 have no row, so for them
// cells 61 to 68 stay cleared.
constexpr ProvinceRow kProvinceRows[] = {
    {1,
     {kTowbct, 1},
     {kTowfat, 101, 57},
     true,
     {},
     {kTowbct, 13},
     {kTowfat, 102},
     29,
     {kTowfac, 102},
     {},
     {kTowbct, 3},
     {kTowbct, 4}},
    {2,
     {kTowcrb, 1},
     {kTowfat, 56},
     false,
     {kTowcrb, 3},
     {kTowcrb, 2},
     {},
     0,
     {},
     {kTowcrb, 5},
     {kTowcrb, 9},
     {kTowcrb, 7}},
    {3,
     {kTowcrc, 1},
     {kTowfat, 55},
     false,
     {kTowcrc, 31},
     {kTowcrc, 4, 20},
     {},
     0,
     {},
     {kTowsar, 27},
     {kTowcrc, 8},
     {kTowcrc, 6, 10}},
    {4, {kTowtcm, 1}, {kTowfat, 54}, false, {kTowtcm, 2}, {kTowtcm, 4}, {}, 0, {}, {}, {kTowtcm, 6}, {kTowtcm, 9, 37}},
    {5,
     {kTowont, 1},
     {kTowfat, 53},
     false,
     {},
     {kTowont, 23},
     {kTowfat, 83, 124},
     25,
     {kTowfac, 57, 38},
     {},
     {kTowont, 4},
     {kTowont, 6, 19}},
    {7,
     {kTowcrg, 36},
     {kTowfat, 52},
     false,
     {},
     {kTowcrg, 37},
     {kTowfat, 111},
     24,
     {kTowfac, 97},
     {},
     {kTowcrg, 39},
     {}},
    {8,
     {kTowtcn, 1},
     {kTowfat, 51},
     false,
     {},
     {kTowtcn, 2},
     {kTowfat, 93, 134},
     23,
     {kTowfac, 85, 122},
     {},
     {kTowtcn, 6},
     {kTowtcn, 21}},
    {9,
     {kTowcri, 14},
     {kTowfat, 50},
     false,
     {},
     {kTowcri, 15},
     {kTowfat, 75},
     22,
     {kTowfac, 33},
     {},
     {kTowcri, 17},
     {}},
    {10, {kTowcrj, 24}, {kTowfat, 49}, false, {}, {}, {}, 0, {}, {}, {kTowcrj, 25}, {}},
    {11,
     {kTowcrk, 14},
     {kTowfat, 59},
     false,
     {},
     {kTowcrk, 15},
     {kTowfat, 131},
     31,
     {kTowfac, 118},
     {},
     {kTowcrk, 17},
     {}},
    {12, {kTowcrl, 23}, {kTowfat, 58}, false, {}, {}, {}, 0, {}, {}, {kTowcrl, 24}, {}},
};

CellRef Line(std::uint16_t n)
{
    return {kTowsum, n};
}

// Cents are dropped, not rounded: 1234.99 is stored as 1234. Amounts too large for a long are held
// at its limit.
void StoreWhole(FormPosition& p, std::uint16_t target, double amount)
{
    StoreLong(p, Line(target), SaturateToLong(amount));
}

// Cents are added before the caller truncates, so 10.60 + 10.60 gives 21, where truncating each
// cell first would give 20.
double AmountOf(FormPosition& p, const SummaryLine& line)
{
    double total = 0.0;
    for (std::uint16_t n : line.cells) {
        if (n == 0) break;
        total += Amt(p, {line.form, n});
    }
    return total;
}

template <std::size_t N>
void StoreLines(FormPosition& p, const SummaryLine (&lines)[N])
{
    for (const SummaryLine& line : lines) StoreWhole(p, line.target, AmountOf(p, line));
}

// Does not test for a blank source; StoreSource does that. The direct call for cell 61 relies on
// every row having a fat61.
double AmountOf(FormPosition& p, const Source& source)
{
    double total = Amt(p, {source.form, source.a});
    if (source.b != 0) total += Amt(p, {source.form, source.b});
    return total;
}

// A blank source stores nothing, so the target keeps the cleared state it got at the start of
// StoreProvincialFigures.
void StoreSource(FormPosition& p, std::uint16_t target, const Source& source)
{
    if (source.form != 0) StoreWhole(p, target, AmountOf(p, source));
}

void StoreProvincialFigures(FormPosition& p)
{
    // Clearing first removes the figures of a province chosen earlier. Cell 67 is cleared too,
    // though no row stores into it.
    ClearCells(p, kTowsum, 61, 68);
    const std::int32_t code = ProvinceCode(p);
    for (const ProvinceRow& row : kProvinceRows) {
        if (row.code != code) continue;
        const bool fatYes = Yes(p, {kTowfat, 43});
        if (fatYes && row.fat61Replaces) {
            StoreSource(p, 61, row.fat61);
        } else {
            StoreSource(p, 61, row.line61);
            // Adds to the integer just stored, not to the worksheet amount: 100.60 is stored as
            // 100, then 50.60 + 100 gives 150, where a single sum would give 151. The worksheet
            // store must therefore come first.
            if (fatYes) StoreWhole(p, 61, AmountOf(p, row.fat61) + static_cast<double>(Lng(p, Line(61))));
        }
        StoreSource(p, 62, row.line62);
        // The yes in towfat wins over the towfac test, and the worksheet source is the fallback.
        if (row.fat63.form != 0 && fatYes)
            StoreSource(p, 63, row.fat63);
        else if (row.fat63.form != 0 && Amt(p, {kTowfac, row.facTest}) > 0.0)
            StoreSource(p, 63, row.fac63);
        else
            StoreSource(p, 63, row.line63);
        StoreSource(p, 64, row.line64);
        StoreSource(p, 65, row.line65);
        StoreSource(p, 66, row.line66);
        StoreWhole(p, 68, Amt(p, {kTowjac, 88}));
    }
}

}  // namespace

// The federal part reads back summary cells it has just stored, so the tables and single stores
// must keep their order there.
long Calc_towsum(FormPosition& p)
{
    // 1. Identification values.
    CopyText(p, Line(126), {kTowdep, 234});
    CopyLongInto(CellOn(p, Line(107)), CellOn(p, {kTowidt, 6}));
    CopyLongInto(CellOn(p, Line(75)), CellOn(p, {kTowidt, 26}));
    CopyLongInto(CellOn(p, Line(32)), CellOn(p, {kTowtab, 4}));
    CopyLongInto(CellOn(p, Line(33)), CellOn(p, {kTowtab, 524}));
    CopyLongInto(CellOn(p, Line(74)), CellOn(p, {kTowovr, 1}));
    CopyText(p, Line(127), {kTowidt, 15});

    // 2. Lines of the return. Cell 55 truncates at each of its three stores.
    StoreLines(p, kReturnLines);
    const auto j = [&](std::uint16_t n) { return Amt(p, {kTowjac, n}); };
    // Reads the whole-dollar value already in the summary, whereas j reads towjac amounts with
    // their cents.
    const auto stored = [&](std::uint16_t n) { return static_cast<double>(Lng(p, Line(n))); };
    // Merging the three stores would change results: parts of 10.60, 5.50 and 0.60 give 10, then
    // 15, then 15, but 16 as one sum.
    StoreWhole(p, 55, j(45) + j(46) + j(47) + j(48));
    StoreWhole(p, 55, stored(55) + j(27) + j(49) + j(50));
    StoreWhole(p, 55, stored(55) + j(112));
    StoreLines(p, kReturnLinesAfter55);

    // 3. Federal tax.
    StoreLines(p, kFederalLines);
    // The towmin figures are used only when cell 108 is strictly larger; on a tie both cells come
    // from towone.
    if (Amt(p, {kTowmin, 108}) > Amt(p, {kTowmin, 107})) {
        StoreWhole(p, 92, Amt(p, {kTowmin, 14}));
        StoreWhole(p, 97, Amt(p, {kTowmin, 108}));
    } else {
        StoreWhole(p, 92, Amt(p, {kTowone, 1}));
        StoreWhole(p, 97, Amt(p, {kTowone, 5}));
    }
    StoreLines(p, kFederalLinesAfterChoice);
    // Built from the stored whole dollars, so that it agrees with the lines shown: 5000 - 200 -
    // 100 + 50 = 4750. The cast makes the whole expression 64-bit, so it cannot overflow before
    // SaturateToLong limits it. A negative result is not raised to zero here.
    const std::int64_t net =
        static_cast<std::int64_t>(Lng(p, Line(97))) - Lng(p, Line(17)) - Lng(p, Line(99)) + Lng(p, Line(98));
    StoreLong(p, Line(100), SaturateToLong(static_cast<double>(net)));
    StoreLines(p, kFederalLinesAfter100);

    // 4. Provincial figures.
    StoreProvincialFigures(p);

    // 5. Further lines.
    StoreLines(p, kFurtherLines);
    return 0;
}

}  // namespace quillon
