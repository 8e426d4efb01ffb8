// Bodies of the interest, dividend and retirement-income worksheets in the
// order of their rules, and the scaled slip amount. Cells only through
// the cell library and the engine's shared rules.
#include "calc/income/investment_income.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;
using namespace forms;

// The gross-up of dividends from taxable Canadian corporations.
constexpr double kGrossUp = 1.25;
// A long cell naming numbered text 5 of group 101 (101 x 65536 + 5).
constexpr std::int32_t kTaxableAmountText = 101 * 65536 + 5;
constexpr std::int32_t kPensionAge = 65;

bool IsAged65(FormPosition& p)
{
    return Lng(p, {kTowtab, 6}) >= kPensionAge;
}

}  // namespace

// Must run before Calc_towint, which copies cells 4, 9, 11 and 14 from here. The totals are built
// in steps in the cell itself; the first step of each overwrites the earlier figure, so a rerun
// does not accumulate.
long Calc_towinv(FormPosition& p)
{
    const auto inv = [&](std::uint16_t n) { return Amt(p, Towinv(n)); };
    Copy(p, Towinv(1), {kTowtsf, 39});
    Store(p, Towinv(12), Amt(p, {kTowtsf, 43}) + Amt(p, {kTowtsf, 42}));
    Copy(p, Towinv(15), {kTowtsf, 54});
    Copy(p, Towinv(2), {kTowtsg, 13});
    if (IsAged65(p))
        Copy(p, Towinv(5), {kTowtsg, 14});
    else
        Store(p, Towinv(5), Amt(p, {kTowtsg, 31}) + Amt(p, {kTowtsg, 14}));
    Store(p, Towinv(10), Amt(p, {kTowtsg, 42}) + Amt(p, {kTowtsg, 16}));
    Copy(p, Towinv(13), {kTowtsg, 18});
    Copy(p, Towinv(3), {kTowtsh, 4});
    Copy(p, Towinv(8), {kTowpip, 39});
    Store(p, Towinv(16), kGrossUp * Amt(p, {kTowtsn, 11}));
    Copy(p, Towinv(17), {kTowtsn, 12});
    Copy(p, Towinv(18), {kTowtsn, 13});
    Copy(p, Towinv(19), {kTowtso, 25});
    Copy(p, Towinv(6), {kTowtso, 27});
    CopySum(p, Towinv(4), kTowinv, 1, 3);
    // Cell 4 already holds the sum of cells 1 to 3. The grossed-up amount joins it, so 100.00 in
    // cell 11 of towtsn adds 125.00.
    Store(p, Towinv(4), inv(16) + inv(4));
    Store(p, Towinv(9), inv(17) + inv(15) + inv(8) + inv(5));
    Store(p, Towinv(9), inv(19) + inv(9));
    Copy(p, Towinv(11), Towinv(10));
    Store(p, Towinv(14), inv(13) + inv(12));
    Store(p, Towinv(14), inv(6) + inv(18) + inv(14));
    return 0;
}

long Calc_towint(FormPosition& p)
{
    const auto in = [&](std::uint16_t n) { return Amt(p, Towint(n)); };
    StoreLong(p, Towint(2), kTaxableAmountText);
    Copy(p, Towint(24), Towinv(4));
    StoreLong(p, Towint(6), kTaxableAmountText);
    Copy(p, Towint(29), Towinv(9));
    CopySum(p, Towint(28), kTowint, 24, 27);
    // The grossed-up amount of cell 62 never exceeds cell 28 and comes out of it.
    Store(p, Towint(63), kGrossUp * in(62));
    // With 100.00 in cell 62 and 90.00 in cell 28, 125.00 is cut to 90.00 and cell 28 ends at
    // 0.00. The sum in cell 28 has to be complete before this comparison.
    Smaller(p, Towint(63), in(63), in(28));
    Store(p, Towint(28), in(28) - in(63));
    Store(p, Towint(30), 0.5 * in(7));
    Copy(p, Towint(31), {kTowpip, 2});
    StoreLong(p, Towint(12), kTaxableAmountText);
    Copy(p, Towint(36), Towinv(11));
    StoreLong(p, Towint(14), kTaxableAmountText);
    Copy(p, Towint(38), Towinv(14));
    Copy(p, Towint(41), {kTowamt, 4});
    Copy(p, Towint(42), {kTowtsn, 4});
    Copy(p, Towint(54), {kTowamt, 5});
    Copy(p, Towint(59), {kTowamt, 6});
    // Has to follow the stores into cells 29, 30, 31, 36 and 38, which all enter this sum.
    CopySum(p, Towint(40), kTowint, 29, 39);
    CopySum(p, Towint(44), kTowint, 41, 43);
    Copy(p, Towint(66), {kTowtsn, 66});
    Store(p, Towint(53), in(66) + in(67));
    CopySum(p, Towint(58), kTowint, 54, 57);
    CopySum(p, Towint(61), kTowint, 59, 60);
    Store(p, Towint(46), in(52) + Sum(p, kTowint, 68, 70));
    return 0;
}

long Calc_towrpi(FormPosition& p)
{
    const auto rpi = [&](std::uint16_t n) { return Amt(p, Towrpi(n)); };
    const auto tse = [&](std::uint16_t n) { return CellRef{kTowtse, n}; };
    StoreText(p, Towrpi(12), "");
    // The age moves cell 5 of towtse between lines without changing the total: 1000.00 and 200.00
    // become 1200.00 and 0.00 from 65 on, and stay apart below. The stored 0.00 clears an amount
    // left from a run below that age.
    if (IsAged65(p)) {
        Store(p, Towrpi(1), Amt(p, tse(5)) + Amt(p, tse(4)));
        Store(p, Towrpi(2), 0.0);
    } else {
        Copy(p, Towrpi(1), tse(4));
        Copy(p, Towrpi(2), tse(5));
    }
    Copy(p, Towrpi(3), tse(6));
    Copy(p, Towrpi(5), tse(7));
    Store(p, Towrpi(6), Amt(p, tse(29)) + Amt(p, tse(8)));
    Copy(p, Towrpi(7), tse(9));
    Copy(p, Towrpi(8), tse(10));
    Copy(p, Towrpi(9), tse(11));
    Copy(p, Towrpi(10), tse(14));
    Copy(p, Towrpi(13), {kToabon, 19});
    Copy(p, Towrpi(14), {kToabon, 22});
    CopySum(p, Towrpi(11), kTowrpi, 1, 3);
    Store(p, Towrpi(11), rpi(11) + Sum(p, kTowrpi, 5, 10));
    Store(p, Towrpi(11), rpi(13) + rpi(16) + rpi(14) + rpi(11));
    return 0;
}

// Both amounts are read into doubles before target is written, so target may be the same cell as a
// or b.
long Calc_toatsgPart(FormPosition&, FormCell& target, const FormCell& a, const FormCell& b, std::int32_t n)
{
    const double count = static_cast<double>(n);
    const double x = AmountIn(&a);
    const double y = AmountIn(&b);
    if (x == 0.0 || y == 0.0 || count == 0.0) {
        StoreInto(&target, 0.0);
        return 0;
    }
    // For n = 10000 the factor n / 1,000,000 is 0.01, so 200.00 and 50.00 give 100.00; this path
    // returns before the Cents calls below.
    if (count == 10000.0) {
        StoreInto(&target, 0.01 * y * x);
        return 0;
    }
    const double product = Cents(count * y * x / 1000000.0);
    double q = Cents(x / 100.0);
    q = Cents(q / 100.0 * y);
    q = Cents(q / 1000.0 * count);
    const double chosen = product < 0.0 && q < 0.0 ? (q < product ? q : product) : (q > product ? q : product);
    const FormCell value = AmountCell(chosen);
    CopyInto(&target, &value);
    return 0;
}

}  // namespace quillon
