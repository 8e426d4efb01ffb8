// The prorated income credit worksheet towoet (the federal tax on taxable
// income recomputed by bracket, and the share of it given by the prorated
// limit over the income total) and the worksheet townor (two entered
// differences capped at a fifth of net income, with half of two amounts).
// Cells only through the cell library.
#include "calc/tax/prorated_credit.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AE(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towoet(line));
}
double AN(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Townor(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

}  // namespace

long Calc_towoet(FormPosition& p)
{
    // 1-7: the prorated limit and the income total.
    Copy(p, Towoet(12), Towoet(11));
    Store(p, Towoet(13), AE(p, 1) - AE(p, 12));
    StoreLong(p, Towoet(44), Lng(p, Towoet(46)));
    StoreLong(p, Towoet(52), 365);
    Store(p, Towoet(14),
          SafeDivide(static_cast<double>(Lng(p, Towoet(44))) * 80000.0, static_cast<double>(Lng(p, Towoet(52)))));
    Store(p, Towoet(15), 0.8 * AE(p, 13));
    Floor(p, Towoet(15));
    Copy(p, Towoet(16), {kTowjac, 107});
    Copy(p, Towoet(17), {kTowjac, 44});
    Store(p, Towoet(18), AE(p, 17) + AE(p, 16));
    Copy(p, Towoet(19), {kTowjac, 80});
    Copy(p, Towoet(20), {kTowjac, 43});
    Copy(p, Towoet(21), {kTowjac, 41});
    Copy(p, Towoet(22), {kTowjac, 51});
    Store(p, Towoet(23), Amt(p, {kTowjac, 429}) + Amt(p, {kTowadd, 6}));
    const FormCell deductions = AmountCell(Sum(p, kTowoet, 19, 23));
    CopyInto(CellOn(p, Towoet(24)), &deductions);
    Store(p, Towoet(25), AE(p, 18) - AE(p, 24));

    // 8-12: the federal tax on taxable income.
    Copy(p, Towoet(26), {kTowjac, 111});
    const FederalBracket& bracket = FederalBracketOf(p, AE(p, 26));
    Copy(p, Towoet(27), {kTowtab, bracket.lowerBound});
    Copy(p, Towoet(28), {kTowtab, bracket.taxAtBound});
    Store(p, Towoet(29), AE(p, 26) - Tab(p, bracket.lowerBound));
    StoreLong(p, Towoet(45), SaturateToLong(Tab(p, bracket.rate)));
    Store(p, Towoet(30), (static_cast<double>(Lng(p, Towoet(45))) * 0.01) * AE(p, 29));
    Store(p, Towoet(31), AE(p, 30) + AE(p, 28));
    Copy(p, Towoet(32), {kTowone, 2});
    Store(p, Towoet(33), AE(p, 32) + AE(p, 31));
    Copy(p, Towoet(34), {kTowjac, 116});
    Store(p, Towoet(35), AE(p, 33) - AE(p, 34));
    Floor(p, Towoet(35));

    // 13-22: the credit and the amounts of the foreign-income slips.
    Smaller(p, Towoet(42), AE(p, 14), AE(p, 15));
    Store(p, Towoet(36), SafeDivide(AE(p, 35) * AE(p, 42), AE(p, 25)));
    Smaller(p, Towoet(36), AE(p, 36), AE(p, 35));
    Store(p, Towoet(37), AE(p, 35) - AE(p, 36));
    Floor(p, Towoet(37));
    Store(p, Towoet(38), 0.13333333333333333 * Amt(p, {kTowjac, 9}));
    Store(p, Towoet(39), AE(p, 37) - AE(p, 38));
    Floor(p, Towoet(39));
    Copy(p, Towoet(40), {kTowmin, 47});
    Store(p, Towoet(41), AE(p, 39) - AE(p, 40));
    Floor(p, Towoet(41));
    Smaller(p, Towoet(43), AE(p, 14), AE(p, 15));
    Store(p, Towoet(48), SafeDivide(AE(p, 43) * AE(p, 47), AE(p, 13)));
    Store(p, Towoet(49), AE(p, 47) - AE(p, 48));
    Floor(p, Towoet(49));
    Store(p, Towoet(50), AE(p, 13) - AE(p, 43));
    return 0;
}

long Calc_townor(FormPosition& p)
{
    Copy(p, Townor(26), {kTowjac, 107});
    Store(p, Townor(27), 0.2 * AN(p, 26));
    Floor(p, Townor(27));
    Store(p, Townor(73), AN(p, 70) - AN(p, 72));
    Floor(p, Townor(73));
    Store(p, Townor(80), 0.5 * AN(p, 79));
    Store(p, Townor(85), AN(p, 80) - AN(p, 81));
    Floor(p, Townor(85));
    Copy(p, Townor(75), Townor(73));
    Copy(p, Townor(84), Townor(85));
    Store(p, Townor(74), AN(p, 84) + AN(p, 75));
    Copy(p, Townor(76), Townor(27));
    Smaller(p, Townor(77), AN(p, 74), AN(p, 76));
    Store(p, Townor(83), AN(p, 82) * 0.5);
    Store(p, Townor(95), AN(p, 83) + AN(p, 78));
    Store(p, Townor(86), AN(p, 95) + AN(p, 77));
    return 0;
}

}  // namespace quillon
