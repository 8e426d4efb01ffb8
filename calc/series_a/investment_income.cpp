// Bodies of the interest, dividend and retirement-income worksheets in the
// order of their rules, and the scaled slip amount. No Qt; cells only through
// the cell library and the engine's shared rules.
#include "calc/series_a/investment_income.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using namespace road;
using namespace forms;

// The gross-up of dividends from taxable Canadian corporations.
constexpr double kGrossUp = 1.25;
// A long cell naming numbered text 5 of group 101 (101 x 65536 + 5).
constexpr std::int32_t kTaxableAmountText = 101 * 65536 + 5;
constexpr std::int32_t kPensionAge = 65;

// The limit is inclusive: 65 qualifies, 64 does not.
bool IsAged65(FormPosition& p)
{
    return Lng(p, {kTowtab, 6}) >= kPensionAge;
}

CellRef Inv(std::uint16_t n)
{
    return {kTowinv, n};
}
CellRef Int(std::uint16_t n)
{
    return {kTowint, n};
}
CellRef Rpi(std::uint16_t n)
{
    return {kTowrpi, n};
}

}  // namespace

// Gathers slip totals into towinv, then builds cells 4, 9, 11 and 14, which Calc_towint reads. The
// copies must come first because these totals add up the cells just filled.
long Calc_towinv(FormPosition& p)
{
    const auto inv = [&](std::uint16_t n) { return Amt(p, Inv(n)); };
    Copy(p, Inv(1), {kTowtsf, 39});
    Store(p, Inv(12), Amt(p, {kTowtsf, 43}) + Amt(p, {kTowtsf, 42}));
    Copy(p, Inv(15), {kTowtsf, 54});
    Copy(p, Inv(2), {kTowtsg, 13});
    // From 65 on, towtsg 14 goes in alone; below that age towtsg 31 is added to it.
    if (IsAged65(p))
        Copy(p, Inv(5), {kTowtsg, 14});
    else
        Store(p, Inv(5), Amt(p, {kTowtsg, 31}) + Amt(p, {kTowtsg, 14}));
    Store(p, Inv(10), Amt(p, {kTowtsg, 42}) + Amt(p, {kTowtsg, 16}));
    Copy(p, Inv(13), {kTowtsg, 18});
    Copy(p, Inv(3), {kTowtsh, 4});
    Copy(p, Inv(8), {kTowpip, 39});
    // A dividend of 100.00 enters as 125.00.
    Store(p, Inv(16), kGrossUp * Amt(p, {kTowtsn, 11}));
    Copy(p, Inv(17), {kTowtsn, 12});
    Copy(p, Inv(18), {kTowtsn, 13});
    Copy(p, Inv(19), {kTowtso, 25});
    Copy(p, Inv(6), {kTowtso, 27});
    // Replaces cell 4 before cell 16 is added to it, so a second run starts afresh and does not
    // count cell 16 twice.
    CopySum(p, Inv(4), kTowinv, 1, 3);
    Store(p, Inv(4), inv(16) + inv(4));
    Store(p, Inv(9), inv(17) + inv(15) + inv(8) + inv(5));
    Store(p, Inv(9), inv(19) + inv(9));
    Copy(p, Inv(11), Inv(10));
    Store(p, Inv(14), inv(13) + inv(12));
    Store(p, Inv(14), inv(6) + inv(18) + inv(14));
    return 0;
}

// Needs the towinv totals to be current, so Calc_towinv has to run first. Cells it sums but does
// not write, such as 25 to 27, are taken as they stand.
long Calc_towint(FormPosition& p)
{
    const auto in = [&](std::uint16_t n) { return Amt(p, Int(n)); };
    StoreLong(p, Int(2), kTaxableAmountText);
    Copy(p, Int(24), Inv(4));
    StoreLong(p, Int(6), kTaxableAmountText);
    Copy(p, Int(29), Inv(9));
    CopySum(p, Int(28), kTowint, 24, 27);
    // The grossed-up amount of cell 62 never exceeds cell 28 and comes out of it.
    Store(p, Int(63), kGrossUp * in(62));
    // With 400 in cell 62, cell 63 starts at 500; if cell 28 holds 450, cell 63 becomes 450 and
    // cell 28 drops to 0. Cell 28 was summed anew above, so the deduction is not repeated on a
    // rerun.
    Smaller(p, Int(63), in(63), in(28));
    Store(p, Int(28), in(28) - in(63));
    Store(p, Int(30), 0.5 * in(7));
    Copy(p, Int(31), {kTowpip, 2});
    StoreLong(p, Int(12), kTaxableAmountText);
    Copy(p, Int(36), Inv(11));
    StoreLong(p, Int(14), kTaxableAmountText);
    Copy(p, Int(38), Inv(14));
    Copy(p, Int(41), {kTowamt, 4});
    Copy(p, Int(42), {kTowtsn, 4});
    Copy(p, Int(54), {kTowamt, 5});
    Copy(p, Int(59), {kTowamt, 6});
    // Covers cells 29, 30, 31, 36 and 38 set above, so it must stay below those lines.
    CopySum(p, Int(40), kTowint, 29, 39);
    CopySum(p, Int(44), kTowint, 41, 43);
    Copy(p, Int(66), {kTowtsn, 66});
    Store(p, Int(53), in(66) + in(67));
    CopySum(p, Int(58), kTowint, 54, 57);
    CopySum(p, Int(61), kTowint, 59, 60);
    Store(p, Int(46), in(52) + Sum(p, kTowint, 68, 70));
    return 0;
}

long Calc_towrpi(FormPosition& p)
{
    const auto rpi = [&](std::uint16_t n) { return Amt(p, Rpi(n)); };
    const auto tse = [&](std::uint16_t n) { return CellRef{kTowtse, n}; };
    StoreText(p, Rpi(12), "");
    // Age moves towtse 5 between two lines without changing the total. With 300 in towtse 4 and
    // 200 in towtse 5, cells 1 and 2 hold 500 and 0 from age 65, or 300 and 200 before it.
    if (IsAged65(p)) {
        Store(p, Rpi(1), Amt(p, tse(5)) + Amt(p, tse(4)));
        // Clears what a run below 65 may have left, which the sum of cells 1 to 3 would count
        // again.
        Store(p, Rpi(2), 0.0);
    } else {
        Copy(p, Rpi(1), tse(4));
        Copy(p, Rpi(2), tse(5));
    }
    Copy(p, Rpi(3), tse(6));
    Copy(p, Rpi(5), tse(7));
    Store(p, Rpi(6), Amt(p, tse(29)) + Amt(p, tse(8)));
    Copy(p, Rpi(7), tse(9));
    Copy(p, Rpi(8), tse(10));
    Copy(p, Rpi(9), tse(11));
    Copy(p, Rpi(10), tse(14));
    Copy(p, Rpi(13), {kToabon, 19});
    Copy(p, Rpi(14), {kToabon, 22});
    // Cell 11 is built in three steps and leaves out cells 4, 12 and 15. Cell 16 is added although
    // nothing here sets it.
    CopySum(p, Rpi(11), kTowrpi, 1, 3);
    Store(p, Rpi(11), rpi(11) + Sum(p, kTowrpi, 5, 10));
    Store(p, Rpi(11), rpi(13) + rpi(16) + rpi(14) + rpi(11));
    return 0;
}

// Takes y percent of x, scaled by n, where 10000 stands for the whole. Both amounts are read
// before the target is written, so the target may be one of the source cells.
long Calc_toatsgPart(FormPosition&, FormCell& target, const FormCell& a, const FormCell& b, std::int32_t n)
{
    const double count = static_cast<double>(n);
    const double x = AmountIn(&a);
    const double y = AmountIn(&b);
    // Any zero operand stores 0, so an old amount does not stay in the target.
    if (x == 0.0 || y == 0.0 || count == 0.0) {
        StoreInto(&target, 0.0);
        return 0;
    }
    // For the whole, n / 1,000,000 is exactly 0.01, so one multiplication is enough: 1,000 at 15
    // gives 150.00.
    if (count == 10000.0) {
        StoreInto(&target, 0.01 * y * x);
        return 0;
    }
    // For x = 1,000, y = 15 and n = 5000 this gives 75.00, half of the full 150.00.
    const double product = Cents(count * y * x / 1000000.0);
    double q = Cents(x / 100.0);
    q = Cents(q / 100.0 * y);
    q = Cents(q / 1000.0 * count);
    // When both results are negative, the one further from zero is taken; otherwise the larger.
    const double chosen = product < 0.0 && q < 0.0 ? (q < product ? q : product) : (q > product ? q : product);
    const FormCell value = AmountCell(chosen);
    CopyInto(&target, &value);
    return 0;
}

}  // namespace quillon
