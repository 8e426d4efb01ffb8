// The farming statement's steps in their order; the values its twin takes
// over, the share lines and the closing sums are tables. Cells
// through the cell library.
#include "statements/farming_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/farming_common.h"

namespace quillon::statements {

using namespace forms;

namespace {

// A second number of 0 means that the twin uses the same cell number as the main copy.
constexpr TwinCopy kTwinHead[] = {
    {Take::kText, 341, 0}, {Take::kText, 4, 0}, {Take::kText, 362, 0}, {Take::kText, 360, 0},
    {Take::kText, 361, 0}, {Take::kText, 5, 0}, {Take::kText, 6, 0},
};
// Only names and percentages are taken over, not the share amounts in 183, 314 or 171 to 181: the
// twin works those out from its own income in 162.
constexpr TwinCopy kTwinShares[] = {
    {Take::kAmount, 182, 0}, {Take::kText, 309, 0},   {Take::kText, 310, 0}, {Take::kText, 311, 0},
    {Take::kText, 312, 0},   {Take::kText, 342, 0},   {Take::kText, 343, 0}, {Take::kAmount, 313, 0},
    {Take::kText, 170, 0},   {Take::kAmount, 315, 0}, {Take::kText, 172, 0}, {Take::kAmount, 316, 0},
    {Take::kText, 174, 0},   {Take::kAmount, 317, 0}, {Take::kText, 176, 0}, {Take::kAmount, 318, 0},
    {Take::kText, 178, 0},   {Take::kAmount, 319, 0}, {Take::kText, 180, 0}, {Take::kAmount, 320, 0},
};
// The last row crosses cells: what the main copy's limit leaves over in 169 becomes the opening
// amount of the twin's pool in 165.
constexpr TwinCopy kTwinBalance[] = {
    {Take::kLong, 295, 0},
    {Take::kLong, 296, 0},
    {Take::kLong, 297, 0},
    {Take::kAmount, 169, 165},
};
constexpr TwinCopy kTwinTail[] = {
    {Take::kText, 108, 0}, {Take::kText, 109, 0}, {Take::kText, 93, 0},  {Take::kText, 241, 0}, {Take::kText, 121, 0},
    {Take::kText, 122, 0}, {Take::kText, 123, 0}, {Take::kText, 124, 0}, {Take::kText, 125, 0}, {Take::kText, 126, 0},
    {Take::kText, 127, 0}, {Take::kText, 128, 0}, {Take::kText, 129, 0}, {Take::kText, 130, 0}, {Take::kText, 141, 0},
    {Take::kText, 142, 0}, {Take::kText, 143, 0}, {Take::kText, 144, 0}, {Take::kText, 145, 0}, {Take::kText, 146, 0},
    {Take::kText, 147, 0}, {Take::kText, 148, 0}, {Take::kText, 149, 0}, {Take::kText, 48, 0},  {Take::kText, 60, 0},
    {Take::kText, 61, 0},  {Take::kText, 62, 0},  {Take::kText, 63, 0},  {Take::kText, 64, 0},  {Take::kText, 65, 0},
    {Take::kText, 66, 0},  {Take::kText, 67, 0},  {Take::kText, 68, 0},  {Take::kText, 69, 0},  {Take::kText, 226, 0},
    {Take::kLong, 156, 0}, {Take::kText, 191, 0}, {Take::kText, 192, 0}, {Take::kText, 193, 0}, {Take::kText, 194, 0},
    {Take::kLong, 185, 0}, {Take::kText, 294, 0}, {Take::kText, 308, 0},
};

// Percentage cell, share cell of share lines 2 to 8 (line 1 is 182 / 183).
constexpr std::uint16_t kShares[][2] = {{313, 314}, {315, 171}, {316, 173}, {317, 175},
                                        {318, 177}, {319, 179}, {320, 181}};

// Closing sums: target := the sum of up to five cells (0: none).
struct ClosingSum {
    std::uint16_t target;
    std::uint16_t cells[5];
};
// clang-format off
constexpr ClosingSum kClosingSums[] = {
    {.target = 232, .cells = {26, 27}},
    {.target = 233, .cells = {11, 12}},
    {.target = 234, .cells = {20, 21, 22, 23, 230}},
    {.target = 236, .cells = {78, 79}},
    {.target = 237, .cells = {94, 95, 96, 229}},
    {.target = 324, .cells = {43, 323}},
    {.target = 325, .cells = {16, 293}},
    {.target = 332, .cells = {31, 32}},
};
// clang-format on

constexpr YearEndPart kYearEnd{.income = 380,
                               .incomeFrom = 155,
                               .net = 386,
                               .less = {381, 382, 383, 385},
                               .percent = 387,
                               .percentFrom = 182,
                               .shared = 388,
                               .expenses = 389,
                               .expensesFrom = 190,
                               .limited = 390,
                               .limitedA = 196,
                               .limitedB = 163,
                               .vehicle = 391,
                               .vehicleA = 322,
                               .vehicleB = 321,
                               .correction = 392,
                               .other = 393,
                               .result = 394};

// Cells 380 to 395 but the text, 384.
constexpr int kCleared[] = {380, 381, 382, 383, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395};
// The text cell 384 is named apart because kCleared holds only number cells. `.daysAfter` and
// `.daysIn` must stay equal to those in kRestOfYear, as both tables describe the same days.
constexpr YearEndPosting kYearEndPosting{.part = kYearEnd,
                                         .amount = 394,
                                         .prorated = 395,
                                         .daysAfter = 375,
                                         .daysIn = 7,
                                         .yearEndAt = 153,
                                         .towproPartAt = 33,
                                         .cleared = kCleared,
                                         .text = 384};

// `.with` is cell 167, which kLimit reads as `.available`; a change to one table needs the same
// change in the other.
constexpr CostPool kCostPool{
    .first = 298, .last = 303, .extra = 305, .total = 306, .share = 307, .part = 166, .carried = 165, .with = 167};
// `.carried`, 169, is the cell a twin takes into its pool, so the main copy has to be calculated
// before its twin for the twin to open with a current amount.
constexpr DeductionLimit kLimit{.alone = 163,
                                .shared = 196,
                                .incomeAlone = 162,
                                .incomeShared = 195,
                                .vehicleAlone = 321,
                                .vehicleShared = 322,
                                .limit = 168,
                                .available = 167,
                                .copy = 330,
                                .carried = 169,
                                .netAlone = 164,
                                .netShared = 197};

// The rest of the year for a period that ends before it.
constexpr YearEndCells kRestOfYear{.incomeFrom = 105,
                                   .income = 373,
                                   .net = 374,
                                   .daysAfter = 375,
                                   .daysIn = 7,
                                   .incomeExtra = 376,
                                   .netExtra = 377,
                                   .incomeTotal = 378,
                                   .netTotal = 379,
                                   .divideFirst = true,
                                   .keepDaysIn = true};
// The net cells repeat 164 and 197 from kLimit, so this table can be used only after the deduction
// has been worked out.
constexpr StatementYearEnd kYear{.rest = kRestOfYear, .posting = kYearEndPosting, .netAlone = 164, .netShared = 197};

// Subtotals are copied into cells that lie inside later ranges, so the order of the steps matters:
// 39 must be filled before 45 is summed, and 103 and 104 before 105.
void Totals(const Sheet& c)
{
    CopySum(c, 344, 70, 78);
    CopySum(c, 59, 49, 58);
    // Cell 39 is the last one of the range 9 to 39 summed next; a late copy would put the previous
    // run's subtotal into the deductions.
    c.Copy(39, c[59]);
    CopySum(c, 45, 9, 39);
    // Skips 40 and takes in 43 and 44, the cells given to the linked capital cost and eligible
    // capital steps, which is why those run before this method.
    c.Store(45, c.A(45) + c.Sum(41, 44));
    c.Store(45, c.A(45) + c.A(230) + c.A(323));
    c.Store(45, c.A(45) + c.Sum(326, 329));
    CopySum(c, 120, 110, 119);
    c.Copy(103, c[120]);
    CopySum(c, 140, 131, 139);
    c.Copy(104, c[140]);
    // 344 already holds 70 to 78, so this continues at 79 without counting any cell twice. Cell 93
    // is left out between the two ranges because it is a text, as kTwinTail shows.
    c.Store(105, c.A(344) + c.Sum(79, 92));
    c.Store(105, c.A(105) + c.Sum(94, 104));
    c.Store(105, c.A(105) + c.A(227) + c.A(228) + c.A(229));
    c.Store(105, c.A(105) + c.A(304) + c.A(242));
    c.Store(107, c.A(105) - c.A(45));
    c.Copy(150, c[107]);
    // 150 is the net amount just copied from 107, so 155 is that amount plus the entries in 151 to
    // 154, and 238 is added after.
    CopySum(c, 155, 150, 154);
    c.Store(155, c.A(155) + c.A(238));
}

}  // namespace

long Calc_toafrd(FormPosition& position, const CalcArgs& args)
{
    // 1. to 4a. Operands, partner, twin rule, period defaults, yes/no and choice.
    std::optional<FarmingBody> begun = BeginFarmingBody(position, args);
    // A refused body leaves the rest of the statement untouched, and the result is 0 as for a full
    // run.
    if (!begun) return 0;
    Statement& s = begun->s;
    const Sheet& c = s.self;
    const int k = begun->column;
    const bool main = !s.twin;
    const PairRule& pair = begun->pair;

    // 2. Check boxes.
    FarmingMethodBoxes(s, 345, 346, 354);

    // 4b. The twin takes over the main copy's data.
    if (s.twin) {
        // The twin's data must be in place before the steps below, which read the percentages and
        // the opening pool amount from the twin's own cells.
        CopyFromMain(s, kTwinHead);
        CopyFromMain(s, kTwinShares);
        CarryVehicle(s, 244);
        CarryVehicle(s, 269);
        CopyFromMain(s, kTwinBalance);
        CopyFromMain(s, kTwinTail);
    }

    // 5. The second name and the first clearing.
    StoreJoinedText(c, 340, CurrentSheet(kTowdep, s.entrySet), 10, 9, c.A(313) > 0.0);
    c.Copy(184, c[313]);
    // Reset before the linked capital cost step, which is handed this cell, so that an amount from
    // an earlier run does not stay in the year-end part, where 382 is one of the amounts deducted.
    c.Store(382, 0.0);

    // 6. to 8. Linked copies.
    TakeFarmCapitalCost(s, pair, args.links[0], 43, 382, 333, main ? k + 50 : k + 111,
                        IsSecondFarmingPair(s.form) ? 41 : 31);
    TakeFarmEligibleCapital(s, pair, args.links[2], 44, 383);
    // Cell 323 is added into 45 by Totals, so the schedule has to be read first.
    TakeFarmSchedule(s, pair, args.links[1], 323);

    // 9. Totals: gross 105, deductions 45, net 107 and 155.
    Totals(c);

    // 10. The loss adjustment worksheet.
    ExchangeFarmLoss(s, args.links[3], 155, 156, 157);
    // Placed after the exchange so that, where the pair rule applies, the first pair's figure
    // replaces whatever the worksheet gave and feeds 158 and 160.
    if (pair.Applies(157)) c.Copy(157, pair.first[157]);

    // 11. Result and shares.
    c.Store(158, c.A(155) + c.A(157));
    c.Store(160, c.A(159) - c.A(157));
    // 161 may not exceed what 157 leaves of 159: 900 less 600 leaves 300, so an entry of 450 is
    // cut to 300. When 157 is larger than 159 the limit is negative, which is why Floor follows
    // the copy.
    if (c.A(161) > c.A(160)) {
        c.Copy(161, c[160]);
        c.Floor(161);
    }
    c.Store(162, c.A(158) + c.A(161));
    StoreJoinedText(c, 339, CurrentSheet(kTowidt, s.entrySet), 9, 8, true);
    // The percentage is a whole number: 60 in 182 and 20000 in 162 give 12000. The seven lines in
    // kShares use the same income, so 162 must be final here.
    c.Store(183, c.A(182) * c.A(162) * 0.01);
    CopySum(c, 190, 186, 189);
    c.Store(195, c.A(183) - c.A(190));
    for (const auto& share : kShares) c.Store(share[1], c.A(share[0]) * c.A(162) * 0.01);

    // 12., 13. Vehicles, the cost pool and the limit of the deduction.
    const bool isShared = c.A(183) != 0.0;
    // Has to precede the closing of the year, which takes the net cells 164 and 197 that kLimit
    // names.
    DeductVehiclesAndPool(s, 293, 260, 285, kCostPool, kLimit, isShared);

    // 14. to 16. The rest of the tax year (main only), the year-end amount
    // and the summary column; only the first pair's main form posts its
    // choice and the pair.
    CloseStatementYear(s, k, kYear, {.name = 4, .codeAt = s.form == kToafrd ? 62 : 0, .pairAt = 117}, isShared,
                       c.A(197) != 0.0 ? c[197] : c[107]);

    // 17. Closing sums and texts.
    for (const ClosingSum& sum : kClosingSums) {
        double total = 0.0;
        // Rows with fewer than five cells are filled with zeros, so {26, 27} is really {26, 27, 0,
        // 0, 0}; the test keeps cell number 0 from being read.
        for (std::uint16_t n : sum.cells) total += n ? c.A(n) : 0.0;
        c.Store(sum.target, total);
    }
    // Stops at 77, one cell short of 344, because 78 is counted in 236 with 79.
    CopySum(c, 235, 70, 77);
    StoreFirstText(c, 363, 342, 343);
    StoreLanguageText(s, 368);

    RequestBytes(s);
    return 0;
}

}  // namespace quillon::statements
