// Three small worksheets of one side: towsev (the contribution room
// available, used and left), towpen (pension income less the amounts that do
// not qualify, and what is left of the 1000.00 limit) and towoex (the
// expense lines of toaexp and the total that the central worksheet takes).
// Cells only through the cell library.
#include "calc/deductions/remaining_amounts.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using namespace road;

// The most pension income that the credit counts.
constexpr double kPensionLimit = 1000.0;

double A(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    return Amt(p, {form, line});
}

}  // namespace

long Calc_towsev(FormPosition& p)
{
    const auto S = [](std::uint16_t line) { return CellRef{kTowsev, line}; };
    const auto rip = [&](std::uint16_t line) { return A(p, kTowrip, line); };
    if (Overridden(p, {kTowrip, 5}))
        Copy(p, S(1), {kTowrip, 5});
    else
        Copy(p, S(1), {kTowrpt, 12});
    Copy(p, S(2), {kTowrip, 15});
    StoreFloored(p, S(3), rip(44) - rip(39) - rip(38) - Sum(p, kToabon, 29, 32) + rip(43) + rip(11) + rip(1));
    StoreFloored(p, S(6), rip(15) - rip(6) - A(p, kTowsev, 3) + rip(14) + rip(4));
    Store(p, S(5), A(p, kTowsev, 6) + A(p, kTowsev, 3));
    StoreFloored(p, S(7), A(p, kTowsev, 5) - A(p, kTowsev, 2));
    if (Overridden(p, {kTowjac, 275}))
        StoreFloored(p, S(8), A(p, kTowjac, 275) - A(p, kTowsev, 1));
    else
        Store(p, S(8), rip(17) + rip(8));
    Store(p, S(10), A(p, kTowsev, 8) + A(p, kTowsev, 1));
    StoreFloored(p, S(9), A(p, kTowsev, 7) - A(p, kTowsev, 10));
    return 0;
}

long Calc_towpen(FormPosition& p)
{
    const auto P = [](std::uint16_t line) { return CellRef{kTowpen, line}; };
    const auto pen = [&](std::uint16_t line) { return A(p, kTowpen, line); };
    Copy(p, P(3), {kTowjac, 6});
    Copy(p, P(13), {kTowrpi, 1});
    Store(p, P(11), pen(13) + pen(3));
    Store(p, P(12), A(p, kTowotp, 11) + A(p, kTowotp, 1));
    if (A(p, kTowrpt, 9) > 0.0)
        Copy(p, P(10), {kTowtsd, 10});
    else
        Store(p, P(10), 0.0);
    if (A(p, kTowtsd, 23) > 0.0) Store(p, P(10), A(p, kTowtsd, 23) + pen(10));
    Store(p, P(14), Sum(p, kTowadd, 1, 2));
    Store(p, P(15), A(p, kTowotp, 26) + A(p, kTowotp, 4));
    Store(p, P(18), pen(10) + pen(15) + pen(14) + pen(12));
    StoreFloored(p, P(19), pen(11) - pen(18));
    StoreFloored(p, P(20), kPensionLimit - pen(18));
    return 0;
}

long Calc_towoex(FormPosition& p)
{
    const auto X = [](std::uint16_t line) { return CellRef{kToaexp, line}; };
    const auto O = [](std::uint16_t line) { return CellRef{kTowoex, line}; };
    const auto exp = [&](std::uint16_t line) { return A(p, kToaexp, line); };
    const auto jac = [&](std::uint16_t line) { return A(p, kTowjac, line); };
    // An amount on towjac 137 replaces the employment figures as the base of toaexp 277 and also
    // puts a ceiling on toaexp 276.
    const bool statementIncome = jac(137) > 0.0;
    if (statementIncome)
        Store(p, X(277), jac(137) - exp(91));
    else
        Store(p, X(277), jac(2) - exp(91) - A(p, kTowoex, 2) - jac(30) - jac(29) - jac(274) + jac(1));
    Floor(p, X(277));
    StoreFloored(p, X(278), exp(87) - exp(277));
    Smaller(p, X(279), exp(87), exp(277));
    const double limit = Cents(exp(275) + jac(137));
    if (statementIncome)
        Smaller(p, X(276), Cents(exp(279) + exp(91)), limit);
    else
        Store(p, X(276), exp(279) + exp(91));
    StoreText(p, O(13), "");
    Copy(p, O(1), X(276));
    Copy(p, O(2), {kToatlt, 102});
    Copy(p, O(3), {kTowtsh, 11});
    Store(p, O(9), Sum(p, kTowoex, 1, 4));
    Store(p, O(9), A(p, kTowoex, 8) + A(p, kTowoex, 6) + A(p, kTowoex, 9));
    const double listed = Cents(A(p, kTowoex, 3) + A(p, kTowoex, 2) + A(p, kTowoex, 1));
    if (listed < A(p, kTowoex, 9)) StoreText(p, O(13), "X");
    return 0;
}

}  // namespace quillon
