// The second farming statement's steps in their order; the values its twin
// takes over and the share lines are tables; the proration of a period that
// ends before 31 December runs in its three stages. Cells through
// the cell library.
#include "statements/farming_second_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/farming_common.h"
#include "statements/farming_posting.h"

namespace quillon::statements {

namespace {

// Cells first..last of the main copy that the twin takes over.
struct TwinRange {
    // Says how the cell's value moves, as text, long or amount; one row applies it to its whole
    // range.
    Take take;
    // Both ends belong to the range, so {4, 4} is one cell and {485, 488} is four.
    std::uint16_t first, last;
};

constexpr TwinRange kTwinCopies[] = {
    {Take::kText, 4, 4},       {Take::kText, 471, 471},   {Take::kText, 491, 491},   {Take::kText, 478, 479},
    {Take::kText, 485, 488},   {Take::kText, 5, 5},       {Take::kText, 462, 462},   {Take::kText, 6, 6},
    {Take::kText, 463, 463},   {Take::kText, 9, 12},      {Take::kText, 469, 470},   {Take::kText, 58, 59},
    {Take::kText, 134, 134},   {Take::kText, 221, 222},   {Take::kText, 356, 358},   {Take::kText, 361, 375},
    {Take::kText, 377, 377},   {Take::kText, 380, 380},   {Take::kText, 387, 387},   {Take::kText, 391, 394},
    {Take::kText, 397, 397},   {Take::kText, 402, 402},   {Take::kText, 426, 426},   {Take::kText, 428, 432},
    {Take::kText, 434, 434},   {Take::kText, 438, 439},   {Take::kText, 464, 467},   {Take::kText, 322, 322},
    {Take::kText, 324, 324},   {Take::kText, 326, 326},   {Take::kText, 328, 328},   {Take::kText, 330, 330},
    {Take::kText, 332, 332},   {Take::kText, 440, 444},   {Take::kText, 209, 209},   {Take::kLong, 437, 437},
    {Take::kLong, 395, 396},   {Take::kLong, 398, 401},   {Take::kLong, 236, 238},   {Take::kLong, 337, 337},
    {Take::kAmount, 334, 334}, {Take::kAmount, 187, 192}, {Take::kAmount, 194, 194},
};
// The first number is the main copy's cell, the second the twin's. The amount left over in the
// main copy's 320 opens the twin's pool in 316, and the main copy's 309 and 313 land in 303 and
// 304, which the twin subtracts from its own income through 297.
constexpr TwinCopy kTwinAcross[] = {
    {Take::kAmount, 320, 316},
    {Take::kAmount, 309, 303},
    {Take::kAmount, 313, 304},
};

// Percentage cell, share cell of the seven share lines.
constexpr std::uint16_t kShares[][2] = {{187, 195}, {188, 323}, {189, 325}, {190, 327},
                                        {191, 329}, {192, 331}, {194, 333}};

// The pool starts from 316, the cell a twin fills from its main copy's 320. Its `.with` cell, 318,
// is the same cell that kLimit names as `.available`, so the two tables must change together.
constexpr CostPool kCostPool{
    .first = 239, .last = 244, .extra = 246, .total = 247, .share = 248, .part = 317, .carried = 316, .with = 318};
// The alone and shared cells are paired because exactly one way of computing applies in a run,
// chosen by whether the share in 335 is zero. The income cells 314 and 343 must be stored before
// this table is used.
constexpr DeductionLimit kLimit{.alone = 315,
                                .shared = 344,
                                .incomeAlone = 314,
                                .incomeShared = 343,
                                .vehicleAlone = 56,
                                .vehicleShared = 57,
                                .limit = 319,
                                .available = 318,
                                .copy = 154,
                                .carried = 320,
                                .netAlone = 321,
                                .netShared = 345};
// The `.less` list leaves out 514 because that cell is a text, which the clearing in
// ProrateToafraYearEnd handles separately as well. The `.limited` and `.vehicle` entries each name
// a shared and an alone cell, the same ones as in kLimit.
constexpr YearEndPart kYearEndPart{.income = 510,
                                   .incomeFrom = 308,
                                   .net = 516,
                                   .less = {511, 512, 513, 515},
                                   .percent = 517,
                                   .percentFrom = 334,
                                   .shared = 518,
                                   .expenses = 519,
                                   .expensesFrom = 342,
                                   .limited = 520,
                                   .limitedA = 344,
                                   .limitedB = 315,
                                   .vehicle = 521,
                                   .vehicleA = 56,
                                   .vehicleB = 57,
                                   .correction = 522,
                                   .other = 523,
                                   .result = 524};

// The divisor is fixed at 365, in leap years too.
constexpr double kOneDayOfYear = 1.0 / 365.0;
constexpr double kYearEndPercent = 95.0;

// Expands each range into single-cell copies with 0 as the second number, which keeps the cell
// number the same in both copies. Rows with different numbers belong in kTwinAcross instead.
void CopyRangesFromMain(const Statement& s, std::span<const TwinRange> ranges)
{
    for (const TwinRange& range : ranges) {
        for (int n = range.first; n <= range.last; ++n) {
            const TwinCopy one{range.take, static_cast<std::uint16_t>(n), 0};
            CopyFromMain(s, {&one, 1});
        }
    }
}

// target := a + the bracketed sum of `cells`, the bracket first stored
// rounded to cents.
void StoreWithBracket(const Sheet& c, int target, double a, std::initializer_list<int> cells)
{
    // Only the bracket goes through the local amount cell; `a` is added unrounded, so moving a
    // term between `a` and the bracket can change the cents of the result.
    double bracket = 0.0;
    for (int n : cells) bracket += c.A(n);
    FormCell rounded = MakeAmountCell(0.0);
    StoreAmount(rounded, bracket);
    c.Store(target, a + AmountIn(&rounded));
}

// Runs after the linked copies, because 169 sums 279, 280 and 390, the cells handed to those
// steps. Within it, 55, 41 and 43 must be complete before 300, and 169, 196, 42 and 45 before 301,
// since 299 is the difference of those two.
void Totals(const Sheet& c)
{
    CopySum(c, 55, 13, 22);
    // Each further step reads the target back and adds to it, so the first store of a total must
    // replace the old value; otherwise every recalculation would add to the last one.
    c.Store(55, c.A(55) + c.Sum(24, 27));
    c.Store(55, c.A(55) + c.A(36) + c.A(37) + c.A(39) + c.A(40));
    StoreWithBracket(c, 41, c.Sum(28, 33), {142, 145, 148, 163});
    StoreWithBracket(c, 42, c.Sum(46, 48), {143, 146, 149, 164});
    c.Store(42, c.A(42) + c.Sum(50, 52));
    c.Store(43, c.A(34) + c.A(35));
    c.Store(43, c.A(43) + c.A(287) + c.A(288) + c.A(290));
    c.Store(43, c.A(43) + c.A(269) + c.A(230));
    // The loop below adds to the cell itself and needs a zero start. It then takes every third
    // cell, 208, 211 and so on to 232, nine in all.
    c.Store(45, 0.0);
    for (int n = 208; n <= 232; n += 3) c.Store(45, c.A(45) + c.A(n));
    c.Store(45, c.A(45) + c.A(53));
    c.Store(45, c.A(45) + c.Sum(384, 386));
    c.Store(45, c.A(45) + c.Sum(282, 285));
    c.Store(45, c.A(45) + c.A(388) + c.A(389));
    StoreWithBracket(c, 196, c.A(38) + c.A(256) + c.A(23), {61, 235, 202});
    c.Store(196, c.A(196) + c.Sum(173, 183));
    c.Store(196, c.A(196) + c.A(186));
    c.Store(196, c.A(196) + c.Sum(120, 123));
    c.Store(169, c.Sum(271, 280) + c.Sum(67, 69) + c.A(127) + c.A(133) + c.A(136) + c.A(390));
    c.Store(300, c.A(55) + c.A(41) + c.A(43));
    c.Store(301, c.A(169) + c.A(196) + c.A(42) + c.A(45));
    c.Store(299, c.A(300) - c.A(301));
}

bool HoldsX(const Sheet& c, int n)
{
    // The match is exact: a blank, a lower-case x or an X with a space beside it does not count as
    // chosen.
    return TextIn(c[n]) == "X";
}

void CheckBoxes(const Statement& s)
{
    const Sheet& c = s.self;
    // Three boxes, one chosen; cell 12 goes with the first two.
    struct Choice {
        int box;
        // A 0 fills the unused place and is skipped when clearing.
        int cleared[3];
    };
    constexpr Choice kChoices[] = {
        {.box = 9, .cleared = {10, 11, 12}},
        {.box = 10, .cleared = {9, 11, 12}},
        {.box = 11, .cleared = {9, 10, 0}},
    };
    // A box acts only when it is the current cell and holds X, so removing a mark clears nothing
    // else. Marking 11, for example, empties 9 and 10 but leaves 12 as it is.
    for (const Choice& choice : kChoices) {
        if (IsCurrentCell(s.position, c[choice.box]) && HoldsX(c, choice.box)) {
            for (int n : choice.cleared) {
                if (n) c.Text(n, "");
            }
            break;
        }
    }
    FarmingMethodBoxes(s, 478, 479, 480);
}

// Cell 309 is set by the calculation alone: the second pair takes the first
// pair's overridden value, marked as overridden; any other copy keeps a
// user's value for this run only.
void SettleLossAdjustment(const Sheet& c, const PairRule& pair)
{
    FormCell* cell = c[309];
    if (!cell) return;
    // The mark is lifted before the copy and set again after it, so the first pair's value goes in
    // whatever mark the cell carried and then stands as overridden. This must follow
    // ExchangeFarmLoss, which is given the same cell.
    if (pair.Applies(309)) {
        ClearOverrideMark(cell);
        c.Copy(309, pair.first[309]);
        SetOverrideMark(cell);
    } else {
        ClearOverrideMark(cell);
    }
}

void IncomeSharesAndDeduction(Statement& s)
{
    const Sheet& c = s.self;
    c.Store(310, c.A(308) + c.A(309));
    c.Store(312, c.A(311) - c.A(309));
    // Caps 313 at what 309 leaves of 311: with 311 at 1000 and 309 at 700, 312 is 300 and an entry
    // of 500 becomes 300. Floor follows because 312 is negative once 309 exceeds 311.
    if (c.A(313) > c.A(312)) {
        c.Copy(313, c[312]);
        c.Floor(313);
    }
    c.Store(314, c.A(310) + c.A(313));
    c.Store(403, c.A(309) + c.A(313));
    // Percentages are held as whole numbers, hence the 0.01: 25 in 334 and 40000 in 314 give
    // 10000.
    c.Store(335, c.A(334) * c.A(314) * 0.01);
    CopySum(c, 342, 338, 341);
    c.Store(343, c.A(335) - c.A(342));
    // The test is on the computed share, not the percentage, so a percentage of an income of zero
    // counts as unshared.
    const bool isShared = c.A(335) != 0.0;
    StoreJoinedText(c, 459, CurrentSheet(kTowidt, s.entrySet), 9, 8, isShared);
    for (const auto& share : kShares) c.Store(share[1], c.A(share[0]) * c.A(314) * 0.01);
    StoreJoinedText(c, 460, CurrentSheet(kTowdep, s.entrySet), 10, 9, c.A(187) > 0.0);
    c.Copy(336, c[187]);
    // Comes last because it reads the incomes in 314 and 343 through kLimit and needs `isShared`
    // settled.
    DeductVehiclesAndPool(s, 7, 112, 86, kCostPool, kLimit, isShared);
}

}  // namespace

// A twin skips both stage 1 and the clearing and always gets a year-end part. A main copy gets one
// only when 502 holds 2.
void ProrateToafraYearEnd(const Statement& s)
{
    const Sheet& c = s.self;
    const bool prorated = c.L(502) == 2;
    // Stage 1: a main copy's income and net income carried over the days from
    // its period's end to 31 December (both counted).
    if (!s.twin) {
        // Both net cells must be zero or more; a loss in either is not carried over. The days in
        // 505 are then 0, so 525 to 530 all come out as 0 even though stage 2 still runs.
        if (prorated && c.A(321) >= 0.0 && c.A(345) >= 0.0) {
            c.Copy(503, c[300]);
            // Falls back to 299, the income before the adjustments, when 321 is zero.
            c.Copy(504, c.A(321) != 0.0 ? c[321] : c[299]);
            const std::int64_t end = c.L(3);
            // Worked in 64 bits and saturated, so extreme day numbers cannot overflow. A period
            // ending 30 September gives 93 days: that day itself and the 92 after it.
            c.StoreLong(505, SaturateToLong(static_cast<double>(std::int64_t{s.towtab.L(2)} - end + 1)));
            c.StoreLong(404, SaturateToLong(static_cast<double>(end - c.L(2) + 1)));
            const double days = c.L(404);
            const double after = c.L(505);
            // Divides before multiplying: 73000 over 365 days is 200 a day, and 93 days give
            // 18600, so 508 becomes 91600. SafeDivide stands in for a plain division because the
            // period can have no days.
            c.Store(506, SafeDivide(c.A(503), days) * after);
            c.Store(507, SafeDivide(c.A(504), days) * after);
            c.Store(508, c.A(503) + c.A(506));
            c.Store(509, c.A(504) + c.A(507));
        } else {
            c.Store(503, 0.0);
            c.Store(504, 0.0);
            c.StoreLong(505, 0);
            for (int n = 506; n <= 509; ++n) c.Store(n, 0.0);
        }
    }
    // Stage 3: a main copy with any other choice has no year-end part.
    if (!s.twin && !prorated) {
        // Cell 514 holds text and is emptied on its own below.
        for (int n = 510; n <= 530; ++n) {
            if (n != 514) c.Store(n, 0.0);
        }
        c.Text(514, "");
        c.StoreLong(505, 0);
        return;
    }
    // Stage 2: the net amount, its share, less the deductions, and 95 % of
    // the rest against the total.
    ComputeYearEndPart(s, kYearEndPart);
    // A twin has no carried-over total in 509, as stage 1 passes it by, so it compares against its
    // own share, or its net income when there is no share.
    if (s.twin)
        c.Copy(526, c.A(335) != 0.0 ? c[335] : c[321]);
    else
        c.Copy(526, c[509]);
    if (prorated) {
        // With 36500 in 524 and 93 days, 525 is 9300; 95 % of that is 8835, and a total of 10000
        // in 526 leaves 1165 in 530.
        c.Store(525, c.A(524) * c.L(505) * kOneDayOfYear);
        c.Copy(527, c[525]);
    } else {
        c.Copy(527, c[524]);
    }
    // A negative year-end amount must not enlarge the difference in 530, which is itself not
    // floored.
    c.Floor(527);
    c.Store(528, kYearEndPercent);
    c.Store(529, c.A(527) * c.A(528) * 0.01);
    c.Store(530, c.A(526) - c.A(529));
}

long Calc_toafra(FormPosition& position, const CalcArgs& args)
{
    // 1. Operands, partner, twin rule, period defaults, yes/no and choice.
    std::optional<FarmingBody> begun = BeginFarmingBody(position, args);
    // Nothing more is computed or posted when the body is refused, and the caller still gets 0.
    if (!begun) return 0;
    Statement& s = begun->s;
    const Sheet& c = s.self;
    const int k = begun->column;
    const PairRule& pair = begun->pair;

    // 2. The twin takes over the main copy's data.
    if (s.twin) {
        // Must come before everything below, since the totals, the shares and the pool read the
        // cells taken over here.
        CopyRangesFromMain(s, kTwinCopies);
        CopyFromMain(s, kTwinAcross);
        CarryVehicle(s, 96);
        CarryVehicle(s, 70, 66);
    }

    // 3. Linked copies.
    TakeFarmCapitalCost(s, pair, args.links[0], 279, 0, 500, s.twin ? k + 111 : k + 50,
                        IsSecondFarmingPair(s.form) ? 41 : 31);
    TakeFarmEligibleCapital(s, pair, args.links[2], 280, 513);
    TakeFarmSchedule(s, pair, args.links[1], 390);

    // 4., 5. Totals and check boxes.
    Totals(c);
    CheckBoxes(s);

    // 6. Net income and the loss adjustment worksheet.
    CopySum(c, 297, 303, 304);
    CopySum(c, 455, 305, 307);
    c.Store(455, c.A(455) + c.A(132));
    c.Copy(296, c[299]);
    // For a twin, 297 holds the main copy's adjustments, so they are removed here: 50000 in 299,
    // 2000 in 297 and 500 in 455 give 48500.
    c.Store(308, c.A(296) - c.A(297) + c.A(455));
    ExchangeFarmLoss(s, args.links[3], 308, 456, 309);
    SettleLossAdjustment(c, pair);

    // 7., 8., 9. Income shares and the deduction, prorated to the year end, posted to the summary.
    IncomeSharesAndDeduction(s);
    // Needs 321 and 345, which the deduction step has just settled, and the income total in 300.
    ProrateToafraYearEnd(s);
    PostToafraSummary(position, args.cells[0], args.cells[1], args.column);
    RequestBytes(s);
    return 0;
}

long CopyIdentityToToafra(FormPosition& position, const FormCell* statementForm)
{
    const Sheet c = CurrentSheet(FormOfCell(statementForm), position.currentSet);
    const Sheet towidt = CurrentSheet(kTowidt, position.currentSet);
    // Cells 4 and 471 are also in kTwinCopies, so a twin's next calculation replaces both with its
    // main copy's texts.
    c.CopyText(4, towidt[11]);
    c.CopyText(471, towidt[12]);
    return 0;
}

}  // namespace quillon::statements
