// The Ontario tax worksheet towont (basic tax at the provincial rate on the
// federal base, surtaxes, the reduction by persons and the credits against
// the tax) and the Ontario credit worksheet towcre (the claim between the
// partners, the credits and their reduction by income, the tiered credit and
// the rate that falls with income). Cells only through the cell
// library and the engine's shared rules.
#include "calc/provincial/ontario.h"

#include "calc/provincial/provincial_rules.h"
#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AO(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towont(line));
}
double AC(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcre(line));
}

// Adds the towdep counts in 64 bits and saturates once at the end, so a large partial sum cannot
// wrap.
std::int32_t LongSum(FormPosition& p, std::initializer_list<std::uint16_t> lines)
{
    std::int64_t sum = 0;
    for (std::uint16_t line : lines) sum += Lng(p, Towdep(line));
    return SaturateToLong(static_cast<double>(sum));
}

// Step 2: the Ontario tax from the worksheet that applies.
void OntarioTax(FormPosition& p)
{
    const bool allocated = Amt(p, {kTowfac, 9}) > 0.0;
    if (Yes(p, {kTowmlt, 153})) {
        const bool minimumCase = MinimumTaxCase(p) && Lng(p, Towidt(36)) == 0 && !IsExactly(p, {kTowfat, 43}, "Y");
        if (allocated)
            Copy(p, Towont(3), {kTowmlf, 55});
        else if (minimumCase)
            Store(p, Towont(3), Amt(p, {kTowmla, 145}) + Amt(p, {kTowmla, 96}) + Amt(p, {kTowmla, 95}));
        else
            Store(p, Towont(3), Amt(p, {kTowmlt, 175}) + Amt(p, {kTowmlt, 125}) + Amt(p, {kTowmlt, 124}));
        return;
    }
    if (Yes(p, {kTowfat, 43}) && Lng(p, Towidt(36)) != 0) {
        Copy(p, Towont(3), {kTowfat, 84});
        return;
    }
    if (allocated) {
        Copy(p, Towont(3), {kTowfac, 39});
        return;
    }
    Copy(p, Towont(22), {kTowone, 88});
    Percent(p, Towont(1), AO(p, 22), Amt(p, Towtab(101)));
    Store(p, Towont(2), AtLeastZero(AO(p, 1) - Amt(p, Towtab(500))));
    Percent(p, Towont(2), AO(p, 2), Amt(p, Towtab(102)));
    Store(p, Towont(16), AtLeastZero(AO(p, 1) - Amt(p, Towtab(182))));
    Percent(p, Towont(16), AO(p, 16), Amt(p, Towtab(39)));
    Store(p, Towont(23), AO(p, 16) + AO(p, 2));
    Store(p, Towont(3), AO(p, 1) + AO(p, 23));
}

}  // namespace

long Calc_towont(FormPosition& p)
{
    // Cleared before OntarioTax because several of its branches do not write these lines and would
    // leave an earlier run's amounts.
    for (std::uint16_t line : {22, 1, 2, 16, 23}) Store(p, Towont(line), 0.0);
    OntarioTax(p);
    if (ProvinceCode(p) == 5)
        Copy(p, Towont(4), {kTowstc, 47});
    else
        Store(p, Towont(4), 0.0);
    Store(p, Towont(5), AO(p, 3) - AO(p, 4));
    Floor(p, Towont(5));
    Copy(p, Towont(8), Towtab(497));

    // 6-11: the reduction by claimed persons.
    if (ClaimsDependants(p)) {
        StoreLong(p, Towont(14), LongSum(p, {42, 340, 341, 401, 398, 18, 399, 400}));
        StoreLong(p, Towont(15), LongSum(p, {43, 341, 399, 400, 401, 344}));
    } else {
        StoreLong(p, Towont(14), 0);
        StoreLong(p, Towont(15), 0);
    }
    // Stands outside the claim test, so the partner adds one even when no dependants are claimed.
    if (Amt(p, {kTowjac, 76}) > 0.0 && Amt(p, {kTowtwo, 17}) != 0.0) StoreLong(p, Towont(15), Lng(p, Towont(15)) + 1);
    const double perPerson = Amt(p, Towtab(496));
    Store(p, Towont(9), static_cast<double>(Lng(p, Towont(14))) * perPerson);
    Store(p, Towont(10), static_cast<double>(Lng(p, Towont(15))) * perPerson);
    const FormCell base = AmountCell(Sum(p, kTowont, 8, 10));
    CopyInto(CellOn(p, Towont(11)), &base);
    Store(p, Towont(13), 3.0 * AO(p, 11));
    Store(p, Towont(12), 2.0 * AO(p, 5));
    // Three times the personal amounts less twice the tax. With amounts of 200, a tax of 250 is
    // reduced by 100, a tax of 300 or more by nothing, and a tax of 150 would get 300, which the
    // next step limits to 150.
    Store(p, Towont(6), AtLeastZero(AO(p, 13) - AO(p, 12)));
    Smaller(p, Towont(6), AO(p, 6), AO(p, 5));
    if (MinimumTaxCase(p) || Lng(p, Towidt(31)) != 5 || Ticked(p, Towidt(79))) Store(p, Towont(6), 0.0);
    Store(p, Towont(20), AO(p, 5) - AO(p, 6));
    Floor(p, Towont(20));

    // 13-16: the credits against the tax.
    if (Lng(p, Towidt(31)) == 5)
        Store(p, Towont(25), Amt(p, {kTowjac, 430}) + Amt(p, {kTowjac, 431}));
    else
        Store(p, Towont(25), 0.0);
    Store(p, Towont(17), AO(p, 25) * 0.2);
    Smaller(p, Towont(17), 1000.0, AO(p, 17));
    Store(p, Towont(19), AO(p, 17) + AO(p, 18) + AO(p, 21));
    Store(p, Towont(7), AO(p, 20) - AO(p, 19));
    Floor(p, Towont(7));
    if (AO(p, 18) > 0.0 || AO(p, 21) > 0.0) {
        const double beyond = AtLeastZero(AO(p, 19) - AO(p, 20));
        const double entered = Cents(AO(p, 18) + AO(p, 21));
        Smaller(p, Towont(24), beyond, entered);
    } else {
        Store(p, Towont(24), 0.0);
    }
    return 0;
}

namespace {

// The age of the partner, read on the partner's side.
std::int32_t PartnerAge(FormPosition& p)
{
    // Both uses in Claims first check that a spouse return exists.
    return LongIn(OtherCellOn(p, Towtab(6)));
}

// Step 1: whether this return claims the dependants' amounts.
bool Claims(FormPosition& p)
{
    const std::int32_t age = Age(p);
    const bool partner = HasSpouseReturn(p);
    if (partner) {
        const std::int32_t other = PartnerAge(p);
        // Age decides only when one partner is over 65 and the other under. At 66 and 64 the older
        // claims; at 65 and 64 neither test applies and the tick, or a partner under 16, settles
        // it.
        if (age > 65 && other < 65) return true;
        if (age < 65 && other > 65) return false;
    }
    return Ticked(p, Towdep(243)) || (partner && PartnerAge(p) < 16);
}

bool NoOntarioCredits(FormPosition& p)
{
    return Ticked(p, Towidt(78)) || Lng(p, Towidt(31)) != 5 || Ticked(p, Towidt(79));
}

}  // namespace

// Adds the credits by amount and by person, reduces them by income, then adds the credit at a
// falling rate and the tiered credit. Only the tiered credit depends on the remaining Ontario tax.
long Calc_towcre(FormPosition& p)
{
    const std::int32_t age = Age(p);
    const bool senior = age >= 65;

    // 1-4: the claim and the answers.
    if (Claims(p)) {
        Copy(p, Towcre(42), Towdep(292));
        Copy(p, Towcre(19), Towdep(302));
        StoreLong(p, Towcre(45), LongSum(p, {42, 340, 341, 401}));
        // Adds a second group of counts to the one just stored, in double and saturated to avoid
        // overflow.
        StoreLong(p, Towcre(45),
                  SaturateToLong(static_cast<double>(LongSum(p, {18, 398, 399, 400})) +
                                 static_cast<double>(Lng(p, Towcre(45)))));
        Store(p, Towcre(22), 100.0);
        Store(p, Towcre(23), StatusIs1Or6(p) ? 100.0 : 0.0);
    } else {
        Store(p, Towcre(42), 0.0);
        Store(p, Towcre(19), 0.0);
        StoreLong(p, Towcre(45), 0);
        Store(p, Towcre(22), 0.0);
        Store(p, Towcre(23), 0.0);
    }
    // Fills in the answer only when it is empty, so an entered one is kept.
    if (IsEmptyText(p, Towcre(47))) StoreText(p, Towcre(47), "Y");
    StoreText(p, Towcre(48), StatusIs1Or6(p) || Amt(p, {kTowjac, 66}) > 0.0 ? "Y" : "N");

    // 5-10: the combined income above the threshold.
    Copy(p, Towcre(3), {kTowjac, 107});
    Floor(p, Towcre(3));
    Copy(p, Towcre(4), Towdep(37));
    // The partner's income is left out in these cases, which lowers the combined income and so the
    // reduction.
    if (Lng(p, Towidt(26)) == 2 || (HasSpouseReturn(p) && LongIn(OtherCellOn(p, Towidt(36))) != 0))
        Store(p, Towcre(4), 0.0);
    Store(p, Towcre(1), AC(p, 4) + AC(p, 3));
    Store(p, Towcre(2), senior ? 22000.0 : 4000.0);
    Store(p, Towcre(7), AC(p, 1) - AC(p, 2));
    // Combined income of 30,000 counts for 26,000 under 65 and for 8,000 from 65 on; below the
    // threshold nothing counts.
    Floor(p, Towcre(7));

    // 11-22: the amounts and the credits by person.
    Store(p, Towcre(18), 2.0 * AC(p, 42) * 0.1);
    Floor(p, Towcre(18));
    Smaller(p, Towcre(20), AC(p, 20), 25.0);
    Store(p, Towcre(21), AC(p, 20) + AC(p, 19) + AC(p, 18));
    Floor(p, Towcre(21));
    if (age < 16 || IsExactly(p, Towidt(82), "Y")) Store(p, Towcre(21), 0.0);
    Store(p, Towcre(60), senior ? 500.0 : 250.0);
    Floor(p, Towcre(60));
    Smaller(p, Towcre(8), AC(p, 21), AC(p, 60));
    Store(p, Towcre(9), 0.1 * AC(p, 21));
    if (NoOntarioCredits(p))
        Store(p, Towcre(10), 0.0);
    else
        Store(p, Towcre(10), AC(p, 9) + AC(p, 8));
    Store(p, Towcre(24), static_cast<double>(Lng(p, Towcre(45))) * 50.0);
    if (age < 16 || IsExactly(p, Towidt(82), "Y") || IsExactly(p, Towidt(78), "X") || Ticked(p, Towidt(79))) {
        Store(p, Towcre(22), 0.0);
        Store(p, Towcre(23), 0.0);
        Store(p, Towcre(24), 0.0);
        StoreLong(p, Towcre(45), 0);
    }
    if (NoOntarioCredits(p))
        Store(p, Towcre(25), 0.0);
    else
        Store(p, Towcre(25), AC(p, 22) + AC(p, 23) + AC(p, 24));
    Copy(p, Towcre(11), Towcre(25));
    Store(p, Towcre(12), AC(p, 10) + AC(p, 11));

    // 23-27: the reduction by income and its limit.
    StoreLong(p, Towcre(66), senior ? 4 : 2);
    // The rate is 2 percent, or 4 from age 65. With 10,000 above the threshold under 65, credits
    // of 470 lose 200 and leave 270, then held to 1,000.
    Store(p, Towcre(13), AC(p, 7) * static_cast<double>(Lng(p, Towcre(66))) * 0.01);
    Floor(p, Towcre(13));
    Store(p, Towcre(14), AC(p, 12) - AC(p, 13));
    Floor(p, Towcre(14));
    Smaller(p, Towcre(15), AC(p, 14), 1000.0);
    const std::int32_t claimedPeriod = Lng(p, Towidt(34));
    if (ProvinceCode(p) != 5 || Ticked(p, Towidt(78)) || (claimedPeriod != 0 && claimedPeriod > Lng(p, Towidt(33))))
        Store(p, Towcre(15), 0.0);

    // 28-35: the credit at the rate that falls with income.
    if (age < 18) StoreText(p, Towcre(47), "N");
    if (IsExactly(p, Towcre(48), "Y")) {
        Store(p, Towcre(35), AC(p, 1) * 0.5);
        Smaller(p, Towcre(37), AC(p, 37), 2000.0);
    } else {
        Copy(p, Towcre(35), Towcre(1));
        Store(p, Towcre(37), 0.0);
    }
    Smaller(p, Towcre(36), AC(p, 36), 2000.0);
    Store(p, Towcre(38), AC(p, 36) + AC(p, 37));
    // One step for each 80 above 20,000, each step worth a tenth of a percent. Income of 28,000
    // gives 100 steps and a rate of 15 percent; from 40,000 the rate is zero, and the floor below
    // keeps it there.
    const double above = AtLeastZero(Cents(AC(p, 35) - 20000.0) * 0.0125);
    const std::int32_t steps = SaturateToLong(above);
    Store(p, Towcre(40), 250.0 - static_cast<double>(steps));
    Store(p, Towcre(40), AC(p, 40) * 0.1);
    Floor(p, Towcre(40));
    if (IsExactly(p, Towcre(47), "Y") && Lng(p, Towidt(36)) == 0)
        Store(p, Towcre(39), AC(p, 38) * AC(p, 40) * 0.01);
    else
        Store(p, Towcre(39), 0.0);
    if (Ticked(p, Towidt(78))) Store(p, Towcre(39), 0.0);

    // 36-41: the tiered credit, limited by the Ontario tax, and the result.
    FormCell code = LongCell(5);
    ProvincialCreditAmounts(p, CellOn(p, Towcre(26)), CellOn(p, Towcre(27)), CellOn(p, Towcre(28)),
                            CellOn(p, Towcre(29)), CellOn(p, Towcre(46)), &code);
    Copy(p, Towcre(30), {kTowont, 7});
    Copy(p, Towcre(31), Towcre(15));
    Store(p, Towcre(32), AC(p, 30) - AC(p, 31));
    Floor(p, Towcre(32));
    Smaller(p, Towcre(16), AC(p, 29), AC(p, 32));
    Store(p, Towcre(17), AC(p, 15) + AC(p, 16) + AC(p, 39));
    Store(p, Towcre(53), AC(p, 42) + AC(p, 19));
    return 0;
}

}  // namespace quillon
