// The other deduction summaries (towrex, towotd) and the grossed-up limit
// and percentage worksheets (towabl, towala). The ratio and the percentage
// and ceiling of towala come from the year-parameter worksheet. No Qt; cells
// only through the cell library.
#include "calc/series_b/deduction_summaries.h"

#include "calc/series_b/road_rules.h"

namespace quillon {

namespace {

using namespace road;

CellRef Rex(std::uint16_t line)
{
    return {kTowrex, line};
}
CellRef Otd(std::uint16_t line)
{
    return {kTowotd, line};
}
CellRef Abl(std::uint16_t line)
{
    return {kTowabl, line};
}
CellRef Ala(std::uint16_t line)
{
    return {kTowala, line};
}

// The double nearest 1.3333333333333333.
constexpr double kFourThirds = 1.3333333333333333;

// The lines of towotd that count as a kind of amount for the box.
constexpr std::uint16_t kCountedKinds[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 20, 21, 23, 24, 26};

}  // namespace

long Calc_towrex(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rex(line)); };
    Copy(p, Rex(9), {kTowtse, 7});
    Copy(p, Rex(10), {kTowtse, 9});
    Copy(p, Rex(11), {kTowtsd, 21});
    Store(p, Rex(18), R(17) + R(16));
    StoreFloored(p, Rex(19), R(15) - R(18));
    Store(p, Rex(6), R(5) + R(4) + R(3));
    StoreFloored(p, Rex(7), R(2) - R(6));
    Store(p, Rex(20), R(7) + R(19));
    StoreFloored(p, Rex(12), R(23) + R(11) + R(10) + R(9));
    Min(p, Rex(13), Rex(20), Rex(12));
    return 0;
}

long Calc_towotd(FormPosition& p)
{
    StoreText(p, Otd(22), "");
    Copy(p, Otd(2), {kTowtse, 12});
    Copy(p, Otd(3), {kTowtsd, 9});
    Copy(p, Otd(20), {kTowtsd, 23});
    Copy(p, Otd(8), {kTowtse, 29});
    Copy(p, Otd(10), {kTowstc, 53});
    Copy(p, Otd(11), {kTowint, 61});
    Copy(p, Otd(1), {kTowemp, 15});
    Copy(p, Otd(21), {kTowrex, 13});
    Copy(p, Otd(26), {kTowrss, 36});
    Store(p, Otd(15), Amt(p, Otd(26)) + Sum(p, kTowotd, 23, 24) + Sum(p, kTowotd, 20, 21) + Sum(p, kTowotd, 1, 14));
    int kinds = 0;
    for (std::uint16_t line : kCountedKinds) {
        if (Amt(p, Otd(line)) != 0.0) ++kinds;
    }
    if (kinds > 1) StoreText(p, Otd(22), "X");
    if (Amt(p, Otd(12)) != 0.0 || Amt(p, Otd(13)) != 0.0 || Amt(p, Otd(14)) != 0.0) StoreText(p, Otd(22), "X");
    return 0;
}

long Calc_towabl(FormPosition& p)
{
    auto A = [&](std::uint16_t line) { return Amt(p, Abl(line)); };
    Copy(p, Abl(13), {kTowtsn, 20});
    Store(p, Abl(14), A(13) + A(30));
    Store(p, Abl(17), A(14) - A(16));
    Store(p, Abl(20), 2.0 * A(18));
    Store(p, Abl(21), 1.5 * A(19));
    // Grossing up by four thirds is the same as dividing by three quarters: 3,000 becomes 4,000.
    // The factors 2 and 1.5 likewise undo a half and two thirds.
    Store(p, Abl(33), kFourThirds * A(32));
    Store(p, Abl(31), A(26) * kFourThirds);
    Store(p, Abl(22), A(31) + A(33) + A(21) + A(20));
    StoreFloored(p, Abl(24), A(22) - A(23));
    Min(p, Abl(25), Abl(17), Abl(24));
    Store(p, Abl(27), A(16) + A(25));
    StoreFloored(p, Abl(28), A(14) - A(27));
    const double denominator = Amt(p, {kTowtab, 519});
    // An empty ratio denominator gives 0 instead of a division by zero.
    Store(p, Abl(29), denominator == 0.0 ? 0.0 : Amt(p, {kTowtab, 518}) * A(28) / denominator);
    return 0;
}

long Calc_towala(FormPosition& p)
{
    Copy(p, Ala(17), {kTowres, 27});
    Copy(p, Ala(18), {kTowtab, 552});
    Min(p, Ala(19), Ala(17), Ala(18));
    Store(p, Ala(19), (0.01 * Amt(p, {kTowtab, 160})) * Amt(p, Ala(19)));
    return 0;
}

}  // namespace quillon
