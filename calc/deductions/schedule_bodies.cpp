// The bond table toacsb (three blocks of eight rows priced per 100 of face
// value) and the small schedules toaatc, toabon, toagsr, toaown and toatim.
// Cells only through the cell library.
#include "calc/deductions/schedule_bodies.h"

#include "calc/statements/toaexp.h"
#include "calc/statements/toansa.h"
#include "calc/summaries/towlet.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace quillon {

namespace {

using namespace forms;

// The amounts per 100 of face value, four per block, in cells 392-403.
constexpr std::array<double, 12> kPerHundred{11.27, 19.88, 76.70, 68.09, 10.35, 10.35,
                                             62.11, 62.11, 9.38,  24.48, 47.15, 32.05};
// Block b owns the four cells from 388 + 4b on, so block 1 starts at 392 and block 3 at 400. This
// must agree with the `entry` lambda in Calc_toacsb.
constexpr std::uint16_t kFirstPerHundredCell = 392;
// A cell is base + column + row with rows counted from 1, so the face values of block 1 are cells
// 187 to 194. The bases lie 64 cells apart.
constexpr std::array<std::uint16_t, 3> kBlockBases{186, 250, 314};

// Offsets of the columns of a row from the block's base (plus the row).
enum Column : std::uint16_t {
    kFace = 0,
    // 1, 2 or 3 selects the amounts per 100; with any other value the row is cleared except for
    // its face value.
    kCode = 8,
    kPer = 16,
    // An amount here switches the row from the table to entered less maturity.
    kEntered = 24,
    kMaturity = 32,
    kShare = 40,
    kResult = 48
};
// The position in this list sets where the totals go: column c has its block totals in cells 3 +
// 10c to 5 + 10c and their sum in 10 + 10c. Reordering the list would move the totals.
constexpr std::array<std::uint16_t, 5> kTotalledColumns{kFace, kEntered, kMaturity, kShare, kResult};

// Day numbers of 1995-01-01 and 1994-03-02.
constexpr std::int32_t kYearStart1995 = 728614;
constexpr std::int32_t kLongRepaymentEnd = 728309;
constexpr std::int32_t kRepaymentYears = 15;
constexpr double kChildCareCap = 5000.00;
// The 7 % contained in an amount that already includes it: 214.00 gives 14.00.
constexpr double kRebateRate = 7.0 / 107.0;
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr std::int32_t kCountCap = 15;

// A scratch amount: a store into it is rounded to cents like a cell's.
double Cents(double amount)
{
    FormCell cell = AmountCell(0.0);
    StoreInto(&cell, amount);
    return AmountIn(&cell);
}

double Floored(double amount)
{
    return amount < 0.0 ? 0.0 : amount;
}

// The summed cells are on the target's own form, since the range is read from target.form. The sum
// is complete before the target is written.
void CopySum(FormPosition& p, CellRef target, std::uint16_t first, std::uint16_t last)
{
    const FormCell total = AmountCell(Sum(p, target.form, first, last));
    CopyInto(CellOn(p, target), &total);
}

// target := the smaller of itself and `limit` (an unrounded amount).
void KeepAtMost(FormPosition& p, CellRef target, double limit)
{
    const FormCell bound = AmountCell(limit);
    FormCell* cell = CellOn(p, target);
    StoreSmaller(p, cell, cell, &bound);
}

// The type code of a row: a whole number in a long cell or, where the
// forms database holds the column as amounts, the amount's whole part.
std::int32_t CodeOf(const FormCell* cell)
{
    // Truncates toward zero, so 2.90 is read as code 2.
    if (cell && cell->type == CellType::kAmount) return static_cast<std::int32_t>(std::trunc(AmountIn(cell)));
    return LongIn(cell);
}

// Branches on the cell type just as CodeOf does, so the cleared code is written in the kind of
// value the cell holds.
void ClearCode(FormCell* cell)
{
    if (cell && cell->type == CellType::kAmount)
        StoreInto(cell, 0.0);
    else
        StoreLongInto(cell, 0);
}

}  // namespace

// Writes the table first, because the rows read the amounts back from its cells. Each row is then
// priced, each block totalled, and the block totals added up; the grand total of the results in
// cell 50 goes to towpip 2.
long Calc_toacsb(FormPosition& p)
{
    constexpr std::uint16_t w = kToacsb;
    for (std::size_t i = 0; i < kPerHundred.size(); ++i)
        Store(p, {w, static_cast<std::uint16_t>(kFirstPerHundredCell + i)}, kPerHundred[i]);
    // Cleared before the rows, because one row of code 3 in any block is enough to set it and
    // nothing else takes the mark away.
    StoreTextInto(CellOn(p, {w, 8}), "");
    for (std::uint16_t b = 1; b <= 3; ++b) {
        const std::uint16_t base = kBlockBases[b - 1];
        const auto entry = [&](int k) { return CellRef{w, static_cast<std::uint16_t>(388 + 4 * b + k - 1)}; };
        for (std::uint16_t r = 1; r <= 8; ++r) {
            const auto col = [&](Column c) { return CellRef{w, static_cast<std::uint16_t>(base + c + r)}; };
            const auto amt = [&](Column c) { return Amt(p, col(c)); };
            const auto face = static_cast<std::int32_t>(std::trunc(amt(kFace)));
            // Only the whole part is tested: 1250 is not a multiple of 100 and becomes 0, while
            // 1200 stays.
            if (face % 100 != 0) Store(p, col(kFace), 0.0);
            const std::int32_t code = CodeOf(CellOn(p, col(kCode)));
            if (code < 1 || code > 3) {
                ClearCode(CellOn(p, col(kCode)));
                for (Column c : {kPer, kEntered, kMaturity, kShare, kResult}) Store(p, col(c), 0.0);
                // The face value of such a row is kept and still counts in the block's total.
                continue;
            }
            if (code == 3) StoreTextInto(CellOn(p, {w, 8}), "X");
            const double perHundred = Amt(p, entry(code == 1 ? 3 : 4));
            // In block 1 a face value of 1000 with code 1 uses the third amount, 76.70, and gives
            // 767.00.
            Store(p, col(kMaturity), 0.01 * amt(kFace) * perHundred);
            if (amt(kEntered) == 0.0) {
                if (code == 1) {
                    Copy(p, col(kPer), entry(1));
                } else if (code == 3) {
                    Copy(p, col(kPer), entry(2));
                } else {
                    // Code 2 has an amount per 100 only in block 3; in the other two blocks its
                    // share and result are 0.
                    Store(p, col(kPer), 0.0);
                    if (b == 3) Copy(p, col(kPer), entry(2));
                }
                // Needs kPer to be stored already. In block 1, 1000 of face value with code 1
                // gives 112.70, which is also the result.
                Store(p, col(kShare), amt(kFace) * 0.01 * amt(kPer));
                Copy(p, col(kResult), col(kShare));
            } else {
                // An entry of 900.00 against a maturity amount of 767.00 gives 133.00, and a
                // smaller entry than the maturity amount gives 0. The table columns are cleared,
                // as they play no part in this case.
                Store(p, col(kResult), amt(kEntered) - amt(kMaturity));
                Floor(p, col(kResult));
                Store(p, col(kPer), 0.0);
                Store(p, col(kShare), 0.0);
            }
        }
        for (std::size_t c = 0; c < kTotalledColumns.size(); ++c) {
            const auto first = static_cast<std::uint16_t>(base + kTotalledColumns[c] + 1);
            CopySum(p, {w, static_cast<std::uint16_t>(2 + 10 * c + b)}, first, static_cast<std::uint16_t>(first + 7));
        }
    }
    for (std::uint16_t c = 0; c < 5; ++c) {
        const auto first = static_cast<std::uint16_t>(3 + 10 * c);
        CopySum(p, {w, static_cast<std::uint16_t>(10 + 10 * c)}, first, static_cast<std::uint16_t>(first + 2));
    }
    Copy(p, {kTowpip, 2}, {w, 50});
    Store(p, {kTowpip, 37}, 0.0);
    if (IsTickedCell(CellOn(p, {w, 8}))) Store(p, {kTowpip, 37}, 1.0);
    return 0;
}

long Calc_toaatc(FormPosition& p)
{
    constexpr std::uint16_t w = kToaatc;
    RunCalcBody(p, CalcEntry::EarnedIncomeAmount, {});
    Store(p, {w, 7}, kTwoThirds * Amt(p, {w, 21}));
    Min(p, {w, 8}, {w, 6}, {w, 7});
    KeepAtMost(p, {w, 8}, kChildCareCap);
    return 0;
}

long Calc_toabon(FormPosition& p)
{
    constexpr std::uint16_t w = kToabon;
    const auto bon = [](std::uint16_t n) { return CellRef{w, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, bon(n)); };
    const auto rip = [&](std::uint16_t n) { return Amt(p, {kTowrip, n}); };
    const std::int32_t withdrawn = Lng(p, bon(24));
    const std::int32_t residence = Lng(p, {kTowidt, 31});
    const bool allDue = Lng(p, {kTowidt, 36}) >= Lng(p, {kTowtab, 1}) || Lng(p, {kTowtab, 6}) > 70 ||
                        Lng(p, {kTowidt, 34}) != 0 || residence == 13 || residence == 14;

    // 1.-3. The balance, the period and the repayment due.
    if (withdrawn < kYearStart1995) {
        Store(p, bon(16), amt(13) - amt(15) - amt(14));
        Floor(p, bon(16));
        Copy(p, bon(20), bon(16));
    } else {
        Store(p, bon(16), 0.0);
        Store(p, bon(20), amt(13) - amt(15) - amt(14));
    }
    // The period can be 0, so the division further down must go through SafeDivide. A balance of
    // 15000 over 15 years makes 1000 due.
    StoreLongInto(CellOn(p, bon(25)), withdrawn < kLongRepaymentEnd ? kRepaymentYears : 0);
    if (allDue)
        Store(p, bon(17), amt(13) - amt(15) - amt(14));
    else
        Store(p, bon(17), SafeDivide(amt(16), static_cast<double>(Lng(p, bon(25)))));

    // 4.-9. The repayments applied, the shortfall and the closing balance.
    KeepAtMost(p, bon(27), rip(31) + rip(2));
    KeepAtMost(p, bon(28), rip(33) + rip(3));
    CopySum(p, bon(18), 27, 28);
    Store(p, bon(19), amt(17) - amt(18));
    Floor(p, bon(19));
    StoreLarger(p, CellOn(p, bon(21)), CellOn(p, bon(17)), CellOn(p, bon(18)));
    Store(p, bon(23), amt(20) - amt(22) - amt(21));
    Floor(p, bon(23));

    // 10.-12. The withdrawal of the year and the designation limits.
    if (withdrawn >= kYearStart1995)
        Copy(p, bon(1), bon(13));
    else
        Store(p, bon(1), 0.0);
    if (allDue) Store(p, bon(1), 0.0);
    // The lines of one designation limit.
    struct DesignationLimit {
        // Receives the limit, which is never more than the `taken` line.
        std::uint16_t target;
        std::uint16_t taken;
        std::uint16_t total;
        std::uint16_t other;
        std::uint16_t part;
    };
    static constexpr DesignationLimit kDesignationLimits[] = {
        {.target = 6, .taken = 1, .total = 3, .other = 4, .part = 2},
        {.target = 12, .taken = 7, .total = 9, .other = 10, .part = 8},
    };
    for (const auto& [target, taken, total, other, part] : kDesignationLimits) {
        // With taken 500, total 400, other 0 and part 300, a is 200, b is 100 and the target gets
        // 100. Both steps are floored, so a negative a cannot enlarge b.
        const double a = Cents(Floored(Cents(amt(total) - amt(taken) - amt(other) + amt(part))));
        const double b = Cents(Floored(Cents(amt(part) - a - amt(other))));
        Store(p, bon(target), std::min(amt(taken), b));
    }

    // 13.-18. The designated repayments at most what the plans received.
    KeepAtMost(p, bon(29), rip(1));
    KeepAtMost(p, bon(31), rip(43));
    KeepAtMost(p, bon(33), rip(3) + rip(33) + rip(31) + rip(2));
    KeepAtMost(p, bon(30), rip(11));
    KeepAtMost(p, bon(32), rip(44));
    KeepAtMost(p, bon(34), rip(12) + rip(32) + rip(13) + rip(34));
    return 0;
}

long Calc_toagsr(FormPosition& p)
{
    constexpr std::uint16_t w = kToagsr;
    const auto gsr = [](std::uint16_t n) { return CellRef{w, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, gsr(n)); };
    Store(p, gsr(6), amt(5) + amt(3) + amt(2));
    Copy(p, gsr(7), gsr(6));
    // target := a - b, floored.
    struct FlooredDifference {
        std::uint16_t target;
        std::uint16_t a;
        std::uint16_t b;
    };
    static constexpr FlooredDifference kDifferences[] = {
        {.target = 8, .a = 1, .b = 7},
        {.target = 14, .a = 8, .b = 13},
        {.target = 15, .a = 16, .b = 18},
    };
    for (const auto& [target, a, b] : kDifferences) {
        Store(p, gsr(target), amt(a) - amt(b));
        Floor(p, gsr(target));
    }
    Store(p, gsr(10), amt(15) + amt(14));
    Store(p, gsr(11), kRebateRate * amt(10));
    Copy(p, {kTowpip, 10}, gsr(10));
    Copy(p, {kTowpip, 11}, gsr(11));
    return 0;
}

long Calc_toaown(FormPosition& p)
{
    CopySum(p, {kToaown, 67}, 1, 32);
    Copy(p, {kTowpip, 39}, {kToaown, 67});
    return 0;
}

long Calc_toatim(FormPosition& p)
{
    constexpr std::uint16_t w = kToatim;
    const auto tim = [](std::uint16_t n) { return CellRef{w, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, tim(n)); };
    CopyTextInto(CellOn(p, tim(2)), CellOn(p, {kTowidt, 11}));
    std::string place(TextIn(CellOn(p, {kTowidt, 12})));
    // The comma is added without a space, and also when either text is empty.
    place += ',';
    place += TextIn(CellOn(p, {kTowidt, 13}));
    StoreTextInto(CellOn(p, tim(4)), place);
    StoreLongInto(CellOn(p, tim(17)), Lng(p, tim(15)) - Lng(p, tim(16)));
    CopyLongInto(CellOn(p, {kTowpip, 42}), CellOn(p, tim(17)));
    // Larger counts are overwritten in place with 15.
    for (std::uint16_t n : {44, 46, 47})
        if (Lng(p, tim(n)) >= kCountCap) StoreLongInto(CellOn(p, tim(n)), kCountCap);
    CopySum(p, tim(32), 18, 31);
    Store(p, tim(34), amt(53) - amt(33) + amt(32));
    Floor(p, tim(34));
    Min(p, tim(36), tim(35), tim(34));
    Floor(p, tim(36));
    const double a = Floored(Cents(amt(34) - amt(53)));
    const double b = Floored(Cents(amt(34) - amt(36)));
    Store(p, tim(51), std::min(b, a));
    Copy(p, {kTowpip, 1}, tim(53));
    Copy(p, {kTowpip, 40}, tim(51));
    Min(p, {kTowpip, 137}, tim(36), tim(53));
    Store(p, {kTowpip, 138}, amt(36) - Amt(p, {kTowpip, 137}));
    Floor(p, {kTowpip, 138});
    StoreTextInto(CellOn(p, {kTowpip, 121}), "");
    if (amt(53) != 0.0 && amt(35) == 0.0) StoreTextInto(CellOn(p, {kTowpip, 121}), "X");
    return 0;
}

// Ties the table entries to the functions of this group, so RunCalcBody can reach them by entry.
// Calc_toaexpMain and the last two installers are declared in other headers; a new schedule body
// needs its own binding here.
void InstallScheduleBodies()
{
    BindCalcBody(CalcEntry::Calc_toacsb, PositionOnly<Calc_toacsb>);
    BindCalcBody(CalcEntry::Calc_toaatc, PositionOnly<Calc_toaatc>);
    BindCalcBody(CalcEntry::Calc_toabon, PositionOnly<Calc_toabon>);
    BindCalcBody(CalcEntry::Calc_toagsr, PositionOnly<Calc_toagsr>);
    BindCalcBody(CalcEntry::Calc_toaown, PositionOnly<Calc_toaown>);
    BindCalcBody(CalcEntry::Calc_toatim, PositionOnly<Calc_toatim>);
    BindCalcBody(CalcEntry::Calc_toaexpMain, PositionOnly<Calc_toaexpMain>);
    InstallToansaBody();
    InstallTowletBody();
}

}  // namespace quillon
