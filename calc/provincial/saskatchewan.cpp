// The Saskatchewan tax worksheet towcrc (basic tax on the federal base, the
// flat tax on net income, the two surtaxes, the reduction by person phased
// out with income and the credits) and the side form towsar (a reduction at
// the federal rate of the bracket, held to the Saskatchewan tax).
// Cells only through the cell library and the engine's shared rules.
#include "calc/provincial/saskatchewan.h"

#include "calc/provincial/provincial_rules.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kSaskatchewan = 3;
constexpr double kLabourSponsoredLimit = 3500.0;
constexpr double kReductionThreshold = 10000.0;
constexpr double kReductionEnd = 40000.0;

double AC(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcrc(line));
}
double AS(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towsar(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// The reduction by person and the credits of a Saskatchewan return.
void ResidentReduction(FormPosition& p)
{
    Copy(p, Towcrc(12), {kTowtab, 77});
    if (Amt(p, {kTowjac, 57}) > 0.0)
        Copy(p, Towcrc(13), {kTowtab, 76});
    else
        Store(p, Towcrc(13), 0.0);
    if (Amt(p, {kTowsix, 10}) > 0.0 && AC(p, 13) == 0.0)
        Copy(p, Towcrc(14), {kTowtab, 76});
    else
        Store(p, Towcrc(14), 0.0);
    if (ClaimsDependants(p)) {
        StoreLong(p, Towcrc(25), LongSum(p, kTowdep, {341, 340, 398, 399}));
    } else {
        StoreLong(p, Towcrc(25), 0);
    }
    Store(p, Towcrc(15), static_cast<double>(Lng(p, Towcrc(25))) * Tab(p, 44));
    // The amount for dependants stops at 1000. At a towtab 44 of 200, six dependants give 1200,
    // which is cut to 1000.
    Smaller(p, Towcrc(15), AC(p, 15), 1000.0);
    if (Age(p) >= 65)
        Copy(p, Towcrc(16), {kTowtab, 77});
    else
        Store(p, Towcrc(16), 0.0);
    CopySum(p, Towcrc(17), kTowcrc, 12, 16);
    Store(p, Towcrc(27), kReductionThreshold);
    Copy(p, Towcrc(26), Towcrc(30));
    StoreFloored(p, Towcrc(28), AC(p, 26) - AC(p, 27));
    Store(p, Towcrc(18), 0.05 * AC(p, 28));
    StoreFloored(p, Towcrc(6), AC(p, 17) - AC(p, 18));
    if (AC(p, 30) > kReductionEnd) Store(p, Towcrc(6), 0.0);
    StoreFloored(p, Towcrc(7), AC(p, 5) - AC(p, 6));
    Copy(p, Towcrc(8), {kTowstc, 47});
    StoreFloored(p, Towcrc(9), AC(p, 7) - AC(p, 8));
    Store(p, Towcrc(10), AC(p, 23) + AC(p, 24));
    StoreFloored(p, Towcrc(11), AC(p, 9) - AC(p, 10));
}

}  // namespace

long Calc_towcrc(FormPosition& p)
{
    const bool resident = ProvinceCode(p) == kSaskatchewan;
    const bool several = MultipleJurisdiction(p);
    // Several jurisdictions are tested before residence, so a resident with several takes the base
    // from towmla or towmlt, not from towone.
    if (several)
        Copy(p, Towcrc(1), {MinimumTaxWithoutDate(p) ? kTowmla : kTowmlt, 67});
    else if (resident)
        Copy(p, Towcrc(1), {kTowone, 88});
    else
        Store(p, Towcrc(1), 0.0);
    Store(p, Towcrc(1), 0.01 * Tab(p, 96) * AC(p, 1));

    // The labour-sponsored credit.
    if (Lng(p, {kTowidt, 31}) == kSaskatchewan) {
        const double contributions = Amt(p, {kTowjac, 431});
        const double held = contributions < kLabourSponsoredLimit ? contributions : kLabourSponsoredLimit;
        Store(p, Towcrc(29), held + Amt(p, {kTowjac, 430}));
    } else {
        Store(p, Towcrc(29), 0.0);
    }
    Store(p, Towcrc(23), 0.2 * AC(p, 29));
    Smaller(p, Towcrc(23), 1000.0, AC(p, 23));

    // The flat tax on net income less the two deductions.
    if (resident) {
        Copy(p, Towcrc(19), {kTowjac, 429});
        Copy(p, Towcrc(22), {kTowadd, 6});
    } else {
        Store(p, Towcrc(19), 0.0);
        Store(p, Towcrc(22), 0.0);
    }
    if (resident || (several && Amt(p, {kTowmlt, 11}) != 0.0)) {
        if (IsExactly(p, {kTowmlt, 153}, "N")) {
            Copy(p, Towcrc(2), {kTowjac, 107});
            Floor(p, Towcrc(2));
        } else {
            Copy(p, Towcrc(2), {kTowmlt, 39});
        }
        Store(p, Towcrc(21), AC(p, 2) - AC(p, 19));
        Store(p, Towcrc(30), AC(p, 21) - AC(p, 22));
        StoreFloored(p, Towcrc(31), Tab(p, 97) * AC(p, 30) * 0.01);
    } else {
        for (std::uint16_t line : {2, 21, 30, 31}) Store(p, Towcrc(line), 0.0);
    }

    // The surtaxes.
    Store(p, Towcrc(3), AC(p, 31) + AC(p, 1));
    Store(p, Towcrc(33), Tab(p, 514) * AC(p, 3) * 0.01);
    Copy(p, Towcrc(34), {kTowtab, 224});
    StoreFloored(p, Towcrc(4), AC(p, 33) - AC(p, 34));
    StoreFloored(p, Towcrc(20), (AC(p, 3) - Tab(p, 78)) * Tab(p, 98) * 0.01);
    Store(p, Towcrc(5), AC(p, 20) + AC(p, 4) + AC(p, 3));

    if (resident) {
        ResidentReduction(p);
        return 0;
    }
    for (std::uint16_t line = 6; line <= 18; ++line) Store(p, Towcrc(line), 0.0);
    StoreLong(p, Towcrc(25), 0);
    for (std::uint16_t line : {26, 27, 28}) Store(p, Towcrc(line), 0.0);
    Copy(p, Towcrc(11), Towcrc(5));
    return 0;
}

long Calc_towsar(FormPosition& p)
{
    Copy(p, Towsar(1), {kTowres, 32});
    Copy(p, Towsar(2), {kTowres, 33});
    Copy(p, Towsar(4), {kTowrss, 46});
    Store(p, Towsar(7), Amt(p, {kTowrss, 96}) + Amt(p, {kTowrss, 36}));
    Copy(p, Towsar(9), {kTowrss, 48});
    Copy(p, Towsar(26), Towcrc(11));
    Copy(p, Towsar(30), {kTowjac, 111});
    Store(p, Towsar(3), AS(p, 2) + AS(p, 1));
    Copy(p, Towsar(5), Towsar(3));
    StoreFloored(p, Towsar(6), AS(p, 4) - AS(p, 5));
    Store(p, Towsar(8), AS(p, 7) + AS(p, 6));
    StoreFloored(p, Towsar(10), 0.25 * AS(p, 8));
    Store(p, Towsar(11), AS(p, 9) - AS(p, 10));
    StoreFloored(p, Towsar(13), AS(p, 12) + AS(p, 11));
    Copy(p, Towsar(14), Towsar(3));
    Copy(p, Towsar(15), Towsar(7));
    StoreFloored(p, Towsar(16), AS(p, 14) - AS(p, 15));
    if (AS(p, 11) >= 0.0) {
        Copy(p, Towsar(17), Towsar(11));
        Store(p, Towsar(18), AS(p, 16) - AS(p, 17));
    } else {
        Copy(p, Towsar(17), Towsar(11));
        Store(p, Towsar(17), -AS(p, 17));
        Smaller(p, Towsar(17), AS(p, 17), AS(p, 12));
        Store(p, Towsar(18), AS(p, 17) + AS(p, 16));
    }
    Floor(p, Towsar(18));
    Store(p, Towsar(20), 0.01 * AS(p, 19) * AS(p, 18));
    Copy(p, Towsar(31), Towsar(18));
    Store(p, Towsar(32), AS(p, 30) - AS(p, 31));

    // The federal rate of the bracket of taxable income less the amount.
    const FormCell rate = AmountCell(FederalRateOf(p, AS(p, 32)));
    CopyInto(CellOn(p, Towsar(21)), &rate);
    Store(p, Towsar(22), AS(p, 21) * AS(p, 20) * 0.01);
    Store(p, Towsar(23), Tab(p, 96) * AS(p, 22) * 0.01);
    Store(p, Towsar(25), AS(p, 24) + AS(p, 23));
    Smaller(p, Towsar(27), AS(p, 25), AS(p, 26));
    Store(p, Towsar(28), AS(p, 26) - AS(p, 27));
    Store(p, Towsar(29), AS(p, 25) - AS(p, 27));
    CopyIdentificationName(p, Towsar(44));
    return 0;
}

}  // namespace quillon
