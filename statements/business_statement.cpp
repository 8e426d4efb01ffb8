// The business statement's steps in their order; the values its twin takes
// over from the main copy are a table. Cells through the cell library.
#include "statements/business_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

namespace quillon::statements {

namespace {

// The percentages (cells 110, 222 and 224 to 229) are taken over here but not the share amounts of
// kShares, which the twin works out again from its own cell 20. The pair 57 and 52 joins the two
// ends of the cost of sales: step 2 adds cell 52 to it and takes cell 57 off.
constexpr TwinCopy kTwinCopies[] = {
    {Take::kText, 2, 0},     {Take::kText, 3, 0},     {Take::kText, 422, 0},   {Take::kText, 6, 0},
    {Take::kAmount, 110, 0}, {Take::kText, 265, 0},   {Take::kText, 266, 0},   {Take::kText, 416, 0},
    {Take::kText, 417, 0},   {Take::kText, 418, 0},   {Take::kText, 419, 0},   {Take::kText, 351, 0},
    {Take::kText, 420, 0},   {Take::kAmount, 57, 52}, {Take::kAmount, 222, 0}, {Take::kText, 94, 0},
    {Take::kAmount, 224, 0}, {Take::kText, 96, 0},    {Take::kAmount, 225, 0}, {Take::kText, 97, 0},
    {Take::kAmount, 226, 0}, {Take::kText, 99, 0},    {Take::kAmount, 227, 0}, {Take::kText, 100, 0},
    {Take::kAmount, 228, 0}, {Take::kText, 102, 0},   {Take::kAmount, 229, 0},
};
// Cell 29 is what step 5 leaves above the limit, and cell 25 is what it adds to the new costs.
// Cell 24 is an expense in step 4, cell 47 income in step 2. Cells 205 to 207 have to be in place
// before step 5 shares out the costs.
constexpr TwinCopy kTwinCopiesAfterVehicles[] = {
    {Take::kLong, 205, 0}, {Take::kLong, 206, 0},   {Take::kLong, 207, 0}, {Take::kAmount, 29, 25},
    {Take::kText, 23, 0},  {Take::kText, 85, 0},    {Take::kText, 87, 0},  {Take::kText, 88, 0},
    {Take::kText, 89, 0},  {Take::kText, 90, 0},    {Take::kText, 91, 0},  {Take::kText, 92, 0},
    {Take::kText, 93, 0},  {Take::kText, 106, 0},   {Take::kText, 107, 0}, {Take::kText, 108, 0},
    {Take::kText, 109, 0}, {Take::kLong, 112, 0},   {Take::kText, 144, 0}, {Take::kText, 204, 0},
    {Take::kText, 230, 0}, {Take::kAmount, 24, 47},
};

// Percentage cells and the share of the net income (cell 20) each gives.
constexpr std::uint16_t kShares[][2] = {{222, 223}, {224, 95}, {225, 30}, {226, 98}, {227, 31}, {228, 101}, {229, 32}};

// The A and B cells belong to the two cases of step 5, without and with a share. That step zeroes
// one cell of each pair, so only one can carry an amount. Cells 246 and 249 are the ones handed to
// the linked copies in step 3.
constexpr YearEndPart kYearEnd{.income = 244,
                               .incomeFrom = 20,
                               .net = 252,
                               .less = {245, 246, 249, 251},
                               .percent = 255,
                               .percentFrom = 110,
                               .shared = 253,
                               .expenses = 254,
                               .expensesFrom = 35,
                               .limited = 133,
                               .limitedA = 21,
                               .limitedB = 37,
                               .vehicle = 137,
                               .vehicleA = 151,
                               .vehicleB = 152,
                               .correction = 138,
                               .other = 148,
                               .result = 218};

// These are the cells kYearEnd names as its own, not its sources, and the prorated cell 256. A
// target added to kYearEnd belongs here too, or its old amount could outlast the clearing.
constexpr int kCleared[] = {244, 245, 246, 249, 251, 252, 255, 253, 254, 133, 137, 138, 148, 218, 256};
// The amount must stay the result cell of kYearEnd, and the two day cells the same as in
// kRestOfYear.
constexpr YearEndPosting kYearEndPosting{.part = kYearEnd,
                                         .amount = 218,
                                         .prorated = 256,
                                         .daysAfter = 236,
                                         .daysIn = 267,
                                         .yearEndAt = 117,
                                         .towproPartAt = -3,
                                         .cleared = kCleared,
                                         .text = 250};

// The rest of the year for a period that ends before it.
constexpr YearEndCells kRestOfYear{.incomeFrom = 12,
                                   .income = 234,
                                   .net = 235,
                                   .daysAfter = 236,
                                   .daysIn = 267,
                                   .incomeExtra = 237,
                                   .netExtra = 139,
                                   .incomeTotal = 118,
                                   .netTotal = 352};
constexpr StatementYearEnd kYear{.rest = kRestOfYear, .posting = kYearEndPosting, .netAlone = 22, .netShared = 38};

}  // namespace

// Each step reads cells stored by earlier ones, and cells 14, 20 and 216 are built up over several
// stores, so a new line must come after the last of them. The result is 0 whether or not the
// statement could begin.
long Calc_toabua(FormPosition& position, const CalcArgs& args)
{
    // The references s and c point into this object, so it has to live until the method ends.
    std::optional<StatementBody> begun = BeginStatementBody(position, args, 2);
    if (!begun) return 0;
    Statement& s = begun->s;
    const Sheet& c = s.self;
    const int col = begun->column;
    const bool main = !s.twin;

    // 1b. The twin takes over the main copy's data.
    if (s.twin) TakeOverFromMain(s, kTwinCopies, {}, kTwinCopiesAfterVehicles);

    // 2. Income and cost of sales.
    c.Store(11, c.A(48) + c.A(49));
    c.Store(373, c.A(46) - c.A(11));
    c.Store(12, c.A(50) + c.A(47) + c.A(373));
    c.Store(56, c.A(52) + c.A(53) + c.A(367) + c.A(368) + c.A(369));
    c.Store(58, c.A(56) - c.A(57));
    c.Store(13, c.A(12) - c.A(58));
    c.Store(246, 0.0);

    // 3. Linked copies.
    const int summaryCca = main ? col + 50 : col + 111;
    // The summary cell moves with the column: column 3 gives 53 for the main copy and 114 for the
    // twin. Cell 246 is zeroed beforehand so that an earlier amount cannot remain if this call
    // stores none.
    TakeCapitalCost(s, args.links[0], 80, 246, 104, summaryCca);
    TakeEligibleCapital(s, args.links[1], c[9], 61, 249);

    // 4. Expenses.
    c.Store(64, c.A(257) + c.A(258));
    c.Store(69, c.A(116) + c.A(114));
    c.Store(68, c.A(119) + c.A(372));
    // Cells 73 and 115 swap roles: the main copy brings 73 in through cell 371 and adds 115
    // directly, the twin does the reverse. The ranges summed below leave out 73 so that it counts
    // once.
    c.Store(371, (main ? c.A(73) : c.A(115)) + c.A(117));
    c.Store(14, c.Sum(59, 72) + c.Sum(74, 80) + c.A(353));
    if (main) {
        // In the main copy, 500 in cell 146 and 200 in cell 240 give expenses of 400 and 100. The
        // twin deducts only half of its cell 147, so 400 there gives 200.
        c.Store(147, c.A(146) * 0.8);
        c.Store(51, c.A(240) * 0.5);
        c.Store(14, c.A(14) + c.A(147) + c.A(115));
    } else {
        c.Store(51, c.A(147) * 0.5);
        c.Store(14, c.A(14) + c.A(73));
    }
    c.Store(14, c.A(14) + c.A(24) + c.A(51));
    c.Store(14, c.A(14) + c.A(370) + c.A(371) + c.A(374));
    c.Store(15, c.A(13) - c.A(14));
    c.Copy(16, c[15]);
    FormCell sum = MakeAmountCell(c.Sum(16, 19));
    c.Copy(20, &sum);
    c.Store(20, c.A(20) + c.A(140));
    c.Store(34, c.A(110) * c.A(20) * 0.01);
    sum = MakeAmountCell(c.Sum(81, 84));
    c.Copy(35, &sum);
    c.Store(36, c.A(34) - c.A(35));
    const Sheet towidt = CurrentSheet(kTowidt, s.entrySet);
    StoreJoinedText(c, 247, towidt, 9, 8, c.A(34) != 0.0);
    for (const auto& share : kShares) c.Store(share[1], c.A(share[0]) * c.A(20) * 0.01);
    StoreJoinedText(c, 248, CurrentSheet(kTowdep, s.entrySet), 10, 9, c.A(222) > 0.0);
    c.Copy(111, c[222]);

    // 5. Vehicles and shares.
    RunVehicleCharts(s);
    c.Store(203, c.A(168) + c.A(193));
    // Cell 34 is zero without a percentage, but also when the income in cell 20 is zero; both
    // count as no share.
    const bool noShare = c.A(34) == 0.0;
    if (noShare) {
        c.Copy(151, c[203]);
        c.Store(152, 0.0);
    } else {
        c.Store(151, 0.0);
        c.Copy(152, c[203]);
    }
    BalanceTotalParts(position, 205, 206, 207, s.form);
    sum = MakeAmountCell(c.Sum(208, 213));
    c.Copy(216, &sum);
    c.Store(216, c.A(216) + c.A(215));
    StoreShare(c, 217, c.A(216), c.L(207), c.L(205));
    c.Store(26, c.A(216) - c.A(217));
    c.Store(27, c.A(25) + c.A(26));
    const auto smaller = [&](int target, int a, int b) { c.Copy(target, c.A(b) <= c.A(a) ? c[b] : c[a]); };
    if (noShare) {
        c.Store(37, 0.0);
        // The vehicle amount comes off before the limit. With 10000 in cell 20, 1000 in 151 and
        // 12000 in 27, the limit is 9000: cell 21 takes 9000, cell 29 keeps 3000 and cell 22 ends
        // at zero.
        c.Store(28, c.A(20) - c.A(151));
        c.Floor(28);
        smaller(21, 27, 28);
    } else {
        c.Store(21, 0.0);
        c.Store(28, c.A(36) - c.A(152));
        c.Floor(28);
        smaller(37, 27, 28);
    }
    c.Store(29, c.A(27) - c.A(28));
    c.Floor(29);
    // Both nets are stored in either case. With a share, cells 21 and 151 are zero, so cell 22
    // just repeats cell 20.
    c.Store(22, c.A(20) - c.A(21) - c.A(151));
    c.Store(38, c.A(36) - c.A(37) - c.A(152));

    // 6. to 8. The rest of the year (main only), the year-end part and the
    // summary worksheet.
    CloseStatementYear(s, col, kYear, {.name = 2, .codeAt = 118, .pairAt = 122}, !noShare,
                       c.A(38) == 0.0 ? c[22] : c[38]);

    // 9. Texts and totals.
    StoreLanguageText(s, 426);
    // The closing totals combine cells settled in steps 4 and 5, and no later step here reads
    // them.
    c.Store(232, c.A(147) + c.A(51));
    c.Store(414, c.A(67) + c.A(65));
    c.Store(214, c.A(68) + c.A(372));
    c.Store(233, c.A(203) + c.A(62));
    StoreFirstText(c, 423, 351, 420);

    RequestBytes(s);
    return 0;
}

}  // namespace quillon::statements
