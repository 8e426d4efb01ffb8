// The earnings and contribution worksheets: the pension and insurance
// contributions due against those deducted (towovr), the contribution on
// self-employed earnings outside and inside Quebec (towegt, towegq) and the
// two benefit repayments above their income thresholds (towcla). Products are
// formed in the order the rules write them and rounded to cents at each
// store. No Qt; cells only through the cell library and the engine's table.
#include "calc/series_b/contributions.h"

#include "calc/series_b/road_rules.h"
#include "engine/calc_table.h"

namespace quillon {

namespace {

using namespace road;

CellRef Ovr(std::uint16_t line)
{
    return {kTowovr, line};
}
CellRef Egt(std::uint16_t line)
{
    return {kTowegt, line};
}
CellRef Egq(std::uint16_t line)
{
    return {kTowegq, line};
}
CellRef Cla(std::uint16_t line)
{
    return {kTowcla, line};
}
CellRef Tab(std::uint16_t line)
{
    return {kTowtab, line};
}
CellRef Idt(std::uint16_t line)
{
    return {kTowidt, line};
}

// Nothing is cached: the cell is read again on each call, so a limit that changes partway through
// a calculation is seen by the statements after it.
double T(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Tab(line));
}
std::int32_t TL(FormPosition& p, std::uint16_t line)
{
    return Lng(p, Tab(line));
}

bool PartYearExactly(FormPosition& p)
{
    return IsExactly(p, Idt(79), "X") || IsExactly(p, Idt(80), "X");
}

bool PartYearTicked(FormPosition& p)
{
    return Ticked(p, Idt(79)) || Ticked(p, Idt(80));
}

// The smaller of x and the cap, both rounded temporaries.
double Capped(double x, double cap)
{
    // Calls are nested to take the smallest of three values. There is no floor, so a negative cap
    // comes back as it is.
    return cap < x ? cap : x;
}

}  // namespace

long CopyOverrideOrDefault(FormPosition&, FormCell* a, const FormCell* b, const FormCell* c)
{
    CopyInto(a, IsOverriddenCell(c) ? c : b);
    return 0;
}

long Calc_towovr(FormPosition& p)
{
    // 1: the month count of the slips; the prorated limits follow a change.
    const std::int32_t before = Lng(p, Ovr(1));
    // The old count was read above because this copy overwrites it. The table worksheet is rerun
    // only when the count differs, and before the first limit is read below.
    CopyLongInto(CellOn(p, Ovr(1)), CellOn(p, {kTowtsa, 18}));
    if (Lng(p, Ovr(1)) != before) {
        FormCell step = LongCell(2);
        FormCell* const operands[] = {&step};
        RunCalcBody(p, CalcEntry::Calc_towtab, CalcArgs{.cells = operands});
    }

    // 2-7: earnings, exemption and pensionable earnings.
    Copy(p, Ovr(6), {kTowtsc, Lng(p, Idt(31)) == 6 ? std::uint16_t{18} : std::uint16_t{11}});
    double income = 0.0;
    // The running total is rounded after each addition, so binary fractions do not build up over
    // the six amounts.
    for (std::uint16_t line : {23, 22, 21, 20, 17, 11}) income = Cents(income + Amt(p, {kTowjac, line}));
    Store(p, Ovr(22), income);
    Floor(p, Ovr(22));
    Store(p, Ovr(7), Amt(p, Idt(48)) + Amt(p, Ovr(22)));
    const std::int32_t months = TL(p, 206);
    if (months >= 1 && months <= 11)
        Store(p, Ovr(7), static_cast<double>(months) * Amt(p, Ovr(7)) * 0.08333333333333333);
    if (months == 0 || Ticked(p, Idt(78))) Store(p, Ovr(7), 0.0);
    Store(p, Ovr(21), Amt(p, Ovr(17)) + Amt(p, Ovr(7)) + Amt(p, Ovr(6)));
    const std::int32_t periodMonths = TL(p, 137);
    Smaller(p, Ovr(21), Amt(p, Ovr(21)), Cents(static_cast<double>(periodMonths) * T(p, 23) * 0.08333333333333333));
    Store(p, Ovr(8), 0.0);
    Store(p, Ovr(2), 0.0);
    Store(p, Ovr(8), T(p, 21) - Amt(p, Idt(30)));
    Floor(p, Ovr(8));
    // For a period of one to eleven months the table's own figure replaces the difference just
    // computed, which therefore stands only outside that range.
    if (periodMonths >= 1 && periodMonths <= 11) Copy(p, Ovr(8), Tab(173));
    Store(p, Ovr(2), Amt(p, Ovr(21)) - Amt(p, Ovr(8)));
    Floor(p, Ovr(2));
    if (Age(p) < 18 || Age(p) > 70)
        Store(p, Ovr(2), 0.0);
    else
        Smaller(p, Ovr(2), Amt(p, Ovr(2)), periodMonths >= 12 ? T(p, 22) : T(p, 174));

    // 8-11: the first contribution deducted, due and overpaid.
    Copy(p, Ovr(9), {kTowtsc, 5});
    if (PartYearExactly(p)) {
        Store(p, Ovr(9), Amt(p, Idt(29)) + Amt(p, Ovr(9)));
        const double most = AtLeastZero(T(p, 17) * T(p, 22) * 0.01);
        const double due = AtLeastZero(T(p, 17) * Cents(Amt(p, Idt(30)) - T(p, 21)) * 0.01);
        const double r = Capped(Capped(most, due), Amt(p, Idt(29)));
        const FormCell value = AmountCell(r);
        CopyInto(CellOn(p, Ovr(18)), &value);
    } else {
        Store(p, Ovr(18), 0.0);
    }
    // The factors 10 and 0.001 together turn the rate into a percentage: 2.5 on 20,000 gives 500.
    Store(p, Ovr(10), 10.0 * T(p, 17) * Amt(p, Ovr(2)) * 0.001);
    Store(p, Ovr(3), Amt(p, Ovr(9)) - Amt(p, Ovr(18)) - Amt(p, Ovr(10)));
    Floor(p, Ovr(3));

    // 12-17: the second contribution.
    Copy(p, Ovr(11), {kTowtsc, 10});
    Copy(p, Ovr(12), {kTowtsi, 4});
    Copy(p, Ovr(19), Idt(52));
    const double insurable = Cents(Amt(p, Ovr(19)) + Amt(p, Ovr(12)) + Amt(p, Ovr(11)));
    Smaller(p, Ovr(4), T(p, 178), insurable);
    const double entered = Capped(Amt(p, Idt(52)), T(p, 30));
    Store(p, Ovr(13), entered * T(p, 26) * 0.01 + Amt(p, {kTowtsc, 6}) + Amt(p, {kTowtsi, 5}));
    Store(p, Ovr(20), T(p, 26) * Amt(p, Ovr(4)) * 0.01);
    const double g = Capped(T(p, 178), Amt(p, Ovr(19)));
    Store(p, Ovr(23), T(p, 26) * g * 0.01);
    Store(p, Ovr(24), Amt(p, Ovr(20)) - Amt(p, Ovr(23)));
    Floor(p, Ovr(24));
    Store(p, Ovr(5), Amt(p, Ovr(13)) - Amt(p, Ovr(20)));
    Floor(p, Ovr(5));
    return 0;
}

long Calc_towegt(FormPosition& p)
{
    Store(p, Egt(31), 0.0);
    Copy(p, Egt(20), Ovr(7));
    Copy(p, Egt(21), Ovr(6));
    Copy(p, Egt(33), Ovr(17));
    auto E = [&](std::uint16_t line) { return Amt(p, Egt(line)); };
    if (E(20) > 0.0 || E(33) > 0.0 || Yes(p, Egt(44))) {
        Store(p, Egt(52), E(33) + E(20));
        Store(p, Egt(22), E(21) + E(52));
        Copy(p, Egt(23), Ovr(8));
        Store(p, Egt(24), E(22) - E(23));
        Floor(p, Egt(24));
        if (E(24) >= T(p, 174)) Store(p, Egt(31), 1.0);
        Smaller(p, Egt(24), E(24), T(p, 174));
        Store(p, Egt(25), 10.0 * T(p, 18) * E(24) * 0.001);
        const double single = Capped(AtLeastZero(E(21) - E(23)), T(p, 174));
        Store(p, Egt(32), T(p, 17) * 10.0 * single * 0.001);
        const bool answeredYes = IsExactly(p, Egt(44), "Y");
        if (PartYearExactly(p)) {
            Store(p, Egt(36), AtLeastZero(Amt(p, Idt(30)) - T(p, 173)));
            Store(p, Egt(36), T(p, 18) * E(36) * 0.01);
            if (answeredYes) {
                Copy(p, Egt(26), Ovr(9));
            } else {
                double u = AtLeastZero(T(p, 173) - Amt(p, Idt(30)));
                u = AtLeastZero(E(21) - u);
                u = Cents(T(p, 17) * 10.0 * u * 0.001);
                const double v = Capped(T(p, 171), u);
                Larger(p, Egt(26), Amt(p, Ovr(9)), v);
            }
        } else {
            Store(p, Egt(36), 0.0);
            if (answeredYes) {
                Copy(p, Egt(26), Ovr(9));
            } else {
                const double w = Cents(T(p, 17) * 10.0 * Capped(AtLeastZero(E(21) - E(23)), T(p, 174)) * 0.001);
                if (w >= Amt(p, Ovr(9)))
                    Store(p, Egt(26), w);
                else
                    Copy(p, Egt(26), Ovr(9));
            }
        }
        Store(p, Egt(27), 2.0 * E(26));
        const double s = AtLeastZero(E(36) - E(27) + E(25));
        const double t = AtLeastZero(T(p, 20) - E(27));
        Smaller(p, Egt(28), s, t);
        if (IsExactly(p, Idt(78), "X") || ProvinceCode(p) == 13 || ProvinceCode(p) == 14) Store(p, Egt(28), 0.0);
    } else {
        for (std::uint16_t line : {21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 52, 33, 36}) Store(p, Egt(line), 0.0);
    }
    if (E(31) == 1.0)
        Store(p, Egt(31), 0.0);
    else if (!Overridden(p, Egt(20)) && Amt(p, {kTowemp, 19}) != 0.0)
        Store(p, Egt(31), 1.0);
    return 0;
}

long Calc_towegq(FormPosition& p)
{
    auto Q = [&](std::uint16_t line) { return Amt(p, Egq(line)); };
    Copy(p, Egq(1), Ovr(7));
    if (PartYearTicked(p)) Store(p, Egq(1), Amt(p, Idt(118)) - Amt(p, Idt(48)) + Q(1));
    Copy(p, Egq(4), {kTowtsc, 18});
    Floor(p, Egq(4));
    Smaller(p, Egq(4), Q(4), T(p, 175));
    if (!(Q(1) > 0.0) && Q(2) == 0.0) {
        for (std::uint16_t line : {3, 5, 6, 7, 8, 9, 10, 11, 12}) Store(p, Egq(line), 0.0);
        return 0;
    }
    Store(p, Egq(3), Q(2) + Q(1));
    Store(p, Egq(5), Q(4) + Q(3));
    Copy(p, Egq(6), Tab(173));
    if (PartYearTicked(p)) {
        Store(p, Egq(6), Q(6) - Amt(p, Idt(119)));
        Floor(p, Egq(6));
    }
    Store(p, Egq(7), Q(5) - Q(6));
    Floor(p, Egq(7));
    Smaller(p, Egq(7), Q(7), T(p, 174));
    Store(p, Egq(8), 10.0 * T(p, 18) * Q(7) * 0.001);
    CopyOverrideOrDefault(p, CellOn(p, Egq(10)), CellOn(p, {kTowtsc, 13}), CellOn(p, {kTowjac, 67}));
    if (PartYearExactly(p)) {
        const double pPart = Cents(T(p, 18) * AtLeastZero(Amt(p, Idt(119)) - T(p, 173)) * 0.01);
        const double qPart = Cents(T(p, 18) * AtLeastZero(T(p, 174) - Q(7)) * 0.01);
        Smaller(p, Egq(9), pPart, qPart);
        const double r = AtLeastZero(Amt(p, Idt(29)));
        Store(p, Egq(10), r + Q(10));
        Floor(p, Egq(10));
    } else {
        Store(p, Egq(9), 0.0);
    }
    Store(p, Egq(11), 2.0 * Q(10));
    const double s = AtLeastZero(Q(9) - Q(11) + Q(8));
    const double t = AtLeastZero(T(p, 20) - Q(11));
    Smaller(p, Egq(12), s, t);
    if (IsExactly(p, Idt(78), "X")) Store(p, Egq(12), 0.0);
    return 0;
}

long Calc_towcla(FormPosition& p)
{
    auto L = [&](std::uint16_t line) { return Amt(p, Cla(line)); };
    Copy(p, Cla(2), {kTowjac, 8});
    Copy(p, Cla(3), {kTowotd, 4});
    Store(p, Cla(4), L(2) - L(20) - L(3));
    Floor(p, Cla(4));
    Store(p, Cla(5), Amt(p, {kTowjac, 38}) - 3.0 * Amt(p, {kTowtre, 121}) * 0.25);
    Copy(p, Cla(6), Tab(32));
    Store(p, Cla(7), L(5) - L(6));
    Floor(p, Cla(7));
    Smaller(p, Cla(8), L(4), L(7));
    Store(p, Cla(8), 0.3 * L(8));
    Copy(p, Cla(9), {kTowjac, 4});
    Copy(p, Cla(10), {kTowjac, 283});
    Store(p, Cla(21), L(10) + L(9));
    Copy(p, Cla(11), {kTowotd, 5});
    Store(p, Cla(12), L(21) - L(11));
    Floor(p, Cla(12));
    Store(p, Cla(13), L(5) - L(8));
    Copy(p, Cla(14), Tab(42));
    Store(p, Cla(15), L(13) - L(14));
    Floor(p, Cla(15));
    Store(p, Cla(16), 0.15 * L(15));
    Smaller(p, Cla(18), L(12), L(16));
    Store(p, Cla(19), L(18) + L(8));
    return 0;
}

}  // namespace quillon
