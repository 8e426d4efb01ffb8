// The dependant and spouse transfer worksheets, step by step in the order of
// their rules. Cells only through the cell library and the engine's
// shared rules.
#include "calc/tax/transfers.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;
using namespace forms;

// The dependant's age-amount reduction never exceeds this (a constant of
// the dependant transfer, not a year amount).
constexpr double kDependantReductionCap = 1741.00;
// Fees and months amounts transferred are capped here.
constexpr double kFeesAndMonthsCap = 4000.00;
constexpr std::int32_t kAgeAmountAge = 65;
// Block 2 of towtrn repeats block 1 135 cells further on.
constexpr std::uint16_t kBlockOffset = 135;

// towtrn cell `base + j` of dependant column `column` (0 to 9).
CellRef Trn(std::uint16_t base, int column)
{
    const int block = column / 5;
    const int j = column % 5;
    return {kTowtrn, static_cast<std::uint16_t>(base + j + block * kBlockOffset)};
}

CellRef DepRow(int row, int field)
{
    return {kTowdep, static_cast<std::uint16_t>(46 + 18 * row + field)};
}

std::int32_t AgeOfDate(FormPosition& p, CellRef date)
{
    FormCell age = LongCell(0);
    AgeInYears(p, &age, CellOn(p, date));
    return age.longValue;
}

// The reduction of an age amount: rate % of the income above the threshold,
// rounded, never below 0.
double AgeReduction(FormPosition& p, double income)
{
    return AtLeastZero((income - Amt(p, {kTowtab, 218})) * 0.01 * Amt(p, {kTowtab, 219}));
}

}  // namespace

long Calc_towtrn(FormPosition& p)
{
    const auto t = [&](std::uint16_t base, int c) { return Amt(p, Trn(base, c)); };
    constexpr int kColumns = 10;
    for (int c = 0; c < kColumns; ++c) {
        if (IsExactly(p, DepRow(c, 0), "1"))
            Copy(p, Trn(71, c), {kTowtab, 34});
        else
            Store(p, Trn(71, c), 0.0);
        Copy(p, Trn(51, c), {kTowtab, 8});
        if (AgeOfDate(p, DepRow(c, 4)) >= kAgeAmountAge) {
            double h = AgeReduction(p, t(26, c));
            h = h > kDependantReductionCap ? kDependantReductionCap : h;
            StoreFloored(p, Trn(51, c), Amt(p, {kTowtab, 9}) - h + t(51, c));
        }
    }
    for (int c = 0; c < kColumns; ++c) Store(p, Trn(46, c), t(11, c) - t(36, c) + t(26, c));
    for (int c = 0; c < kColumns; ++c) StoreFloored(p, Trn(81, c), t(46, c) - (t(76, c) + t(71, c) + t(51, c)));
    for (int c = 0; c < kColumns; ++c) Store(p, Trn(96, c), t(86, c) + t(91, c));
    for (int c = 0; c < kColumns; ++c) Smaller(p, Trn(96, c), t(96, c), kFeesAndMonthsCap);
    for (int c = 0; c < kColumns; ++c) StoreFloored(p, Trn(101, c), t(96, c) - t(81, c));
    for (int c = 0; c < kColumns; ++c) Copy(p, Trn(106, c), Trn(46, c));
    for (int c = 0; c < kColumns; ++c) StoreFloored(p, Trn(116, c), t(106, c) - t(51, c));
    for (int c = 0; c < kColumns; ++c) StoreFloored(p, Trn(121, c), t(71, c) - t(116, c));
    RunCalcBody(p, CalcEntry::CopyTransferRanges);
    return 0;
}

long Calc_towtwo(FormPosition& p)
{
    const auto w = [&](std::uint16_t n) { return Amt(p, Towtwo(n)); };
    if (IsEmptyText(p, Towtwo(41))) StoreText(p, Towtwo(41), "Y");
    Store(p, Towtwo(3), w(24) + w(23) + w(51));
    CopySum(p, Towtwo(4), kTowtwo, 1, 3);
    Store(p, Towtwo(4), w(42) + w(4));
    Store(p, Towtwo(5), w(26) + w(25) + w(53) + w(52));
    StoreFloored(p, Towtwo(6), w(4) - w(5));
    Store(p, Towtwo(10), w(9) + w(6));
    Store(p, Towtwo(12), w(28) + w(27));
    StoreFloored(p, Towtwo(13), w(10) - w(12));
    Copy(p, Towtwo(30), {kTowtab, 8});
    Smaller(p, Towtwo(31), w(31), Amt(p, {kTowtab, 20}));
    Smaller(p, Towtwo(32), w(32), Amt(p, {kTowtab, 29}));
    CopySum(p, Towtwo(33), kTowtwo, 30, 32);
    Copy(p, Towtwo(14), Towtwo(33));
    StoreFloored(p, Towtwo(15), w(13) - w(14));

    // 16. The spouse's date of birth, when the status gives a spouse.
    const std::int32_t status = StatusCode(p);
    const std::int32_t event = Lng(p, {kTowidt, 81});
    const bool spouseOfTheYear =
        StatusIs1Or6(p) || (status == 2 && event != 0) || (status == 4 && event > Lng(p, {kTowtab, 2}) - 90);
    if (spouseOfTheYear)
        CopyLongInto(CellOn(p, Towtwo(40)), CellOn(p, {kTowdep, 7}));
    else
        StoreLong(p, Towtwo(40), 0);

    // 17. The spouse's age amount, unless the spouse's own return gives it.
    if (!HasSpouseReturn(p)) {
        if (Lng(p, Towtwo(40)) == 0 || AgeOfDate(p, Towtwo(40)) < kAgeAmountAge)
            Store(p, Towtwo(16), 0.0);
        else
            StoreFloored(p, Towtwo(16), Amt(p, {kTowtab, 9}) - AgeReduction(p, w(6)));
    }

    Smaller(p, Towtwo(18), w(18), Amt(p, {kTowtab, 181}));
    CopySum(p, Towtwo(20), kTowtwo, 16, 19);
    Copy(p, Towtwo(21), Towtwo(15));

    // 21. Prorated when this side's event came after 26 April 1995 and the
    // spouse's return has none.
    FormCell cutOff = LongCell(0);
    SetDateYMD(cutOff, 1995, 4, 26);
    const FormCell* spouseEvent = p.spouseSet ? CellOf(kTowidt, 77, *p.spouseSet) : nullptr;
    const bool spouseWithoutEvent = HasSpouseReturn(p) && LongIn(spouseEvent) == 0;
    const bool lateEvent =
        (Ticked(p, {kTowidt, 78}) || Ticked(p, {kTowidt, 80})) && Lng(p, {kTowidt, 77}) > LongIn(&cutOff);
    if (lateEvent && spouseWithoutEvent)
        StoreFloored(p, Towtwo(22), SafeDivide((w(20) - w(21)) * Lng(p, {kTowtab, 215}), Lng(p, {kTowtab, 3})));
    else
        StoreFloored(p, Towtwo(22), w(20) - w(21));

    if (Yes(p, Towtwo(41))) {
        StoreText(p, Towtwo(7), "X");
        StoreText(p, Towtwo(8), "");
    } else {
        StoreText(p, Towtwo(8), "X");
        StoreText(p, Towtwo(7), "");
    }
    return 0;
}

}  // namespace quillon
