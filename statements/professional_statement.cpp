// The professional statement's steps in their order; the values its twin
// takes over and the share pairs are tables. Cells through the cell
// library.
#include "statements/professional_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

namespace quillon::statements {

namespace {

// First of three tables that TakeOverFromMain receives in the order head, inputs, tail. They are
// used for the twin only.
constexpr TwinCopy kTwinHead[] = {
    {Take::kText, 2, 0},
    {Take::kText, 3, 0},
    {Take::kText, 362, 0},
    {Take::kText, 347, 0},
};
// Includes 100 and the percentage cells of kShares, which the twin applies to its own cell 25.
// Cells 11 and 12 are also written by step 3, so the takeover has to follow that step or its value
// would be overwritten.
constexpr TwinCopy kTwinInputs[] = {
    {Take::kAmount, 100, 0}, {Take::kText, 283, 0},   {Take::kText, 284, 0},   {Take::kText, 213, 0},
    {Take::kText, 214, 0},   {Take::kText, 215, 0},   {Take::kText, 216, 0},   {Take::kText, 366, 0},
    {Take::kText, 367, 0},   {Take::kAmount, 11, 12}, {Take::kAmount, 217, 0}, {Take::kAmount, 271, 270},
    {Take::kText, 88, 0},    {Take::kAmount, 219, 0}, {Take::kText, 90, 0},    {Take::kAmount, 220, 0},
    {Take::kText, 91, 0},    {Take::kAmount, 221, 0}, {Take::kText, 93, 0},    {Take::kAmount, 222, 0},
    {Take::kText, 94, 0},    {Take::kAmount, 223, 0}, {Take::kText, 96, 0},    {Take::kAmount, 224, 0},
};
// Cell 29 goes into the expense total 19 and cell 34 is the carried cell of kLimit, so the
// takeover must be finished before the totals and the deduction limit are worked out.
constexpr TwinCopy kTwinTail[] = {
    {Take::kLong, 199, 0}, {Take::kLong, 200, 0},   {Take::kLong, 201, 0}, {Take::kAmount, 34, 30},
    {Take::kText, 28, 0},  {Take::kText, 14, 0},    {Take::kText, 82, 0},  {Take::kText, 83, 0},
    {Take::kText, 84, 0},  {Take::kText, 85, 0},    {Take::kText, 87, 0},  {Take::kText, 101, 0},
    {Take::kText, 102, 0}, {Take::kText, 103, 0},   {Take::kText, 104, 0}, {Take::kLong, 108, 0},
    {Take::kText, 140, 0}, {Take::kText, 198, 0},   {Take::kText, 212, 0}, {Take::kText, 272, 0},
    {Take::kText, 273, 0}, {Take::kAmount, 29, 10},
};

// Percentage cell, share cell.
constexpr std::uint16_t kShares[][2] = {{217, 218}, {219, 89}, {220, 35}, {221, 92}, {222, 36}, {223, 95}, {224, 37}};

// The part reads cells that earlier steps fill: 25, 40 and 100 from the totals, and 26, 42, 225
// and 226, which kLimit names as well. If one of these moves on the form, both tables have to
// change together.
constexpr YearEndPart kYearEnd{.income = 247,
                               .incomeFrom = 25,
                               .net = 253,
                               .less = {248, 249, 250, 252},
                               .percent = 254,
                               .percentFrom = 100,
                               .shared = 255,
                               .expenses = 256,
                               .expensesFrom = 40,
                               .limited = 257,
                               .limitedA = 26,
                               .limitedB = 42,
                               .vehicle = 258,
                               .vehicleA = 225,
                               .vehicleB = 226,
                               .correction = 259,
                               .other = 260,
                               .result = 261};

// Holds the year-end part's own cells and the prorated 263, but none of the source cells such as
// 25, 40 or 100, which the rest of the statement still needs. A cell added to the part belongs
// here too.
constexpr int kCleared[] = {247, 248, 249, 250, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 263};
// The amount 261 is the result cell of kYearEnd, and the day cells 105 and 285 are the ones
// kRestOfYear uses; keep these numbers in step.
constexpr YearEndPosting kYearEndPosting{.part = kYearEnd,
                                         .amount = 261,
                                         .prorated = 263,
                                         .daysAfter = 105,
                                         .daysIn = 285,
                                         .yearEndAt = 209,
                                         .towproPartAt = 89,
                                         .cleared = kCleared,
                                         .text = 251};

// "Y" and "N" stay; anything else becomes `otherwise`.
void KeepYesOrNo(const Sheet& c, int n, std::string_view otherwise)
{
    // The comparison is exact, so an empty cell or a lower-case "y" is replaced as well.
    const std::string_view text = TextIn(c[n]);
    if (text != "Y" && text != "N") c.Text(n, otherwise);
}

// The rest of the year for a period that ends before it.
constexpr YearEndCells kRestOfYear{.incomeFrom = 18,
                                   .income = 98,
                                   .net = 99,
                                   .daysAfter = 105,
                                   .daysIn = 285,
                                   .incomeExtra = 106,
                                   .netExtra = 129,
                                   .incomeTotal = 133,
                                   .netTotal = 134};
// Cells 27 and 43 are the net cells of kLimit, which ties the year-end step to the result of the
// deduction step.
constexpr StatementYearEnd kYear{.rest = kRestOfYear, .posting = kYearEndPosting, .netAlone = 27, .netShared = 43};

// Cell 32, the pool's last entry, is what kLimit reads as the available amount.
constexpr CostPool kCostPool{
    .first = 202, .last = 207, .extra = 209, .total = 210, .share = 211, .part = 31, .carried = 30, .with = 32};
// The alone cells belong to a statement without a share, the shared cells to one with a share. The
// incomes 25 and 41 must already be stored when the limit is worked out.
constexpr DeductionLimit kLimit{.alone = 26,
                                .shared = 42,
                                .incomeAlone = 25,
                                .incomeShared = 41,
                                .vehicleAlone = 225,
                                .vehicleShared = 226,
                                .limit = 33,
                                .available = 32,
                                .copy = 234,
                                .carried = 34,
                                .netAlone = 27,
                                .netShared = 43};

}  // namespace

// Runs for the main copy and the twin alike, with s.twin choosing the differences. The steps hand
// values on through the statement's cells, so each total must be stored before the step that reads
// it, and the order cannot be changed freely.
long Calc_toapra(FormPosition& position, const CalcArgs& args)
{
    // Without a statement body nothing is calculated, and the result is still 0.
    std::optional<StatementBody> begun = BeginStatementBody(position, args, 2);
    if (!begun) return 0;
    Statement& s = begun->s;
    const Sheet& c = s.self;
    const int col = begun->column;
    const bool main = !s.twin;

    // 2. The work-in-progress answers.
    KeepYesOrNo(c, 272, "Y");
    KeepYesOrNo(c, 273, "Y");
    // 3. Income lines, from the copy as it stands.
    c.Store(9, c.A(270) - c.A(271) + c.A(269));
    if (IsYesCell(c[272]))
        c.Store(12, 0.0);
    else
        c.Copy(12, c[270]);
    if (IsYesCell(c[273]))
        c.Store(11, 0.0);
    else
        c.Copy(11, c[271]);

    // 4b. The twin takes over the main copy's data.
    if (s.twin) TakeOverFromMain(s, kTwinHead, kTwinInputs, kTwinTail);

    // 5. Income totals.
    c.Store(57, c.A(274) + c.A(275));
    c.Store(16, c.A(12) + c.A(13));
    c.Store(15, c.A(9) - c.A(16));
    // On a main copy with both answers "N" and the other inputs empty, the example above gives 16
    // = 500, 15 = 800 and 18 = 800 + 200 = 1000. The work in progress cancels out and 269 is left.
    c.Store(18, c.A(15) + c.A(10) + c.A(11) + c.A(17));

    // 6., 7. Linked copies.
    c.Store(249, 0.0);
    TakeCapitalCost(s, args.links[0], 77, 249, 46, main ? col + 50 : col + 111);
    TakeEligibleCapital(s, args.links[1], c[8], 54, 250);

    // 8. Expense and income totals.
    c.Copy(53, c[231]);
    c.Store(60, c.A(65) + c.A(232));
    c.Store(64, c.A(233) + c.A(365));
    c.Store(86, c.A(70) + c.A(71) + c.A(230));
    // Main takes 80% of 142 into 143 and adds it to its expenses: 142 = 100 gives 80. The twin
    // leaves 143 as it is, does not add it, and puts half of it in 76: 143 = 80 gives 40. Cell 76
    // lies in the range 66 to 77, so it must be ready before the next sum.
    if (main) {
        c.Store(143, c.A(142) * 0.8);
        c.Store(76, c.A(236) * 0.5);
        c.Store(19, c.Sum(51, 64) + c.A(143));
    } else {
        c.Store(76, c.A(143) * 0.5);
        FormCell sum = MakeAmountCell(c.Sum(51, 64));
        c.Copy(19, &sum);
    }
    c.Store(19, c.A(19) + c.Sum(66, 77));
    // Cells 70 and 71 are already in through the range 66 to 77, so only 230 is added here. Adding
    // 86 would count the two twice.
    c.Store(19, c.A(19) + c.A(29) + c.A(364) + c.A(230));
    c.Store(20, c.A(18) - c.A(19));
    c.Copy(21, c[20]);
    FormCell sum = MakeAmountCell(c.Sum(21, 24));
    c.Copy(25, &sum);
    c.Store(25, c.A(25) + c.A(136));
    // The percentage is a whole number of hundredths: 100 = 60 and 25 = 2000 give a share of 1200.
    // Less a cell 40 of 200, cell 41 becomes 1000.
    c.Store(39, c.A(100) * c.A(25) * 0.01);
    sum = MakeAmountCell(c.Sum(78, 81));
    c.Copy(40, &sum);
    c.Store(41, c.A(39) - c.A(40));
    StoreJoinedText(c, 243, CurrentSheet(kTowidt, s.entrySet), 9, 8, c.A(39) != 0.0);

    // 9. Shares.
    for (const auto& share : kShares) c.Store(share[1], c.A(share[0]) * c.A(25) * 0.01);
    StoreJoinedText(c, 244, CurrentSheet(kTowdep, s.entrySet), 10, 9, c.A(217) > 0.0);
    c.Copy(107, c[217]);

    // 10. to 12. Vehicles, the cost pool and the limit of the deduction.
    const bool isShared = c.A(39) != 0.0;
    DeductVehiclesAndPool(s, 197, 162, 187, kCostPool, kLimit, isShared);

    // 13. to 15. The rest of the year (main only), the year-end amount and
    // the summary worksheet.
    CloseStatementYear(s, col, kYear, {.name = 2, .codeAt = 62, .pairAt = 117}, isShared, isShared ? c[43] : c[27]);

    // 16. Closing totals and texts.
    StoreLanguageText(s, 371);
    c.Store(227, c.A(143) + c.A(76));
    c.Store(350, c.A(70) + c.A(71));
    c.Store(208, c.A(64) + c.A(40));
    // Cell 197 is one of the cells handed to DeductVehiclesAndPool, so this total stays behind
    // that call.
    c.Store(228, c.A(197) + c.A(55));
    c.Store(229, c.A(58) + c.A(68) + c.A(63) + c.A(62));

    RequestBytes(s);
    return 0;
}

}  // namespace quillon::statements
