// The prorated income credit worksheet towoet (the federal tax on taxable
// income recomputed by bracket, and the share of it given by the prorated
// limit over the income total) and the worksheet townor (two entered
// differences capped at a fifth of net income, with half of two amounts).
// No Qt; cells only through the cell library.
#include "calc/series_b/prorated_credit.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"

namespace quillon {

namespace {

using namespace road;

CellRef E(std::uint16_t line)
{
    return {kTowoet, line};
}
CellRef N(std::uint16_t line)
{
    return {kTownor, line};
}
double AE(FormPosition& p, std::uint16_t line)
{
    return Amt(p, E(line));
}
double AN(FormPosition& p, std::uint16_t line)
{
    return Amt(p, N(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

}  // namespace

long Calc_towoet(FormPosition& p)
{
    // 1-7: the prorated limit and the income total.
    Copy(p, E(12), E(11));
    Store(p, E(13), AE(p, 1) - AE(p, 12));
    StoreLong(p, E(44), Lng(p, E(46)));
    StoreLong(p, E(52), 365);
    Store(p, E(14), SafeDivide(static_cast<double>(Lng(p, E(44))) * 80000.0, static_cast<double>(Lng(p, E(52)))));
    Store(p, E(15), 0.8 * AE(p, 13));
    Floor(p, E(15));
    Copy(p, E(16), {kTowjac, 107});
    Copy(p, E(17), {kTowjac, 44});
    Store(p, E(18), AE(p, 17) + AE(p, 16));
    Copy(p, E(19), {kTowjac, 80});
    Copy(p, E(20), {kTowjac, 43});
    Copy(p, E(21), {kTowjac, 41});
    Copy(p, E(22), {kTowjac, 51});
    Store(p, E(23), Amt(p, {kTowjac, 429}) + Amt(p, {kTowadd, 6}));
    const FormCell deductions = AmountCell(Sum(p, kTowoet, 19, 23));
    CopyInto(CellOn(p, E(24)), &deductions);
    Store(p, E(25), AE(p, 18) - AE(p, 24));

    // 8-12: the federal tax on taxable income.
    Copy(p, E(26), {kTowjac, 111});
    const FederalBracket& bracket = FederalBracketOf(p, AE(p, 26));
    Copy(p, E(27), {kTowtab, bracket.lowerBound});
    Copy(p, E(28), {kTowtab, bracket.taxAtBound});
    Store(p, E(29), AE(p, 26) - Tab(p, bracket.lowerBound));
    StoreLong(p, E(45), SaturateToLong(Tab(p, bracket.rate)));
    Store(p, E(30), (static_cast<double>(Lng(p, E(45))) * 0.01) * AE(p, 29));
    Store(p, E(31), AE(p, 30) + AE(p, 28));
    Copy(p, E(32), {kTowone, 2});
    Store(p, E(33), AE(p, 32) + AE(p, 31));
    Copy(p, E(34), {kTowjac, 116});
    Store(p, E(35), AE(p, 33) - AE(p, 34));
    Floor(p, E(35));

    // 13-22: the credit and the amounts of the foreign-income slips.
    Smaller(p, E(42), AE(p, 14), AE(p, 15));
    Store(p, E(36), SafeDivide(AE(p, 35) * AE(p, 42), AE(p, 25)));
    Smaller(p, E(36), AE(p, 36), AE(p, 35));
    Store(p, E(37), AE(p, 35) - AE(p, 36));
    Floor(p, E(37));
    Store(p, E(38), 0.13333333333333333 * Amt(p, {kTowjac, 9}));
    Store(p, E(39), AE(p, 37) - AE(p, 38));
    Floor(p, E(39));
    Copy(p, E(40), {kTowmin, 47});
    Store(p, E(41), AE(p, 39) - AE(p, 40));
    Floor(p, E(41));
    Smaller(p, E(43), AE(p, 14), AE(p, 15));
    Store(p, E(48), SafeDivide(AE(p, 43) * AE(p, 47), AE(p, 13)));
    Store(p, E(49), AE(p, 47) - AE(p, 48));
    Floor(p, E(49));
    Store(p, E(50), AE(p, 13) - AE(p, 43));
    return 0;
}

long Calc_townor(FormPosition& p)
{
    Copy(p, N(26), {kTowjac, 107});
    Store(p, N(27), 0.2 * AN(p, 26));
    Floor(p, N(27));
    Store(p, N(73), AN(p, 70) - AN(p, 72));
    Floor(p, N(73));
    Store(p, N(80), 0.5 * AN(p, 79));
    Store(p, N(85), AN(p, 80) - AN(p, 81));
    Floor(p, N(85));
    Copy(p, N(75), N(73));
    Copy(p, N(84), N(85));
    Store(p, N(74), AN(p, 84) + AN(p, 75));
    Copy(p, N(76), N(27));
    Smaller(p, N(77), AN(p, 74), AN(p, 76));
    Store(p, N(83), AN(p, 82) * 0.5);
    Store(p, N(95), AN(p, 83) + AN(p, 78));
    Store(p, N(86), AN(p, 95) + AN(p, 77));
    return 0;
}

}  // namespace quillon
