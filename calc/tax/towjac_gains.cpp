// The loss and deduction lines of the central return worksheet towjac.
// Line 24 is the working balance, line 7 runs beside it without the credit
// adjustment and line 25 is the second balance of lines 27, 49 and 51.
// Request bytes 11 and 43 of the side are working flags of these two bodies.
// Cells only through the cell library.
#include "calc/tax/towjac_gains.h"

#include "calc/road_rules.h"
#include "engine/calc_table.h"

#include <algorithm>
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

constexpr int kDeferredCapitalLine = 11;  // line 51 waits for the other lines
constexpr int kCreditsAboveTax = 43;      // the credits cancel more than the tax

double AJ(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towjac(line));
}
bool Ov(FormPosition& p, std::uint16_t line)
{
    return Overridden(p, Towjac(line));
}
void FloorJ(FormPosition& p, std::uint16_t line)
{
    Floor(p, Towjac(line));
}
void Reduce(FormPosition& p, std::uint16_t line, double by)
{
    Store(p, Towjac(line), AJ(p, line) - by);
}
void ReduceFloored(FormPosition& p, std::uint16_t line, double by)
{
    Reduce(p, line, by);
    FloorJ(p, line);
}
void SmallerJ(FormPosition& p, std::uint16_t line, double a, double b)
{
    Smaller(p, Towjac(line), a, b);
}

bool ShortReturn(FormPosition& p)
{
    return IsExactly(p, {kTowidt, 82}, "Y");
}

// The income whose federal tax at the year's three bands equals the amount.
double IncomeOfTax(FormPosition& p, double tax)
{
    // A band with a zero rate converts nothing.
    const auto tab = [&p](std::uint16_t line) { return Amt(p, {kTowtab, line}); };
    if (tax <= tab(83)) return tab(81) == 0.0 ? 0.0 : Cents(100.0 * tax / tab(81));
    if (tax <= tab(86)) return tab(84) == 0.0 ? 0.0 : Cents((tax - tab(83)) * 100.0 / tab(84) + tab(82));
    return tab(203) == 0.0 ? 0.0 : Cents((tax - tab(86)) * 100.0 / tab(203) + tab(85));
}

// Line 26: the capital amount of towcap, none for a province code above 12
// other than 15.
void CapitalCap(FormPosition& p, bool alsoStatusCode)
{
    Copy(p, Towjac(26), {kTowcap, 29});
    const auto outside = [](std::int32_t code) { return code > 12 && code != 15; };
    if (outside(ProvinceCode(p))) Store(p, Towjac(26), 0.0);
    if (alsoStatusCode && outside(Lng(p, {kTowidt, 31}))) Store(p, Towjac(26), 0.0);
}

bool TreatyAmounts(FormPosition& p)
{
    return Amt(p, {kTowtre, 119}) != 0.0 || Amt(p, {kTowtre, 77}) != 0.0;
}

// The towlsc lines of the amount taken into line 27, and line 157.
void ShareWorksheet(FormPosition& p)
{
    const auto L = [](std::uint16_t line) { return CellRef{kTowlsc, line}; };
    Copy(p, L(26), Towjac(27));
    Store(p, L(27), Amt(p, L(26)) * 2.0 * 0.3333333333333333);
    if (Amt(p, L(26)) >= Amt(p, L(2)))
        Store(p, L(28), 0.0);
    else
        Store(p, L(28), Amt(p, L(1)) - Amt(p, L(27)));
    Floor(p, L(28));
    StoreFloored(p, L(35), Amt(p, L(28)) - Amt(p, L(34)));
    SmallerJ(p, 157, Amt(p, L(35)), 2000.0);
}

// The towcil lines of the deductions taken (lines 27, 49, 50 and 112).
void CumulativeWorksheet(FormPosition& p)
{
    const auto C = [](std::uint16_t line) { return CellRef{kTowcil, line}; };
    Store(p, C(44), AJ(p, 27) + AJ(p, 49) + AJ(p, 50) + AJ(p, 112));
    Smaller(p, C(46), Amt(p, C(44)), Amt(p, C(45)));
    Floor(p, C(46));
    Store(p, C(34), Amt(p, C(36)) + Amt(p, C(46)));
    Store(p, C(16), Amt(p, C(34)) + Amt(p, C(5)));
    StoreFloored(p, C(28), Amt(p, C(16)) - Amt(p, C(27)));
}

void OrdinaryAllocation(FormPosition& p)
{
    const auto C = [](std::uint16_t line) { return CellRef{kTowcil, line}; };
    const auto Cap = [&p](std::uint16_t line) { return Amt(p, {kTowcap, line}); };

    // A1-A3: the room left in towcil.
    for (std::uint16_t line : {27, 49, 50}) Store(p, Towjac(line), 0.0);
    Store(p, C(44), AJ(p, 112) + AJ(p, 50) + AJ(p, 49) + AJ(p, 27));
    double room = AtLeastZero(Amt(p, C(45)) - Amt(p, C(44)));

    // A4-A5: lines 27 and 49 within their limits and the balances.
    if (!Ov(p, 27)) {
        SmallerJ(p, 27, AJ(p, 159), AJ(p, 24));
        SmallerJ(p, 27, AJ(p, 27), AJ(p, 25));
        SmallerJ(p, 27, AJ(p, 27), room);
        for (std::uint16_t line : {24, 7, 25}) ReduceFloored(p, line, AJ(p, 27));
        room = AtLeastZero(room - AJ(p, 27));
    }
    if (!Ov(p, 49)) {
        SmallerJ(p, 49, AJ(p, 24), AJ(p, 25));
        SmallerJ(p, 49, AJ(p, 49), AJ(p, 156));
        SmallerJ(p, 49, AJ(p, 49), room);
        for (std::uint16_t line : {24, 25, 7}) ReduceFloored(p, line, AJ(p, 49));
    }

    // A6-A9: the capital worksheet and the first line 51.
    CumulativeWorksheet(p);
    RunCalcBody(p, CalcEntry::Calc_towcap);
    CapitalCap(p, true);
    if (TreatyAmounts(p))
        SmallerJ(p, 51, AJ(p, 7), AJ(p, 26));
    else if (Cap(2) > 0.0)
        Copy(p, Towjac(51), Towjac(26));
    else
        SmallerJ(p, 51, AJ(p, 24), AJ(p, 26));

    // A10-A11: what lines 27 and 49 may still take, and whether line 51
    // waits for them.
    const double a = Ov(p, 27) ? 0.0 : AtLeastZero(AJ(p, 159) - AJ(p, 27));
    const double b = Ov(p, 49) ? 0.0 : AtLeastZero(AJ(p, 156) - AJ(p, 49));
    const double s = Cents(b + a);
    double t = s;
    if (!Ov(p, 51)) {
        t = AtLeastZero(std::min(Cap(5), Cap(8)) - AJ(p, 51));
        const double u = AtLeastZero(s - t);
        const double line51 = AJ(p, 51);
        if (line51 < u && AJ(p, 24) > line51 && (AJ(p, 25) > line51 || AJ(p, 25) == 0.0)) {
            RequestUnit(p, kDeferredCapitalLine);
            t = s;
        } else {
            for (std::uint16_t line : {24, 25, 7}) ReduceFloored(p, line, line51);
        }
    }

    // A12-A13: the rest of lines 27 and 49.
    const auto topUp = [&](std::uint16_t target, double limit) {
        const double v = AtLeastZero(std::min({AJ(p, 24), AJ(p, 25), t, limit}));
        Store(p, Towjac(target), AJ(p, target) + v);
        for (std::uint16_t line : {24, 25, 7}) ReduceFloored(p, line, v);
        t = AtLeastZero(t - v);
    };
    if (!Ov(p, 27)) topUp(27, a);
    if (!Ov(p, 49)) topUp(49, b);

    // A14-A15: the towlsc lines and line 50.
    ShareWorksheet(p);
    if (!Ov(p, 50)) {
        SmallerJ(p, 50, AJ(p, 157), AJ(p, 24));
        SmallerJ(p, 50, t, AJ(p, 50));
        Reduce(p, 24, AJ(p, 50));
        Reduce(p, 7, AJ(p, 50));
    }
    FloorJ(p, 24);
    FloorJ(p, 7);

    // A16-A20: towcil again, the capital worksheet again when it can change,
    // and the final line 51.
    CumulativeWorksheet(p);
    if (AJ(p, 13) != 0.0 && (AJ(p, 156) != 0.0 || AJ(p, 159) != 0.0 || AJ(p, 157) != 0.0))
        RunCalcBody(p, CalcEntry::Calc_towcap);
    CapitalCap(p, false);
    if (!Ov(p, 51) && IsUnitRequested(p, kDeferredCapitalLine)) {
        if (TreatyAmounts(p))
            SmallerJ(p, 51, AJ(p, 7), AJ(p, 26));
        else
            SmallerJ(p, 51, AJ(p, 24), AJ(p, 26));
        ReduceFloored(p, 24, AJ(p, 51));
    }
    SmallerJ(p, 51, AJ(p, 51), AJ(p, 26));
    FloorJ(p, 51);
}

void ShorterAllocation(FormPosition& p)
{
    // B1-B3: line 27, the towlsc lines and line 50; line 7 stays.
    if (!Ov(p, 27)) {
        SmallerJ(p, 27, AJ(p, 159), AJ(p, 24));
        SmallerJ(p, 27, AJ(p, 27), AJ(p, 25));
        ReduceFloored(p, 24, AJ(p, 27));
        ReduceFloored(p, 25, AJ(p, 27));
    }
    ShareWorksheet(p);
    if (!Ov(p, 50)) {
        SmallerJ(p, 50, AJ(p, 157), AJ(p, 24));
        Reduce(p, 24, AJ(p, 50));
    }
    FloorJ(p, 24);

    // B4-B7: line 49, towcil, the capital worksheet and line 51.
    Store(p, Towjac(49), 0.0);
    if (!Ov(p, 49)) {
        SmallerJ(p, 49, AJ(p, 24), AJ(p, 25));
        SmallerJ(p, 49, AJ(p, 49), AJ(p, 156));
        Reduce(p, 24, AJ(p, 49));
        Reduce(p, 25, AJ(p, 49));
    }
    CumulativeWorksheet(p);
    RunCalcBody(p, CalcEntry::Calc_towcap);
    CapitalCap(p, false);
    SmallerJ(p, 51, AJ(p, 24), AJ(p, 26));
    if (!Ov(p, 51)) ReduceFloored(p, 24, AJ(p, 51));
}

// Step 9: an overridden deduction line comes off the balances first.
void OverriddenDeductions(FormPosition& p)
{
    if (Ov(p, 46)) {
        Reduce(p, 24, AJ(p, 46));
        Reduce(p, 7, AJ(p, 46));
    }
    for (std::uint16_t line : {47, 48}) {
        if (Ov(p, line)) {
            Reduce(p, 24, AJ(p, line));
            Reduce(p, 7, AJ(p, line));
        } else {
            Store(p, Towjac(line), 0.0);
        }
    }
    if (Ov(p, 27)) {
        Reduce(p, 24, AJ(p, 27));
        Reduce(p, 7, AJ(p, 27));
        Reduce(p, 25, Amt(p, {kTowlsc, 26}));
    }
    FloorJ(p, 25);
    if (Ov(p, 49)) {
        for (std::uint16_t line : {24, 7, 25}) Reduce(p, line, AJ(p, 49));
    }
    FloorJ(p, 25);
    if (Ov(p, 50)) {
        Reduce(p, 24, AJ(p, 50));
        Reduce(p, 7, AJ(p, 50));
    }
    if (Ov(p, 51)) {
        for (std::uint16_t line : {24, 7, 25}) Reduce(p, line, AJ(p, 51));
    }
    for (std::uint16_t line : {24, 7, 25}) FloorJ(p, line);
}

// A loss line of towlos within its two limits, taken off lines 24 and 7.
void ApplyLoss(FormPosition& p, std::uint16_t line, double available, double limit)
{
    SmallerJ(p, line, available, AJ(p, 24));
    SmallerJ(p, line, AJ(p, line), limit);
    FloorJ(p, line);
    ReduceFloored(p, 24, AJ(p, line));
    ReduceFloored(p, 7, AJ(p, line));
}

// Step 17: what is left of line 24 fills a loss line up to its limit.
void FillLoss(FormPosition& p, std::uint16_t line, double limit)
{
    if (Ov(p, line)) return;
    const double rest = Cents(limit - AJ(p, line));
    const double v = AtLeastZero(std::min(AJ(p, 24), rest));
    Store(p, Towjac(line), AJ(p, line) + v);
    ReduceFloored(p, 24, v);
}

}  // namespace

long Calc_towjacGains(FormPosition& p)
{
    const auto Los = [&p](std::uint16_t line) { return Amt(p, {kTowlos, line}); };

    // 1-5: the working balances.
    ClearUnitRequest(p, kDeferredCapitalLine);
    ClearUnitRequest(p, kCreditsAboveTax);
    RunCalcBody(p, CalcEntry::Calc_towcil);
    Store(p, Towjac(24), AJ(p, 109) - AJ(p, 43) - AJ(p, 42) - AJ(p, 41));
    Store(p, Towjac(24), AJ(p, 24) - AJ(p, 330) - AJ(p, 52) - AJ(p, 45) - AJ(p, 429));
    Copy(p, Towjac(7), Towjac(24));
    Copy(p, Towjac(25), Towjac(13));
    FloorJ(p, 25);

    // 6-8: the income whose tax the credits cancel comes off line 24.
    double credits = Cents(AJ(p, 84) + AJ(p, 116));
    const double federal = IsExactly(p, {kTowmlt, 153}, "N") ? Amt(p, {kTowone, 26}) : Amt(p, {kTowmlt, 86});
    credits = Cents(federal + credits);
    Reduce(p, 24, IncomeOfTax(p, credits));
    if (AJ(p, 24) < 0.0) RequestUnit(p, kCreditsAboveTax);
    FloorJ(p, 24);

    // 9-11: overridden lines first, then the carried-over losses.
    OverriddenDeductions(p);
    if (!ShortReturn(p) && !Ov(p, 48) && Los(148) > 0.0) ApplyLoss(p, 48, Los(148), Los(4));
    if (!ShortReturn(p) && !Ov(p, 47) && Los(30) > 0.0) ApplyLoss(p, 47, Los(30), Los(3));
    if (!Ov(p, 46)) ApplyLoss(p, 46, AJ(p, 22), Los(2));

    // 12-16: the deduction lines and the capital worksheet's share.
    Copy(p, Towjac(159), {kTowlsc, 2});
    Copy(p, Towjac(156), {kTowlsc, 14});
    Calc_towjacGains2(p);
    Store(p, Towjac(25), AJ(p, 27) + AJ(p, 49));
    Store(p, Towjac(25), AJ(p, 13) - AJ(p, 25) + Amt(p, {kTowcap, 2}));
    FloorJ(p, 25);
    if (AJ(p, 51) > AJ(p, 25)) Copy(p, Towjac(51), Towjac(25));
    StoreFloored(p, {kTowcap, 34}, AJ(p, 51));
    StoreFloored(p, {kTowcap, 33}, Amt(p, {kTowcap, 11}) - Amt(p, {kTowcap, 34}));

    // 17-18: the rest of the loss limits, then the balance kept apart from
    // a true zero.
    FillLoss(p, 48, Los(4));
    FillLoss(p, 47, Los(3));
    Copy(p, Towjac(81), Towjac(24));
    if (AJ(p, 24) == 0.0) {
        if (IsUnitRequested(p, kCreditsAboveTax)) {
            Store(p, Towjac(24), 0.0);
        } else {
            Store(p, Towjac(24), 1.0);
            Store(p, Towjac(81), 1.0);
        }
    }

    // 19-21: the worksheets that depend on the result.
    RunCalcBody(p, CalcEntry::Calc_towtia);
    RunCalcBody(p, CalcEntry::Calc_towrfl2);
    RunCalcBody(p, CalcEntry::Calc_towlos);
    RunCalcBody(p, CalcEntry::Calc_towlsc);
    if (ShortReturn(p)) {
        RunCalcBody(p, CalcEntry::Calc_towdec);
        Copy(p, Towjac(112), {kTowdec, 10});
    } else {
        Store(p, Towjac(112), 0.0);
    }
    Copy(p, {kTowdec, 11}, Towjac(112));
    if (AJ(p, 112) > 0.0) RunCalcBody(p, CalcEntry::Calc_towtia);

    // 22-24: the totals.
    Store(p, Towjac(80), AJ(p, 27) + AJ(p, 49) + AJ(p, 50) + AJ(p, 112));
    Store(p, Towjac(91), AJ(p, 159) + AJ(p, 156));
    Store(p, Towjac(135), Sum(p, kTowjac, 46, 50) + AJ(p, 27));
    return 0;
}

long Calc_towjacGains2(FormPosition& p)
{
    ClearUnitRequest(p, kDeferredCapitalLine);
    if (ShortReturn(p))
        ShorterAllocation(p);
    else
        OrdinaryAllocation(p);
    return 0;
}

}  // namespace quillon
