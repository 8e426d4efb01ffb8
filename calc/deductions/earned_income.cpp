// The earned income and contribution limit worksheet (towern). The rate of
// 18 % and the excess thresholds are the worksheet's own; the dollar limits
// (towtab 40 and 129) come from the year-parameter worksheet. Cells
// only through the cell library.
#include "calc/deductions/earned_income.h"

#include "calc/road_rules.h"
#include "engine/amount_helpers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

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
    auto E = [&](std::uint16_t line) { return Amt(p, Towern(line)); };
    // 1-4: employment income less its deductions.
    Copy(p, Towern(54), Towemp(18));
    Copy(p, Towern(55), Towemp(2));
    Copy(p, Towern(56), Towemp(5));
    Copy(p, Towern(57), Towemp(4));
    Store(p, Towern(1), Amt(p, Towjac(2)) - Amt(p, Towemp(2)) - Amt(p, Towemp(18)) + Amt(p, Towjac(1)));
    Store(p, Towern(1), E(1) - Amt(p, Towemp(4)) - Amt(p, Towemp(5)));
    Store(p, Towern(2), Amt(p, Towjac(30)) + Amt(p, Towjac(29)));
    Copy(p, Towern(3), Towjac(37));
    Store(p, Towern(5), Sum(p, kTowern, 2, 4));
    StoreFloored(p, Towern(6), E(1) - E(5));

    // 5-12: the other earnings and losses.
    Store(p, Towern(7),
          Amt(p, Towjac(23)) - Amt(p, {kTowfrm, 48}) + Amt(p, Towjac(22)) + Amt(p, Towjac(21)) + Amt(p, Towjac(20)) +
              Amt(p, Towjac(17)));
    SplitSignedAmount(p, CellOn(p, Towern(7)), CellOn(p, Towern(7)), CellOn(p, Towern(14)));
    Copy(p, Towern(9), Towjac(12));
    SplitSignedAmount(p, CellOn(p, Towern(9)), CellOn(p, Towern(9)), CellOn(p, Towern(15)));
    if (NoProvincialIncome(p)) {
        Store(p, Towern(9), 0.0);
        Store(p, Towern(15), 0.0);
    }
    Copy(p, Towern(10), Towjac(14));
    if (NoProvincialIncome(p)) Store(p, Towern(10), 0.0);
    Copy(p, Towern(11), {kTowcpp, 4});
    Store(p, Towern(13), Sum(p, kTowern, 54, 57) + Sum(p, kTowern, 9, 12) + Sum(p, kTowern, 6, 7));
    Copy(p, Towern(16), Towjac(34));
    if (NoProvincialIncome(p)) Store(p, Towern(16), 0.0);
    Store(p, Towern(18), E(48) + Sum(p, kTowern, 14, 17));

    // 13-16: earned income and the room of the year.
    StoreFloored(p, Towern(19), E(13) - E(18));
    Store(p, Towern(20), 18 * E(19) * 0.01);
    Min(p, Towern(20), Towern(20), {kTowtab, 129});
    Copy(p, Towern(21), Towjac(215));
    StoreFloored(p, Towern(23), E(20) - E(21));
    Store(p, Towern(23), E(23) - E(22));

    // 17-25: the unused room brought in and what is left.
    Copy(p, Towern(28), Towrip(30));
    Store(p, Towern(29), Amt(p, Towrip(17)) + Amt(p, Towrip(8)));
    Copy(p, Towern(37), Towjac(28));
    Store(p, Towern(30), E(28) - E(37) - E(29));
    if (E(28) >= 0.0) Floor(p, Towern(30));
    Copy(p, Towern(53), Towrip(27));
    Store(p, Towern(33), E(52) + E(32) + E(31) + E(41));
    Store(p, Towern(33), E(53) + E(33));
    Store(p, Towern(34), 3.5 * Amt(p, {kTowtab, 40}));
    Larger(p, Towern(35), E(33), E(34));
    Min(p, Towern(36), Towern(30), Towern(35));
    Copy(p, Towern(24), Towern(36));
    Store(p, Towern(25), E(24) + E(23));
    Store(p, Towern(26), Amt(p, Towrip(19)) + Amt(p, Towrip(10)));
    Store(p, Towern(42), E(26) - E(22) - AtLeastZero(E(25)));
    Floor(p, Towern(42));

    // 26-30: the excess over the cushion.
    if (E(43) > 8000.0) Store(p, Towern(43), 8000.0);
    StoreFloored(p, Towern(58), E(43) - E(25));
    if (E(58) > 8000.0) Store(p, Towern(58), 8000.0);
    Larger(p, Towern(59), E(58), 2000.0);
    if (Age(p) == 18)
        Store(p, Towern(59), 2000.0);
    else if (Age(p) < 18)
        Store(p, Towern(59), 0.0);
    StoreFloored(p, Towern(44), E(42) - E(59));
    StoreFloored(p, Towern(27), E(25) - E(26));

    // 31: the box, emptied from age 71 unless a partner is younger.
    StoreText(p, Towern(51), "X");
    if (Age(p) >= 71) {
        const auto partner = StatusIs1Or6(p) ? PartnerAgeFromDates(p) : std::nullopt;
        if (!StatusIs1Or6(p) || (partner && *partner >= 71)) StoreText(p, Towern(51), "");
    }
    return 0;
}

}  // namespace quillon
