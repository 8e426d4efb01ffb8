// The Alberta tax worksheet towcrb (basic tax at the provincial rate on the
// federal base, surtax, flat tax on taxable income, the reduction that ends
// with the tax and the tiered credit held to the tax) and the side form
// towalr, whose limit towcrb takes as its deduction. Cells only
// through the cell library and the engine's shared rules.
#include "calc/provincial/alberta.h"

#include "calc/provincial/provincial_rules.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kAlberta = 2;
constexpr double kSurtaxThreshold = 3500.0;

double AB(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcrb(line));
}
double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towalr(line));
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
        Copy(p, Towcrb(23), {MinimumTaxWithoutDate(p) ? kTowmla : kTowmlt, 68});
    else
        Copy(p, Towcrb(23), {kTowone, 88});
    Store(p, Towcrb(1), 0.01 * Tab(p, 93) * AB(p, 23));
    StoreFloored(p, Towcrb(2), (AB(p, 1) - kSurtaxThreshold) * Tab(p, 94) * 0.01);
    if (several)
        Store(p, Towcrb(22), Amt(p, {kTowmlt, 54}) * Amt(p, {kTowjac, 111}) * 0.01);
    else
        Copy(p, Towcrb(22), {kTowjac, 111});
    Store(p, Towcrb(3), Tab(p, 95) * AB(p, 22) * 0.01);
    CopySum(p, Towcrb(4), kTowcrb, 1, 3);
    Floor(p, Towcrb(4));
    Copy(p, Towcrb(5), Towalr(21));
    StoreFloored(p, Towcrb(6), AB(p, 4) - AB(p, 5));

    // The reduction: what is left of 430 after half the tax.
    Copy(p, Towcrb(12), {kTowtab, 65});
    Store(p, Towcrb(13), 0.5 * AB(p, 6));
    StoreFloored(p, Towcrb(14), AB(p, 12) - AB(p, 13));
    Smaller(p, Towcrb(7), AB(p, 6), AB(p, 14));
    Store(p, Towcrb(8), AB(p, 6) - AB(p, 7));
    if (ProvinceCode(p) == kAlberta)
        Copy(p, Towcrb(9), {kTowstc, 47});
    else
        Store(p, Towcrb(9), 0.0);
    StoreFloored(p, Towcrb(10), AB(p, 8) - AB(p, 9));

    // The tiered credit, held to the tax.
    TieredCredit(p, kTowcrb, 20, 15, 16, 17, 18, kAlberta);
    Copy(p, Towcrb(19), Towcrb(10));
    Smaller(p, Towcrb(11), AB(p, 18), AB(p, 19));
    return 0;
}

long Calc_towalr(FormPosition& p)
{
    Store(p, Towalr(1), Amt(p, {kTowres, 30}) + Amt(p, {kTowres, 29}));
    Store(p, Towalr(2), Amt(p, {kTowrss, 96}) + Amt(p, {kTowrss, 36}));
    StoreFloored(p, Towalr(3), AL(p, 1) - AL(p, 2));
    Copy(p, Towalr(5), Towalr(3));
    Store(p, Towalr(6), AL(p, 5) + AL(p, 4));
    Store(p, Towalr(8), 0.01 * AL(p, 7) * AL(p, 6));

    // The limit: towcrb's tax, or its share of several jurisdictions.
    if (Yes(p, {kTowmlt, 153}))
        Copy(p, Towalr(9), MinimumTaxCase(p) ? CellRef{kTowmla, 111} : CellRef{kTowmlt, 140});
    else
        Copy(p, Towalr(9), Towcrb(4));

    const bool minimumBase = Lng(p, {kTowidt, 36}) == 0 && Amt(p, {kTowmin, 34}) > 0.0 && Amt(p, {kTowmin, 38}) > 0.0;
    const double w = minimumBase ? Amt(p, {kTowmin, 13}) : Amt(p, {kTowjac, 111});
    const double minimum39 = Amt(p, {kTowmin, 39});
    if (w > 0.0) {
        Store(p, Towalr(10), SafeDivide(AL(p, 8) * Tab(p, 93) * minimum39, w));
        Store(p, Towalr(10), AL(p, 10) * 0.01);
    } else {
        Store(p, Towalr(10), 0.0);
    }
    Copy(p, Towalr(11), Towcrb(2));
    Copy(p, Towalr(12), Towcrb(1));
    Copy(p, Towalr(13), Towalr(10));
    StoreFloored(p, Towalr(14), AL(p, 12) - AL(p, 13));
    Store(p, Towalr(15), kSurtaxThreshold);
    StoreFloored(p, Towalr(16), AL(p, 14) - AL(p, 15));
    Store(p, Towalr(17), 0.08 * AL(p, 16));
    StoreFloored(p, Towalr(18), AL(p, 11) - AL(p, 17));
    Store(p, Towalr(19), 0.005 * AL(p, 8));
    Store(p, Towalr(20), AL(p, 19) + AL(p, 18) + AL(p, 10));
    Smaller(p, Towalr(21), AL(p, 20), AL(p, 9));
    Copy(p, Towalr(22), Towalr(10));
    Copy(p, Towalr(23), Towalr(12));
    StoreFloored(p, Towalr(24), AL(p, 22) - AL(p, 23));
    if (w > 0.0 && AL(p, 7) > 0.0) {
        Store(p, Towalr(25), Tab(p, 93) * minimum39 * 0.01);
        Store(p, Towalr(25), SafeDivide(AL(p, 25), AL(p, 7) * w * 0.01));
        Store(p, Towalr(25), SafeDivide(AL(p, 24), AL(p, 25)));
    } else {
        Copy(p, Towalr(25), Towalr(6));
    }
    return 0;
}

}  // namespace quillon
