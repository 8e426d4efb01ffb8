// The contribution limit and deduction worksheet (towrip, both parts) and
// towlsf. The dollar limit comes from the year-parameter worksheet (towtab
// 40); the percentages 18 and 20 are the worksheet's own. No Qt; cells only
// through the cell library.
#include "calc/series_b/contribution_limit.h"

#include "calc/series_b/earned_income.h"
#include "calc/series_b/road_rules.h"

namespace quillon {

namespace {

using namespace road;

CellRef Lsf(std::uint16_t line)
{
    return {kTowlsf, line};
}
CellRef Rip(std::uint16_t line)
{
    return {kTowrip, line};
}
CellRef Bon(std::uint16_t line)
{
    return {kToabon, line};
}

}  // namespace

long Calc_towlsf(FormPosition& p)
{
    auto L = [&](std::uint16_t line) { return Amt(p, Lsf(line)); };
    if (L(7) != 0.0) Store(p, Lsf(1), 0.0);
    if (L(9) != 0.0) Store(p, Lsf(3), 0.0);
    Store(p, Lsf(2), 20 * L(1) * 0.01);
    Store(p, Lsf(4), L(3) * 20 * 0.01);
    Store(p, Lsf(8), L(7) * 20 * 0.01);
    Store(p, Lsf(10), L(9) * 20 * 0.01);
    return 0;
}

long Calc_towrip(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rip(line)); };
    auto L = [&](std::uint16_t line) { return Amt(p, Lsf(line)); };
    // 1: the split between the two people.
    switch (Lng(p, Lsf(11))) {
        case 1:
            Store(p, Rip(31), L(7) + L(1));
            Store(p, Rip(33), L(9) + L(3));
            Store(p, Rip(32), 0.0);
            Store(p, Rip(34), 0.0);
            break;
        case 2:
            Store(p, Rip(32), L(7) + L(1));
            Store(p, Rip(34), L(9) + L(3));
            Store(p, Rip(31), 0.0);
            Store(p, Rip(33), 0.0);
            break;
        case 3:
            Copy(p, Rip(31), Lsf(12));
            Copy(p, Rip(32), Lsf(13));
            Copy(p, Rip(33), Lsf(14));
            Copy(p, Rip(34), Lsf(15));
            break;
        default:
            for (std::uint16_t line : {31, 32, 33, 34}) Store(p, Rip(line), 0.0);
            break;
    }
    // 2-5: the available totals.
    Copy(p, Rip(35), Bon(6));
    Copy(p, Rip(36), Bon(12));
    Copy(p, Rip(15), Bon(18));
    Copy(p, Rip(38), {kTowrex, 9});
    Store(p, Rip(37), R(33) - R(38) - R(35) + R(31) + R(3) + R(2) + R(1));
    StoreFloored(p, Rip(4), R(43) - R(15) + R(37));
    StoreFloored(p, Rip(14), R(34) - R(39) - R(36) + R(32) + R(13) + R(12) + R(11) + R(44));
    // 6-8: the limit, kept unrounded, and what is left of it.
    Smaller(p, Rip(27), Amt(p, {kTowtab, 40}), 18 * R(25) * 0.01);
    StoreFloored(p, Rip(41), R(27) - R(28));
    Store(p, Rip(41), R(41) - R(40));
    Store(p, Rip(30), R(42) + R(41));
    return 0;
}

long Calc_towrip2(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rip(line)); };
    // 1-3: the first column up to the entered claims.
    Copy(p, Rip(5), {kTowrpt, 12});
    Min(p, Rip(5), Rip(4), Rip(5));
    Smaller(p, Rip(6), AtLeastZero(R(4) - R(5)), R(6));
    StoreFloored(p, Rip(7), R(4) - R(6) - R(5));
    // 4-9: the limit left, shared by the second column first.
    Copy(p, Rip(16), Rip(14));
    Floor(p, Rip(16));
    const double room = AtLeastZero(Cents(R(16) + R(7)) < R(30) ? Cents(R(16) + R(7)) : R(30));
    Smaller(p, Rip(17), room, R(16));
    Store(p, Rip(8), room - R(17));
    Min(p, Rip(8), Rip(8), Rip(7));
    Floor(p, Rip(8));
    Store(p, Rip(9), R(8) + R(6) + R(5));
    Copy(p, Rip(18), Rip(17));
    Store(p, Rip(20), R(18) + R(9));
    // 10-13: what is left of each column.
    StoreFloored(p, Rip(10), R(4) - R(9));
    StoreFloored(p, Rip(19), R(14) - R(18));
    Store(p, Rip(21), R(19) - R(13) - R(3) + R(10));
    StoreFloored(p, Rip(21), Amt(p, {kToabon, 28}) - R(34) - R(33) + R(21));
    Store(p, Rip(26), Amt(p, {kTowjac, 28}) + R(17) + R(8));
    // 14: the marker for a person older than 71.
    Store(p, Rip(29), 0.0);
    if (Age(p) > 71) {
        const auto partner = StatusIs1Or6(p) ? PartnerAgeFromDates(p) : std::nullopt;
        if (!StatusIs1Or6(p) || (partner && *partner > 71)) Store(p, Rip(29), 99.0);
    }
    return 0;
}

}  // namespace quillon
