// The statement summary worksheets: gross and net totals of the columns the
// statement bodies fill, the twin-form cells cleared by each column's choice,
// the statement-table amounts, the several-sources box and the period boxes;
// and the rental summary. Cells only through the cell library.
#include "calc/statements/statement_summaries.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <initializer_list>

namespace quillon {

namespace {

using namespace forms;

// The choice value with which a column keeps its twin-form cells. Any other value, including 0 for
// an empty choice, has them cleared.
constexpr int kChoiceOfTwin = 3;

// One of the four column worksheets.
struct ColumnSummary {
    std::uint16_t form;
    std::uint16_t slipNet;     // towtsn cell copied into cell 23
    std::uint16_t slipGross;   // towtsn cell copied into cell 20
    // Columns follow at steps of 4, and the second half lies 120 cells further on. For kBusiness
    // column 1 uses cells 4 and 124, column 7 cells 28 and 148.
    std::uint16_t tableFirst;  // towpro cell of column 1, first half
    // Listed one by one because the cells of the last two columns do not follow on from the first
    // five.
    std::array<std::uint16_t, 7> choices;
    int periodColumns;  // columns with a period box
};

constexpr ColumnSummary kFishing{.form = kTowfis,
                                 .slipNet = 9,
                                 .slipGross = 79,
                                 .tableFirst = 68,
                                 .choices = {63, 64, 65, 66, 67, 49, 50},
                                 .periodColumns = 5};
constexpr ColumnSummary kFarming{.form = kTowfrm,
                                 .slipNet = 8,
                                 .slipGross = 78,
                                 .tableFirst = 40,
                                 .choices = {63, 64, 65, 66, 67, 49, 50},
                                 .periodColumns = 5};
// With no period columns, PeriodBoxes leaves this form untouched.
constexpr ColumnSummary kProfessional{.form = kTowprf,
                                      .slipNet = 6,
                                      .slipGross = 76,
                                      .tableFirst = 96,
                                      .choices = {63, 64, 65, 66, 67, 49, 50},
                                      .periodColumns = 0};
// Calc_towbus passes this to the shared helpers but not to ColumnSummaryBody, as it has further
// amounts in cells 48 to 50 to add.
constexpr ColumnSummary kBusiness{.form = kTowbus,
                                  .slipNet = 5,
                                  .slipGross = 75,
                                  .tableFirst = 4,
                                  .choices = {119, 120, 121, 122, 123, 71, 72},
                                  .periodColumns = 7};

double Cells(FormPosition& p, std::uint16_t form, std::initializer_list<std::uint16_t> cells)
{
    double sum = 0.0;
    for (std::uint16_t n : cells) sum += Amt(p, {form, n});
    return sum;
}

// Sum of every fifth cell from `first`, seven cells.
double EveryFifth(FormPosition& p, std::uint16_t form, std::uint16_t first)
{
    // From 76 this takes cells 76, 81 and so on up to 106, one for each of the seven columns.
    double sum = 0.0;
    for (std::uint16_t i = 0; i < 7; ++i) sum += Amt(p, {form, static_cast<std::uint16_t>(first + 5 * i)});
    return sum;
}

void CopySum(FormPosition& p, CellRef target, double sum)
{
    const FormCell value = MakeAmountCell(sum);
    CopyInto(CellOn(p, target), &value);
}

// The twin-form cells of each column whose statement does not use its twin.
void ClearUnusedTwins(FormPosition& p, const ColumnSummary& s)
{
    for (std::uint16_t i = 0; i < 7; ++i) {
        // Column 1 loses cells 74 to 77 and column 7 cells 104 to 107. The next cell, 78 + 5i, is
        // outside the range because it holds the statement-table amount, which does not depend on
        // the choice.
        if (Lng(p, {s.form, s.choices[i]}) != kChoiceOfTwin) ClearCells(p, s.form, 74 + 5 * i, 77 + 5 * i);
    }
}

// Cells 78 + 5i and their total in cell 73.
void StatementTableAmounts(FormPosition& p, const ColumnSummary& s)
{
    for (std::uint16_t i = 0; i < 7; ++i) {
        const auto first = static_cast<std::uint16_t>(s.tableFirst + 4 * i);
        Store(p, {s.form, static_cast<std::uint16_t>(78 + 5 * i)},
              Amt(p, {kTowpro, static_cast<std::uint16_t>(first + 120)}) + Amt(p, {kTowpro, first}));
    }
    // Must follow the loop, since it adds up the seven cells just stored.
    CopySum(p, {s.form, 73}, EveryFifth(p, s.form, 78));
}

// "X" in `box` when more than one of the net cells is not 0.00.
void SeveralSources(FormPosition& p, std::uint16_t form, std::uint16_t box, std::initializer_list<std::uint16_t> nets)
{
    int count = 0;
    // A loss counts as a source as well: nets of 500 and -200 give a count of 2 and an "X". The
    // box is emptied first so that an old mark does not stay.
    for (std::uint16_t n : nets) count += Amt(p, {form, n}) != 0.0 ? 1 : 0;
    StoreTextInto(CellOn(p, {form, box}), "");
    if (count > 1) StoreTextInto(CellOn(p, {form, box}), "X");
}

bool IsWholeYearOrDay(std::int32_t days)
{
    // Lengths include both end days, so 1 means that the first and last day are the same. It is
    // also what two empty dates give, since 0 - 0 + 1 is 1.
    return days == 1 || days == 365 || days == 366;
}

// Cell 40 + k: "X" when column k's period is filled and is not a whole year.
void PeriodBoxes(FormPosition& p, const ColumnSummary& s)
{
    // Column k has its first day in cell 25 + k and its last in 32 + k. Day numbers 1000 and 1364
    // give 365 and no mark; 1000 and 1180 give 181 and an "X".
    for (std::uint16_t k = 1; k <= s.periodColumns; ++k) {
        const std::int32_t first = Lng(p, {s.form, static_cast<std::uint16_t>(25 + k)});
        const std::int32_t last = Lng(p, {s.form, static_cast<std::uint16_t>(32 + k)});
        FormCell* box = CellOn(p, {s.form, static_cast<std::uint16_t>(40 + k)});
        StoreTextInto(box, "");
        if (first != 0 && last != 0 && !IsWholeYearOrDay(last - first + 1)) StoreTextInto(box, "X");
    }
}

long ColumnSummaryBody(FormPosition& p, const ColumnSummary& s)
{
    const std::uint16_t w = s.form;
    StoreTextInto(CellOn(p, {w, 40}), "");
    // Cells 23 and 20 are terms of the totals below, so they are fetched first.
    Copy(p, {w, 23}, {kTowtsn, s.slipNet});
    Copy(p, {w, 20}, {kTowtsn, s.slipGross});
    // Must come before the totals, which read cells 76 + 5i and 77 + 5i. Otherwise twin amounts of
    // a column that no longer uses its twin would still be counted.
    ClearUnusedTwins(p, s);
    Store(p, {w, 11}, EveryFifth(p, w, 76) + Sum(p, w, 18, 20) + Sum(p, w, 6, 10));
    Store(p, {w, 17}, EveryFifth(p, w, 77) + Sum(p, w, 21, 23) + Sum(p, w, 12, 16));
    StatementTableAmounts(p, s);
    // Cell 73 has to be filled by StatementTableAmounts before it is taken off the net total. It
    // then counts as one of the possible sources in the next step.
    Store(p, {w, 17}, Amt(p, {w, 17}) - Amt(p, {w, 73}));
    SeveralSources(p, w, 40, {12, 13, 14, 15, 16, 23, 73});
    PeriodBoxes(p, s);
    return 0;
}

// Cells first and first + 1: the return period when the amounts exist,
// else 0.
void ReturnPeriodOf(FormPosition& p, std::uint16_t first, bool present)
{
    // Cells 1 and 2 of kTowtab go to the two targets in order. Storing 0 otherwise removes a
    // period left from an earlier run.
    for (std::uint16_t i = 0; i < 2; ++i) {
        FormCell* target = CellOn(p, {kTowbus, static_cast<std::uint16_t>(first + i)});
        if (present)
            CopyLongInto(target, CellOn(p, {kTowtab, static_cast<std::uint16_t>(1 + i)}));
        else
            StoreLongInto(target, 0);
    }
}

}  // namespace

long Calc_towfis(FormPosition& p)
{
    return ColumnSummaryBody(p, kFishing);
}

long Calc_towfrm(FormPosition& p)
{
    return ColumnSummaryBody(p, kFarming);
}

long Calc_towprf(FormPosition& p)
{
    return ColumnSummaryBody(p, kProfessional);
}

long Calc_towbus(FormPosition& p)
{
    constexpr std::uint16_t w = kTowbus;
    Copy(p, {w, 48}, {kTowamt, 11});
    Copy(p, {w, 49}, {kTowamt, 10});
    Copy(p, {w, 50}, {kTowtsf, 40});
    StoreTextInto(CellOn(p, {w, 40}), "");
    Copy(p, {w, 23}, {kTowtsn, 5});
    Copy(p, {w, 20}, {kTowtsn, 75});
    // Cells 63 and 64 get the period when either cell 48 or cell 49 has an amount; cells 65 and 66
    // depend on cell 50 alone.
    ReturnPeriodOf(p, 63, !(Amt(p, {w, 48}) == 0.0 && Amt(p, {w, 49}) == 0.0));
    ReturnPeriodOf(p, 65, Amt(p, {w, 50}) != 0.0);
    StatementTableAmounts(p, kBusiness);
    ClearUnusedTwins(p, kBusiness);
    // Cells 11 and 17 are built up in stages, each adding to what the stage before stored, so the
    // first store of each must stay first. The twins are already cleared and cell 73 is already
    // filled at this point.
    Store(p, {w, 11}, Sum(p, w, 6, 10) + Sum(p, w, 18, 20));
    Store(p, {w, 11}, EveryFifth(p, w, 76) + Amt(p, {w, 48}) + Amt(p, {w, 11}));
    Store(p, {w, 17}, Sum(p, w, 12, 16) + Sum(p, w, 21, 23));
    Store(p, {w, 17}, Amt(p, {w, 50}) + Amt(p, {w, 49}) + Amt(p, {w, 17}));
    Store(p, {w, 17}, EveryFifth(p, w, 77) - Amt(p, {w, 73}) + Amt(p, {w, 17}));
    // Here cells 49 and 50 count as sources and cell 73 does not, unlike in ColumnSummaryBody.
    SeveralSources(p, w, 40, {12, 13, 14, 15, 16, 23, 49, 50});
    PeriodBoxes(p, kBusiness);
    return 0;
}

long Calc_towcom(FormPosition& p)
{
    constexpr std::uint16_t w = kTowcom;
    Copy(p, {w, 12}, {kTowtsn, 7});
    Copy(p, {w, 7}, {kTowtsn, 77});
    // Again the two halves of a statement-table amount lie 120 cells apart: 32 with 152, and 36
    // with 156.
    Store(p, {w, 39}, Amt(p, {kTowpro, 152}) + Amt(p, {kTowpro, 32}));
    Store(p, {w, 3}, Amt(p, {kTowpro, 156}) + Amt(p, {kTowpro, 36}));
    Store(p, {w, 34}, Amt(p, {w, 39}) + Amt(p, {w, 3}));
    if (Lng(p, {w, 40}) != kChoiceOfTwin) ClearCells(p, w, 35, 38);
    // The second statement's twin cells are scattered, so they are emptied singly, the first two
    // as whole numbers and the others as amounts. This has to happen before cells 8 and 13 are
    // totalled.
    if (Lng(p, {w, 41}) != kChoiceOfTwin) {
        StoreLongInto(CellOn(p, {w, 16}), 0);
        StoreLongInto(CellOn(p, {w, 19}), 0);
        Store(p, {w, 6}, 0.0);
        Store(p, {w, 11}, 0.0);
    }
    Store(p, {w, 8}, Cells(p, w, {5, 6, 37, 7, 4}));
    Store(p, {w, 13}, Cells(p, w, {10, 11, 38, 12, 9}));
    Store(p, {w, 13}, Amt(p, {w, 13}) - Amt(p, {w, 34}));
    SeveralSources(p, w, 23, {9, 12, 34});
    // Unlike PeriodBoxes, this does not ask for both dates. Two empty dates give 1 and no mark,
    // while one missing date gives a length far from a year and an "X".
    const std::int32_t days = Lng(p, {w, 17}) - Lng(p, {w, 14}) + 1;
    StoreTextInto(CellOn(p, {w, 20}), IsWholeYearOrDay(days) ? "" : "X");
    return 0;
}

long Calc_towrnt(FormPosition& p)
{
    constexpr std::uint16_t w = kTowrnt;
    // Cells 22 and 35 are rebuilt from their rows before the slip amounts are added further down,
    // so running the body again does not add those amounts twice.
    CopySum(p, {w, 22}, Sum(p, w, 12, 21));
    CopySum(p, {w, 35}, Sum(p, w, 25, 34));
    if (Amt(p, {kTowtsn, 10}) != 0.0 || Amt(p, {kTowtsn, 85}) != 0.0) {
        if (FormCell* line = CellOn(p, {w, 71})) SetTextFromResource(*line, 104, 16);
    }
    Copy(p, {w, 72}, {kTowtsn, 85});
    Copy(p, {w, 73}, {kTowtsn, 10});
    Store(p, {w, 22}, Amt(p, {w, 72}) + Amt(p, {w, 22}));
    Store(p, {w, 35}, Amt(p, {w, 73}) + Amt(p, {w, 35}));
    Store(p, {kTowpip, 103}, 0.0);
    for (std::uint16_t n = 12; n <= 21; ++n) {
        // Counts the rows from 12 to 21 that are not 0, starting from the 0 stored above. The slip
        // amount in cell 72 is not counted.
        if (Amt(p, {w, n}) != 0.0) Store(p, {kTowpip, 103}, Amt(p, {kTowpip, 103}) + 1);
    }
    RequestUnit(p, 1);
    return 0;
}

namespace {}  // namespace

void InstallStatementSummaryBodies()
{
    // All these bodies take nothing but the position, so PositionOnly can adapt them without
    // reading operand cells.
    BindCalcBody(CalcEntry::Calc_towbus, PositionOnly<Calc_towbus>);
    BindCalcBody(CalcEntry::Calc_towcom, PositionOnly<Calc_towcom>);
    BindCalcBody(CalcEntry::Calc_towfis, PositionOnly<Calc_towfis>);
    BindCalcBody(CalcEntry::Calc_towfrm, PositionOnly<Calc_towfrm>);
    BindCalcBody(CalcEntry::Calc_towprf, PositionOnly<Calc_towprf>);
    BindCalcBody(CalcEntry::Calc_towrnt, PositionOnly<Calc_towrnt>);
    BindCalcBody(CalcEntry::Calc_towrec, PositionOnly<Calc_towrec>);
    BindCalcBody(CalcEntry::Calc_towitcCredits, PositionOnly<Calc_towitcCredits>);
    BindCalcBody(CalcEntry::Calc_toadblForms, PositionOnly<Calc_toadblForms>);
    BindCalcBody(CalcEntry::Calc_toadblRows, PositionOnly<Calc_toadblRows>);
    BindCalcBody(CalcEntry::Calc_toadblStatements, PositionOnly<Calc_toadblStatements>);
}

}  // namespace quillon
