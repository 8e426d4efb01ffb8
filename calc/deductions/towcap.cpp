// The limit worksheet towcap and the worksheet towcil. towcap bounds the
// deduction by the remaining lifetime limit (towtab 55) and by the limit of
// the second kind (towtab 54); towcil takes the fraction of the slip amounts
// off the smaller of two towtre amounts. Cells only through the cell
// library.
#include "calc/deductions/towcap.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"

#include <initializer_list>
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

// The four readers below differ only in the form they address. Each returns a plain double at the
// moment of the call, so a later step sees what earlier steps left in the cell, and the order of
// the statements in both bodies matters.
double AC(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcap(line));
}
double AI(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcil(line));
}
double AJ(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowjac, line});
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// The smaller of the target's first bound and each further line, in order.
void SmallestOf(FormPosition& p, CellRef target, double first, std::initializer_list<std::uint16_t> lines)
{
    // The target itself holds the running minimum: it is set from the first pair, then read back
    // and compared with each further line. The list must have at least one entry, because its
    // first element is read without a test.
    Smaller(p, target, first, AC(p, *lines.begin()));
    for (auto it = lines.begin() + 1; it != lines.end(); ++it) Smaller(p, target, Amt(p, target), AC(p, *it));
}

}  // namespace

long Calc_towcap(FormPosition& p)
{
    // 1-7
    Copy(p, Towcap(59), {kTowtre, 120});
    Copy(p, Towcap(51), {kTowtre, 11});
    StoreFloored(p, Towcap(3), AC(p, 51) + AC(p, 59));
    Copy(p, Towcap(177), {kTowtre, 227});
    Copy(p, Towcap(2), {kTowtre, 11});
    StoreFloored(p, Towcap(18), AC(p, 2) + AC(p, 177));
    Smaller(p, Towcap(178), AC(p, 3), AC(p, 18));
    Floor(p, Towcap(178));
    Store(p, Towcap(67), AJ(p, 112) + AJ(p, 50) + AJ(p, 49) + AJ(p, 27));
    Copy(p, Towcap(139), Towcil(46));
    StoreFloored(p, Towcap(115), AC(p, 67) - AC(p, 139));
    Copy(p, Towcap(68), {kTowjac, 32});
    Store(p, Towcap(4), AC(p, 68) + AC(p, 115));
    StoreFloored(p, Towcap(5), AC(p, 178) - AC(p, 4));

    // 8-14
    Store(p, Towcap(175), AC(p, 13) + AC(p, 74) + AC(p, 147) + AC(p, 142));
    Store(p, Towcap(176), AC(p, 168) + AC(p, 116));
    Store(p, Towcap(6), AC(p, 189) + AC(p, 178) + AC(p, 176) + AC(p, 175));
    Copy(p, Towcap(122), Towcil(28));
    Copy(p, Towcap(151), Towcap(163));
    CopySum(p, Towcap(152), kTowcap, 186, 188);
    Store(p, Towcap(152), AC(p, 135) + AC(p, 133) + AC(p, 131) + AC(p, 152));
    Store(p, Towcap(152), AC(p, 174) + AC(p, 158) + AC(p, 137) + AC(p, 152));
    Store(p, Towcap(152), AC(p, 182) + AC(p, 152));
    Copy(p, Towcap(153), Towcap(166));
    Store(p, Towcap(7), AC(p, 4) + AC(p, 152) + AC(p, 151) + AC(p, 77));
    Store(p, Towcap(7), AC(p, 153) + AC(p, 122) + AC(p, 7));
    StoreFloored(p, Towcap(8), AC(p, 6) - AC(p, 7));

    // 15-18: the first bound against the remaining lifetime limit.
    Copy(p, Towcap(9), {kTowtab, 55});
    StoreFloored(p, Towcap(11), AC(p, 9) - AC(p, 10));
    Copy(p, Towcap(99), {kTowtre, 25});
    Copy(p, Towcap(100), {kTowdis, 2});
    Store(p, Towcap(101), AC(p, 100) + AC(p, 99));
    Store(p, Towcap(101), SafeDivide(Tab(p, 518) * AC(p, 101), Tab(p, 519)));
    Copy(p, Towcap(102), {kTowtre, 118});
    StoreFloored(p, Towcap(12), AC(p, 2) + AC(p, 102) + AC(p, 101));
    SmallestOf(p, Towcap(50), AC(p, 11), {12, 5, 8});
    Floor(p, Towcap(50));

    // 19-22: the second bound.
    Copy(p, Towcap(103), {kTowtre, 17});
    Copy(p, Towcap(179), {kTowtsf, 49});
    Copy(p, Towcap(104), {kTowdis, 3});
    Store(p, Towcap(19), AC(p, 104) + AC(p, 179) + AC(p, 103));
    StoreFloored(p, Towcap(19), SafeDivide(AC(p, 19) * Tab(p, 518), Tab(p, 519)));
    Store(p, Towcap(20), AC(p, 5) - AC(p, 50));
    Store(p, Towcap(21), AC(p, 8) - AC(p, 50));
    SmallestOf(p, Towcap(22), AC(p, 11), {19, 20, 21});
    Floor(p, Towcap(22));

    // 23-29: the third bound against towtab 54.
    Copy(p, Towcap(23), {kTowtab, 54});
    Copy(p, Towcap(155), Towcap(145));
    Store(p, Towcap(123), AC(p, 155) * 0.5);
    Store(p, Towcap(157), AC(p, 167) - AC(p, 160));
    Store(p, Towcap(156), AC(p, 157) * 0.125);
    Copy(p, Towcap(141), Towcap(160));
    Copy(p, Towcap(124), Towcap(128));
    CopySum(p, Towcap(24), kTowcap, 155, 157);
    Store(p, Towcap(24), AC(p, 24) + AC(p, 123) + AC(p, 124) + AC(p, 141));
    StoreFloored(p, Towcap(25), AC(p, 23) - AC(p, 24));
    StoreFloored(p, Towcap(26), AC(p, 5) - AC(p, 50) - AC(p, 22));
    StoreFloored(p, Towcap(27), AC(p, 8) - AC(p, 50) - AC(p, 22));
    SmallestOf(p, Towcap(28), AC(p, 25), {26, 27});
    Store(p, Towcap(32), AC(p, 50) + AC(p, 22) + AC(p, 28));
    Smaller(p, Towcap(29), AC(p, 11), AC(p, 32));
    Floor(p, Towcap(29));

    // 30: the flag of line 180.
    const double t = AtLeastZero(AC(p, 162) - AC(p, 164));
    Store(p, Towcap(180), AC(p, 166) > t ? 1.0 : 0.0);
    return 0;
}

long Calc_towcil(FormPosition& p)
{
    // 1-8
    Copy(p, Towcil(48), {kTowtre, 227});
    Copy(p, Towcil(1), {kTowtre, 11});
    StoreFloored(p, Towcil(2), AI(p, 1) + AI(p, 48));
    Copy(p, Towcil(3), {kTowtre, 225});
    Floor(p, Towcil(3));
    Smaller(p, Towcil(33), AI(p, 2), AI(p, 3));
    Store(p, Towcil(37), Amt(p, {kTowtsf, 49}) + Amt(p, {kTowtsf, 37}));
    Copy(p, Towcil(38), {kTowtsf, 38});
    StoreFloored(p, Towcil(39), AI(p, 37) - AI(p, 38));
    Copy(p, Towcil(50), {kTowthe, 44});
    Store(p, Towcil(51), AI(p, 39) - AI(p, 50));
    Store(p, Towcil(42), SafeDivide(Tab(p, 518) * AI(p, 51), Tab(p, 519)));
    StoreFloored(p, Towcil(43), AI(p, 33) - AI(p, 42));
    Copy(p, Towcil(44), Towcap(67));
    Copy(p, Towcil(45), Towcil(43));
    Copy(p, Towcil(32), Towcil(43));

    // 9-10
    SplitSignedAmount(p, CellOn(p, {kTowjac, 12}), CellOn(p, Towcil(20)), CellOn(p, Towcil(7)));
    SplitSignedAmount(p, CellOn(p, {kTowjac, 11}), CellOn(p, Towcil(21)), CellOn(p, Towcil(8)));
    FormCell positive = AmountCell(0.0);
    FormCell negative = AmountCell(0.0);
    SplitSignedAmount(p, CellOn(p, {kTowfrm, 48}), &positive, &negative);
    Store(p, Towcil(21), AmountIn(&positive) + AI(p, 21));
    Store(p, Towcil(8), AmountIn(&negative) + AI(p, 8));

    // 11-13
    Copy(p, Towcil(6), {kTowjac, 35});
    Copy(p, Towcil(10), {kTowjac, 45});
    Store(p, Towcil(11), 0.5 * AJ(p, 36));
    Copy(p, Towcil(13), {kTowotd, 10});
    Copy(p, Towcil(14), {kTowotd, 16});
    CopySum(p, Towcil(4), kTowcil, 12, 14);
    Store(p, Towcil(36), AI(p, 4) + AI(p, 11) + AI(p, 10) + AI(p, 8) + AI(p, 7) + AI(p, 6));

    // 14-21
    Copy(p, Towcil(18), {kTowjac, 10});
    Copy(p, Towcil(19), {kTowjac, 9});
    Copy(p, Towcil(25), {kTowoti, 26});
    Store(p, Towcil(31), Amt(p, {kTowotp, 28}) + Amt(p, {kTowoti, 25}));
    const double w = AtLeastZero(Amt(p, {kTowoti, 27}) - Amt(p, {kTowoti, 12}));
    Store(p, Towcil(9), Amt(p, {kTowoti, 16}) - w + Amt(p, {kTowoti, 19}));
    Store(p, Towcil(47), AI(p, 40) + AI(p, 25) + AI(p, 24));
    Store(p, Towcil(47), AI(p, 9) + AI(p, 31) + AI(p, 47));
    Store(p, Towcil(23), Amt(p, {kTowoti, 20}) * 0.5);
    Store(p, Towcil(35), AI(p, 32) + AI(p, 23) + AI(p, 47) + Sum(p, kTowcil, 18, 21));
    Store(p, Towcil(27), AI(p, 17) + AI(p, 35));
    return 0;
}

}  // namespace quillon
