// The British Columbia tax worksheet towbct (basic tax on the federal base,
// the two surtaxes less their reductions by person, the part set against
// half the dividend amount), the alternative tax of towbcr on an entered
// income by the federal brackets, and the credit worksheet towcra (the
// credit by person less 2 % of the family income above its threshold, and
// two credits held to the tax). No Qt; cells only through the cell library
// and the engine's shared rules.
#include "calc/series_b/british_columbia.h"

#include "calc/series_b/provincial_rules.h"
#include "core/cells/cell_library.h"

#include <string>

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kBritishColumbia = 1;
constexpr std::size_t kLongestName = 25;

CellRef T(std::uint16_t line)
{
    return {kTowbct, line};
}
CellRef R(std::uint16_t line)
{
    return {kTowbcr, line};
}
CellRef A(std::uint16_t line)
{
    return {kTowcra, line};
}
CellRef Dep(std::uint16_t line)
{
    return {kTowdep, line};
}
CellRef Idt(std::uint16_t line)
{
    return {kTowidt, line};
}
double AT(FormPosition& p, std::uint16_t line)
{
    return Amt(p, T(line));
}
double AR(FormPosition& p, std::uint16_t line)
{
    return Amt(p, R(line));
}
double AA(FormPosition& p, std::uint16_t line)
{
    return Amt(p, A(line));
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
        Copy(p, T(11), {kTowtab, 535});
    else
        Store(p, T(11), 0.0);
    if (Amt(p, {kTowsix, 11}) != 0.0)
        Copy(p, T(12), {kTowtab, 535});
    else
        Store(p, T(12), 0.0);
    if (several && MinimumTaxWithoutDate(p) && !IsExactly(p, {kTowfat, 43}, "Y"))
        Copy(p, T(22), {kTowmla, 69});
    else if (several)
        Copy(p, T(22), {kTowmlt, 69});
    else
        Copy(p, T(22), {kTowone, 88});
    Store(p, T(1), 0.01 * Tab(p, 92) * AT(p, 22));
    if (code == kBritishColumbia)
        Copy(p, T(3), {kTowstc, 47});
    else
        Store(p, T(3), 0.0);
    Store(p, T(10), AT(p, 1) - AT(p, 3));

    // The surtaxes on the tax with its share of the spread or allocated income.
    Copy(p, T(23), T(10));
    if (several)
        Store(p, T(23), (Amt(p, {kTowmlf, 31}) - Amt(p, {kTowmlf, 19})) + AT(p, 23));
    else
        Store(p, T(23), (Amt(p, {kTowfat, 57}) - Amt(p, {kTowfac, 29})) + AT(p, 10));
    Floor(p, T(23));
    StoreFloored(p, T(6), AT(p, 23) - Tab(p, 513));
    Percent(p, T(6), AT(p, 6), Tab(p, 512));
    StoreFloored(p, T(19), AT(p, 23) - Tab(p, 536));
    Percent(p, T(19), AT(p, 19), Tab(p, 537));
    Store(p, T(24), AT(p, 19) + AT(p, 6));
    StoreFloored(p, T(10), AT(p, 1) - AT(p, 3));

    // Half the dividend amount; stored on every run (0 outside British
    // Columbia) so that the multiple-jurisdiction worksheets never read an
    // earlier run's amount.
    const double dividends = Amt(p, {kTowone, 9});
    Store(p, T(8), code == kBritishColumbia && dividends > 0.0 ? 0.5 * dividends : 0.0);

    // The reductions of the surtax by person.
    if (StatusIs1Or6(p) && Ticked(p, Dep(379)))
        StoreLong(p, T(9), 0);
    else
        StoreLong(p, T(9), DependantCount(p, {43, 340, 341, 401}));
    Store(p, T(7), static_cast<double>(Lng(p, T(9))) * Tab(p, 535));
    Store(p, T(2), AT(p, 7) + AT(p, 12) + AT(p, 11));
    StoreFloored(p, T(13), (AT(p, 19) - AT(p, 2)) + AT(p, 6));
    const double w = Cents(AT(p, 10) + AT(p, 13));
    Smaller(p, T(4), AT(p, 8), w);
    StoreFloored(p, T(5), w - AT(p, 4));
    return 0;
}

long Calc_towbcr(FormPosition& p)
{
    const bool several = MultipleJurisdiction(p);
    if (!several)
        Copy(p, R(3), T(5));
    else if (Amt(p, {kTowfac, 9}) != 0.0)
        Copy(p, R(3), {kTowmlf, 118});
    else if (MinimumTaxWithoutDate(p))
        Store(p, R(3), Amt(p, {kTowmla, 115}) - Amt(p, {kTowmla, 116}));
    else
        Store(p, R(3), Amt(p, {kTowmlt, 144}) - Amt(p, {kTowmlt, 145}));

    if (AR(p, 1) > 0.0) {
        // The federal tax on the entered income, at the provincial rate.
        const FederalBracket& bracket = FederalBracketOf(p, AR(p, 1));
        const double excess = Cents(AR(p, 1) - Tab(p, bracket.lowerBound));
        Store(p, R(2), 0.01 * Tab(p, bracket.rate) * excess);
        Store(p, R(2), AR(p, 2) + Tab(p, bracket.taxAtBound));
        Store(p, R(2), (Amt(p, {kTowone, 2}) - Amt(p, {kTowone, 4})) + AR(p, 2));
        Store(p, R(2), Tab(p, 92) * AR(p, 2) * 0.01);
        const double minimum = Cents(Tab(p, 92) * Amt(p, {kTowmin, 17}) * 0.01);
        Larger(p, R(2), AR(p, 2), minimum);
        if (several)
            StoreFloored(p, R(2),
                         Amt(p, {kTowmlt, 55}) * AR(p, 2) * 0.01 - Amt(p, {kTowmlt, 164}) - Amt(p, {kTowmlt, 145}) +
                             Amt(p, {kTowmlt, 161}));
        StoreFloored(p, R(2), AR(p, 2) - AT(p, 3));
        const double surtax20 = SurtaxAbove(p, AR(p, 2), 536, 537);
        const double surtax30 = SurtaxAbove(p, AR(p, 2), 513, 512);
        const double surtax = AtLeastZero(surtax30 - AT(p, 7) - AT(p, 12) - AT(p, 11) + surtax20);
        StoreFloored(p, R(2), (surtax + AR(p, 2)) - AT(p, 4));
    } else {
        Store(p, R(2), 0.0);
    }
    StoreFloored(p, R(4), AR(p, 3) - AR(p, 2));
    StoreFloored(p, R(5), AR(p, 2) - AR(p, 3));
    StoreFloored(p, R(6), (AR(p, 5) - AR(p, 4)) + AR(p, 3));
    CopyIdentificationName(p, R(18));
    return 0;
}

namespace {

// The dependant's name, its initial with the surname when it is too long.
void StoreDependantName(FormPosition& p)
{
    const std::string first(TextIn(CellOn(p, Dep(10))));
    const std::string last(TextIn(CellOn(p, Dep(9))));
    const std::string whole = first + " " + last;
    std::size_t trimmed = whole.find_last_not_of(' ');
    trimmed = trimmed == std::string::npos ? 0 : trimmed + 1;
    if (trimmed <= kLongestName)
        StoreText(p, A(57), whole);
    else if (Overridden(p, Dep(9)))
        StoreText(p, A(57), first.substr(0, 1) + ". " + last);
    else
        StoreText(p, A(57), first);
}

bool NoCreditByPerson(FormPosition& p)
{
    return Ticked(p, Idt(78)) || Lng(p, Idt(31)) != kBritishColumbia || Ticked(p, Idt(79)) || Ticked(p, Dep(241));
}

}  // namespace

long Calc_towcra(FormPosition& p)
{
    ClearCellRange(p, kTowcra, 37, 37);

    // The family income above the threshold of the persons claimed.
    Copy(p, A(1), {kTowjac, 107});
    if (Ticked(p, Idt(79)) || Ticked(p, Idt(80))) Store(p, A(1), Amt(p, Idt(24)) + AA(p, 1));
    Floor(p, A(1));
    Copy(p, A(2), Dep(37));
    Store(p, A(27), AA(p, 2) + AA(p, 1));
    if (!StatusIs1Or6(p)) {
        Copy(p, A(12), {kTowtab, 504});
        Store(p, A(13), 0.0);
    } else if (Ticked(p, Dep(240))) {
        Copy(p, A(12), {kTowtab, 504});
        Copy(p, A(13), {kTowtab, 504});
    } else {
        Store(p, A(12), 0.0);
        Store(p, A(13), 0.0);
    }
    const bool partnerClaims = HasSpouseReturn(p) && IsOverriddenCell(OtherCellOn(p, A(31)));
    if (Ticked(p, Dep(240)) && !partnerClaims) {
        StoreLong(p, A(31), DependantCount(p, {18, 42, 340, 398}));
        StoreLong(p, A(31), DependantCount(p, {341, 399, 400, 401}, Lng(p, A(31))));
    } else {
        StoreLong(p, A(31), 0);
    }
    Store(p, A(16), static_cast<double>(Lng(p, A(31))) * Tab(p, 504));
    Store(p, A(17), AA(p, 16) + AA(p, 13) + AA(p, 12));
    Copy(p, A(28), {kTowtab, 505});
    std::int32_t n = Lng(p, A(31));
    if (AA(p, 13) != 0.0) n = SaturateToLong(static_cast<double>(n) + 1.0);
    Store(p, A(28), Cents(static_cast<double>(n) * Tab(p, 502)) + AA(p, 28));
    StoreFloored(p, A(5), AA(p, 27) - AA(p, 28));
    Store(p, A(36), 0.01 * Tab(p, 506) * AA(p, 5));

    // The credit by person, for residents of the whole year only.
    if (NoCreditByPerson(p))
        Store(p, A(34), 0.0);
    else
        StoreFloored(p, A(34), AA(p, 17) - AA(p, 36));
    const std::int32_t departure = Lng(p, Idt(36));
    if (departure > 0) n = YearOfDayNumber(departure);
    if (n == Lng(p, {kTowtab, 5}) || Lng(p, Idt(34)) != 0) Store(p, A(34), 0.0);
    if (Age(p) < 19 && !StatusIs1Or6(p) && DependantCount(p, {340, 341, 398, 399}) == 0) Store(p, A(34), 0.0);

    // The labour-sponsored credit and the credits held to the tax.
    if (Lng(p, Idt(31)) == kBritishColumbia)
        Copy(p, A(4), {kTowjac, 430});
    else
        Store(p, A(4), 0.0);
    Smaller(p, A(8), Cents(0.2 * AA(p, 4)), 2000.0);
    Store(p, A(49), AA(p, 8) + AA(p, 22));
    Smaller(p, A(50), AA(p, 49), Tab(p, 507));
    if (Yes(p, R(7)))
        Copy(p, A(35), R(6));
    else if (MultipleJurisdiction(p))
        Copy(p, A(35), MinimumTaxCase(p) ? CellRef{kTowmla, 118} : CellRef{kTowmlt, 147});
    else
        Copy(p, A(35), T(5));
    StoreFloored(p, A(3), AA(p, 35) - AA(p, 34));
    Smaller(p, A(10), AA(p, 21), AA(p, 3));
    Store(p, A(11), AA(p, 3) - AA(p, 10));
    Smaller(p, A(14), AA(p, 50), AA(p, 11));
    Store(p, A(40), AA(p, 34) + AA(p, 10) + AA(p, 14) + AA(p, 9));

    StoreDependantName(p);
    CopyLongInto(CellOn(p, A(7)), CellOn(p, Dep(6)));
    return 0;
}

}  // namespace quillon
