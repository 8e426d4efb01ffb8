// The towdpr limits (amounts at 4/3 kept in towtab), the second part of
// towdpr, and the small worksheets towflm, towres, towrfl (a limit of 2500
// plus one half, capped at 8750) and towssf. Cells only through the
// cell library.
#include "calc/tax/worksheet_bodies.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <cmath>

namespace quillon {

namespace {

using namespace forms;

constexpr double kFourThirds = 4.0 / 3.0;
constexpr double kGainsLimitIncome = 75000.00;
constexpr double kLossBase = 2500.00;
// Half of the loss above 2500, plus 2500, reaches this cap at a loss of 15000: 2500 + 0.5 * 12500
// = 8750.
constexpr double kLossCap = 8750.00;

// A scratch amount: a store into it is rounded to cents like a cell's.
double Cents(double amount)
{
    // The cell is local, so no worksheet changes. Rounding between steps keeps scratch values on
    // the same cents as stored cells: 100.01 * 4/3 = 133.3467 becomes 133.35.
    FormCell cell = AmountCell(0.0);
    StoreInto(&cell, amount);
    return AmountIn(&cell);
}

}  // namespace

// Towtab 222 is finished first, because the last step adds it to 223. Cell 223 serves as the
// accumulator in between, so the order of its stores is part of the rule.
long Calc_towdpr(FormPosition& p)
{
    const auto cap = [&](std::uint16_t n) { return Amt(p, {kTowcap, n}); };
    const auto tab = [](std::uint16_t n) { return CellRef{kTowtab, n}; };
    if (cap(24) < kGainsLimitIncome) {
        Store(p, tab(222), cap(7) - cap(6));
        Floor(p, tab(222));
        Store(p, tab(222), kFourThirds * Amt(p, tab(222)));
    } else {
        Store(p, tab(222), 0.0);
    }
    double a = Cents(cap(22) + cap(50));
    Store(p, tab(223), Amt(p, {kTowjac, 51}) - a);
    Floor(p, tab(223));
    const double b = Cents(cap(5) - a);
    const double c = Cents(cap(8) - a);
    const bool treaty = Amt(p, {kTowtre, 77}) > 0.0 || Amt(p, {kTowtre, 119}) > 0.0;
    // The flag needs 223 before it is scaled by 4/3, since b and c are unscaled too. Both
    // comparisons are strict.
    Store(p, tab(50), treaty && Amt(p, tab(223)) < b && Amt(p, tab(223)) < c ? 1.0 : 0.0);
    Store(p, tab(223), Amt(p, tab(223)) * kFourThirds);
    const double d = Cents(Cents(std::min(cap(25), cap(11))) * kFourThirds);
    // With 223 at 800 and cells 25 and 11 at 1500 and 1800, d is 2000 and leaves 1200; cell 33 at
    // 600 then limits it to 800, and 222 is added last.
    Store(p, tab(223), d - Amt(p, tab(223)));
    Floor(p, tab(223));
    a = Cents(cap(33) * kFourThirds);
    Store(p, tab(223), std::min(a, Amt(p, tab(223))));
    Store(p, tab(223), Amt(p, tab(222)) + Amt(p, tab(223)));
    if (IsCurrentForm(p, kTowdpr)) {
        Copy(p, {kTowdpr, 81}, tab(222));
        Copy(p, {kTowdpr, 83}, tab(223));
    }
    return 0;
}

long Calc_towdprPart(FormPosition& p)
{
    constexpr std::uint16_t w = kTowdpr;
    const auto dpr = [](std::uint16_t n) { return CellRef{w, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, dpr(n)); };
    Copy(p, dpr(69), dpr(37));
    Copy(p, dpr(70), dpr(68));
    Min(p, dpr(24), dpr(69), dpr(70));
    Floor(p, dpr(24));
    // A zero or negative minimum counts as no limit: with 37 at 500, a 68 of 300 gives 300, but a
    // 68 of 0 gives the full 500.
    Copy(p, dpr(71), amt(24) > 0.0 ? dpr(24) : dpr(37));
    if (amt(9) == 0.0) {
        Copy(p, dpr(72), dpr(71));
    } else {
        Store(p, dpr(85), amt(8) - amt(28));
        Floor(p, dpr(85));
        Store(p, dpr(86), SafeDivide(amt(37) * amt(85), amt(32)));
        Store(p, dpr(87), amt(8) - amt(49) - amt(48));
        Floor(p, dpr(87));
        Store(p, dpr(88), SafeDivide(amt(58) * amt(87), amt(53)));
        Store(p, dpr(89), amt(59) - amt(8));
        Floor(p, dpr(89));
        Store(p, dpr(90), amt(88) - amt(89) + amt(46));
        // Only a positive 90 limits 86: 86 at 300 with 90 at 250 gives 250, while 90 at -50 leaves
        // 300.
        if (amt(90) > 0.0)
            Min(p, dpr(91), dpr(86), dpr(90));
        else
            Copy(p, dpr(91), dpr(86));
        Copy(p, dpr(72), dpr(91));
    }
    Floor(p, dpr(72));
    Copy(p, dpr(77), dpr(71));
    const double e = Cents(std::min(amt(78), amt(79)));
    Store(p, dpr(80), amt(77) - e);
    Floor(p, dpr(80));
    RequestUnit(p, 55);
    return 0;
}

long Calc_towflm(FormPosition& p)
{
    constexpr std::uint16_t w = kTowflm;
    const auto amt = [&](std::uint16_t n) { return Amt(p, {w, n}); };
    Store(p, {w, 8}, amt(5) - amt(6));
    Store(p, {w, 9}, amt(17) - amt(7));
    Store(p, {w, 14}, amt(11) - amt(12));
    Store(p, {w, 15}, amt(18) - amt(13));
    // Only the differences in 8 and 14 decide the request; 9 and 15 do not.
    if (amt(8) != 0.0 || amt(14) != 0.0) RequestUnit(p, 1);
    return 0;
}

long Calc_towres(FormPosition& p)
{
    Store(p, {kTowres, 31}, Amt(p, {kTowres, 30}) + Amt(p, {kTowres, 29}));
    return 0;
}

long Calc_towrfl(FormPosition& p)
{
    constexpr std::uint16_t w = kTowrfl;
    const auto amt = [&](std::uint16_t n) { return Amt(p, {w, n}); };
    const FormCell* overriddenLoss = CellOn(p, {kTowjac, 149});
    if (IsOverriddenCell(overriddenLoss))
        Copy(p, {w, 1}, {kTowjac, 149});
    else
        Copy(p, {w, 1}, {kTowfrm, 17});
    // The source holds a loss as a negative amount; from here on it is positive, as the limits
    // expect.
    Store(p, {w, 1}, -amt(1));
    Copy(p, {w, 5}, {w, 1});
    double above = Cents(amt(5) - kLossBase);
    if (above < 0.0) above = 0.0;
    Store(p, {w, 2}, 0.5 * above + kLossBase);
    Store(p, {w, 4}, std::min(amt(1), kLossCap));
    // A loss of 10000 gives 6250 in cell 2 and so in cell 4; a loss of 1000 stays 1000, below both
    // limits.
    Min(p, {w, 4}, {w, 4}, {w, 2});
    return 0;
}

// Continues from cells 5 and 4, so Calc_towrfl must have run first. With 10000 and 6250 there, 6
// is 3750; a total of 1000 from towtia gives 1000 in cell 10 and 2750 in cell 11.
long Calc_towrfl2(FormPosition& p)
{
    constexpr std::uint16_t w = kTowrfl;
    const auto amt = [&](std::uint16_t n) { return Amt(p, {w, n}); };
    Store(p, {w, 6}, amt(5) - amt(4));
    Floor(p, {w, 6});
    for (std::uint16_t n = 0; n < 3; ++n)
        Copy(p, {w, static_cast<std::uint16_t>(7 + n)}, {kTowtia, static_cast<std::uint16_t>(74 + n)});
    const FormCell total = AmountCell(Sum(p, w, 7, 9));
    CopyInto(CellOn(p, {w, 3}), &total);
    Min(p, {w, 10}, {w, 3}, {w, 6});
    Store(p, {w, 11}, amt(6) - amt(10));
    return 0;
}

long Calc_towssf(FormPosition& p)
{
    constexpr std::uint16_t w = kTowssf;
    const auto amt = [&](std::uint16_t n) { return Amt(p, {w, n}); };
    Copy(p, {w, 24}, {w, 23});
    Store(p, {w, 55}, amt(54) + amt(50) + amt(49));
    Store(p, {w, 57}, 0.75 * amt(24));
    Store(p, {w, 59}, amt(55) * 0.75);
    Store(p, {w, 60}, amt(59) + amt(57));
    Store(p, {w, 62}, amt(60) - amt(61));
    // Cell 71 is a whole-number multiplier. With 62 at 4000 and 71 at 30, 64 is 120000 and 65 is
    // 400.
    Store(p, {w, 64}, static_cast<double>(Lng(p, {w, 71})) * amt(62));
    Store(p, {w, 65}, amt(64) * (1.0 / 300.0));
    return 0;
}

// A body added to this file needs its own CalcEntry and a line here before the table can run it.
void InstallWorksheetBodies()
{
    BindCalcBody(CalcEntry::Calc_towdpr, PositionOnly<Calc_towdpr>);
    BindCalcBody(CalcEntry::Calc_towdprPart, PositionOnly<Calc_towdprPart>);
    BindCalcBody(CalcEntry::Calc_towflm, PositionOnly<Calc_towflm>);
    BindCalcBody(CalcEntry::Calc_towres, PositionOnly<Calc_towres>);
    BindCalcBody(CalcEntry::Calc_towrfl, PositionOnly<Calc_towrfl>);
    BindCalcBody(CalcEntry::Calc_towrfl2, PositionOnly<Calc_towrfl2>);
    BindCalcBody(CalcEntry::Calc_towssf, PositionOnly<Calc_towssf>);
}

}  // namespace quillon
