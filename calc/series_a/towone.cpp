// Rows of the federal tax worksheet towone, in the order of their rules. No
// Qt; cells only through the cell library, the engine's shared rules and the
// main road's shared words (the federal bracket table among them).
#include "calc/series_a/towone.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

namespace quillon {

namespace {

using namespace forms;

// The double nearest 2/15, the dividend tax credit rate.
constexpr double kTwoFifteenths = 0.13333333333333333;
// The fixed threshold of row 50 (towtab.91 is not read there).
constexpr double kRow50Threshold = 12500.00;

CellRef One(std::uint16_t line)
{
    return {kTowone, line};
}
CellRef Tab(std::uint16_t line)
{
    return {kTowtab, line};
}

void FloorLine(FormPosition& p, std::uint16_t line)
{
    FloorAtZero(p, CellOn(p, One(line)));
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
    Copy(p, One(17), {kTowjac, 111});
    // The bracket table the other worksheets that recompute the federal tax
    // use; the third rate is read from cell 203, not 87.
    const FederalBracket& bracket = FederalBracketOf(p, Amt(p, One(17)));
    Copy(p, One(18), Tab(bracket.lowerBound));
    Copy(p, One(19), Tab(bracket.taxAtBound));
    Store(p, One(20), Amt(p, One(17)) - Amt(p, Tab(bracket.lowerBound)));
    StoreLongInto(CellOn(p, One(21)), SaturateToLong(Amt(p, Tab(bracket.rate))));
    Store(p, One(22), static_cast<double>(Lng(p, One(21))) * 0.01 * Amt(p, One(20)));
    Store(p, One(1), Amt(p, One(22)) + Amt(p, One(19)));
    Store(p, One(3), Amt(p, One(2)) + Amt(p, One(1)));

    // 8-13: credits and basic federal tax.
    Copy(p, One(24), {kTowoet, 36});
    Copy(p, One(25), {kTowjac, 116});
    Store(p, One(26), Amt(p, {kTowjac, 9}) * kTwoFifteenths);
    Copy(p, One(27), {kTowmin, 47});
    const FormCell credits = SumCells(p, kTowone, 24, 27);
    CopyInto(CellOn(p, One(4)), &credits);
    FloorLine(p, 4);
    Store(p, One(5), Amt(p, One(3)) - Amt(p, One(4)));
    FloorLine(p, 5);

    // 14-15: surtax in place of a province's tax.
    if (Lng(p, Tab(524)) > 12)
        StorePercentOf(p, CellOn(p, One(6)), CellOn(p, One(5)), CellOn(p, Tab(113)));
    else
        Store(p, One(6), 0.0);
    Store(p, One(7), Amt(p, One(6)) + Amt(p, One(5)));
    FloorLine(p, 7);

    // 16-22: amounts of the surtax and foreign-tax worksheets.
    Store(p, One(30), Amt(p, {kTowstc, 89}) - Amt(p, {kTowstc, 53}) + Amt(p, {kTowstc, 95}) + Amt(p, {kTowstc, 83}));
    if (Amt(p, {kTowstc, 29}) == 0.0)
        Copy(p, One(35), {kTowstc, 17});
    else
        Store(p, One(35), Amt(p, {kTowstc, 17}) + Amt(p, {kTowstc, 11}));
    Copy(p, One(34), {kToafta, 55});
    Copy(p, One(33), {kToafta, 56});
    Store(p, One(32), Amt(p, {kTowstc, 35}) + Amt(p, {kTowstc, 29}));
    Store(p, One(39), Amt(p, {kTowstc, 35}) + Amt(p, {kTowstc, 29}));
    Store(p, One(10), Amt(p, One(7)) - Amt(p, One(9)) - Amt(p, One(39)));
    FloorLine(p, 10);

    // 23: the minimum-tax choice.
    if (MinimumTaxCase(p) && !IsExactlyYes(p, {kTowfat, 43}) && Lng(p, {kTowidt, 36}) == 0) {
        Copy(p, One(40), {kTowmin, 39});
        FormCell basicPlusCredit = AmountCell(0.0);
        StoreInto(&basicPlusCredit, Amt(p, One(5)) + Amt(p, One(24)));
        StoreLarger(p, CellOn(p, One(40)), CellOn(p, One(40)), &basicPlusCredit);
        StoreLarger(p, CellOn(p, One(88)), CellOn(p, One(5)), CellOn(p, {kTowmin, 39}));
    } else {
        Store(p, One(40), Amt(p, One(24)) + Amt(p, One(5)));
        Copy(p, One(88), One(5));
    }

    // 24-29: the 3 % and 5 % surtaxes.
    Copy(p, One(41), {kTowfat, 40});
    Copy(p, One(42), {kTowjac, 231});
    Store(p, One(44), Amt(p, One(40)) - Amt(p, One(42)) + Amt(p, One(41)));
    FloorLine(p, 44);
    StorePercentOf(p, CellOn(p, One(45)), CellOn(p, One(44)), CellOn(p, Tab(88)));
    Store(p, One(46), Amt(p, One(44)) - Amt(p, Tab(91)));
    FloorLine(p, 46);
    StorePercentOf(p, CellOn(p, One(46)), CellOn(p, One(46)), CellOn(p, Tab(89)));
    Store(p, One(11), Amt(p, One(45)) + Amt(p, One(46)));

    // 30-33: surtax reduction and investment tax credit.
    FormCell foreignTax = AmountCell(0.0);
    StoreInto(&foreignTax, [&] {
        double sum = 0.0;
        for (std::uint16_t form = kToafta; form <= kToafte; ++form) sum += Amt(p, {form, 74});
        return sum;
    }());
    if (MinimumTaxCase(p) && Amt(p, {kTowmin, 103}) > AmountIn(&foreignTax) && !IsExactlyYes(p, {kTowmlt, 153}))
        Store(p, One(12), 0.0);
    else
        Copy(p, One(12), {kTowstc, 59});
    Store(p, One(13), Amt(p, One(11)) - Amt(p, One(12)));
    Copy(p, One(14), {kTowitc, 63});
    Store(p, One(15), Amt(p, One(13)) - Amt(p, One(14)));
    FloorLine(p, 15);

    // 34-37: amounts other worksheets read back.
    Store(p, One(90), Amt(p, One(2)) + Amt(p, One(26)) + Amt(p, One(27)) + Amt(p, One(24)));
    Store(p, One(91), Amt(p, One(41)) + Amt(p, One(42)) + Amt(p, One(14)));
    Store(p, One(48), Amt(p, One(40)) - Amt(p, One(41)));
    Store(p, One(50), Amt(p, One(44)) - kRow50Threshold);
    FloorLine(p, 50);
    return 0;
}

}  // namespace quillon
