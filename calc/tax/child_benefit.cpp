// The child tax benefit worksheet (towctb). Counters are 32-bit lines that
// an override freezes; every intermediate amount is rounded to cents before
// the next step uses it. The amounts, thresholds and rates come from the
// year-parameter worksheet. Cells only through the cell library.
#include "calc/tax/child_benefit.h"

#include "calc/road_rules.h"
#include "engine/amount_helpers.h"
#include "engine/jacket_steps.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

CellRef Ctb(int line)
{
    return {kTowctb, static_cast<std::uint16_t>(line)};
}
CellRef Dep(int line)
{
    return {kTowdep, static_cast<std::uint16_t>(line)};
}
double T(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

enum class AgeGroup : std::uint8_t { kNone, kOne, kTwo, kThree, kFour };

// The first line of the group's twelve monthly counters, less 1.
int GroupLineBase(AgeGroup group)
{
    switch (group) {
        case AgeGroup::kNone:
            return 0;
        case AgeGroup::kOne:
            return 12;
        case AgeGroup::kTwo:
            return 46;
        case AgeGroup::kThree:
            return 58;
        case AgeGroup::kFour:
            return 70;
    }
    return 0;
}

// The age group of a child in a month of the first half of the benefit
// period, by age in years: before the birthday month has come (the month
// after the birth month is later than the calendar month) the child is
// still in the younger group. In the second half a child counts one year
// older. kNone: the child does not count that month.
struct AgeBand {
    std::int32_t firstAge;
    std::int32_t lastAge;
    AgeGroup beforeBirthday;
    AgeGroup afterBirthday;
};

constexpr AgeBand kAgeBands[] = {
    {.firstAge = 0, .lastAge = 5, .beforeBirthday = AgeGroup::kOne, .afterBirthday = AgeGroup::kOne},
    {.firstAge = 6, .lastAge = 6, .beforeBirthday = AgeGroup::kOne, .afterBirthday = AgeGroup::kTwo},
    {.firstAge = 7, .lastAge = 10, .beforeBirthday = AgeGroup::kTwo, .afterBirthday = AgeGroup::kTwo},
    {.firstAge = 11, .lastAge = 11, .beforeBirthday = AgeGroup::kTwo, .afterBirthday = AgeGroup::kThree},
    {.firstAge = 12, .lastAge = 14, .beforeBirthday = AgeGroup::kThree, .afterBirthday = AgeGroup::kThree},
    {.firstAge = 15, .lastAge = 15, .beforeBirthday = AgeGroup::kThree, .afterBirthday = AgeGroup::kFour},
    {.firstAge = 16, .lastAge = 16, .beforeBirthday = AgeGroup::kFour, .afterBirthday = AgeGroup::kFour},
    {.firstAge = 17, .lastAge = 17, .beforeBirthday = AgeGroup::kFour, .afterBirthday = AgeGroup::kNone},
};

AgeGroup GroupInMonth(std::int32_t age, bool beforeBirthday)
{
    for (const AgeBand& band : kAgeBands) {
        if (age >= band.firstAge && age <= band.lastAge)
            return beforeBirthday ? band.beforeBirthday : band.afterBirthday;
    }
    return AgeGroup::kNone;
}

void Increment(FormPosition& p, int line)
{
    StoreLong(p, Ctb(line), Lng(p, Ctb(line)) + 1);
}

// Counts one child in months first..last of the period (calendar month
// calendarOffset + m), at the age it has in that half.
void CountChild(FormPosition& p, std::int32_t age, std::int32_t monthAfterBirth, int first, int last,
                int calendarOffset)
{
    for (int m = first; m <= last; ++m) {
        const bool beforeBirthday = monthAfterBirth > m + calendarOffset;
        const AgeGroup group = GroupInMonth(age, beforeBirthday);
        if (group == AgeGroup::kNone) continue;
        Increment(p, m);
        Increment(p, m + GroupLineBase(group));
    }
}

void CountChildren(FormPosition& p)
{
    for (int r = 0; r < 10; ++r) {
        const int codeLine = 56 + 18 * r;
        const std::int32_t code = Lng(p, Dep(codeLine));
        if (code < 0 || code > 4) continue;
        const FormCell* birthCell = CellOn(p, Dep(codeLine - 6));
        const std::int32_t birth = LongIn(birthCell);
        FormCell age = LongCell(0);
        if (birth > 0) {
            const FormCell date = LongCell(birth);
            AgeInYears(p, &age, &date);
        }
        const std::int32_t years = LongIn(&age);
        if (years >= 18 || birth <= 0) continue;
        const std::int32_t monthAfterBirth = MonthOfDayNumber(birth) + 1;
        CountChild(p, years, monthAfterBirth, 1, 6, 6);
        if (years >= 17) continue;
        CountChild(p, years + 1, monthAfterBirth, 7, 12, -6);
    }
}

// The base amount a1 of a month with n children by the province code.
double BaseAmount(FormPosition& p, std::int32_t n, std::int32_t g1, std::int32_t g2, std::int32_t g3, std::int32_t g4)
{
    const std::int32_t province = Lng(p, Towidt(31));
    if (province == 2) {
        double a1 = Cents(T(p, 495) * g1);
        a1 = Cents(T(p, 498) * g2 + a1);
        a1 = Cents(T(p, 546) * g3 + a1);
        return Cents(T(p, 547) * g4 + a1);
    }
    if (province == 6) {
        double a1 = 0.0;
        if (n == 1) {
            a1 = T(p, 548);
        } else if (n == 2) {
            a1 = Cents(T(p, 549) + T(p, 548));
        } else if (n >= 3) {
            a1 = Cents(T(p, 550) * (n - 2));
            a1 = Cents(a1 + T(p, 549) + T(p, 548));
        }
        return Cents(T(p, 551) * (g3 + g4) + a1);
    }
    return Cents(T(p, 468) * n);
}

void StoreMonthlyAmounts(FormPosition& p)
{
    const bool nothingPaid = Lng(p, Towidt(34)) != 0 || Ticked(p, Towidt(79));
    for (int m = 1; m <= 12; ++m) {
        const std::int32_t n = Lng(p, Ctb(m));
        if (n <= 0) continue;
        const double a1 =
            BaseAmount(p, n, Lng(p, Ctb(m + 12)), Lng(p, Ctb(m + 46)), Lng(p, Ctb(m + 58)), Lng(p, Ctb(m + 70)));
        const double a2 = Cents(T(p, 469) * (n > 2 ? n - 2 : 0));
        const double youngest = Cents(T(p, 57) * Lng(p, Ctb(m + 12)));
        const double careShare = Cents(Amt(p, Ctb(46)) * 0.25);
        const double a5 = AtLeastZero(youngest - careShare);
        double supplement = AtLeastZero((Amt(p, Ctb(40)) - T(p, 470)) * T(p, 471) * 0.01);
        if (supplement > T(p, 472)) supplement = T(p, 472);
        const double supplementCut = AtLeastZero((Amt(p, Ctb(43)) - T(p, 473)) * T(p, 474) * 0.01);
        const double a6 = AtLeastZero(supplement - supplementCut);
        const double a7 = Cents(a1 + a2 + a5 + a6);
        const double rate = n > 1 ? T(p, 481) : T(p, 475);
        const double reduction = AtLeastZero((Amt(p, Ctb(43)) - T(p, 58)) * rate * 0.01);
        const double yearly = AtLeastZero(a7 - reduction);
        Store(p, Ctb(m + 24), nothingPaid ? 0.0 : yearly * 0.08333333333333333);
    }
}

}  // namespace

long Calc_towctbIncome(FormPosition& p)
{
    ClearCellRange(p, kTowctb, 1, 37);
    ClearCellRange(p, kTowctb, 47, 82);
    EarnedIncomeAmount(p);
    const std::int32_t april26 = DayNumberOfDate(1995, 4, 26).value_or(0);
    if (Lng(p, Towidt(36)) != 0) {
        Store(p, Ctb(38), 0.0);
        Store(p, Ctb(41), 0.0);
    } else {
        Copy(p, Ctb(38), {kTowcld, 119});
        Store(p, Ctb(41), Amt(p, {kTowjac, 107}) - (Amt(p, {kTowtre, 121}) + Amt(p, {kTowtre, 15})) * 3.0 * 0.25);
        if ((Ticked(p, Towidt(79)) || Ticked(p, Towidt(80))) && Lng(p, Towidt(77)) > april26) {
            Store(p, Ctb(38), Amt(p, Towidt(117)) + Amt(p, Ctb(38)));
            Store(p, Ctb(41), Amt(p, Towidt(24)) + Amt(p, Ctb(41)));
        }
    }
    Floor(p, Ctb(41));
    Copy(p, Ctb(44), {kTowjac, 31});
    if (IsEmptyText(p, Dep(1))) Store(p, Ctb(39), 0.0);
    return 0;
}

long Calc_towctb(FormPosition& p)
{
    const std::int32_t province = Lng(p, Towidt(31));
    const bool eligible = Ticked(p, Dep(38)) && ((province >= 1 && province <= 12) || province == 15);
    if (eligible) {
        CountChildren(p);
        if (!Ticked(p, Towidt(78))) StoreMonthlyAmounts(p);
        CopySum(p, Ctb(37), kTowctb, 25, 36);
    }
    Copy(p, {kTowpip, 45}, Ctb(37));
    Copy(p, {kTowpip, 46}, Ctb(25));
    return 0;
}

}  // namespace quillon
