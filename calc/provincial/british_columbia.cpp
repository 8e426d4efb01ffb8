// The British Columbia tax worksheet towbct (basic tax on the federal base,
// the two surtaxes less their reductions by person, the part set against
// half the dividend amount), the alternative tax of towbcr on an entered
// income by the federal brackets, and the credit worksheet towcra (the
// credit by person less 2 % of the family income above its threshold, and
// two credits held to the tax). Cells only through the cell library
// and the engine's shared rules.
#include "calc/provincial/british_columbia.h"

#include "calc/provincial/provincial_rules.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

#include <string>

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kBritishColumbia = 1;
constexpr std::size_t kLongestName = 25;

double AT(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towbct(line));
}
double AR(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towbcr(line));
}
double AA(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcra(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

std::int32_t DependantCount(FormPosition& p, std::initializer_list<std::uint16_t> lines, std::int32_t start = 0)
{
    return LongSum(p, kTowdep, lines, start);
}

// The surtax above the amount of towtab `threshold` at the rate of towtab
// `rate`, rounded at each step.
double SurtaxAbove(FormPosition& p, double tax, std::uint16_t threshold, std::uint16_t rate)
{
    return Cents(AtLeastZero(tax - Tab(p, threshold)) * Tab(p, rate) * 0.01);
}

}  // namespace

long Calc_towbct(FormPosition& p)
{
    const bool several = MultipleJurisdiction(p);
    const std::int32_t code = ProvinceCode(p);
    if (Amt(p, {kTowjac, 57}) != 0.0)
        Copy(p, Towbct(11), {kTowtab, 535});
    else
        Store(p, Towbct(11), 0.0);
    if (Amt(p, {kTowsix, 11}) != 0.0)
        Copy(p, Towbct(12), {kTowtab, 535});
    else
        Store(p, Towbct(12), 0.0);
    if (several && MinimumTaxWithoutDate(p) && !IsExactly(p, {kTowfat, 43}, "Y"))
        Copy(p, Towbct(22), {kTowmla, 69});
    else if (several)
        Copy(p, Towbct(22), {kTowmlt, 69});
    else
        Copy(p, Towbct(22), {kTowone, 88});
    Store(p, Towbct(1), 0.01 * Tab(p, 92) * AT(p, 22));
    if (code == kBritishColumbia)
        Copy(p, Towbct(3), {kTowstc, 47});
    else
        Store(p, Towbct(3), 0.0);
    Store(p, Towbct(10), AT(p, 1) - AT(p, 3));

    // The surtaxes on the tax with its share of the spread or allocated income.
    Copy(p, Towbct(23), Towbct(10));
    if (several)
        Store(p, Towbct(23), (Amt(p, {kTowmlf, 31}) - Amt(p, {kTowmlf, 19})) + AT(p, 23));
    else
        Store(p, Towbct(23), (Amt(p, {kTowfat, 57}) - Amt(p, {kTowfac, 29})) + AT(p, 10));
    Floor(p, Towbct(23));
    StoreFloored(p, Towbct(6), AT(p, 23) - Tab(p, 513));
    Percent(p, Towbct(6), AT(p, 6), Tab(p, 512));
    StoreFloored(p, Towbct(19), AT(p, 23) - Tab(p, 536));
    Percent(p, Towbct(19), AT(p, 19), Tab(p, 537));
    Store(p, Towbct(24), AT(p, 19) + AT(p, 6));
    StoreFloored(p, Towbct(10), AT(p, 1) - AT(p, 3));

    // Half the dividend amount; stored on every run (0 outside British
    // Columbia) so that the multiple-jurisdiction worksheets never read an
    // earlier run's amount.
    const double dividends = Amt(p, {kTowone, 9});
    Store(p, Towbct(8), code == kBritishColumbia && dividends > 0.0 ? 0.5 * dividends : 0.0);

    // The reductions of the surtax by person.
    if (StatusIs1Or6(p) && Ticked(p, Towdep(379)))
        StoreLong(p, Towbct(9), 0);
    else
        StoreLong(p, Towbct(9), DependantCount(p, {43, 340, 341, 401}));
    Store(p, Towbct(7), static_cast<double>(Lng(p, Towbct(9))) * Tab(p, 535));
    Store(p, Towbct(2), AT(p, 7) + AT(p, 12) + AT(p, 11));
    StoreFloored(p, Towbct(13), (AT(p, 19) - AT(p, 2)) + AT(p, 6));
    const double w = Cents(AT(p, 10) + AT(p, 13));
    Smaller(p, Towbct(4), AT(p, 8), w);
    StoreFloored(p, Towbct(5), w - AT(p, 4));
    return 0;
}

long Calc_towbcr(FormPosition& p)
{
    const bool several = MultipleJurisdiction(p);
    if (!several)
        Copy(p, Towbcr(3), Towbct(5));
    else if (Amt(p, {kTowfac, 9}) != 0.0)
        Copy(p, Towbcr(3), {kTowmlf, 118});
    else if (MinimumTaxWithoutDate(p))
        Store(p, Towbcr(3), Amt(p, {kTowmla, 115}) - Amt(p, {kTowmla, 116}));
    else
        Store(p, Towbcr(3), Amt(p, {kTowmlt, 144}) - Amt(p, {kTowmlt, 145}));

    if (AR(p, 1) > 0.0) {
        // The federal tax on the entered income, at the provincial rate.
        const FederalBracket& bracket = FederalBracketOf(p, AR(p, 1));
        const double excess = Cents(AR(p, 1) - Tab(p, bracket.lowerBound));
        Store(p, Towbcr(2), 0.01 * Tab(p, bracket.rate) * excess);
        Store(p, Towbcr(2), AR(p, 2) + Tab(p, bracket.taxAtBound));
        Store(p, Towbcr(2), (Amt(p, {kTowone, 2}) - Amt(p, {kTowone, 4})) + AR(p, 2));
        Store(p, Towbcr(2), Tab(p, 92) * AR(p, 2) * 0.01);
        const double minimum = Cents(Tab(p, 92) * Amt(p, {kTowmin, 17}) * 0.01);
        Larger(p, Towbcr(2), AR(p, 2), minimum);
        if (several)
            StoreFloored(p, Towbcr(2),
                         Amt(p, {kTowmlt, 55}) * AR(p, 2) * 0.01 - Amt(p, {kTowmlt, 164}) - Amt(p, {kTowmlt, 145}) +
                             Amt(p, {kTowmlt, 161}));
        StoreFloored(p, Towbcr(2), AR(p, 2) - AT(p, 3));
        const double surtax20 = SurtaxAbove(p, AR(p, 2), 536, 537);
        const double surtax30 = SurtaxAbove(p, AR(p, 2), 513, 512);
        const double surtax = AtLeastZero(surtax30 - AT(p, 7) - AT(p, 12) - AT(p, 11) + surtax20);
        StoreFloored(p, Towbcr(2), (surtax + AR(p, 2)) - AT(p, 4));
    } else {
        Store(p, Towbcr(2), 0.0);
    }
    StoreFloored(p, Towbcr(4), AR(p, 3) - AR(p, 2));
    StoreFloored(p, Towbcr(5), AR(p, 2) - AR(p, 3));
    StoreFloored(p, Towbcr(6), (AR(p, 5) - AR(p, 4)) + AR(p, 3));
    CopyIdentificationName(p, Towbcr(18));
    return 0;
}

namespace {

// The dependant's name, its initial with the surname when it is too long.
void StoreDependantName(FormPosition& p)
{
    const std::string first(TextIn(CellOn(p, Towdep(10))));
    const std::string last(TextIn(CellOn(p, Towdep(9))));
    const std::string whole = first + " " + last;
    std::size_t trimmed = whole.find_last_not_of(' ');
    trimmed = trimmed == std::string::npos ? 0 : trimmed + 1;
    if (trimmed <= kLongestName)
        StoreText(p, Towcra(57), whole);
    else if (Overridden(p, Towdep(9)))
        StoreText(p, Towcra(57), first.substr(0, 1) + ". " + last);
    else
        StoreText(p, Towcra(57), first);
}

bool NoCreditByPerson(FormPosition& p)
{
    return Ticked(p, Towidt(78)) || Lng(p, Towidt(31)) != kBritishColumbia || Ticked(p, Towidt(79)) ||
           Ticked(p, Towdep(241));
}

}  // namespace

long Calc_towcra(FormPosition& p)
{
    ClearCellRange(p, kTowcra, 37, 37);

    // The family income above the threshold of the persons claimed.
    Copy(p, Towcra(1), {kTowjac, 107});
    if (Ticked(p, Towidt(79)) || Ticked(p, Towidt(80))) Store(p, Towcra(1), Amt(p, Towidt(24)) + AA(p, 1));
    Floor(p, Towcra(1));
    Copy(p, Towcra(2), Towdep(37));
    Store(p, Towcra(27), AA(p, 2) + AA(p, 1));
    if (!StatusIs1Or6(p)) {
        Copy(p, Towcra(12), {kTowtab, 504});
        Store(p, Towcra(13), 0.0);
    } else if (Ticked(p, Towdep(240))) {
        Copy(p, Towcra(12), {kTowtab, 504});
        Copy(p, Towcra(13), {kTowtab, 504});
    } else {
        Store(p, Towcra(12), 0.0);
        Store(p, Towcra(13), 0.0);
    }
    const bool partnerClaims = HasSpouseReturn(p) && IsOverriddenCell(OtherCellOn(p, Towcra(31)));
    if (Ticked(p, Towdep(240)) && !partnerClaims) {
        StoreLong(p, Towcra(31), DependantCount(p, {18, 42, 340, 398}));
        StoreLong(p, Towcra(31), DependantCount(p, {341, 399, 400, 401}, Lng(p, Towcra(31))));
    } else {
        StoreLong(p, Towcra(31), 0);
    }
    Store(p, Towcra(16), static_cast<double>(Lng(p, Towcra(31))) * Tab(p, 504));
    Store(p, Towcra(17), AA(p, 16) + AA(p, 13) + AA(p, 12));
    Copy(p, Towcra(28), {kTowtab, 505});
    std::int32_t n = Lng(p, Towcra(31));
    if (AA(p, 13) != 0.0) n = SaturateToLong(static_cast<double>(n) + 1.0);
    Store(p, Towcra(28), Cents(static_cast<double>(n) * Tab(p, 502)) + AA(p, 28));
    StoreFloored(p, Towcra(5), AA(p, 27) - AA(p, 28));
    Store(p, Towcra(36), 0.01 * Tab(p, 506) * AA(p, 5));

    // The credit by person, for residents of the whole year only.
    if (NoCreditByPerson(p))
        Store(p, Towcra(34), 0.0);
    else
        StoreFloored(p, Towcra(34), AA(p, 17) - AA(p, 36));
    const std::int32_t departure = Lng(p, Towidt(36));
    if (departure > 0) n = YearOfDayNumber(departure);
    if (n == Lng(p, {kTowtab, 5}) || Lng(p, Towidt(34)) != 0) Store(p, Towcra(34), 0.0);
    if (Age(p) < 19 && !StatusIs1Or6(p) && DependantCount(p, {340, 341, 398, 399}) == 0) Store(p, Towcra(34), 0.0);

    // The labour-sponsored credit and the credits held to the tax.
    if (Lng(p, Towidt(31)) == kBritishColumbia)
        Copy(p, Towcra(4), {kTowjac, 430});
    else
        Store(p, Towcra(4), 0.0);
    Smaller(p, Towcra(8), Cents(0.2 * AA(p, 4)), 2000.0);
    Store(p, Towcra(49), AA(p, 8) + AA(p, 22));
    Smaller(p, Towcra(50), AA(p, 49), Tab(p, 507));
    if (Yes(p, Towbcr(7)))
        Copy(p, Towcra(35), Towbcr(6));
    else if (MultipleJurisdiction(p))
        Copy(p, Towcra(35), MinimumTaxCase(p) ? CellRef{kTowmla, 118} : CellRef{kTowmlt, 147});
    else
        Copy(p, Towcra(35), Towbct(5));
    StoreFloored(p, Towcra(3), AA(p, 35) - AA(p, 34));
    Smaller(p, Towcra(10), AA(p, 21), AA(p, 3));
    Store(p, Towcra(11), AA(p, 3) - AA(p, 10));
    Smaller(p, Towcra(14), AA(p, 50), AA(p, 11));
    Store(p, Towcra(40), AA(p, 34) + AA(p, 10) + AA(p, 14) + AA(p, 9));

    StoreDependantName(p);
    CopyLongInto(CellOn(p, Towcra(7)), CellOn(p, Towdep(6)));
    return 0;
}

}  // namespace quillon
