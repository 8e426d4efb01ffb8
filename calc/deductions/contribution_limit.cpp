// The contribution limit and deduction worksheet (towrip, both parts) and
// towlsf. The dollar limit comes from the year-parameter worksheet (towtab
// 40); the percentages 18 and 20 are the worksheet's own. Cells only
// through the cell library.
#include "calc/deductions/contribution_limit.h"

#include "calc/deductions/earned_income.h"
#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

}  // namespace

long Calc_towlsf(FormPosition& p)
{
    auto L = [&](std::uint16_t line) { return Amt(p, Towlsf(line)); };
    if (L(7) != 0.0) Store(p, Towlsf(1), 0.0);
    if (L(9) != 0.0) Store(p, Towlsf(3), 0.0);
    Store(p, Towlsf(2), 20 * L(1) * 0.01);
    Store(p, Towlsf(4), L(3) * 20 * 0.01);
    Store(p, Towlsf(8), L(7) * 20 * 0.01);
    Store(p, Towlsf(10), L(9) * 20 * 0.01);
    return 0;
}

long Calc_towrip(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrip(line)); };
    auto L = [&](std::uint16_t line) { return Amt(p, Towlsf(line)); };
    // 1: the split between the two people.
    switch (Lng(p, Towlsf(11))) {
        case 1:
            Store(p, Towrip(31), L(7) + L(1));
            Store(p, Towrip(33), L(9) + L(3));
            Store(p, Towrip(32), 0.0);
            Store(p, Towrip(34), 0.0);
            break;
        case 2:
            Store(p, Towrip(32), L(7) + L(1));
            Store(p, Towrip(34), L(9) + L(3));
            Store(p, Towrip(31), 0.0);
            Store(p, Towrip(33), 0.0);
            break;
        case 3:
            Copy(p, Towrip(31), Towlsf(12));
            Copy(p, Towrip(32), Towlsf(13));
            Copy(p, Towrip(33), Towlsf(14));
            Copy(p, Towrip(34), Towlsf(15));
            break;
        default:
            for (std::uint16_t line : {31, 32, 33, 34}) Store(p, Towrip(line), 0.0);
            break;
    }
    // 2-5: the available totals.
    Copy(p, Towrip(35), Toabon(6));
    Copy(p, Towrip(36), Toabon(12));
    Copy(p, Towrip(15), Toabon(18));
    Copy(p, Towrip(38), {kTowrex, 9});
    Store(p, Towrip(37), R(33) - R(38) - R(35) + R(31) + R(3) + R(2) + R(1));
    StoreFloored(p, Towrip(4), R(43) - R(15) + R(37));
    StoreFloored(p, Towrip(14), R(34) - R(39) - R(36) + R(32) + R(13) + R(12) + R(11) + R(44));
    // 6-8: the limit, kept unrounded, and what is left of it.
    Smaller(p, Towrip(27), Amt(p, {kTowtab, 40}), 18 * R(25) * 0.01);
    StoreFloored(p, Towrip(41), R(27) - R(28));
    Store(p, Towrip(41), R(41) - R(40));
    Store(p, Towrip(30), R(42) + R(41));
    return 0;
}

long Calc_towrip2(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrip(line)); };
    // 1-3: the first column up to the entered claims.
    Copy(p, Towrip(5), {kTowrpt, 12});
    Min(p, Towrip(5), Towrip(4), Towrip(5));
    Smaller(p, Towrip(6), AtLeastZero(R(4) - R(5)), R(6));
    StoreFloored(p, Towrip(7), R(4) - R(6) - R(5));
    // 4-9: the limit left, shared by the second column first.
    Copy(p, Towrip(16), Towrip(14));
    Floor(p, Towrip(16));
    const double room = AtLeastZero(Cents(R(16) + R(7)) < R(30) ? Cents(R(16) + R(7)) : R(30));
    Smaller(p, Towrip(17), room, R(16));
    Store(p, Towrip(8), room - R(17));
    Min(p, Towrip(8), Towrip(8), Towrip(7));
    Floor(p, Towrip(8));
    Store(p, Towrip(9), R(8) + R(6) + R(5));
    Copy(p, Towrip(18), Towrip(17));
    Store(p, Towrip(20), R(18) + R(9));
    // 10-13: what is left of each column.
    StoreFloored(p, Towrip(10), R(4) - R(9));
    StoreFloored(p, Towrip(19), R(14) - R(18));
    Store(p, Towrip(21), R(19) - R(13) - R(3) + R(10));
    StoreFloored(p, Towrip(21), Amt(p, {kToabon, 28}) - R(34) - R(33) + R(21));
    Store(p, Towrip(26), Amt(p, {kTowjac, 28}) + R(17) + R(8));
    // 14: the marker for a person older than 71.
    Store(p, Towrip(29), 0.0);
    if (Age(p) > 71) {
        const auto partner = StatusIs1Or6(p) ? PartnerAgeFromDates(p) : std::nullopt;
        if (!StatusIs1Or6(p) || (partner && *partner > 71)) Store(p, Towrip(29), 99.0);
    }
    return 0;
}

}  // namespace quillon
