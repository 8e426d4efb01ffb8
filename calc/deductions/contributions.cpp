// The earnings and contribution worksheets: the pension and insurance
// contributions due against those deducted (towovr), the contribution on
// self-employed earnings outside and inside Quebec (towegt, towegq) and the
// two benefit repayments above their income thresholds (towcla). Products are
// formed in the order the rules write them and rounded to cents at each
// store. Cells only through the cell library and the engine's table.
#include "calc/deductions/contributions.h"

#include "calc/road_rules.h"
#include "engine/calc_table.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

// Calculates contributions due, overpaid or owed on self-employed earnings, and two income-tested
// repayments. Calc_towovr comes first: it leaves earnings, exemption and deducted amounts on
// towovr, which Calc_towegt reads, while Calc_towegq takes its earnings from there. Calc_towcla
// stands apart and works from towjac, towotd and towtre. Rates and limits are read from towtab
// through T and TL. Most steps store a line and read it back, so later steps see the stored value
// and the order of the stores matters.
double T(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towtab(line));
}
std::int32_t TL(FormPosition& p, std::uint16_t line)
{
    return Lng(p, Towtab(line));
}

bool PartYearExactly(FormPosition& p)
{
    return IsExactly(p, Towidt(79), "X") || IsExactly(p, Towidt(80), "X");
}

bool PartYearTicked(FormPosition& p)
{
    return Ticked(p, Towidt(79)) || Ticked(p, Towidt(80));
}

// The smaller of x and the cap, both rounded temporaries.
double Capped(double x, double cap)
{
    return cap < x ? cap : x;
}

}  // namespace

long CopyOverrideOrDefault(FormPosition&, FormCell* a, const FormCell* b, const FormCell* c)
{
    // Only the override mark on c decides, so an overridden zero in c still wins over b.
    CopyInto(a, IsOverriddenCell(c) ? c : b);
    return 0;
}

long Calc_towovr(FormPosition& p)
{
    // 1: the month count of the slips; the prorated limits follow a change.
    const std::int32_t before = Lng(p, Towovr(1));
    CopyLongInto(CellOn(p, Towovr(1)), CellOn(p, {kTowtsa, 18}));
    // The old count has to be read before the copy replaces it. The towtab body runs here, ahead
    // of the T and TL reads below, so that they see limits matching the new count.
    if (Lng(p, Towovr(1)) != before) {
        FormCell step = LongCell(2);
        FormCell* const operands[] = {&step};
        RunCalcBody(p, CalcEntry::Calc_towtab, CalcArgs{.cells = operands});
    }

    // 2-7: earnings, exemption and pensionable earnings.
    Copy(p, Towovr(6), {kTowtsc, Lng(p, Towidt(31)) == 6 ? std::uint16_t{18} : std::uint16_t{11}});
    double income = 0.0;
    for (std::uint16_t line : {23, 22, 21, 20, 17, 11}) income = Cents(income + Amt(p, {kTowjac, line}));
    Store(p, Towovr(22), income);
    Floor(p, Towovr(22));
    Store(p, Towovr(7), Amt(p, Towidt(48)) + Amt(p, Towovr(22)));
    // With 6 months, 24,000.00 becomes 12,000.00. Twelve months leave the amount whole, and zero
    // months clear it.
    const std::int32_t months = TL(p, 206);
    if (months >= 1 && months <= 11)
        Store(p, Towovr(7), static_cast<double>(months) * Amt(p, Towovr(7)) * 0.08333333333333333);
    if (months == 0 || Ticked(p, Towidt(78))) Store(p, Towovr(7), 0.0);
    Store(p, Towovr(21), Amt(p, Towovr(17)) + Amt(p, Towovr(7)) + Amt(p, Towovr(6)));
    const std::int32_t periodMonths = TL(p, 137);
    Smaller(p, Towovr(21), Amt(p, Towovr(21)),
            Cents(static_cast<double>(periodMonths) * T(p, 23) * 0.08333333333333333));
    Store(p, Towovr(8), 0.0);
    Store(p, Towovr(2), 0.0);
    Store(p, Towovr(8), T(p, 21) - Amt(p, Towidt(30)));
    Floor(p, Towovr(8));
    // For 1 to 11 months the prorated exemption replaces the difference stored just above;
    // otherwise that difference stands.
    if (periodMonths >= 1 && periodMonths <= 11) Copy(p, Towovr(8), Towtab(173));
    Store(p, Towovr(2), Amt(p, Towovr(21)) - Amt(p, Towovr(8)));
    Floor(p, Towovr(2));
    // Ages 18 and 70 still contribute. A period under 12 months takes the limit from towtab 174
    // instead of 22.
    if (Age(p) < 18 || Age(p) > 70)
        Store(p, Towovr(2), 0.0);
    else
        Smaller(p, Towovr(2), Amt(p, Towovr(2)), periodMonths >= 12 ? T(p, 22) : T(p, 174));

    // 8-11: the first contribution deducted, due and overpaid.
    Copy(p, Towovr(9), {kTowtsc, 5});
    if (PartYearExactly(p)) {
        Store(p, Towovr(9), Amt(p, Towidt(29)) + Amt(p, Towovr(9)));
        const double most = AtLeastZero(T(p, 17) * T(p, 22) * 0.01);
        const double due = AtLeastZero(T(p, 17) * Cents(Amt(p, Towidt(30)) - T(p, 21)) * 0.01);
        const double r = Capped(Capped(most, due), Amt(p, Towidt(29)));
        const FormCell value = AmountCell(r);
        CopyInto(CellOn(p, Towovr(18)), &value);
    } else {
        Store(p, Towovr(18), 0.0);
    }
    // The factors 10.0 and 0.001 together turn a percentage into a fraction. Regrouping them can
    // change the last binary digit and so a rounded cent.
    Store(p, Towovr(10), 10.0 * T(p, 17) * Amt(p, Towovr(2)) * 0.001);
    Store(p, Towovr(3), Amt(p, Towovr(9)) - Amt(p, Towovr(18)) - Amt(p, Towovr(10)));
    Floor(p, Towovr(3));

    // 12-17: the second contribution.
    Copy(p, Towovr(11), {kTowtsc, 10});
    Copy(p, Towovr(12), {kTowtsi, 4});
    Copy(p, Towovr(19), Towidt(52));
    const double insurable = Cents(Amt(p, Towovr(19)) + Amt(p, Towovr(12)) + Amt(p, Towovr(11)));
    Smaller(p, Towovr(4), T(p, 178), insurable);
    const double entered = Capped(Amt(p, Towidt(52)), T(p, 30));
    Store(p, Towovr(13), entered * T(p, 26) * 0.01 + Amt(p, {kTowtsc, 6}) + Amt(p, {kTowtsi, 5}));
    Store(p, Towovr(20), T(p, 26) * Amt(p, Towovr(4)) * 0.01);
    const double g = Capped(T(p, 178), Amt(p, Towovr(19)));
    Store(p, Towovr(23), T(p, 26) * g * 0.01);
    Store(p, Towovr(24), Amt(p, Towovr(20)) - Amt(p, Towovr(23)));
    Floor(p, Towovr(24));
    Store(p, Towovr(5), Amt(p, Towovr(13)) - Amt(p, Towovr(20)));
    Floor(p, Towovr(5));
    return 0;
}

long Calc_towegt(FormPosition& p)
{
    Store(p, Towegt(31), 0.0);
    Copy(p, Towegt(20), Towovr(7));
    Copy(p, Towegt(21), Towovr(6));
    Copy(p, Towegt(33), Towovr(17));
    auto E = [&](std::uint16_t line) { return Amt(p, Towegt(line)); };
    if (E(20) > 0.0 || E(33) > 0.0 || Yes(p, Towegt(44))) {
        Store(p, Towegt(52), E(33) + E(20));
        Store(p, Towegt(22), E(21) + E(52));
        Copy(p, Towegt(23), Towovr(8));
        Store(p, Towegt(24), E(22) - E(23));
        Floor(p, Towegt(24));
        if (E(24) >= T(p, 174)) Store(p, Towegt(31), 1.0);
        Smaller(p, Towegt(24), E(24), T(p, 174));
        Store(p, Towegt(25), 10.0 * T(p, 18) * E(24) * 0.001);
        const double single = Capped(AtLeastZero(E(21) - E(23)), T(p, 174));
        Store(p, Towegt(32), T(p, 17) * 10.0 * single * 0.001);
        const bool answeredYes = IsExactly(p, Towegt(44), "Y");
        if (PartYearExactly(p)) {
            Store(p, Towegt(36), AtLeastZero(Amt(p, Towidt(30)) - T(p, 173)));
            Store(p, Towegt(36), T(p, 18) * E(36) * 0.01);
            if (answeredYes) {
                Copy(p, Towegt(26), Towovr(9));
            } else {
                // Only the unused exemption comes off the slip earnings. With an exemption of
                // 3,500.00 and 1,000.00 on towidt 30, 2,500.00 is left; earnings of 20,000.00
                // become 17,500.00, and a rate of 5 gives 875.00.
                double u = AtLeastZero(T(p, 173) - Amt(p, Towidt(30)));
                u = AtLeastZero(E(21) - u);
                u = Cents(T(p, 17) * 10.0 * u * 0.001);
                const double v = Capped(T(p, 171), u);
                Larger(p, Towegt(26), Amt(p, Towovr(9)), v);
            }
        } else {
            Store(p, Towegt(36), 0.0);
            if (answeredYes) {
                Copy(p, Towegt(26), Towovr(9));
            } else {
                const double w = Cents(T(p, 17) * 10.0 * Capped(AtLeastZero(E(21) - E(23)), T(p, 174)) * 0.001);
                if (w >= Amt(p, Towovr(9)))
                    Store(p, Towegt(26), w);
                else
                    Copy(p, Towegt(26), Towovr(9));
            }
        }
        Store(p, Towegt(27), 2.0 * E(26));
        const double s = AtLeastZero(E(36) - E(27) + E(25));
        const double t = AtLeastZero(T(p, 20) - E(27));
        Smaller(p, Towegt(28), s, t);
        if (IsExactly(p, Towidt(78), "X") || ProvinceCode(p) == 13 || ProvinceCode(p) == 14) Store(p, Towegt(28), 0.0);
    } else {
        for (std::uint16_t line : {21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 52, 33, 36}) Store(p, Towegt(line), 0.0);
    }
    if (E(31) == 1.0)
        Store(p, Towegt(31), 0.0);
    else if (!Overridden(p, Towegt(20)) && Amt(p, {kTowemp, 19}) != 0.0)
        Store(p, Towegt(31), 1.0);
    return 0;
}

long Calc_towegq(FormPosition& p)
{
    auto Q = [&](std::uint16_t line) { return Amt(p, Towegq(line)); };
    Copy(p, Towegq(1), Towovr(7));
    if (PartYearTicked(p)) Store(p, Towegq(1), Amt(p, Towidt(118)) - Amt(p, Towidt(48)) + Q(1));
    Copy(p, Towegq(4), {kTowtsc, 18});
    Floor(p, Towegq(4));
    Smaller(p, Towegq(4), Q(4), T(p, 175));
    if (!(Q(1) > 0.0) && Q(2) == 0.0) {
        for (std::uint16_t line : {3, 5, 6, 7, 8, 9, 10, 11, 12}) Store(p, Towegq(line), 0.0);
        return 0;
    }
    Store(p, Towegq(3), Q(2) + Q(1));
    Store(p, Towegq(5), Q(4) + Q(3));
    Copy(p, Towegq(6), Towtab(173));
    if (PartYearTicked(p)) {
        Store(p, Towegq(6), Q(6) - Amt(p, Towidt(119)));
        Floor(p, Towegq(6));
    }
    Store(p, Towegq(7), Q(5) - Q(6));
    Floor(p, Towegq(7));
    Smaller(p, Towegq(7), Q(7), T(p, 174));
    Store(p, Towegq(8), 10.0 * T(p, 18) * Q(7) * 0.001);
    CopyOverrideOrDefault(p, CellOn(p, Towegq(10)), CellOn(p, {kTowtsc, 13}), CellOn(p, {kTowjac, 67}));
    if (PartYearExactly(p)) {
        // The extra contribution may not exceed the room under the limit. At a rate of 10,
        // 9,000.00 above the exemption gives 900.00, but 5,000.00 of room allows only 500.00.
        const double pPart = Cents(T(p, 18) * AtLeastZero(Amt(p, Towidt(119)) - T(p, 173)) * 0.01);
        const double qPart = Cents(T(p, 18) * AtLeastZero(T(p, 174) - Q(7)) * 0.01);
        Smaller(p, Towegq(9), pPart, qPart);
        const double r = AtLeastZero(Amt(p, Towidt(29)));
        Store(p, Towegq(10), r + Q(10));
        Floor(p, Towegq(10));
    } else {
        Store(p, Towegq(9), 0.0);
    }
    Store(p, Towegq(11), 2.0 * Q(10));
    const double s = AtLeastZero(Q(9) - Q(11) + Q(8));
    const double t = AtLeastZero(T(p, 20) - Q(11));
    Smaller(p, Towegq(12), s, t);
    if (IsExactly(p, Towidt(78), "X")) Store(p, Towegq(12), 0.0);
    return 0;
}

long Calc_towcla(FormPosition& p)
{
    auto L = [&](std::uint16_t line) { return Amt(p, Towcla(line)); };
    Copy(p, Towcla(2), {kTowjac, 8});
    Copy(p, Towcla(3), {kTowotd, 4});
    Store(p, Towcla(4), L(2) - L(20) - L(3));
    Floor(p, Towcla(4));
    Store(p, Towcla(5), Amt(p, {kTowjac, 38}) - 3.0 * Amt(p, {kTowtre, 121}) * 0.25);
    Copy(p, Towcla(6), Towtab(32));
    Store(p, Towcla(7), L(5) - L(6));
    Floor(p, Towcla(7));
    Smaller(p, Towcla(8), L(4), L(7));
    Store(p, Towcla(8), 0.3 * L(8));
    Copy(p, Towcla(9), {kTowjac, 4});
    Copy(p, Towcla(10), {kTowjac, 283});
    Store(p, Towcla(21), L(10) + L(9));
    Copy(p, Towcla(11), {kTowotd, 5});
    Store(p, Towcla(12), L(21) - L(11));
    Floor(p, Towcla(12));
    Store(p, Towcla(13), L(5) - L(8));
    // Continuing that case, 79,400.00 against a threshold of 70,000.00 leaves 9,400.00, and 15 %
    // of it is 1,410.00.
    Copy(p, Towcla(14), Towtab(42));
    Store(p, Towcla(15), L(13) - L(14));
    Floor(p, Towcla(15));
    Store(p, Towcla(16), 0.15 * L(15));
    Smaller(p, Towcla(18), L(12), L(16));
    Store(p, Towcla(19), L(18) + L(8));
    return 0;
}

}  // namespace quillon
