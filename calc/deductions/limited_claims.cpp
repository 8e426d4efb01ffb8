// The limited claims worksheets (towrpt, towrpp). Temporaries are rounded to
// cents like the lines; over(a, b) is a - b, at least 0. Cells only
// through the cell library.
#include "calc/deductions/limited_claims.h"

#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

// Both operands are rounded before the subtraction, so a caller may pass a raw sum without a stray
// fraction of a cent showing up as room. Over(1200.00, 1000.00) is 200.00 and Over(400.00,
// 1000.00) is 0.
double Over(double a, double b)
{
    return AtLeastZero(Cents(a) - Cents(b));
}

double Least(double a, double b)
{
    return b < a ? b : a;
}

void StoreSources(FormPosition& p)
{
    const auto amount = [&](std::uint16_t form, std::uint16_t line) { return Amt(p, {form, line}); };
    StoreFloored(p, Towrpt(16), amount(kTowtsf, 65) - amount(kTowotd, 6) + amount(kTowrpi, 3));
    StoreFloored(p, Towrpt(17), amount(kTowtsf, 66) - amount(kTowtsb, 14) + amount(kTowtsb, 13));
    Copy(p, Towrpt(18), {kTowtsf, 46});
    Floor(p, Towrpt(18));
    StoreFloored(p, Towrpt(19), amount(kTowotp, 11) - amount(kTowadd, 4));
    Copy(p, Towrpt(20), {kTowoti, 31});
    Copy(p, Towrpt(22), {kTowotp, 4});
    StoreFloored(p, Towrpt(23), amount(kTowrpi, 6) - amount(kTowtse, 29));
    Copy(p, Towrpt(24), {kTowtsd, 10});
    Floor(p, Towrpt(24));
}

// The claim of a source that first takes what is left of line 25 (`left25`)
// and then at most `left27` more.
void ClaimInTwoParts(FormPosition& p, std::uint16_t line, double source, double left25, double left27)
{
    // With source 500, left25 200 and left27 100, `first` is 200 and the rest 300; the rest is cut
    // to 100 and the line ends at 300.
    const double first = Least(source, left25);
    const double rest = Cents(source - first);
    // The target line itself holds the second part until the next store adds `first` to it. A
    // negative left27 therefore eats into `first`, and the floor at the end stops the claim at 0.
    Smaller(p, Towrpt(line), rest, left27);
    Store(p, Towrpt(line), first + Amt(p, Towrpt(line)));
    Floor(p, Towrpt(line));
}

void StoreClaims(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrpt(line)); };
    const double limit = R(27);
    const double entered = R(25);
    // 4-6: lines 8, 9 and 1 within line 27.
    Smaller(p, Towrpt(8), R(23), Cents(limit - Over(R(5), entered)));
    Floor(p, Towrpt(8));
    Smaller(p, Towrpt(9), R(24), Cents(limit - Over(Cents(R(8) + R(5)), entered)));
    Floor(p, Towrpt(9));
    Smaller(p, Towrpt(1), R(16), Cents(limit - Over(Cents(R(9) + R(8) + R(5)), entered)));
    Floor(p, Towrpt(1));
    const double taken = Cents(limit - R(8) - R(9) - R(1));
    // 7-10: lines 2, 3, 4 and 7 within line 25 first.
    ClaimInTwoParts(p, 2, R(17), Over(entered, R(5)), Cents(taken - Over(R(5), entered)));
    ClaimInTwoParts(p, 3, R(18), Over(Over(entered, R(5)), R(2)), Cents(taken - Over(Cents(R(2) + R(5)), entered)));
    ClaimInTwoParts(p, 4, R(19), Over(Cents(Over(entered, R(5)) - R(3)), R(2)),
                    Cents(limit - R(1) - R(9) - R(8) - Over(Cents(R(3) + R(2) + R(5)), entered)));
    ClaimInTwoParts(p, 7, R(22), AtLeastZero(Over(entered, R(5)) - R(2) - R(3) - R(4)),
                    Cents(limit - Over(Cents(R(5) + R(2) + R(3) + R(4)), entered) - R(1) - R(9) - R(8)));
    // 11: the split of the total between the two limits.
    double t3 = Cents(Sum(p, kTowrpt, 2, 5) + R(7));
    double t2 = 0.0;
    double t4 = 0.0;
    if (entered < t3)
        t4 = Cents(t3 - entered);
    else
        t2 = Cents(entered - t3);
    Store(p, Towrpt(11), t3 - t4);
    t2 = Cents(limit + t2);
    t3 = Cents(t4 + R(1) + R(8) + R(9));
    t4 = t3 > t2 ? Cents(t3 - t2) : 0.0;
    Store(p, Towrpt(12), t3 - t4);
    Min(p, Towrpt(12), Towrpt(12), Towrpt(27));
    Floor(p, Towrpt(12));
    // 12. The total.
    Store(p, Towrpt(10), Sum(p, kTowrpt, 1, 5));
    Store(p, Towrpt(10), R(10) + Sum(p, kTowrpt, 7, 9));
}

}  // namespace

long Calc_towrpt(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrpt(line)); };
    StoreSources(p);
    StoreFloored(p, Towrpt(27),
                 Amt(p, {kTowrip, 38}) - Amt(p, {kToabon, 33}) - Amt(p, {kToabon, 31}) - Amt(p, {kTowrip, 1}) +
                     Amt(p, {kTowrip, 35}) + Amt(p, {kTowrip, 4}));
    if (Age(p) < 72) {
        StoreClaims(p);
    } else {
        for (std::uint16_t line : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12}) Store(p, Towrpt(line), 0.0);
    }
    Store(p, Towrpt(29), Sum(p, kTowrpt, 16, 20) + R(26));
    Store(p, Towrpt(29), Sum(p, kTowrpt, 22, 24) + R(29));
    Copy(p, Towrpt(14), Towrpt(10));
    return 0;
}

long Calc_towrpp(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrpp(line)); };
    const bool noEndDate = Lng(p, {kTowidt, 36}) == 0;
    StoreFloored(p, Towrpp(1), Amt(p, {kTowtsc, 7}) - Amt(p, {kTowtsc, 35}) - Amt(p, {kTowtsc, 8}));
    Store(p, Towrpp(2), Amt(p, {kTowtsb, 27}) + Amt(p, {kTowtsc, 8}));
    Store(p, Towrpp(9), Amt(p, {kTowtsb, 63}) + Amt(p, {kTowtsc, 35}));
    StoreFloored(p, Towrpp(12), R(11) - R(28) + R(9) + R(8));
    Store(p, Towrpp(13), Lng(p, Towrpp(20)) * 3500.00);
    StoreFloored(p, Towrpp(15), R(13) - R(14));
    StoreFloored(p, Towrpp(30), R(28) + R(29));
    Store(p, Towrpp(16), R(3) + R(2) + R(1));
    Min(p, Towrpp(17), Towrpp(12), Towrpp(15));
    if (noEndDate) Smaller(p, Towrpp(17), R(17), 3500.00);
    StoreFloored(p, Towrpp(18), 3500.00 - R(17) - R(16));
    Copy(p, Towrpp(31), Towrpp(17));
    if (noEndDate)
        Min(p, Towrpp(32), Towrpp(18), Towrpp(30));
    else
        Copy(p, Towrpp(32), Towrpp(30));
    StoreFloored(p, Towrpp(19), R(32) + R(31));
    Copy(p, Towrpp(4), Towrpp(19));
    Copy(p, Towrpp(5), {kTowrpt, 11});
    Store(p, Towrpp(7), Sum(p, kTowrpp, 1, 6));
    Min(p, Towrpp(25), Towrpp(12), Towrpp(15));
    StoreFloored(p, Towrpp(25), R(25) - R(31));
    StoreFloored(p, Towrpp(26), R(30) - R(32));
    StoreFloored(p, Towrpp(27), R(26) + R(25));
    StoreText(p, Towrpp(21), "N");
    const int kinds = ((R(1) != 0.0 || R(2) != 0.0) ? 1 : 0) + (R(5) != 0.0 ? 1 : 0) + (R(6) != 0.0 ? 1 : 0);
    if (R(3) != 0.0 || R(4) != 0.0 || kinds >= 2) StoreText(p, Towrpp(21), "Y");
    return 0;
}

}  // namespace quillon
