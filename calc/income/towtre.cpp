// The worksheet towtre: the first total (its entries, the slip amounts and
// two towdis amounts) and the second (its entries, the slip and statement
// amounts, less towabl and towthe amounts), each reduced to three quarters,
// and their sum; and the split of the entered amount of line 210 into the
// part held to the loss limit, the rest and its negation. Cells only
// through the cell library and the engine's shared rules.
#include "calc/income/towtre.h"

#include "calc/provincial/provincial_rules.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AT(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towtre(line));
}

// Three quarters of the amount by the year's inclusion ratio.
double ThreeQuarters(FormPosition& p, double amount)
{
    return SafeDivide(Amt(p, {kTowtab, 518}) * amount, Amt(p, {kTowtab, 519}));
}

}  // namespace

long Calc_towtre(FormPosition& p)
{
    if (AT(p, 210) > 0.0) {
        Store(p, Towtre(157), 0.0);
        Smaller(p, Towtre(211), AT(p, 210), Amt(p, {kTowlos, 5}));
        Floor(p, Towtre(211));
    } else {
        FormCell negated = AmountCell(AT(p, 210));
        NegateAmount(negated);
        CopyInto(CellOn(p, Towtre(157)), &negated);
        Store(p, Towtre(211), 0.0);
    }

    // The first total.
    Store(p, Towtre(108), Amt(p, {kTowtsf, 38}) - Amt(p, {kTowtsf, 45}));
    Copy(p, Towtre(102), {kTowtsn, 19});
    Store(p, Towtre(111), AT(p, 102) + AT(p, 108));
    Store(p, Towtre(112), Amt(p, {kTowabl, 37}) + Amt(p, {kTowabl, 27}));
    Store(p, Towtre(112), -AT(p, 112));
    Store(p, Towtre(114), AT(p, 9) + AT(p, 111) + AT(p, 25) + AT(p, 17));
    Store(p, Towtre(115), Amt(p, {kTowdis, 9}) + Amt(p, {kTowdis, 6}));
    Store(p, Towtre(116), AT(p, 115) + AT(p, 114));
    Store(p, Towtre(117), ThreeQuarters(p, AT(p, 116)));
    Copy(p, Towtre(77), {kTowssf, 59});
    CopySum(p, Towtre(120), kTowtre, 117, 118);
    Store(p, Towtre(120), AT(p, 77) + AT(p, 74) + AT(p, 120));
    if (AT(p, 11) < 0.0) Store(p, Towtre(121), 0.0);

    // The second total.
    Copy(p, Towtre(87), {kTowtso, 19});
    Copy(p, Towtre(100), {kTowtso, 20});
    Copy(p, Towtre(103), {kTowtso, 21});
    Store(p, Towtre(105), AT(p, 87) - AT(p, 103) - AT(p, 100));
    Store(p, Towtre(104), AT(p, 87) + AT(p, 37));
    Store(p, Towtre(142), AT(p, 105) + AT(p, 141));
    StoreFloored(p, Towtre(212), AT(p, 210) - AT(p, 211));
    Store(p, Towtre(213),
          Amt(p, {kTowtsf, 49}) - Amt(p, {kTowtsf, 68}) - Amt(p, {kTowtsf, 38}) + Amt(p, {kTowtsf, 37}));
    Copy(p, Towtre(214), {kTowtsh, 10});
    Copy(p, Towtre(215), {kTowtsg, 17});
    Copy(p, Towtre(216), {kTowtsn, 60});
    CopySum(p, Towtre(217), kTowtre, 213, 216);
    Copy(p, Towtre(218), {kTowabl, 27});
    Store(p, Towtre(219), AT(p, 206) + AT(p, 15) + AT(p, 82) + AT(p, 55) + AT(p, 142));
    Store(p, Towtre(219), AT(p, 83) - AT(p, 218) + AT(p, 217) + AT(p, 212) + AT(p, 219));
    Copy(p, Towtre(220), {kTowdis, 8});
    Store(p, Towtre(221), AT(p, 220) + AT(p, 219));
    Copy(p, Towtre(222), {kTowthe, 44});
    Store(p, Towtre(223), AT(p, 221) - AT(p, 222));
    Store(p, Towtre(224), ThreeQuarters(p, AT(p, 223)));
    Copy(p, Towtre(225), Towtre(224));
    Copy(p, Towtre(226), Towtre(120));
    Store(p, Towtre(227), AT(p, 226) + AT(p, 225));
    Store(p, Towtre(143), AT(p, 59) + AT(p, 85) + AT(p, 93) + AT(p, 101) + AT(p, 45));
    return 0;
}

}  // namespace quillon
