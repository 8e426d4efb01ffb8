// The other deduction summaries (towrex, towotd) and the grossed-up limit
// and percentage worksheets (towabl, towala). The ratio and the percentage
// and ceiling of towala come from the year-parameter worksheet. Cells
// only through the cell library.
#include "calc/deductions/deduction_summaries.h"

#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

// The double nearest 1.3333333333333333.
constexpr double kFourThirds = 1.3333333333333333;

// The lines of towotd that count as a kind of amount for the box.
constexpr std::uint16_t kCountedKinds[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 20, 21, 23, 24, 26};

}  // namespace

long Calc_towrex(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrex(line)); };
    Copy(p, Towrex(9), {kTowtse, 7});
    Copy(p, Towrex(10), {kTowtse, 9});
    Copy(p, Towrex(11), {kTowtsd, 21});
    Store(p, Towrex(18), R(17) + R(16));
    StoreFloored(p, Towrex(19), R(15) - R(18));
    Store(p, Towrex(6), R(5) + R(4) + R(3));
    StoreFloored(p, Towrex(7), R(2) - R(6));
    Store(p, Towrex(20), R(7) + R(19));
    StoreFloored(p, Towrex(12), R(23) + R(11) + R(10) + R(9));
    Min(p, Towrex(13), Towrex(20), Towrex(12));
    return 0;
}

long Calc_towotd(FormPosition& p)
{
    // The box is only ever set further down, so an earlier mark must be cleared here.
    StoreText(p, Towotd(22), "");
    Copy(p, Towotd(2), {kTowtse, 12});
    Copy(p, Towotd(3), {kTowtsd, 9});
    Copy(p, Towotd(20), {kTowtsd, 23});
    Copy(p, Towotd(8), {kTowtse, 29});
    Copy(p, Towotd(10), {kTowstc, 53});
    Copy(p, Towotd(11), {kTowint, 61});
    Copy(p, Towotd(1), {kTowemp, 15});
    Copy(p, Towotd(21), {kTowrex, 13});
    Copy(p, Towotd(26), {kTowrss, 36});
    Store(p, Towotd(15),
          Amt(p, Towotd(26)) + Sum(p, kTowotd, 23, 24) + Sum(p, kTowotd, 20, 21) + Sum(p, kTowotd, 1, 14));
    int kinds = 0;
    for (std::uint16_t line : kCountedKinds) {
        if (Amt(p, Towotd(line)) != 0.0) ++kinds;
    }
    if (kinds > 1) StoreText(p, Towotd(22), "X");
    if (Amt(p, Towotd(12)) != 0.0 || Amt(p, Towotd(13)) != 0.0 || Amt(p, Towotd(14)) != 0.0)
        StoreText(p, Towotd(22), "X");
    return 0;
}

long Calc_towabl(FormPosition& p)
{
    auto A = [&](std::uint16_t line) { return Amt(p, Towabl(line)); };
    Copy(p, Towabl(13), {kTowtsn, 20});
    Store(p, Towabl(14), A(13) + A(30));
    Store(p, Towabl(17), A(14) - A(16));
    Store(p, Towabl(20), 2.0 * A(18));
    Store(p, Towabl(21), 1.5 * A(19));
    Store(p, Towabl(33), kFourThirds * A(32));
    Store(p, Towabl(31), A(26) * kFourThirds);
    Store(p, Towabl(22), A(31) + A(33) + A(21) + A(20));
    StoreFloored(p, Towabl(24), A(22) - A(23));
    Min(p, Towabl(25), Towabl(17), Towabl(24));
    Store(p, Towabl(27), A(16) + A(25));
    StoreFloored(p, Towabl(28), A(14) - A(27));
    const double denominator = Amt(p, {kTowtab, 519});
    // A zero denominator gives 0.00 instead of a division by zero; a ratio of 1 to 2 turns 300.00
    // into 150.00.
    Store(p, Towabl(29), denominator == 0.0 ? 0.0 : Amt(p, {kTowtab, 518}) * A(28) / denominator);
    return 0;
}

long Calc_towala(FormPosition& p)
{
    Copy(p, Towala(17), {kTowres, 27});
    Copy(p, Towala(18), {kTowtab, 552});
    Min(p, Towala(19), Towala(17), Towala(18));
    Store(p, Towala(19), (0.01 * Amt(p, {kTowtab, 160})) * Amt(p, Towala(19)));
    return 0;
}

}  // namespace quillon
