// The Alberta tax worksheet towcrb (basic tax at the provincial rate on the
// federal base, surtax, flat tax on taxable income, the reduction that ends
// with the tax and the tiered credit held to the tax) and the side form
// towalr, whose limit towcrb takes as its deduction. No Qt; cells only
// through the cell library and the engine's shared rules.
#include "calc/series_b/alberta.h"

#include "calc/series_b/provincial_rules.h"
#include "core/cells/cell_library.h"

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kAlberta = 2;
constexpr double kSurtaxThreshold = 3500.0;

CellRef B(std::uint16_t line)
{
    return {kTowcrb, line};
}
CellRef L(std::uint16_t line)
{
    return {kTowalr, line};
}
double AB(FormPosition& p, std::uint16_t line)
{
    return Amt(p, B(line));
}
double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, L(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

}  // namespace

long Calc_towcrb(FormPosition& p)
{
    const bool several = MultipleJurisdiction(p);
    if (several)
        Copy(p, B(23), {MinimumTaxWithoutDate(p) ? kTowmla : kTowmlt, 68});
    else
        Copy(p, B(23), {kTowone, 88});
    Store(p, B(1), 0.01 * Tab(p, 93) * AB(p, 23));
    StoreFloored(p, B(2), (AB(p, 1) - kSurtaxThreshold) * Tab(p, 94) * 0.01);
    if (several)
        Store(p, B(22), Amt(p, {kTowmlt, 54}) * Amt(p, {kTowjac, 111}) * 0.01);
    else
        Copy(p, B(22), {kTowjac, 111});
    Store(p, B(3), Tab(p, 95) * AB(p, 22) * 0.01);
    CopySum(p, B(4), kTowcrb, 1, 3);
    Floor(p, B(4));
    Copy(p, B(5), L(21));
    StoreFloored(p, B(6), AB(p, 4) - AB(p, 5));

    // The reduction: what is left of 430 after half the tax.
    Copy(p, B(12), {kTowtab, 65});
    Store(p, B(13), 0.5 * AB(p, 6));
    StoreFloored(p, B(14), AB(p, 12) - AB(p, 13));
    Smaller(p, B(7), AB(p, 6), AB(p, 14));
    Store(p, B(8), AB(p, 6) - AB(p, 7));
    if (ProvinceCode(p) == kAlberta)
        Copy(p, B(9), {kTowstc, 47});
    else
        Store(p, B(9), 0.0);
    StoreFloored(p, B(10), AB(p, 8) - AB(p, 9));

    // The tiered credit, held to the tax.
    TieredCredit(p, kTowcrb, 20, 15, 16, 17, 18, kAlberta);
    Copy(p, B(19), B(10));
    Smaller(p, B(11), AB(p, 18), AB(p, 19));
    return 0;
}

long Calc_towalr(FormPosition& p)
{
    Store(p, L(1), Amt(p, {kTowres, 30}) + Amt(p, {kTowres, 29}));
    Store(p, L(2), Amt(p, {kTowrss, 96}) + Amt(p, {kTowrss, 36}));
    StoreFloored(p, L(3), AL(p, 1) - AL(p, 2));
    Copy(p, L(5), L(3));
    Store(p, L(6), AL(p, 5) + AL(p, 4));
    Store(p, L(8), 0.01 * AL(p, 7) * AL(p, 6));

    // The limit: towcrb's tax, or its share of several jurisdictions.
    if (Yes(p, {kTowmlt, 153}))
        Copy(p, L(9), MinimumTaxCase(p) ? CellRef{kTowmla, 111} : CellRef{kTowmlt, 140});
    else
        Copy(p, L(9), B(4));

    const bool minimumBase = Lng(p, {kTowidt, 36}) == 0 && Amt(p, {kTowmin, 34}) > 0.0 && Amt(p, {kTowmin, 38}) > 0.0;
    const double w = minimumBase ? Amt(p, {kTowmin, 13}) : Amt(p, {kTowjac, 111});
    const double minimum39 = Amt(p, {kTowmin, 39});
    if (w > 0.0) {
        Store(p, L(10), SafeDivide(AL(p, 8) * Tab(p, 93) * minimum39, w));
        Store(p, L(10), AL(p, 10) * 0.01);
    } else {
        Store(p, L(10), 0.0);
    }
    Copy(p, L(11), B(2));
    Copy(p, L(12), B(1));
    Copy(p, L(13), L(10));
    StoreFloored(p, L(14), AL(p, 12) - AL(p, 13));
    Store(p, L(15), kSurtaxThreshold);
    StoreFloored(p, L(16), AL(p, 14) - AL(p, 15));
    Store(p, L(17), 0.08 * AL(p, 16));
    StoreFloored(p, L(18), AL(p, 11) - AL(p, 17));
    Store(p, L(19), 0.005 * AL(p, 8));
    Store(p, L(20), AL(p, 19) + AL(p, 18) + AL(p, 10));
    Smaller(p, L(21), AL(p, 20), AL(p, 9));
    Copy(p, L(22), L(10));
    Copy(p, L(23), L(12));
    StoreFloored(p, L(24), AL(p, 22) - AL(p, 23));
    if (w > 0.0 && AL(p, 7) > 0.0) {
        Store(p, L(25), Tab(p, 93) * minimum39 * 0.01);
        Store(p, L(25), SafeDivide(AL(p, 25), AL(p, 7) * w * 0.01));
        Store(p, L(25), SafeDivide(AL(p, 24), AL(p, 25)));
    } else {
        Copy(p, L(25), L(6));
    }
    return 0;
}

}  // namespace quillon
