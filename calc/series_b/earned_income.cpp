// The earned income and contribution limit worksheet (towern). The rate of
// 18 % and the excess thresholds are the worksheet's own; the dollar limits
// (towtab 40 and 129) come from the year-parameter worksheet. No Qt; cells
// only through the cell library.
#include "calc/series_b/earned_income.h"

#include "calc/series_b/road_rules.h"
#include "engine/amount_helpers.h"

namespace quillon {

namespace {

using namespace road;

CellRef Ern(std::uint16_t line)
{
    return {kTowern, line};
}
CellRef Jac(std::uint16_t line)
{
    return {kTowjac, line};
}
CellRef Emp(std::uint16_t line)
{
    return {kTowemp, line};
}
CellRef Rip(std::uint16_t line)
{
    return {kTowrip, line};
}

bool NoProvincialIncome(FormPosition& p)
{
    const std::int32_t code = Lng(p, {kTowidt, 31});
    return code == 13 || code == 14;
}

}  // namespace

std::optional<std::int32_t> PartnerAgeFromDates(FormPosition& p)
{
    const FormCell* date = CellOn(p, {kTowdep, 7});
    if (LongIn(date) == 0) date = CellOn(p, {kTowtwo, 40});
    if (LongIn(date) == 0) return std::nullopt;
    FormCell age = LongCell(0);
    AgeInYears(p, &age, date);
    return LongIn(&age);
}

long Calc_towern(FormPosition& p)
{
    auto E = [&](std::uint16_t line) { return Amt(p, Ern(line)); };
    // 1-4: employment income less its deductions.
    Copy(p, Ern(54), Emp(18));
    Copy(p, Ern(55), Emp(2));
    Copy(p, Ern(56), Emp(5));
    Copy(p, Ern(57), Emp(4));
    Store(p, Ern(1), Amt(p, Jac(2)) - Amt(p, Emp(2)) - Amt(p, Emp(18)) + Amt(p, Jac(1)));
    Store(p, Ern(1), E(1) - Amt(p, Emp(4)) - Amt(p, Emp(5)));
    Store(p, Ern(2), Amt(p, Jac(30)) + Amt(p, Jac(29)));
    Copy(p, Ern(3), Jac(37));
    Store(p, Ern(5), Sum(p, kTowern, 2, 4));
    StoreFloored(p, Ern(6), E(1) - E(5));

    // 5-12: the other earnings and losses.
    Store(p, Ern(7),
          Amt(p, Jac(23)) - Amt(p, {kTowfrm, 48}) + Amt(p, Jac(22)) + Amt(p, Jac(21)) + Amt(p, Jac(20)) +
              Amt(p, Jac(17)));
    SplitSignedAmount(p, CellOn(p, Ern(7)), CellOn(p, Ern(7)), CellOn(p, Ern(14)));
    Copy(p, Ern(9), Jac(12));
    SplitSignedAmount(p, CellOn(p, Ern(9)), CellOn(p, Ern(9)), CellOn(p, Ern(15)));
    if (NoProvincialIncome(p)) {
        Store(p, Ern(9), 0.0);
        Store(p, Ern(15), 0.0);
    }
    Copy(p, Ern(10), Jac(14));
    if (NoProvincialIncome(p)) Store(p, Ern(10), 0.0);
    Copy(p, Ern(11), {kTowcpp, 4});
    Store(p, Ern(13), Sum(p, kTowern, 54, 57) + Sum(p, kTowern, 9, 12) + Sum(p, kTowern, 6, 7));
    Copy(p, Ern(16), Jac(34));
    if (NoProvincialIncome(p)) Store(p, Ern(16), 0.0);
    Store(p, Ern(18), E(48) + Sum(p, kTowern, 14, 17));

    // 13-16: earned income and the room of the year.
    StoreFloored(p, Ern(19), E(13) - E(18));
    Store(p, Ern(20), 18 * E(19) * 0.01);
    Min(p, Ern(20), Ern(20), {kTowtab, 129});
    Copy(p, Ern(21), Jac(215));
    StoreFloored(p, Ern(23), E(20) - E(21));
    Store(p, Ern(23), E(23) - E(22));

    // 17-25: the unused room brought in and what is left.
    Copy(p, Ern(28), Rip(30));
    Store(p, Ern(29), Amt(p, Rip(17)) + Amt(p, Rip(8)));
    Copy(p, Ern(37), Jac(28));
    Store(p, Ern(30), E(28) - E(37) - E(29));
    if (E(28) >= 0.0) Floor(p, Ern(30));
    Copy(p, Ern(53), Rip(27));
    Store(p, Ern(33), E(52) + E(32) + E(31) + E(41));
    Store(p, Ern(33), E(53) + E(33));
    Store(p, Ern(34), 3.5 * Amt(p, {kTowtab, 40}));
    Larger(p, Ern(35), E(33), E(34));
    Min(p, Ern(36), Ern(30), Ern(35));
    Copy(p, Ern(24), Ern(36));
    Store(p, Ern(25), E(24) + E(23));
    Store(p, Ern(26), Amt(p, Rip(19)) + Amt(p, Rip(10)));
    Store(p, Ern(42), E(26) - E(22) - AtLeastZero(E(25)));
    Floor(p, Ern(42));

    // 26-30: the excess over the cushion.
    if (E(43) > 8000.0) Store(p, Ern(43), 8000.0);
    StoreFloored(p, Ern(58), E(43) - E(25));
    if (E(58) > 8000.0) Store(p, Ern(58), 8000.0);
    Larger(p, Ern(59), E(58), 2000.0);
    if (Age(p) == 18)
        Store(p, Ern(59), 2000.0);
    else if (Age(p) < 18)
        Store(p, Ern(59), 0.0);
    StoreFloored(p, Ern(44), E(42) - E(59));
    StoreFloored(p, Ern(27), E(25) - E(26));

    // 31: the box, emptied from age 71 unless a partner is younger.
    StoreText(p, Ern(51), "X");
    if (Age(p) >= 71) {
        const auto partner = StatusIs1Or6(p) ? PartnerAgeFromDates(p) : std::nullopt;
        if (!StatusIs1Or6(p) || (partner && *partner >= 71)) StoreText(p, Ern(51), "");
    }
    return 0;
}

}  // namespace quillon
