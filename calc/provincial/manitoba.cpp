// The Manitoba tax of towtcm (basic tax on the federal base, the flat tax on
// net income with what its reductions leave of it, the credit by person
// less the flat tax, the labour-sponsored credit), its adjustment towmar at
// the federal rate of the bracket, and the credit worksheet towcrd (the
// credits by person and for the home less 1 % of family income, the amount
// at 55 or more that falls with income, the tiered credit held to the tax).
// Cells only through the cell library and the engine's shared rules.
#include "calc/provincial/manitoba.h"

#include "calc/provincial/provincial_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kManitoba = 4;

double AM(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towtcm(line));
}
double AR(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towmar(line));
}
double AD(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcrd(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// Adds in double and saturates, so a count at the top of the 32-bit range stays there instead of
// overflowing.
std::int32_t PlusOne(std::int32_t count)
{
    return SaturateToLong(static_cast<double>(count) + 1.0);
}

// The same amount of towtab into a line of each group, or 0 into both.
void StorePair(FormPosition& p, bool applies, std::uint16_t first, std::uint16_t firstTab, std::uint16_t second,
               std::uint16_t secondTab)
{
    // Each group has its own towtab line: the first feeds the reductions of the flat tax (towtcm
    // 23 to 30), the second the credit by person (13 to 20). Both groups are later summed as
    // ranges, so an amount left from an earlier run would be counted if the zeros were not
    // written.
    if (applies) {
        Copy(p, Towtcm(first), {kTowtab, firstTab});
        Copy(p, Towtcm(second), {kTowtab, secondTab});
    } else {
        Store(p, Towtcm(first), 0.0);
        Store(p, Towtcm(second), 0.0);
    }
}

// The counts of the persons claimed (towtcm 34 to 36).
void CountPersons(FormPosition& p)
{
    // Without a claim all three counts become 0, and the early return also skips the extra person
    // taken from towtwo below.
    if (!ClaimsDependants(p)) {
        for (std::uint16_t line : {34, 35, 36}) StoreLong(p, Towtcm(line), 0);
        return;
    }
    const std::int32_t children = Lng(p, {kTowjac, 217});
    StoreLong(p, Towtcm(34), Amt(p, {kTowjac, 72}) > 0.0 && children > 0 ? children : 0);
    if (Amt(p, {kTowjac, 71}) > 0.0 && !Overridden(p, Towtcm(34)))
        StoreLong(p, Towtcm(34), PlusOne(Lng(p, Towtcm(34))));
    if (Amt(p, {kTowtwo, 17}) > 0.0 && Amt(p, {kTowtwo, 22}) > 0.0)
        StoreLong(p, Towtcm(34), PlusOne(Lng(p, Towtcm(34))));
    StoreLong(p, Towtcm(35), LongSum(p, kTowdep, {43, 401}));
    StoreLong(p, Towtcm(36), LongSum(p, kTowdep, {340, 42, 341}));
}

}  // namespace

// Computes basic tax plus flat tax, adds what the reductions leave of the flat tax, then takes off
// the credits in order. The person counts are stored once and serve both the flat tax reductions
// and the credit by person.
long Calc_towtcm(FormPosition& p)
{
    // Runs first, before this method reads or stores any line of its own.
    RunCalcBody(p, CalcEntry::Calc_towdepTowtcm);
    const bool resident = ProvinceCode(p) == kManitoba;
    const bool several = MultipleJurisdiction(p);

    // With several jurisdictions the base comes from their worksheet, even for a resident; a
    // non-resident with a single jurisdiction has no base.
    if (several)
        Copy(p, Towtcm(1), {MinimumTaxWithoutDate(p) ? kTowmla : kTowmlt, 66});
    else if (resident)
        Copy(p, Towtcm(1), {kTowone, 88});
    else
        Store(p, Towtcm(1), 0.0);
    Store(p, Towtcm(1), 0.01 * Tab(p, 99) * AM(p, 1));
    if (Lng(p, Towidt(31)) == kManitoba)
        Copy(p, Towtcm(39), {kTowjac, 430});
    else
        Store(p, Towtcm(39), 0.0);
    Store(p, Towtcm(37), 0.2 * AM(p, 39));
    Smaller(p, Towtcm(37), AM(p, 37), Tab(p, 202));

    // The flat tax on net income less the two deductions.
    if (resident) {
        Copy(p, Towtcm(49), {kTowjac, 429});
        Copy(p, Towtcm(51), {kTowadd, 6});
    } else {
        Store(p, Towtcm(49), 0.0);
        Store(p, Towtcm(51), 0.0);
    }
    if (resident || (several && Amt(p, {kTowmlt, 10}) != 0.0)) {
        if (IsExactly(p, {kTowmlt, 153}, "N")) {
            Copy(p, Towtcm(48), {kTowjac, 107});
            Floor(p, Towtcm(48));
        } else {
            Copy(p, Towtcm(48), {kTowmlt, 38});
        }
        // Flooring after each deduction keeps an excess from turning into negative tax. Income of
        // 30,000 less 2,000 and 500 leaves 27,500, which at a rate of 2 gives 550.
        StoreFloored(p, Towtcm(50), AM(p, 48) - AM(p, 49));
        StoreFloored(p, Towtcm(52), AM(p, 50) - AM(p, 51));
        StoreFloored(p, Towtcm(2), Tab(p, 100) * AM(p, 52) * 0.01);
    } else {
        for (std::uint16_t line : {48, 50, 52, 2}) Store(p, Towtcm(line), 0.0);
    }
    Store(p, Towtcm(3), AM(p, 2) + AM(p, 1));
    Copy(p, Towtcm(11), Towtcm(2));

    // The fixed amounts of both groups: basic, spouse or equivalent, age,
    // and the partner's disability.
    Copy(p, Towtcm(23), {kTowtab, 66});
    Copy(p, Towtcm(13), {kTowtab, 71});
    const bool spouse = Amt(p, {kTowjac, 57}) > 0.0;
    StorePair(p, spouse, 24, 67, 14, 72);
    // The equivalent amount is given only when there is no spouse amount, so the two cannot both
    // apply.
    StorePair(p, !spouse && Amt(p, {kTowsix, 11}) > 0.0, 25, 67, 15, 72);
    StorePair(p, Age(p) >= 65, 26, 68, 16, 73);
    StorePair(p, Amt(p, {kTowtwo, 16}) > 0.0 && Amt(p, {kTowtwo, 22}) > 0.0, 27, 68, 17, 73);
    CountPersons(p);
    Store(p, Towtcm(28), Tab(p, 68) * static_cast<double>(Lng(p, Towtcm(34))));
    Store(p, Towtcm(29), Tab(p, 69) * static_cast<double>(Lng(p, Towtcm(35))));
    Store(p, Towtcm(30), Tab(p, 70) * static_cast<double>(Lng(p, Towtcm(36))));
    CopySum(p, Towtcm(12), kTowtcm, 23, 30);
    // Reductions beyond the flat tax are lost here and do not lower the basic tax.
    StoreFloored(p, Towtcm(4), AM(p, 11) - AM(p, 12));
    Store(p, Towtcm(5), AM(p, 3) + AM(p, 4));
    if (resident)
        Copy(p, Towtcm(6), {kTowstc, 47});
    else
        Store(p, Towtcm(6), 0.0);
    StoreFloored(p, Towtcm(7), AM(p, 5) - AM(p, 6));

    // The credit by person less the flat tax, then the labour-sponsored credit.
    for (std::uint16_t line : {31, 32, 33}) CopyLongInto(CellOn(p, Towtcm(line)), CellOn(p, Towtcm(line + 3)));
    Store(p, Towtcm(18), Tab(p, 73) * static_cast<double>(Lng(p, Towtcm(31))));
    Store(p, Towtcm(19), Tab(p, 74) * static_cast<double>(Lng(p, Towtcm(32))));
    Store(p, Towtcm(20), Tab(p, 75) * static_cast<double>(Lng(p, Towtcm(33))));
    CopySum(p, Towtcm(21), kTowtcm, 13, 20);
    Copy(p, Towtcm(22), Towtcm(2));
    Store(p, Towtcm(9), AM(p, 21) - AM(p, 22));
    // With several jurisdictions only the percentage in towmlt 52 of the difference is kept:
    // credits of 1,000 less flat tax of 550 leave 450, and a share of 40 makes it 180.
    if (several && Amt(p, {kTowmlt, 38}) > 0.0)
        Store(p, Towtcm(9), (AM(p, 21) - AM(p, 22)) * Amt(p, {kTowmlt, 52}) * 0.01);
    // Floored after the allocation, since a flat tax above the credits would give a negative
    // credit and so raise the tax.
    Floor(p, Towtcm(9));
    StoreFloored(p, Towtcm(10), AM(p, 7) - AM(p, 9));
    // The credit by person comes off first and the labour-sponsored credit second, each stopping
    // at zero.
    StoreFloored(p, Towtcm(38), AM(p, 10) - AM(p, 37));
    return 0;
}

long Calc_towmar(FormPosition& p)
{
    Copy(p, Towmar(1), {kTowjac, 111});
    Store(p, Towmar(9), Amt(p, {kTowrss, 96}) + Amt(p, {kTowrss, 36}));
    Store(p, Towmar(2), 0.01 * AR(p, 10) * AR(p, 9));
    Store(p, Towmar(3), AR(p, 2) + AR(p, 1));
    Copy(p, Towmar(4), {kTowres, 26});
    StoreFloored(p, Towmar(5), AR(p, 3) - AR(p, 4));
    Copy(p, Towmar(6), Towtcm(38));
    double t = AtLeastZero(AR(p, 4) - AR(p, 2));
    // The uncovered amount is taxed at the federal rate for the adjusted income, then at the
    // provincial percentage of that. For example, 600 at a federal 26 is 156, and at a provincial
    // 50 is 78.
    t = Cents(FederalRateOf(p, AR(p, 5)) * t * 0.01);
    t = Cents(Tab(p, 99) * t * 0.01);
    Store(p, Towmar(7), AR(p, 6) - t);
    Larger(p, Towmar(7), AR(p, 7), AM(p, 2));
    Floor(p, Towmar(7));
    if (MinimumTaxCase(p)) {
        t = Cents(Tab(p, 99) * Amt(p, {kTowmin, 108}) * 0.01);
        t = Cents(AM(p, 4) + AM(p, 2) + t);
        // Under the minimum tax the floor is higher: the provincial share of towmin 108 plus the
        // flat tax and its unreduced part.
        Larger(p, Towmar(7), AR(p, 7), t);
    }
    StoreFloored(p, Towmar(12), AR(p, 6) - AR(p, 7));
    return 0;
}

namespace {

constexpr double kAgeAmount = 175.0;
constexpr double kAgeAmountFrom = 15000.0;

// The amount at 55 or more: 175, less 2 for each full 100 of family income
// from 15100, none from 23800.
double AgeAmount(std::int32_t age, double income)
{
    if (age <= 54) return 0.0;
    if (income < 15100.0) return kAgeAmount;
    if (income >= 23800.0) return 0.0;
    double amount = 0.0;
    // The bands are half-open and adjoin, so exactly one matches: 15,250 falls in n = 2 and gives
    // 171. The last, n = 87, covers 23,700 up to 23,800 and gives 1. The loop limit and the two
    // income bounds above must change together.
    for (int n = 1; n <= 87; ++n) {
        const double low = Cents(kAgeAmountFrom + 100.0 * n);
        const double high = Cents(kAgeAmountFrom + 100.0 * (n + 1));
        if (low <= income && income < high) amount = kAgeAmount - 2.0 * n;
    }
    return amount;
}

bool NoResidentCredit(FormPosition& p)
{
    return Ticked(p, Towidt(78)) || Lng(p, Towidt(31)) != kManitoba || Ticked(p, Towidt(79));
}

}  // namespace

long Calc_towcrd(FormPosition& p)
{
    const std::int32_t age = Age(p);
    const bool couple = StatusIs1Or6(p);

    // 1-2: the family income.
    Copy(p, Towcrd(44), {kTowjac, 107});
    if (Ticked(p, Towidt(79)) || Ticked(p, Towidt(80))) Store(p, Towcrd(44), Amt(p, Towidt(24)) + AD(p, 44));
    // Own income is floored before the partner's is added, so a loss cannot reduce the partner's
    // income.
    Floor(p, Towcrd(44));
    Copy(p, Towcrd(45), Towdep(37));
    Store(p, Towcrd(46), AD(p, 45) + AD(p, 44));

    // 3-12: the credits by person.
    Copy(p, Towcrd(2), {kTowtab, 62});
    Store(p, Towcrd(3), 0.0);
    if (age >= 65) Copy(p, Towcrd(3), {kTowtab, 63});
    // Must follow the age test, as it withdraws both own amounts when a couple has left towdep 245
    // empty.
    if (couple && IsEmptyText(p, Towdep(245))) {
        Store(p, Towcrd(2), 0.0);
        Store(p, Towcrd(3), 0.0);
    }
    StoreText(p, Towcrd(32), couple && IsExactly(p, Towdep(245), "X") ? "Y" : "N");
    if (IsExactly(p, Towcrd(32), "Y")) {
        Copy(p, Towcrd(33), {kTowtab, 62});
        // The partner's age goes into a local cell, so no worksheet line is changed by working it
        // out.
        FormCell partnerAge = LongCell(0);
        AgeInYears(p, &partnerAge, CellOn(p, {kTowtwo, 40}));
        if (LongIn(&partnerAge) >= 65)
            Copy(p, Towcrd(34), {kTowtab, 63});
        else
            Store(p, Towcrd(34), 0.0);
        if (Amt(p, {kTowtwo, 17}) > 0.0)
            Copy(p, Towcrd(35), {kTowtab, 63});
        else
            Store(p, Towcrd(35), 0.0);
    } else {
        for (std::uint16_t line : {33, 34, 35}) Store(p, Towcrd(line), 0.0);
    }
    CopySum(p, Towcrd(4), kTowcrd, 33, 35);
    if (Amt(p, {kTowsix, 11}) > 0.0)
        Copy(p, Towcrd(5), {kTowtab, 62});
    else
        Store(p, Towcrd(5), 0.0);
    if (Ticked(p, Towdep(245))) {
        const std::int32_t children = Lng(p, {kTowjac, 217});
        StoreLong(p, Towcrd(36), Amt(p, {kTowjac, 72}) > 0.0 && children > 0 ? children : 0);
        if (Amt(p, {kTowjac, 71}) != 0.0) StoreLong(p, Towcrd(36), PlusOne(Lng(p, Towcrd(36))));
        StoreLong(p, Towcrd(38), LongSum(p, kTowdep, {42, 340}));
        StoreLong(p, Towcrd(37), LongSum(p, kTowdep, {43, 401}));
    } else {
        for (std::uint16_t line : {36, 38, 37}) StoreLong(p, Towcrd(line), 0);
    }
    Store(p, Towcrd(6), static_cast<double>(Lng(p, Towcrd(36))) * Tab(p, 63));
    Store(p, Towcrd(7), static_cast<double>(Lng(p, Towcrd(37))) * Tab(p, 64));
    Store(p, Towcrd(8), static_cast<double>(Lng(p, Towcrd(38))) * Tab(p, 70));
    CopySum(p, Towcrd(71), kTowcrd, 5, 8);
    Store(p, Towcrd(25), AD(p, 71) + Sum(p, kTowcrd, 2, 4));

    // 13-27: less 1 % of family income; the credit for the home.
    StoreFloored(p, Towcrd(26), 0.01 * AD(p, 46));
    // Family income of 40,000 takes 400 off, so credits of 700 leave 300.
    StoreFloored(p, Towcrd(27), AD(p, 25) - AD(p, 26));
    Store(p, Towcrd(9), 0.2 * AD(p, 40));
    CopySum(p, Towcrd(64), kTowcrd, 9, 11);
    Store(p, Towcrd(65), 250.0);
    StoreFloored(p, Towcrd(12), AD(p, 64) - AD(p, 65));
    Store(p, Towcrd(13), 525.0);
    Store(p, Towcrd(14), age >= 65 ? 100.0 : 0.0);
    Store(p, Towcrd(15), AD(p, 14) + AD(p, 13));
    Copy(p, Towcrd(16), Towcrd(26));
    Store(p, Towcrd(17), AD(p, 15) - AD(p, 16));
    // The ceiling for the home falls with income but not below 250: at 70 with income of 40,000,
    // 625 less 400 is 225 and becomes 250.
    Larger(p, Towcrd(17), AD(p, 17), 250.0);
    // Comes after the minimum, which would otherwise restore 250.
    if (Ticked(p, Towidt(78))) Store(p, Towcrd(17), 0.0);
    Store(p, Towcrd(61), AgeAmount(age, AD(p, 46)));
    StoreFloored(p, Towcrd(59), AD(p, 70) - 160.0);
    if (NoResidentCredit(p))
        Store(p, Towcrd(62), 0.0);
    else
        Smaller(p, Towcrd(62), AD(p, 59), AD(p, 61));
    Store(p, Towcrd(63), AD(p, 17) + AD(p, 62));
    if (age < 16)
        Store(p, Towcrd(18), 0.0);
    else
        Smaller(p, Towcrd(18), AD(p, 12), AD(p, 63));
    Copy(p, Towcrd(41), Towcrd(11));
    Store(p, Towcrd(19), AD(p, 41) + AD(p, 42));
    StoreFloored(p, Towcrd(28), AD(p, 18) - AD(p, 19));
    bool noDependants = true;
    for (std::uint16_t line : {398, 399, 340, 341}) noDependants = noDependants && Lng(p, Towdep(line)) == 0;
    const bool minorWithoutClaim =
        age < 18 && ((couple && IsEmptyText(p, Towdep(245))) || (!couple && noDependants && AD(p, 18) == 0.0));
    if (NoResidentCredit(p) || minorWithoutClaim) Store(p, Towcrd(27), 0.0);

    // 28-31: the share of the year, then the tiered credit held to the tax.
    Copy(p, Towcrd(58), {kTownti, 19});
    double total = Cents(AD(p, 27) + AD(p, 28));
    if (Lng(p, Towidt(34)) != 0) total = 0.0;
    Store(p, Towcrd(1), AD(p, 58) == 100.0 ? total : 0.0);
    Store(p, Towcrd(60), total);
    Store(p, Towcrd(39), AD(p, 60) * AD(p, 58) * 0.01);
    TieredCredit(p, kTowcrd, 43, 20, 21, 22, 23, kManitoba);
    Copy(p, Towcrd(24), Towtcm(38));
    Smaller(p, Towcrd(30), AD(p, 23), AD(p, 24));
    Copy(p, Towcrd(29), Towcrd(39));
    Store(p, Towcrd(31), AD(p, 30) + AD(p, 29));
    Copy(p, Towcrd(49), Towcrd(40));
    Copy(p, Towcrd(50), Towcrd(10));
    return 0;
}

}  // namespace quillon
