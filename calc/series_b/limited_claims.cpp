// The limited claims worksheets (towrpt, towrpp). Temporaries are rounded to
// cents like the lines; over(a, b) is a - b, at least 0. No Qt; cells only
// through the cell library.
#include "calc/series_b/limited_claims.h"

#include "calc/series_b/road_rules.h"

namespace quillon {

namespace {

using namespace road;

CellRef Rpt(std::uint16_t line)
{
    return {kTowrpt, line};
}
CellRef Rpp(std::uint16_t line)
{
    return {kTowrpp, line};
}

double Over(double a, double b)
{
    // Both sides are rounded before the subtraction, so a stray binary fraction does not pass for
    // an excess.
    return AtLeastZero(Cents(a) - Cents(b));
}

double Least(double a, double b)
{
    return b < a ? b : a;
}

// Fills the source lines that StoreClaims draws on, so it has to run first. Differences are held
// at 0 to keep a deduction larger than its source from becoming a negative claim.
void StoreSources(FormPosition& p)
{
    const auto amount = [&](std::uint16_t form, std::uint16_t line) { return Amt(p, {form, line}); };
    StoreFloored(p, Rpt(16), amount(kTowtsf, 65) - amount(kTowotd, 6) + amount(kTowrpi, 3));
    StoreFloored(p, Rpt(17), amount(kTowtsf, 66) - amount(kTowtsb, 14) + amount(kTowtsb, 13));
    Copy(p, Rpt(18), {kTowtsf, 46});
    Floor(p, Rpt(18));
    StoreFloored(p, Rpt(19), amount(kTowotp, 11) - amount(kTowadd, 4));
    Copy(p, Rpt(20), {kTowoti, 31});
    Copy(p, Rpt(22), {kTowotp, 4});
    StoreFloored(p, Rpt(23), amount(kTowrpi, 6) - amount(kTowtse, 29));
    Copy(p, Rpt(24), {kTowtsd, 10});
    Floor(p, Rpt(24));
}

// The claim of a source that first takes what is left of line 25 (`left25`)
// and then at most `left27` more.
void ClaimInTwoParts(FormPosition& p, std::uint16_t line, double source, double left25, double left27)
{
    const double first = Least(source, left25);
    const double rest = Cents(source - first);
    Smaller(p, Rpt(line), rest, left27);
    Store(p, Rpt(line), first + Amt(p, Rpt(line)));
    Floor(p, Rpt(line));
}

// The claims compete for the same two limits, so their order is their priority: 8, 9 and 1, then
// 2, 3, 4 and 7. Each step reads the lines stored before it, and moving one changes how much room
// the others get.
void StoreClaims(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rpt(line)); };
    const double limit = R(27);
    const double entered = R(25);
    // 4-6: lines 8, 9 and 1 within line 27.
    Smaller(p, Rpt(8), R(23), Cents(limit - Over(R(5), entered)));
    Floor(p, Rpt(8));
    Smaller(p, Rpt(9), R(24), Cents(limit - Over(Cents(R(8) + R(5)), entered)));
    Floor(p, Rpt(9));
    Smaller(p, Rpt(1), R(16), Cents(limit - Over(Cents(R(9) + R(8) + R(5)), entered)));
    Floor(p, Rpt(1));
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
    Store(p, Rpt(11), t3 - t4);
    t2 = Cents(limit + t2);
    t3 = Cents(t4 + R(1) + R(8) + R(9));
    t4 = t3 > t2 ? Cents(t3 - t2) : 0.0;
    Store(p, Rpt(12), t3 - t4);
    Min(p, Rpt(12), Rpt(12), Rpt(27));
    Floor(p, Rpt(12));
    // 12.
    Store(p, Rpt(10), Sum(p, kTowrpt, 1, 5));
    Store(p, Rpt(10), R(10) + Sum(p, kTowrpt, 7, 9));
}

}  // namespace

long Calc_towrpt(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rpt(line)); };
    StoreSources(p);
    StoreFloored(p, Rpt(27),
                 Amt(p, {kTowrip, 38}) - Amt(p, {kToabon, 33}) - Amt(p, {kToabon, 31}) - Amt(p, {kTowrip, 1}) +
                     Amt(p, {kTowrip, 35}) + Amt(p, {kTowrip, 4}));
    if (Age(p) < 72) {
        StoreClaims(p);
    } else {
        for (std::uint16_t line : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12}) Store(p, Rpt(line), 0.0);
    }
    Store(p, Rpt(29), Sum(p, kTowrpt, 16, 20) + R(26));
    Store(p, Rpt(29), Sum(p, kTowrpt, 22, 24) + R(29));
    Copy(p, Rpt(14), Rpt(10));
    return 0;
}

long Calc_towrpp(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rpp(line)); };
    const bool noEndDate = Lng(p, {kTowidt, 36}) == 0;
    StoreFloored(p, Rpp(1), Amt(p, {kTowtsc, 7}) - Amt(p, {kTowtsc, 35}) - Amt(p, {kTowtsc, 8}));
    Store(p, Rpp(2), Amt(p, {kTowtsb, 27}) + Amt(p, {kTowtsc, 8}));
    Store(p, Rpp(9), Amt(p, {kTowtsb, 63}) + Amt(p, {kTowtsc, 35}));
    StoreFloored(p, Rpp(12), R(11) - R(28) + R(9) + R(8));
    Store(p, Rpp(13), Lng(p, Rpp(20)) * 3500.00);
    StoreFloored(p, Rpp(15), R(13) - R(14));
    StoreFloored(p, Rpp(30), R(28) + R(29));
    Store(p, Rpp(16), R(3) + R(2) + R(1));
    Min(p, Rpp(17), Rpp(12), Rpp(15));
    if (noEndDate) Smaller(p, Rpp(17), R(17), 3500.00);
    StoreFloored(p, Rpp(18), 3500.00 - R(17) - R(16));
    Copy(p, Rpp(31), Rpp(17));
    if (noEndDate)
        Min(p, Rpp(32), Rpp(18), Rpp(30));
    else
        Copy(p, Rpp(32), Rpp(30));
    StoreFloored(p, Rpp(19), R(32) + R(31));
    Copy(p, Rpp(4), Rpp(19));
    Copy(p, Rpp(5), {kTowrpt, 11});
    Store(p, Rpp(7), Sum(p, kTowrpp, 1, 6));
    Min(p, Rpp(25), Rpp(12), Rpp(15));
    StoreFloored(p, Rpp(25), R(25) - R(31));
    StoreFloored(p, Rpp(26), R(30) - R(32));
    StoreFloored(p, Rpp(27), R(26) + R(25));
    StoreText(p, Rpp(21), "N");
    const int kinds = ((R(1) != 0.0 || R(2) != 0.0) ? 1 : 0) + (R(5) != 0.0 ? 1 : 0) + (R(6) != 0.0 ? 1 : 0);
    if (R(3) != 0.0 || R(4) != 0.0 || kinds >= 2) StoreText(p, Rpp(21), "Y");
    return 0;
}

}  // namespace quillon
