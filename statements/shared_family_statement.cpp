// The shared family's steps in their order; the values its twin takes over,
// the share pairs, the year-end worksheet cells and the summary cells of
// each summary worksheet are tables. Cells through the cell library.
#include "statements/shared_family_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

#include <optional>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using namespace forms;

namespace {

// Computes one statement, or its twin, and posts it to the summary worksheet that BeginStatement
// supplies. In Calc_toatta a twin first copies the main statement's data through the kTwin tables;
// then allowances, income, shares, the deduction limit and the year-end part follow, building on
// cells stored by earlier steps. The small functions turn the summary form and column into cell
// numbers. The cells are the shared state, so moving a step can make later ones read old amounts.
constexpr TwinCopy kTwinHead[] = {
    {Take::kText, 1, 0},
    {Take::kText, 316, 0},
    {Take::kText, 308, 0},
    {Take::kText, 318, 0},
};
constexpr TwinCopy kTwinInputs[] = {
    {Take::kAmount, 81, 0}, {Take::kText, 319, 0}, {Take::kText, 311, 0}, {Take::kText, 312, 0},
    {Take::kText, 313, 0},  {Take::kText, 268, 0}, {Take::kText, 317, 0},
};
constexpr TwinCopy kTwinScheduleTexts[] = {{Take::kText, 348, 0}, {Take::kText, 349, 0}};
// The percentage cells of kShares come over but not the share amounts, which step 10 works out
// again from the twin's own 61. The first entry names two cells: 68 is the carried cell of kLimit
// and 64 that of kCostPool.
constexpr TwinCopy kTwinShares[] = {
    {Take::kAmount, 68, 64}, {Take::kAmount, 271, 0}, {Take::kText, 69, 0}, {Take::kAmount, 273, 0},
    {Take::kText, 71, 0},    {Take::kAmount, 274, 0}, {Take::kText, 73, 0}, {Take::kAmount, 275, 0},
    {Take::kText, 75, 0},    {Take::kAmount, 276, 0}, {Take::kText, 77, 0}, {Take::kAmount, 277, 0},
    {Take::kText, 79, 0},    {Take::kAmount, 278, 0},
};
constexpr TwinCopy kTwinTail[] = {
    {Take::kLong, 252, 0}, {Take::kLong, 253, 0}, {Take::kLong, 254, 0}, {Take::kText, 21, 0},  {Take::kText, 22, 0},
    {Take::kText, 23, 0},  {Take::kText, 24, 0},  {Take::kText, 25, 0},  {Take::kText, 26, 0},  {Take::kText, 27, 0},
    {Take::kText, 43, 0},  {Take::kText, 44, 0},  {Take::kText, 45, 0},  {Take::kText, 46, 0},  {Take::kText, 47, 0},
    {Take::kText, 48, 0},  {Take::kText, 49, 0},  {Take::kText, 50, 0},  {Take::kText, 51, 0},  {Take::kText, 52, 0},
    {Take::kText, 53, 0},  {Take::kText, 54, 0},  {Take::kText, 60, 0},  {Take::kText, 89, 0},  {Take::kText, 90, 0},
    {Take::kText, 91, 0},  {Take::kText, 92, 0},  {Take::kLong, 84, 0},  {Take::kText, 195, 0}, {Take::kText, 266, 0},
    {Take::kText, 265, 0},
};

// Percentage cell, share cell.
constexpr std::uint16_t kShares[][2] = {{271, 272}, {273, 70}, {274, 72}, {275, 74}, {276, 76}, {277, 78}, {278, 80}};

// The A and B cells repeat the alone and shared pairs of kLimit, 62 with 95 and 199 with 200. A
// result cell added here also belongs in the list Calc_toatta clears when there is no year-end
// part, or it keeps an old amount.
constexpr YearEndPart kYearEnd{.income = 326,
                               .incomeFrom = 61,
                               .net = 332,
                               .less = {327, 328, 329, 331},
                               .percent = 333,
                               .percentFrom = 81,
                               .shared = 334,
                               .expenses = 335,
                               .expensesFrom = 93,
                               .limited = 336,
                               .limitedA = 62,
                               .limitedB = 95,
                               .vehicle = 337,
                               .vehicleA = 199,
                               .vehicleB = 200,
                               .correction = 338,
                               .other = 339,
                               .result = 340};

// The year-end worksheet cells X (Y = X + 120) of a summary's rows 24 and 25.
struct ProRow {
    std::uint16_t summary;
    int x24;
    int x25;
};
constexpr ProRow kProRows[] = {
    {.summary = kTowbus, .x24 = 21, .x25 = 25},   {.summary = kTowcom, .x24 = 33, .x25 = 33},
    {.summary = kTowfrm, .x24 = 57, .x25 = 61},   {.summary = kTowfis, .x24 = 85, .x25 = 89},
    {.summary = kTowprf, .x24 = 113, .x25 = 117},
};

// Column 25 of kTowfrm gives 61, whose pair is 181. kTowcom gives 33 whatever the column; for the
// other summaries a column besides 24 and 25 gives nothing, as does a form that is not in the
// table.
std::optional<int> ProCell(std::uint16_t summary, int column)
{
    for (const ProRow& row : kProRows) {
        if (row.summary != summary) continue;
        if (summary == kTowcom) return row.x24;
        if (column == 24) return row.x24;
        if (column == 25) return row.x25;
    }
    return std::nullopt;
}

// The statement row's extra cells of a summary: choice, net and prorated net.
struct RowExtras {
    int choice, net, prorated;
};
RowExtras ExtrasOf(std::uint16_t summary, int c)
{
    if (summary == kTowbus) return {.choice = c + 47, .net = c + 85, .prorated = c + 110};
    if (summary == kTowcom) return {.choice = 41, .net = 45, .prorated = 46};
    return {.choice = c + 25, .net = c + 105, .prorated = c + 107};
}

// The row cells: amount A, amount B, period start and end.
struct RowCells {
    int a, b, start, end;
};
// A main row is spread out, column 24 giving 18, 21, 31 and 38, while a twin's cells sit together
// in steps of five: c = 24 gives 99 and 100 for the period, then 101 and 102 for the amounts.
RowCells RowOf(std::uint16_t summary, bool twin, int c)
{
    if (summary == kTowcom)
        return twin ? RowCells{.a = 6, .b = 11, .start = 16, .end = 19}
                    : RowCells{.a = 5, .b = 10, .start = 15, .end = 18};
    if (twin) return {.a = 5 * c - 19, .b = 5 * c - 18, .start = 5 * c - 21, .end = 5 * c - 20};
    return {.a = c - 6, .b = c - 3, .start = c + 7, .end = c + 14};
}

std::int32_t WholePart(double amount)
{
    return SaturateToLong(amount);
}

constexpr CostPool kCostPool{
    .first = 255, .last = 262, .extra = 0, .total = 263, .share = 264, .part = 65, .carried = 64, .with = 66};
constexpr DeductionLimit kLimit{.alone = 62,
                                .shared = 95,
                                .incomeAlone = 61,
                                .incomeShared = 94,
                                .vehicleAlone = 199,
                                .vehicleShared = 200,
                                .limit = 67,
                                .available = 66,
                                .copy = 0,
                                .carried = 68,
                                .netAlone = 63,
                                .netShared = 96};

}  // namespace

long Calc_toatta(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() < 3 || args.links.size() < 2) return 0;
    const std::uint16_t form = FormOfCell(args.cells[0]);
    const StatementKind* kind = KindOfForm(form);
    // Only kinds without a fixed summary go on; their summary form comes from the statement that
    // BeginStatement returns.
    if (!kind || kind->summary != 0) return 0;
    // 1. Defaults first, so that a twin not chosen still gets them.
    const Sheet own = CurrentSheet(form, position.currentSet);
    FillPeriodDefaults(own, CurrentSheet(kTowtab, position.currentSet), *kind);
    NormaliseYesNo(own, *kind);
    // 2., 3a. The statement begun.
    std::optional<Statement> begun = BeginStatement(position, args.cells[0], args.cells[1]);
    if (!begun) return 0;
    Statement& s = *begun;
    const Sheet& c = s.self;
    const int col = LongIn(args.cells[2]);
    const bool main = !s.twin;
    const bool withSchedule = kind->scheduleLine != 0;
    const std::uint16_t summary = s.summaryForm;

    // 3b. The twin takes over the statement's data.
    if (s.twin) {
        CopyFromMain(s, kTwinHead);
        ContinueMainPeriod(s);
        CopyFromMain(s, kTwinInputs);
        if (withSchedule) CopyFromMain(s, kTwinScheduleTexts);
        CopyFromMain(s, kTwinShares);
        CarryVehicle(s, 202);
        CarryVehicle(s, 227);
        CopyFromMain(s, kTwinTail);
    }

    // 4. Capital cost allowance; the summary's cell follows the row (the
    // linked copy's total is posted as the other kinds post theirs).
    const int summaryCca = summary == kTowcom ? (main ? 25 : 26) : (main ? col + 32 : col + 93);
    // 28 and 29 must be filled before step 9 adds cells 28 to 41. 328 and 329 are among the
    // amounts in kYearEnd.less, so step 15 depends on this order too.
    TakeCapitalCost(s, args.links[0], 28, 328, 180, summaryCca);
    // 5. Eligible capital.
    TakeEligibleCapital(s, args.links[1], c[267], 29, 329);
    c.StoreLong(291, WholePart(c.A(28)));
    // 6. The preparer's text in the program's language, when the identification asks for it.
    StoreLanguageText(s, 320);
    // 7. The class schedule of the second statement form.
    if (withSchedule) {
        const std::uint16_t copy = CurrentFormCopyNumber(s.form, *s.entrySet);
        const FormLink* schedule =
            FirstLineChild(*s.entrySet, CellAddress{s.form, copy, kind->scheduleLine}, InitLocationForm(kToacaa, -1));
        const Sheet linked = schedule ? LinkedSheet(position, *schedule) : Sheet{};
        if (linked.copy)
            c.Copy(283, linked[59]);
        else
            c.Store(283, 0.0);
        // Added in 64 bits, because two 32-bit values near the top of the range would overflow
        // before SaturateToLong could clamp them.
        const std::int64_t whole = std::int64_t{c.L(291)} + WholePart(c.A(283));
        c.StoreLong(291, SaturateToLong(static_cast<double>(whole)));
    }

    if (main) {
        // With 1000 in 6 and 300 in 286, 9 is 200, 287 is 150 and 20 starts at 350.
        c.Store(9, c.A(6) * 0.2);
        c.Store(287, c.A(286) * 0.5);
        c.Store(284, c.A(9) + c.A(287));
        c.Store(20, c.A(9) + c.A(287));
    } else {
        // The twin takes half of its own 9: 200 there gives 100 in 287, 284 and 20.
        c.Store(287, c.A(9) * 0.5);
        c.Copy(284, c[287]);
        c.Copy(20, c[287]);
    }
    // With the same figures this gives 350 - 150 - 200 = 0 on the statement and 100 - 100 - 200 =
    // -200 on the twin.
    c.Store(284, c.A(284) - c.A(287) - c.A(9));
    if (summary == kTowfis) c.Store(284, 0.0);
    // Cell 9 is left out of the ranges because 20 already starts with it, or with half of it on
    // the twin; one range from 7 to 19 would count it again.
    c.Store(20, c.A(20) + c.Sum(7, 8) + c.Sum(10, 19));

    // 9. Income totals.
    FormCell sum = MakeAmountCell(c.Sum(28, 41));
    c.Copy(42, &sum);
    c.Store(42, c.A(42) + c.A(283));
    // With 10000 in 5, 3000 in 42 and 500 in 20, 55 is 7500. If nothing else enters 61, a
    // percentage of 60 in 81 then makes 82 4500.
    c.Store(55, c.A(5) - c.A(42) + c.A(20));
    c.Copy(56, c[55]);
    sum = MakeAmountCell(c.Sum(56, 59));
    c.Copy(61, &sum);
    c.Store(61, c.A(61) + c.A(279));
    c.Store(82, c.A(81) * c.A(61) * 0.01);
    sum = MakeAmountCell(c.Sum(85, 88));
    c.Copy(93, &sum);
    c.Store(94, c.A(82) - c.A(93));
    StoreJoinedText(c, 296, CurrentSheet(kTowidt, s.entrySet), 9, 8, c.A(82) != 0.0);

    // 10. Shares.
    for (const auto& share : kShares) c.Store(share[1], c.A(share[0]) * c.A(61) * 0.01);
    StoreJoinedText(c, 297, CurrentSheet(kTowdep, s.entrySet), 10, 9, c.A(272) != 0.0);
    if (c.A(272) == 0.0)
        c.Store(83, 0.0);
    else
        c.Copy(83, c[271]);

    // 11. to 13. Vehicles, the pool and the limit of its deduction.
    const bool isShared = c.A(82) != 0.0;
    // 63 and 96 are the net cells of kLimit, so the year-end test below has to come after this
    // call.
    DeductVehiclesAndPool(s, 251, 218, 243, kCostPool, kLimit, isShared);

    // 14. The rest of the year (statement only).
    const std::int32_t choice = c.L(280);
    // A loss in either net cell switches the extension off, and the summary then gets 4 with 63 or
    // 96 instead of 324 and 325.
    const bool extended = main && choice == 2 && c.A(63) >= 0.0 && c.A(96) >= 0.0;
    if (main)
        ExtendToYearEnd(s,
                        {.incomeFrom = 4,
                         .income = 310,
                         .net = 314,
                         .daysAfter = 315,
                         .daysIn = 292,
                         .incomeExtra = 322,
                         .netExtra = 323,
                         .incomeTotal = 324,
                         .netTotal = 325,
                         .divideFirst = true,
                         .keepDaysIn = true},
                        c.A(81) == 0.0 ? c[63] : c[96], extended);

    // 15. The year-end amount; a row without year-end cells posts nothing.
    const std::optional<int> x = ProCell(summary, col);
    if (s.twin || choice == 2) {
        ComputeYearEndPart(s, kYearEnd);
        if (x)
            PostYearEnd(s, choice, 340, 341, 315, 292, *x + 120, *x);
        else if (choice == 2)
            StoreShare(c, 341, c.A(340), c.L(315), c.L(292));
    } else {
        // Without a year-end part its cells and the prorated 341 are reset, so a change away from
        // choice 2 leaves no old figures; 330 is a text and is emptied separately.
        for (int n : {326, 327, 328, 329, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341}) c.Store(n, 0.0);
        c.Text(330, "");
        c.StoreLong(315, 0);
        if (x) s.towpro.Store(*x + 120, 0.0);
    }
    // Has to follow the posting above: a twin with choice 1 goes through PostYearEnd first, and
    // its x cell must still end at 0.0.
    if (choice == 1 && x) s.towpro.Store(*x, 0.0);

    // 16. The summary worksheet.
    const Sheet& t = s.summary;
    // Posted by the main statement alone: 314 and 323 belong to ExtendToYearEnd, which a twin does
    // not run.
    if (main) {
        const RowExtras extras = ExtrasOf(summary, col);
        t.CopyLong(extras.choice, c[280]);
        t.Copy(extras.net, c[314]);
        t.Copy(extras.prorated, c[323]);
    }
    const RowCells row = RowOf(summary, s.twin, col);
    t.CopyText(col, c[1]);
    t.Copy(row.a, extended ? c[324] : c[4]);
    t.Copy(row.b, extended ? c[325] : (isShared ? c[96] : c[63]));
    t.CopyLong(row.start, c[2]);
    t.CopyLong(row.end, c[3]);

    RequestBytes(s);
    return 0;
}

}  // namespace quillon::statements
