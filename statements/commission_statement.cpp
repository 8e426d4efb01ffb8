// The commission statement's steps in their order; the values its twin
// takes over and the share pairs are tables. Cells through the cell
// library.
#include "statements/commission_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"
#include "core/model/form_numbers.h"

namespace quillon::statements {

using namespace forms;

namespace {

constexpr TwinCopy kTwinHead[] = {
    {Take::kText, 1, 0},
    {Take::kText, 218, 0},
    {Take::kText, 220, 0},
    {Take::kText, 219, 0},
};
// The percentages in cells 78, 190 and 192 to 197 are taken over, while the share amounts they
// lead to are worked out again from the twin's own cell 44.
constexpr TwinCopy kTwinInputs[] = {
    {Take::kAmount, 78, 0}, {Take::kText, 274, 0},   {Take::kText, 275, 0}, {Take::kText, 290, 0},
    {Take::kText, 291, 0},  {Take::kText, 292, 0},   {Take::kText, 293, 0}, {Take::kText, 295, 0},
    {Take::kText, 296, 0},  {Take::kAmount, 190, 0}, {Take::kText, 52, 0},  {Take::kAmount, 192, 0},
    {Take::kText, 54, 0},   {Take::kAmount, 193, 0}, {Take::kText, 56, 0},  {Take::kAmount, 194, 0},
    {Take::kText, 58, 0},   {Take::kAmount, 195, 0}, {Take::kText, 60, 0},  {Take::kAmount, 196, 0},
    {Take::kText, 62, 0},   {Take::kAmount, 197, 0},
};
// Cell 51 is the carried cell of kLimit and cell 47 that of kCostPool, so this pair ties the end
// of one copy's cost pool to the start of another's.
constexpr TwinCopy kTwinTail[] = {
    {Take::kLong, 172, 0}, {Take::kLong, 173, 0}, {Take::kLong, 174, 0}, {Take::kAmount, 51, 47}, {Take::kText, 33, 0},
    {Take::kText, 34, 0},  {Take::kText, 35, 0},  {Take::kText, 36, 0},  {Take::kText, 43, 0},    {Take::kText, 70, 0},
    {Take::kText, 71, 0},  {Take::kText, 72, 0},  {Take::kText, 73, 0},  {Take::kLong, 108, 0},   {Take::kText, 272, 0},
    {Take::kText, 171, 0}, {Take::kText, 185, 0},
};

// Percentage cell, share cell.
constexpr std::uint16_t kShares[][2] = {{190, 191}, {192, 53}, {193, 55}, {194, 57}, {195, 59}, {196, 61}, {197, 39}};

// The limited and vehicle pairs repeat the alone and shared cells of kLimit and must change with
// them. Cells 252 and 253 are the ones handed to the capital cost and eligible capital calls.
constexpr YearEndPart kYearEnd{.income = 250,
                               .incomeFrom = 44,
                               .net = 257,
                               .less = {251, 252, 253, 256},
                               .percent = 258,
                               .percentFrom = 78,
                               .shared = 259,
                               .expenses = 260,
                               .expensesFrom = 74,
                               .limited = 261,
                               .limitedA = 45,
                               .limitedB = 76,
                               .vehicle = 262,
                               .vehicleA = 198,
                               .vehicleB = 199,
                               .correction = 263,
                               .other = 264,
                               .result = 265};

// Cell 49 is also the available cell of kLimit: the pool's total is what the limit is applied to.
constexpr CostPool kCostPool{
    .first = 175, .last = 180, .extra = 182, .total = 183, .share = 184, .part = 48, .carried = 47, .with = 49};
// The income cells 44 and 75 are stored in step 5, before this table is used. The net cells 46 and
// 77 are read again by steps 10 and 12.
constexpr DeductionLimit kLimit{.alone = 45,
                                .shared = 76,
                                .incomeAlone = 44,
                                .incomeShared = 75,
                                .vehicleAlone = 198,
                                .vehicleShared = 199,
                                .limit = 50,
                                .available = 49,
                                .copy = 208,
                                .carried = 51,
                                .netAlone = 46,
                                .netShared = 77};

}  // namespace

// The steps run in a fixed order because each reads cells stored before it. The main copy and the
// twin share most of them but differ in their source of data, their half amounts and their summary
// cells.
long Calc_toacoa(FormPosition& position, const CalcArgs& args)
{
    // Both operands are read below without another check, so a shorter list ends here with nothing
    // stored.
    if (args.cells.size() < 2) return 0;
    std::optional<Statement> begun = BeginStatement(position, args.cells[0], args.cells[1]);
    if (!begun) return 0;
    Statement& s = *begun;
    const Sheet& c = s.self;
    const bool main = !s.twin;
    // The links of the copy itself.
    const std::uint16_t copy = CurrentFormCopyNumber(s.form, *s.entrySet);
    // The business statement gets its links as operands; here they are looked up on the lines of
    // the current copy, which needs the form that BeginStatement settled.
    FormLink* cca =
        FirstLineChild(*s.entrySet, CellAddress{s.form, copy, s.kind.ccaLine}, InitLocationForm(kTorcaa, -1));
    FormLink* capital =
        FirstLineChild(*s.entrySet, CellAddress{s.form, copy, s.kind.capitalLine}, InitLocationForm(kToweaa, -1));

    // 2a., 2b. The commissions from the slip, or the main copy's lines in the twin.
    if (main) {
        // Only the main copy works out cell 11 from the slip; the net in cell 38 starts from it in
        // both copies.
        c.Copy(4, CurrentSheet(kTowtsb, s.entrySet)[5]);
        c.Store(11, c.A(4) + c.A(5));
    } else {
        TakeOverFromMain(s, kTwinHead, kTwinInputs, kTwinTail);
    }

    // 3. Capital cost allowance.
    c.Store(252, 0.0);
    TakeCapitalCost(s, cca, 23, 252, 240, main ? 24 : 42);

    // 4. Eligible capital, never the whole balance.
    TakeEligibleCapital(s, capital, nullptr, 106, 253);

    // 5. Income and expense totals.
    c.Store(17, c.A(276) + c.A(277));
    // Cell 15 is folded into cell 22, which is why the expense sums below pass over 15. Cells 17,
    // 22 and 25 lie within those ranges and have to be stored first.
    c.Store(22, c.A(204) + c.A(15));
    c.Store(25, c.A(206) + c.A(237));
    c.Store(82, c.A(81) + c.A(21));
    if (main) {
        // In the main copy, 100 in cell 32 and 60 in cell 6 give 80 and 30, and both are deducted.
        // The twin's sums leave out cell 18 and deduct only half of it, so 80 there gives 40.
        c.Store(18, c.A(32) * 0.8);
        c.Store(7, c.A(6) * 0.5);
        c.Store(37, c.Sum(12, 14) + c.Sum(16, 31));
        c.Store(37, c.A(37) + c.A(81) + c.A(205));
    } else {
        c.Store(7, c.A(18) * 0.5);
        c.Store(37, c.Sum(12, 14) + c.Sum(16, 17));
        c.Store(37, c.A(37) + c.Sum(19, 31));
        c.Store(37, c.A(37) + c.A(205));
    }
    c.Store(37, c.A(37) + c.A(106) + c.A(7) + c.A(200));
    c.Store(38, c.A(11) - c.A(37));
    c.Store(44, c.Sum(40, 42));
    c.Store(44, c.A(44) + c.A(38) + c.A(109));
    // A percentage of 40 on 30000 gives 12000. Zero here, from no percentage or a zero total,
    // makes the later steps treat the statement as having no share.
    c.Store(65, c.A(78) * c.A(44) * 0.01);
    c.Store(74, c.Sum(66, 69));
    c.Store(75, c.A(65) - c.A(74));
    StoreJoinedText(c, 216, CurrentSheet(kTowidt, s.entrySet), 9, 8, c.A(65) != 0.0);

    // 6. Shares.
    for (const auto& share : kShares) c.Store(share[1], c.A(share[0]) * c.A(44) * 0.01);
    StoreJoinedText(c, 217, CurrentSheet(kTowdep, s.entrySet), 10, 9, c.A(190) > 0.0);
    c.Copy(63, c[190]);

    // 7. to 9. Vehicles, the cost pool and the limit of the deduction.
    const bool noShare = c.A(65) == 0.0;
    // This has to run before step 10, which tests the nets in cells 46 and 77.
    DeductVehiclesAndPool(s, 203, 135, 160, kCostPool, kLimit, !noShare);

    // 10. The rest of the year (main only).
    const std::int32_t choice = c.L(241);
    // A loss in either net rules the extension out: with choice 2, -200 in cell 46 is enough. The
    // call below is still made for the main copy, with this flag false.
    const bool extended = main && choice == 2 && c.A(46) >= 0.0 && c.A(77) >= 0.0;
    if (main)
        ExtendToYearEnd(s,
                        {.incomeFrom = 11,
                         .income = 242,
                         .net = 243,
                         .daysAfter = 244,
                         .daysIn = 161,
                         .incomeExtra = 246,
                         .netExtra = 247,
                         .incomeTotal = 248,
                         .netTotal = 249},
                        c.A(77) != 0.0 ? c[77] : c[46], extended);

    // 11. The year-end amount.
    if (s.twin || choice == 2) {
        // The twin comes here whatever the choice. The part is worked out first because its
        // result, cell 265, is the amount handed to the posting.
        ComputeYearEndPart(s, kYearEnd);
        PostYearEnd(s, choice, 265, 266, 244, 161, 149, 29);
    } else {
        // Without a year-end amount its cells are emptied, so that figures from an earlier choice
        // do not stay on the form. Cell 254 holds text and is cleared apart from the amounts.
        for (int n : {250, 251, 252, 253}) c.Store(n, 0.0);
        c.Text(254, "");
        for (int n = 256; n <= 265; ++n) c.Store(n, 0.0);
        c.StoreLong(244, 0);
        c.Store(266, 0.0);
        s.towpro.Store(149, 0.0);
    }
    // This stays after the posting, because a twin with choice 1 has just passed through it with
    // cell 29 as an operand.
    if (choice == 1) s.towpro.Store(29, 0.0);

    // 12. The summary worksheet.
    const Sheet& t = s.summary;
    t.CopyText(1, c[1]);
    // The share itself decides here, so a shared net of exactly zero is still taken from cell 77.
    const FormCell* net = noShare ? c[46] : c[77];
    if (main) {
        // With choice 2 the summary gets the totals of step 10, cells 248 and 249, instead of the
        // period's own figures.
        t.Copy(4, choice == 2 ? c[248] : c[11]);
        t.Copy(9, choice == 2 ? c[249] : net);
        t.CopyLong(14, c[2]);
        t.CopyLong(17, c[3]);
        t.CopyLong(40, c[241]);
        t.Copy(43, c[243]);
        t.Copy(44, c[246]);
    } else {
        // The twin has its own cells in the summary, so it does not overwrite the main copy's
        // income and net.
        t.Copy(37, c[11]);
        t.Copy(38, noShare ? c[38] : c[77]);
        t.CopyLong(35, c[2]);
        t.CopyLong(36, c[3]);
    }

    // 13. Closing totals and texts.
    c.Store(201, c.A(18) + c.A(7));
    c.Store(223, c.A(25) + c.A(237));
    c.Store(284, c.A(20) + c.A(24));
    c.Store(202, c.A(19) + c.A(203));
    StoreFirstText(c, 186, 295, 296);
    StoreLanguageText(s, 300);

    RequestBytes(s);
    return 0;
}

}  // namespace quillon::statements
