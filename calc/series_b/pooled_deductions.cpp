// The pooled deduction worksheet (towrss), bulk and entry, each step in the
// worksheet's order. Every result is rounded to cents; floor means 0 for a
// negative amount. No Qt; cells only through the cell library.
#include "calc/series_b/pooled_deductions.h"

#include "calc/series_b/road_rules.h"
#include "core/model/form_link.h"

#include <span>

namespace quillon {

namespace {

using namespace road;

CellRef Rss(std::uint16_t line)
{
    return {kTowrss, line};
}
CellRef Res(std::uint16_t line)
{
    return {kTowres, line};
}

// The target is a line of towrss and the source a line of towres. As the two forms differ, no copy
// feeds another and the order of the pairs does not matter.
struct LineCopy {
    std::uint16_t target;
    std::uint16_t source;
};

constexpr LineCopy kFromResources[] = {
    {24, 4},  {25, 6},  {26, 8},  {62, 7},   {71, 9},   {82, 12}, {30, 13},
    {31, 15}, {32, 17}, {37, 19}, {119, 18}, {112, 20}, {42, 21},
};
constexpr LineCopy kMoreFromResources[] = {{43, 23}, {73, 14}, {84, 16}, {38, 11}, {50, 28}, {139, 5}};

void CopyLines(FormPosition& p, std::span<const LineCopy> copies)
{
    for (const LineCopy& c : copies) Copy(p, Rss(c.target), Res(c.source));
}

// Line 29 from the linked capital cost schedule.
void TakeLinkedSchedule(FormPosition& p)
{
    FormSet* set = CurrentFormSet(p);
    const FormLink* link =
        set ? FirstLineChild(*set, InitCellAddress(kTowrss, 0, 29), InitLocationForm(kTorcaa, -1)) : nullptr;
    if (link == nullptr) {
        Store(p, Rss(29), 0.0);
        return;
    }
    // The link names the side and copy that hold the schedule, and that side need not be the
    // current one.
    FormSet* linkedSide = link->key.side == 1 ? p.spouseSet : p.taxpayerSet;
    const FormCell* source = linkedSide ? CellAt(kTorcaa, 31, link->key.copy, *linkedSide) : nullptr;
    if (source == nullptr) return;
    CopyInto(CellOn(p, Rss(29)), source);
    StoreLong(p, Rss(106), 0);
}

}  // namespace

long Calc_towrss2(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rss(line)); };
    auto S = [&](std::uint16_t first, std::uint16_t last) { return Sum(p, kTowrss, first, last); };
    // 1-6: the sources.
    CopyLines(p, kFromResources);
    Store(p, Rss(52), Amt(p, Res(25)) + Amt(p, Res(22)));
    CopyLines(p, kMoreFromResources);
    TakeLinkedSchedule(p);
    Store(p, Rss(63), Amt(p, {kTowrrs, 12}) + Amt(p, {kTowrrs, 3}));
    Copy(p, Rss(72), {kTowrrs, 5});
    Copy(p, Rss(83), {kTowrrs, 6});
    Store(p, Rss(132), Amt(p, {kTowtsn, 67}) + Amt(p, {kTowtsn, 46}));
    Copy(p, Rss(133), {kTowtsn, 47});
    Copy(p, Rss(134), {kTowtsn, 48});
    Copy(p, Rss(137), {kTowtsn, 50});

    // 7-9: the pools; a negative 10 % pool moves into the 30 % pool.
    Store(p, Rss(88), S(81, 83));
    Store(p, Rss(88), R(87) - R(84) + R(86) + R(88));
    Store(p, Rss(88), R(134) + R(88));
    if (R(88) < 0.0) {
        Copy(p, Rss(74), Rss(88));
        Store(p, Rss(88), 0.0);
        Store(p, Rss(85), -R(74));
    } else {
        Store(p, Rss(74), 0.0);
        Store(p, Rss(85), 0.0);
    }
    Store(p, Rss(78), S(70, 72));
    Store(p, Rss(78), R(76) - R(75) + R(77) - R(73) + R(74) + R(78));
    Store(p, Rss(78), R(133) + R(78));
    Store(p, Rss(67), S(61, 63));
    Store(p, Rss(67), R(65) + R(66) - R(64) + R(67));
    Store(p, Rss(67), R(132) + R(67));
    Copy(p, Rss(68), Rss(67));

    // 10-15: the claim.
    if (R(78) > 0.0)
        Store(p, Rss(79), 0.3 * R(78));
    else
        Copy(p, Rss(79), Rss(78));
    Store(p, Rss(89), 0.1 * R(88));
    Store(p, Rss(100), R(79) + R(89) + R(68));
    if (R(100) > 0.0) {
        Copy(p, Rss(39), Rss(100));
        Store(p, Rss(44), 0.0);
    } else {
        Store(p, Rss(44), -R(100));
        Store(p, Rss(39), 0.0);
    }
    Copy(p, Rss(15), Rss(39));
    Store(p, Rss(69), R(67) - R(68));
    Store(p, Rss(80), R(78) - R(79));
    Store(p, Rss(90), R(88) - R(89));

    // 16-25: the balances.
    Store(p, Rss(108), R(104) - R(107) + R(112));
    Store(p, Rss(115), R(111) - R(114) + R(105));
    Store(p, Rss(121), R(118) - R(120) + R(119) + R(137));
    Store(p, Rss(28), S(25, 27));
    Store(p, Rss(34), S(29, 33));
    Store(p, Rss(34), R(34) + R(130));
    Store(p, Rss(35), R(24) - R(34) + R(28));
    Store(p, Rss(141), R(35) + R(140) + R(43));
    Store(p, Rss(46), R(42) + R(44) + R(45));
    Store(p, Rss(41), S(37, 40));
    Store(p, Rss(135), R(141) - R(41) + R(46));

    // 26-35: the allowances.
    Store(p, Rss(47), 0.0);
    Store(p, Rss(94), 0.0);
    if (R(108) < 0.0) Store(p, Rss(94), -R(108));
    Copy(p, Rss(91), Rss(35));
    Copy(p, Rss(92), {kTowtsn, 49});
    Copy(p, Rss(93), {kTowtsg, 45});
    Store(p, Rss(95), S(91, 93));
    StoreFloored(p, Rss(101), 0.25 * R(95));
    Store(p, Rss(36), R(101) - R(94));
    const double share = R(1) == 0.0 ? 0.0 : R(2) * R(36) / R(1);
    StoreFloored(p, Rss(96), share);
    StoreFloored(p, Rss(36), R(36) - R(96));
    StoreFloored(p, Rss(123), 0.25 * (R(135) - (R(36) + R(96))));
    Min(p, Rss(123), Rss(123), Rss(108));
    if (R(108) == 0.0) Store(p, Rss(123), 0.0);
    Copy(p, Rss(47), Rss(123));
    Floor(p, Rss(47));
    Store(p, Rss(116), 0.1 * R(121));
    Larger(p, Rss(116), R(116), Amt(p, Res(22)));
    Min(p, Rss(116), Rss(116), Rss(121));
    Copy(p, Rss(49), Rss(116));

    // 36-37: line 131 and the other-income unit.
    Copy(p, Rss(131), Rss(44));
    if (R(49) < 0.0) Store(p, Rss(131), R(44) - R(49));
    // The unit is requested only while its figure differs, so an unchanged result does not set off
    // another calculation.
    if (R(131) != Amt(p, {kTowoti, 20})) RequestUnit(p, 44);
    return 0;
}

// Completes the allowances that depend on income and then builds the summary from them and from
// the results of Calc_towrss2.
long Calc_towrss(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Rss(line)); };
    // 1-4.
    StoreFloored(p, Rss(109), 0.25 * (Amt(p, {kTowotd, 11}) + Amt(p, {kTowjac, 107})));
    Min(p, Rss(109), Rss(109), Rss(115));
    StoreFloored(p, Rss(109), R(109) - R(123));
    if (R(115) == 0.0) Store(p, Rss(109), 0.0);
    Copy(p, Rss(48), Rss(109));
    Store(p, Rss(7), R(48) + R(47));
    Store(p, Rss(18), R(123) + R(109));
    Store(p, Rss(4), R(116) + R(39));
    Copy(p, Rss(15), Rss(4));
    Store(p, Rss(110), R(108) - R(123));
    Store(p, Rss(117), R(115) - R(109));
    Store(p, Rss(122), R(121) - R(116));

    // 5-13: the summary.
    Store(p, Rss(51), Sum(p, kTowrss, 47, 50));
    Store(p, Rss(51), R(139) + R(51));
    Store(p, Rss(54), R(53) + R(52));
    Store(p, Rss(55), R(54) - R(131) - R(51) + R(135));
    Copy(p, Rss(1), Rss(55));
    Store(p, Rss(3), R(1) - R(2));
    StoreFloored(p, Rss(6), R(4) - R(5));
    StoreFloored(p, Rss(9), R(7) - R(8));
    Copy(p, Rss(10), Rss(55));
    Store(p, Rss(12), R(10) - R(11));
    Store(p, Rss(14), R(12) - R(13));
    Store(p, Rss(17), R(15) - R(16));
    Min(p, Rss(22), Rss(22), Rss(19));
    Store(p, Rss(20), R(19) + R(18));
    Store(p, Rss(23), R(22) - R(21) + R(20));

    // 14.
    for (std::uint16_t line : {3, 2, 6, 9, 4, 7}) {
        // One nonzero line is enough, and the break keeps the unit from being requested more than
        // once.
        if (R(line) != 0.0) {
            RequestUnit(p, 1);
            break;
        }
    }
    return 0;
}

}  // namespace quillon
