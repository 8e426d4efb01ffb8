// The instalment worksheet (towins). Every temporary (the threshold, the
// quarters, the four working instalments) is rounded to cents like a line.
// Cells only through the cell library.
#include "calc/tax/instalments.h"

#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double I(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towins(line));
}

// Line 20 is read as a number whichever kind of cell holds it.
double NumberIn(FormPosition& p, CellRef ref)
{
    const FormCell* cell = CellOn(p, ref);
    if (cell != nullptr && cell->type == CellType::kLong) return LongIn(cell);
    return AmountIn(cell);
}

struct Instalments {
    double first = 0.0;
    double second = 0.0;
    double third = 0.0;
    double fourth = 0.0;
};

// The credit taken from the earliest instalments first.
Instalments ApplyCredit(double d, double e, double base, double credit)
{
    // The first two instalments are d each and the last two e each, so g and h are the running
    // totals after two and three. With d and e at 500.00, a base of 2,000.00 and a credit of
    // 700.00, the result is 0, 300.00, 500.00 and 500.00.
    const double g = Cents(d * 2.0);
    const double h = Cents(e + g);
    if (d >= credit) return {Cents(d - credit), d, e, e};
    if (g >= credit) return {0.0, Cents(g - credit), e, e};
    if (h >= credit) return {0.0, 0.0, Cents(h - credit), e};
    if (base >= credit) return {0.0, 0.0, 0.0, Cents(base - credit)};
    // The credit exceeds the whole base, so nothing is left to pay and the surplus is not carried
    // anywhere.
    return {};
}

// The user's first instalment: a shortfall shows in line 5, an excess comes
// off the later instalments in order.
void TakeUpFirst(FormPosition& p, Instalments& w)
{
    const double entered = I(p, 4);
    if (w.first >= entered) {
        Store(p, Towins(5), w.first - entered);
        return;
    }
    // With 500.00 in each instalment and 1,200.00 entered, the excess of 700.00 uses up the second
    // and leaves 300.00 in the third; the fourth keeps its 500.00.
    const double excess = Cents(entered - w.first);
    const double s2 = Cents(w.second + w.third);
    const double s3 = Cents(w.second + w.third + w.fourth);
    if (excess <= w.second) {
        w.second = Cents(w.second - excess);
    } else if (excess <= s2) {
        w.second = 0.0;
        w.third = Cents(s2 - excess);
    } else if (excess <= s3) {
        w.second = 0.0;
        w.third = 0.0;
        w.fourth = Cents(s3 - excess);
    } else {
        w.second = w.third = w.fourth = 0.0;
    }
}

void TakeUpSecond(FormPosition& p, Instalments& w)
{
    const double entered = I(p, 6);
    if (w.second >= entered) {
        // Unlike the first instalment, a shortfall here moves into the third: 500.00 calculated
        // and 300.00 entered raise the third by 200.00.
        w.third = Cents(w.third - entered + w.second);
        return;
    }
    const double excess = Cents(entered - w.second);
    const double s = Cents(w.third + w.fourth);
    if (excess <= w.third) {
        w.third = Cents(w.third - excess);
    } else if (excess <= s) {
        w.third = 0.0;
        w.fourth = Cents(s - excess);
    } else {
        w.third = 0.0;
        w.fourth = 0.0;
    }
}

void SplitBase(FormPosition& p, double threshold)
{
    const double base = I(p, 1);
    if (Yes(p, {kTowefl, 66}) && Amt(p, Towjac(134)) < 0.0) Store(p, Towins(39), 0.0 - Amt(p, Towjac(134)));
    double d = 0.0;
    double e = 0.0;
    const bool special = NumberIn(p, Towins(20)) == 1.0;
    if (Yes(p, Towins(42))) {
        if ((I(p, 19) == 0.0 || threshold < I(p, 19)) && threshold < I(p, 14)) {
            Store(p, Towins(11), 2.0 * base * 0.3333333333333333);
            StoreFloored(p, Towins(11), I(p, 11) - I(p, 39));
            Store(p, Towins(10), 0.0);
        } else {
            Store(p, Towins(11), 0.0);
        }
    } else if (IsExactly(p, Towins(3), "X") && !IsExactly(p, Towins(37), "X")) {
        if (special) {
            e = Cents(0.5 * I(p, 34));
        } else {
            d = Cents(I(p, 41) * 0.25);
            e = AtLeastZero(Cents(base - d * 2.0) * 0.5);
        }
    } else {
        d = Cents(base * 0.25);
        e = d;
    }
    if (special) {
        d = 0.0;
        StoreLong(p, {kTowpip, 87}, 1);
    } else {
        StoreLong(p, {kTowpip, 87}, 0);
    }
    Instalments w = ApplyCredit(d, e, base, I(p, 39));
    Store(p, Towins(5), 0.0);
    if (Overridden(p, Towins(4))) TakeUpFirst(p, w);
    if (Overridden(p, Towins(6))) TakeUpSecond(p, w);
    Store(p, Towins(4), w.first);
    Store(p, Towins(6), w.second);
    Store(p, Towins(7), w.third);
    Store(p, Towins(8), w.fourth);
}

}  // namespace

long Calc_towins(FormPosition& p)
{
    // 1-3: the base's sources.
    StoreFloored(p, Towins(28), Amt(p, Towjac(126)) - Amt(p, Towjac(95)) - Amt(p, Towjac(231)) - Amt(p, Towjac(100)));
    StoreFloored(p, Towins(29), Amt(p, Towjac(88)) - Amt(p, Towjac(98)) - Amt(p, Towjac(97)) - Amt(p, Towjac(232)));
    Copy(p, Towins(30), Towjac(99));
    Copy(p, Towins(31), Towjac(128));
    Store(p, Towins(12), I(p, 29) + I(p, 28));
    Copy(p, Towins(13), Towjac(229));
    Store(p, Towins(14), I(p, 12) - I(p, 13));
    Store(p, Towins(17), I(p, 16) + I(p, 15));
    Store(p, Towins(19), I(p, 17) - I(p, 18));
    StoreFloored(p, Towins(34), I(p, 31) - I(p, 30) + I(p, 29) + I(p, 28));
    Copy(p, Towins(40), Towins(34));
    Floor(p, Towins(41));

    // 4-7: the threshold and the base.
    const double threshold = ProvinceCode(p) == 6 ? 1200.0 : 2000.0;
    // All three boxes are blanked before the choice, so a tick from an earlier calculation does
    // not stand beside the new one.
    for (std::uint16_t box : {37, 2, 3}) StoreText(p, Towins(box), "");
    Store(p, Towins(11), 0.0);
    Store(p, Towins(1), 0.0);
    if (I(p, 35) > 0.0 || threshold < I(p, 14)) {
        if (I(p, 35) != 0.0) {
            StoreText(p, Towins(37), "X");
            Copy(p, Towins(1), Towins(35));
        } else if (I(p, 41) == 0.0 || I(p, 40) > I(p, 41)) {
            StoreText(p, Towins(3), "X");
            Copy(p, Towins(1), Towins(40));
        } else {
            StoreText(p, Towins(2), "X");
            Copy(p, Towins(1), Towins(34));
        }
        Floor(p, Towins(1));
    }
    // A date in towidt 36 removes the base, so SplitBase is not run and the instalments stay at
    // the zeros stored next.
    if (Lng(p, {kTowidt, 36}) != 0) Store(p, Towins(1), 0.0);

    // 8-9: the instalments.
    for (std::uint16_t line : {39, 4, 6, 7, 8}) Store(p, Towins(line), 0.0);
    if (I(p, 1) > 0.0) SplitBase(p, threshold);

    // 10-11: the totals.
    Store(p, Towins(9), I(p, 39) + Sum(p, kTowins, 4, 8));
    if (I(p, 11) == 0.0)
        Store(p, Towins(10), I(p, 1) * 0.25);
    else
        Store(p, Towins(10), 0.0);
    return 0;
}

}  // namespace quillon
