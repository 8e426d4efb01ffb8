// The fishing statement's steps in their order; the values its twin takes
// over and the share pairs are tables. Cells through the cell library.
#include "statements/fishing_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

namespace quillon::statements {

namespace {

// This table, kTwinInputs and kTwinTail are handed together to TakeOverFromMain, in that order; 0
// as second number keeps the cell number.
constexpr TwinCopy kTwinHead[] = {
    {Take::kText, 273, 0}, {Take::kText, 4, 0}, {Take::kText, 266, 0}, {Take::kText, 5, 0}, {Take::kText, 6, 0},
};
// Percentages and names only. The amounts they lead to, such as 78 and 239, are left out because
// the twin computes them from its own income in 59.
constexpr TwinCopy kTwinInputs[] = {
    {Take::kAmount, 123, 0}, {Take::kText, 262, 0},   {Take::kText, 263, 0}, {Take::kText, 264, 0},
    {Take::kText, 265, 0},   {Take::kText, 275, 0},   {Take::kText, 267, 0}, {Take::kAmount, 238, 0},
    {Take::kText, 107, 0},   {Take::kAmount, 240, 0}, {Take::kText, 119, 0}, {Take::kAmount, 241, 0},
    {Take::kText, 108, 0},   {Take::kAmount, 242, 0}, {Take::kText, 120, 0}, {Take::kAmount, 243, 0},
    {Take::kText, 109, 0},   {Take::kAmount, 244, 0}, {Take::kText, 121, 0}, {Take::kAmount, 245, 0},
};
// The row {68, 64} is the one that changes cells: the amount the main copy could not use, 68,
// opens the twin's pool in 64. The longs 220 to 222 are the parts from which the pool is shared.
constexpr TwinCopy kTwinTail[] = {
    {Take::kLong, 220, 0}, {Take::kLong, 221, 0}, {Take::kLong, 222, 0}, {Take::kAmount, 68, 64}, {Take::kText, 99, 0},
    {Take::kText, 100, 0}, {Take::kText, 101, 0}, {Take::kText, 166, 0}, {Take::kText, 102, 0},   {Take::kText, 83, 0},
    {Take::kText, 84, 0},  {Take::kText, 85, 0},  {Take::kText, 86, 0},  {Take::kText, 87, 0},    {Take::kText, 95, 0},
    {Take::kText, 96, 0},  {Take::kText, 97, 0},  {Take::kText, 98, 0},  {Take::kText, 104, 0},   {Take::kLong, 160, 0},
    {Take::kText, 103, 0}, {Take::kText, 111, 0}, {Take::kText, 112, 0}, {Take::kText, 113, 0},   {Take::kText, 114, 0},
    {Take::kText, 219, 0}, {Take::kText, 233, 0},
};

// Percentage cell, share cell.
constexpr std::uint16_t kShares[][2] = {{238, 239}, {240, 115}, {241, 74}, {242, 116},
                                        {243, 75},  {244, 117}, {245, 76}};

constexpr YearEndPart kYearEnd{.income = 287,
                               .incomeFrom = 59,
                               .net = 293,
                               .less = {288, 289, 290, 292},
                               .percent = 294,
                               .percentFrom = 123,
                               .shared = 295,
                               .expenses = 296,
                               .expensesFrom = 79,
                               .limited = 297,
                               .limitedA = 81,
                               .limitedB = 60,
                               .vehicle = 298,
                               .vehicleA = 247,
                               .vehicleB = 246,
                               .correction = 299,
                               .other = 300,
                               .result = 301};

// Cells 287 to 302 but the text, 291.
constexpr int kCleared[] = {287, 288, 289, 290, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302};
// The text in 291 is kept out of kCleared, which lists number cells only. The days in 282 are
// those that kRestOfYear names, so the two tables have to agree.
constexpr YearEndPosting kYearEndPosting{.part = kYearEnd,
                                         .amount = 301,
                                         .prorated = 302,
                                         .daysAfter = 282,
                                         .daysIn = 7,
                                         .yearEndAt = 181,
                                         .towproPartAt = 61,
                                         .cleared = kCleared,
                                         .text = 291};

// Writes an empty text when the condition fails, so a name from an earlier run does not remain
// beside a share that is now zero.
void StoreTextOrEmpty(const Sheet& c, int target, const Sheet& from, int source, bool when)
{
    if (when)
        c.CopyText(target, from[source]);
    else
        c.Text(target, "");
}

// The rest of the year for a period that ends before it.
constexpr YearEndCells kRestOfYear{.incomeFrom = 52,
                                   .income = 280,
                                   .net = 281,
                                   .daysAfter = 282,
                                   .daysIn = 7,
                                   .incomeExtra = 283,
                                   .netExtra = 284,
                                   .incomeTotal = 285,
                                   .netTotal = 286,
                                   .divideFirst = true,
                                   .keepDaysIn = true};
// Names the net cells 61 and 82, which are stored just before the year is closed.
constexpr StatementYearEnd kYear{.rest = kRestOfYear, .posting = kYearEndPosting, .netAlone = 61, .netShared = 82};

}  // namespace

long Calc_toafia(FormPosition& position, const CalcArgs& args)
{
    std::optional<StatementBody> begun = BeginStatementBody(position, args, 3);
    if (!begun) return 0;
    Statement& s = begun->s;
    const Sheet& c = s.self;
    const int col = begun->column;
    const bool main = !s.twin;

    // 1. The twin takes over the main copy's data.
    if (s.twin) TakeOverFromMain(s, kTwinHead, kTwinInputs, kTwinTail);

    // 2. to 4. Linked copies.
    c.Store(289, 0.0);
    TakeCapitalCost(s, args.links[0], 26, 289, 268, main ? col + 50 : col + 111);
    TakeEligibleCapital(s, args.links[2], c[8], 27, 290);
    const FormLink* schedule = args.links[1];
    // Without a link the sheet is default-made and has no copy, so the test below covers a missing
    // link and a link that leads to no copy alike.
    const Sheet linkedSchedule = schedule ? LinkedSheet(position, *schedule) : Sheet{};
    if (linkedSchedule.copy)
        c.Copy(53, linkedSchedule[59]);
    else
        c.Store(53, 0.0);

    // 5. Totals.
    c.Store(70, c.A(105) + c.A(106));
    // Uses the 70 stored just above; 73 then enters the deductions in 28, so both must precede
    // that total.
    c.Store(73, c.A(69) - c.A(71) - c.A(72) + c.A(70));
    FormCell sum = MakeAmountCell(c.Sum(90, 92));
    c.Copy(93, &sum);
    c.Store(23, c.A(93) - c.A(94));
    sum = MakeAmountCell(c.Sum(9, 19));
    c.Copy(28, &sum);
    // Cell 20 is left out on purpose of the range: it is stored at the end as 22 plus 218, and 22
    // is already counted here. The range does take in 26 and 27, the cells given to the linked
    // steps above.
    c.Store(28, c.A(28) + c.Sum(21, 27));
    c.Store(28, c.A(28) + c.A(53) + c.A(73));
    c.Store(52, c.Sum(29, 51) + c.Sum(128, 132));
    c.Store(54, c.A(52) - c.A(28));
    // 59 is the income on which every share line and both deduction limits rest, so all of 56 to
    // 58 and 162 must be in before anything below reads it.
    c.Store(59, c.A(54) + c.Sum(56, 58));
    c.Store(59, c.A(59) + c.A(162));
    // The 0.01 turns the whole-number percentage into a fraction: 50 in 123 and 30000 in 59 give
    // 15000.
    c.Store(78, c.A(123) * c.A(59) * 0.01);
    sum = MakeAmountCell(c.Sum(124, 127));
    c.Copy(79, &sum);
    c.Store(80, c.A(78) - c.A(79));
    const Sheet towidt = CurrentSheet(kTowidt, s.entrySet);
    StoreTextOrEmpty(c, 235, towidt, 8, c.A(78) != 0.0);
    StoreTextOrEmpty(c, 234, towidt, 9, c.A(78) != 0.0);

    // 6. Shares.
    for (const auto& share : kShares) c.Store(share[1], c.A(share[0]) * c.A(59) * 0.01);
    const Sheet towdep = CurrentSheet(kTowdep, s.entrySet);
    // Tests the first share's amount, so it must follow the loop; a percentage with an income of
    // zero leaves both names empty.
    StoreTextOrEmpty(c, 236, towdep, 10, c.A(239) != 0.0);
    StoreTextOrEmpty(c, 237, towdep, 9, c.A(239) != 0.0);
    c.Copy(159, c[238]);

    // 7. Vehicles.
    RunVehicleCharts(s);
    c.Store(218, c.A(185) + c.A(210));
    const bool isShared = c.A(78) != 0.0;
    // The vehicle amount goes to one of the two cells and the other is zeroed, because a statement
    // can change between shared and unshared from one run to the next.
    c.Store(isShared ? 246 : 247, 0.0);
    c.Copy(isShared ? 247 : 246, c[218]);

    // 8. The cost pool.
    BalanceTotalParts(position, 220, 221, 222, s.form);
    c.Store(231, c.A(230) + c.Sum(223, 228));
    StoreShare(c, 232, c.A(231), c.L(222), c.L(220));
    c.Store(65, c.A(231) - c.A(232));
    // Adds the opening amount, which a twin has from its main copy's 68, to this run's own part of
    // the pool.
    c.Store(66, c.A(64) + c.A(65));

    // 9. The two deductions; a period starting in 1988 takes its own rule.
    const bool from1988 = YearOfDayNumber(c.L(2)) == 1988;
    // Compares at the moment of the call, so it may be used only once 67 has been stored and
    // floored in the branch. On a tie it gives 67.
    const auto smaller = [&] { return c.A(66) < c.A(67) ? c[66] : c[67]; };
    if (!isShared) {
        c.Store(81, 0.0);
        // The limit is the income left after the vehicles: 30000 less 4000 is 26000, so a pool of
        // 28000 in 66 gives a deduction of 26000 when the smaller one applies.
        c.Store(67, c.A(59) - c.A(246));
        c.Floor(67);
        c.Copy(60, from1988 ? c[67] : smaller());
        c.Copy(138, c[60]);
    } else {
        c.Store(60, 0.0);
        // The shared limit starts from 80, the share after its own expenses, not from the whole
        // income.
        c.Store(67, c.A(80) - c.A(247));
        c.Floor(67);
        c.Copy(81, from1988 ? c[66] : smaller());
        c.Copy(138, c[81]);
    }
    // What exceeds the limit stays for later: 28000 less 26000 leaves 2000. Where the limit is the
    // larger, the difference is negative and Floor deals with it.
    c.Store(68, c.A(66) - c.A(67));
    c.Floor(68);
    // Both nets can be computed without asking which case applies, because the branch above zeroed
    // the deduction of the unused case and step 7 zeroed its vehicle cell.
    c.Store(61, c.A(59) - c.A(60) - c.A(246));
    c.Store(82, c.A(80) - c.A(81) - c.A(247));

    // 10. to 12. Income to the end of the tax year (main only; a period of no
    // days gives no extra income rather than a division by zero), the
    // year-end amount and the summary column.
    CloseStatementYear(s, col, kYear, {.name = 5, .codeAt = 62, .pairAt = 117}, isShared,
                       c.A(82) != 0.0 ? c[82] : c[54]);

    // 13. Closing cells.
    StoreLanguageText(s, 279);
    c.Store(55, c.A(26) + c.A(53));
    c.Store(229, c.A(9) + c.A(12));
    // Stored last and not part of 28, so it only shows the vehicle total together with 22 and does
    // not deduct it a second time.
    c.Store(20, c.A(22) + c.A(218));
    StoreFirstText(c, 276, 275, 267);

    RequestBytes(s);
    return 0;
}

}  // namespace quillon::statements
