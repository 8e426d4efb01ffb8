// Rows of the federal tax worksheet towone, in the order of their rules. No
// Qt; cells only through the cell library, the engine's shared rules and the
// main road's shared words (the federal bracket table among them).
#include "calc/tax/towone.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace forms;

// The double nearest 2/15, the dividend tax credit rate.
constexpr double kTwoFifteenths = 0.13333333333333333;
// The fixed threshold of row 50 (towtab.91 is not read there).
constexpr double kRow50Threshold = 12500.00;

void FloorLine(FormPosition& p, std::uint16_t line)
{
    FloorAtZero(p, CellOn(p, Towone(line)));
}

bool IsExactlyYes(FormPosition& p, CellRef ref)
{
    const FormCell* cell = CellOn(p, ref);
    return cell != nullptr && cell->type == CellType::kText && TextIn(cell) == "Y";
}

using road::FederalBracket;
using road::FederalBracketOf;
using road::kTowitc;
using road::kTowmin;
using road::MinimumTaxCase;

}  // namespace

long Calc_towone(FormPosition& p)
{
    // 1-7: tax on taxable income by bracket.
    Copy(p, Towone(17), {kTowjac, 111});
    // The bracket table the other worksheets that recompute the federal tax
    // use; the third rate is read from cell 203, not 87.
    const FederalBracket& bracket = FederalBracketOf(p, Amt(p, Towone(17)));
    Copy(p, Towone(18), Towtab(bracket.lowerBound));
    Copy(p, Towone(19), Towtab(bracket.taxAtBound));
    Store(p, Towone(20), Amt(p, Towone(17)) - Amt(p, Towtab(bracket.lowerBound)));
    StoreLongInto(CellOn(p, Towone(21)), SaturateToLong(Amt(p, Towtab(bracket.rate))));
    Store(p, Towone(22), static_cast<double>(Lng(p, Towone(21))) * 0.01 * Amt(p, Towone(20)));
    Store(p, Towone(1), Amt(p, Towone(22)) + Amt(p, Towone(19)));
    Store(p, Towone(3), Amt(p, Towone(2)) + Amt(p, Towone(1)));

    // 8-13: credits and basic federal tax.
    Copy(p, Towone(24), {kTowoet, 36});
    Copy(p, Towone(25), {kTowjac, 116});
    Store(p, Towone(26), Amt(p, {kTowjac, 9}) * kTwoFifteenths);
    Copy(p, Towone(27), {kTowmin, 47});
    const FormCell credits = SumCells(p, kTowone, 24, 27);
    CopyInto(CellOn(p, Towone(4)), &credits);
    FloorLine(p, 4);
    Store(p, Towone(5), Amt(p, Towone(3)) - Amt(p, Towone(4)));
    FloorLine(p, 5);

    // 14-15: surtax in place of a province's tax.
    if (Lng(p, Towtab(524)) > 12)
        StorePercentOf(p, CellOn(p, Towone(6)), CellOn(p, Towone(5)), CellOn(p, Towtab(113)));
    else
        Store(p, Towone(6), 0.0);
    Store(p, Towone(7), Amt(p, Towone(6)) + Amt(p, Towone(5)));
    FloorLine(p, 7);

    // 16-22: amounts of the surtax and foreign-tax worksheets.
    Store(p, Towone(30), Amt(p, {kTowstc, 89}) - Amt(p, {kTowstc, 53}) + Amt(p, {kTowstc, 95}) + Amt(p, {kTowstc, 83}));
    if (Amt(p, {kTowstc, 29}) == 0.0)
        Copy(p, Towone(35), {kTowstc, 17});
    else
        Store(p, Towone(35), Amt(p, {kTowstc, 17}) + Amt(p, {kTowstc, 11}));
    Copy(p, Towone(34), {kToafta, 55});
    Copy(p, Towone(33), {kToafta, 56});
    Store(p, Towone(32), Amt(p, {kTowstc, 35}) + Amt(p, {kTowstc, 29}));
    Store(p, Towone(39), Amt(p, {kTowstc, 35}) + Amt(p, {kTowstc, 29}));
    Store(p, Towone(10), Amt(p, Towone(7)) - Amt(p, Towone(9)) - Amt(p, Towone(39)));
    FloorLine(p, 10);

    // 23: the minimum-tax choice.
    if (MinimumTaxCase(p) && !IsExactlyYes(p, {kTowfat, 43}) && Lng(p, {kTowidt, 36}) == 0) {
        Copy(p, Towone(40), {kTowmin, 39});
        FormCell basicPlusCredit = AmountCell(0.0);
        StoreInto(&basicPlusCredit, Amt(p, Towone(5)) + Amt(p, Towone(24)));
        StoreLarger(p, CellOn(p, Towone(40)), CellOn(p, Towone(40)), &basicPlusCredit);
        StoreLarger(p, CellOn(p, Towone(88)), CellOn(p, Towone(5)), CellOn(p, {kTowmin, 39}));
    } else {
        Store(p, Towone(40), Amt(p, Towone(24)) + Amt(p, Towone(5)));
        Copy(p, Towone(88), Towone(5));
    }

    // 24-29: the 3 % and 5 % surtaxes.
    Copy(p, Towone(41), {kTowfat, 40});
    Copy(p, Towone(42), {kTowjac, 231});
    Store(p, Towone(44), Amt(p, Towone(40)) - Amt(p, Towone(42)) + Amt(p, Towone(41)));
    FloorLine(p, 44);
    StorePercentOf(p, CellOn(p, Towone(45)), CellOn(p, Towone(44)), CellOn(p, Towtab(88)));
    Store(p, Towone(46), Amt(p, Towone(44)) - Amt(p, Towtab(91)));
    FloorLine(p, 46);
    StorePercentOf(p, CellOn(p, Towone(46)), CellOn(p, Towone(46)), CellOn(p, Towtab(89)));
    Store(p, Towone(11), Amt(p, Towone(45)) + Amt(p, Towone(46)));

    // 30-33: surtax reduction and investment tax credit.
    FormCell foreignTax = AmountCell(0.0);
    StoreInto(&foreignTax, [&] {
        double sum = 0.0;
        for (std::uint16_t form = kToafta; form <= kToafte; ++form) sum += Amt(p, {form, 74});
        return sum;
    }());
    if (MinimumTaxCase(p) && Amt(p, {kTowmin, 103}) > AmountIn(&foreignTax) && !IsExactlyYes(p, {kTowmlt, 153}))
        Store(p, Towone(12), 0.0);
    else
        Copy(p, Towone(12), {kTowstc, 59});
    Store(p, Towone(13), Amt(p, Towone(11)) - Amt(p, Towone(12)));
    Copy(p, Towone(14), {kTowitc, 63});
    Store(p, Towone(15), Amt(p, Towone(13)) - Amt(p, Towone(14)));
    FloorLine(p, 15);

    // 34-37: amounts other worksheets read back.
    Store(p, Towone(90), Amt(p, Towone(2)) + Amt(p, Towone(26)) + Amt(p, Towone(27)) + Amt(p, Towone(24)));
    Store(p, Towone(91), Amt(p, Towone(41)) + Amt(p, Towone(42)) + Amt(p, Towone(14)));
    Store(p, Towone(48), Amt(p, Towone(40)) - Amt(p, Towone(41)));
    Store(p, Towone(50), Amt(p, Towone(44)) - kRow50Threshold);
    FloorLine(p, 50);
    return 0;
}

}  // namespace quillon
