// The pooled deduction worksheet (towrss), bulk and entry, each step in the
// worksheet's order. Every result is rounded to cents; floor means 0 for a
// negative amount. Cells only through the cell library.
#include "calc/deductions/pooled_deductions.h"

#include "calc/road_rules.h"
#include "core/model/form_link.h"
#include "engine/form_cells.h"

#include <span>

namespace quillon {

namespace {

using namespace road;

// One copy from a towres line to a towrss line.
struct LineCopy {
    std::uint16_t target;
    std::uint16_t source;
};

// The target comes first in each pair: {24, 4} puts towres 4 on towrss 24.
constexpr LineCopy kFromResources[] = {
    {24, 4},  {25, 6},  {26, 8},  {62, 7},   {71, 9},   {82, 12}, {30, 13},
    {31, 15}, {32, 17}, {37, 19}, {119, 18}, {112, 20}, {42, 21},
};
constexpr LineCopy kMoreFromResources[] = {{43, 23}, {73, 14}, {84, 16}, {38, 11}, {50, 28}, {139, 5}};

void CopyLines(FormPosition& p, std::span<const LineCopy> copies)
{
    for (const LineCopy& c : copies) Copy(p, Towrss(c.target), Towres(c.source));
}

// Line 29 from the linked capital cost schedule.
void TakeLinkedSchedule(FormPosition& p)
{
    FormSet* set = CurrentFormSet(p);
    const FormLink* link =
        set ? FirstLineChild(*set, InitCellAddress(kTowrss, 0, 29), InitLocationForm(kTorcaa, -1)) : nullptr;
    if (link == nullptr) {
        Store(p, Towrss(29), 0.0);
        return;
    }
    // The link's key names the side that holds the schedule, which need not be the side being
    // calculated. Side 1 reads the spouse's set, any other value the taxpayer's.
    FormSet* linkedSide = link->key.side == 1 ? p.spouseSet : p.taxpayerSet;
    const FormCell* source = linkedSide ? CellAt(kTorcaa, 31, link->key.copy, *linkedSide) : nullptr;
    if (source == nullptr) return;
    CopyInto(CellOn(p, Towrss(29)), source);
    StoreLong(p, Towrss(106), 0);
}

}  // namespace

long Calc_towrss2(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrss(line)); };
    auto S = [&](std::uint16_t first, std::uint16_t last) { return Sum(p, kTowrss, first, last); };
    // 1-6: the sources.
    CopyLines(p, kFromResources);
    Store(p, Towrss(52), Amt(p, Towres(25)) + Amt(p, Towres(22)));
    CopyLines(p, kMoreFromResources);
    TakeLinkedSchedule(p);
    Store(p, Towrss(63), Amt(p, {kTowrrs, 12}) + Amt(p, {kTowrrs, 3}));
    Copy(p, Towrss(72), {kTowrrs, 5});
    Copy(p, Towrss(83), {kTowrrs, 6});
    Store(p, Towrss(132), Amt(p, {kTowtsn, 67}) + Amt(p, {kTowtsn, 46}));
    Copy(p, Towrss(133), {kTowtsn, 47});
    Copy(p, Towrss(134), {kTowtsn, 48});
    Copy(p, Towrss(137), {kTowtsn, 50});

    // 7-9: the pools; a negative 10 % pool moves into the 30 % pool.
    Store(p, Towrss(88), S(81, 83));
    Store(p, Towrss(88), R(87) - R(84) + R(86) + R(88));
    Store(p, Towrss(88), R(134) + R(88));
    if (R(88) < 0.0) {
        Copy(p, Towrss(74), Towrss(88));
        Store(p, Towrss(88), 0.0);
        Store(p, Towrss(85), -R(74));
    } else {
        Store(p, Towrss(74), 0.0);
        Store(p, Towrss(85), 0.0);
    }
    Store(p, Towrss(78), S(70, 72));
    Store(p, Towrss(78), R(76) - R(75) + R(77) - R(73) + R(74) + R(78));
    Store(p, Towrss(78), R(133) + R(78));
    Store(p, Towrss(67), S(61, 63));
    Store(p, Towrss(67), R(65) + R(66) - R(64) + R(67));
    Store(p, Towrss(67), R(132) + R(67));
    Copy(p, Towrss(68), Towrss(67));

    // 10-15: the claim.
    if (R(78) > 0.0)
        Store(p, Towrss(79), 0.3 * R(78));
    else
        Copy(p, Towrss(79), Towrss(78));
    Store(p, Towrss(89), 0.1 * R(88));
    Store(p, Towrss(100), R(79) + R(89) + R(68));
    if (R(100) > 0.0) {
        Copy(p, Towrss(39), Towrss(100));
        Store(p, Towrss(44), 0.0);
    } else {
        Store(p, Towrss(44), -R(100));
        Store(p, Towrss(39), 0.0);
    }
    Copy(p, Towrss(15), Towrss(39));
    Store(p, Towrss(69), R(67) - R(68));
    Store(p, Towrss(80), R(78) - R(79));
    Store(p, Towrss(90), R(88) - R(89));

    // 16-25: the balances.
    Store(p, Towrss(108), R(104) - R(107) + R(112));
    Store(p, Towrss(115), R(111) - R(114) + R(105));
    Store(p, Towrss(121), R(118) - R(120) + R(119) + R(137));
    Store(p, Towrss(28), S(25, 27));
    Store(p, Towrss(34), S(29, 33));
    Store(p, Towrss(34), R(34) + R(130));
    Store(p, Towrss(35), R(24) - R(34) + R(28));
    Store(p, Towrss(141), R(35) + R(140) + R(43));
    Store(p, Towrss(46), R(42) + R(44) + R(45));
    Store(p, Towrss(41), S(37, 40));
    Store(p, Towrss(135), R(141) - R(41) + R(46));

    // 26-35: the allowances.
    Store(p, Towrss(47), 0.0);
    Store(p, Towrss(94), 0.0);
    if (R(108) < 0.0) Store(p, Towrss(94), -R(108));
    Copy(p, Towrss(91), Towrss(35));
    Copy(p, Towrss(92), {kTowtsn, 49});
    Copy(p, Towrss(93), {kTowtsg, 45});
    Store(p, Towrss(95), S(91, 93));
    StoreFloored(p, Towrss(101), 0.25 * R(95));
    Store(p, Towrss(36), R(101) - R(94));
    const double share = R(1) == 0.0 ? 0.0 : R(2) * R(36) / R(1);
    StoreFloored(p, Towrss(96), share);
    StoreFloored(p, Towrss(36), R(36) - R(96));
    StoreFloored(p, Towrss(123), 0.25 * (R(135) - (R(36) + R(96))));
    Min(p, Towrss(123), Towrss(123), Towrss(108));
    if (R(108) == 0.0) Store(p, Towrss(123), 0.0);
    Copy(p, Towrss(47), Towrss(123));
    Floor(p, Towrss(47));
    Store(p, Towrss(116), 0.1 * R(121));
    Larger(p, Towrss(116), R(116), Amt(p, Towres(22)));
    Min(p, Towrss(116), Towrss(116), Towrss(121));
    Copy(p, Towrss(49), Towrss(116));

    // 36-37: line 131 and the other-income unit.
    Copy(p, Towrss(131), Towrss(44));
    if (R(49) < 0.0) Store(p, Towrss(131), R(44) - R(49));
    if (R(131) != Amt(p, {kTowoti, 20})) RequestUnit(p, 44);
    return 0;
}

long Calc_towrss(FormPosition& p)
{
    auto R = [&](std::uint16_t line) { return Amt(p, Towrss(line)); };
    // 1-4.
    StoreFloored(p, Towrss(109), 0.25 * (Amt(p, {kTowotd, 11}) + Amt(p, {kTowjac, 107})));
    Min(p, Towrss(109), Towrss(109), Towrss(115));
    StoreFloored(p, Towrss(109), R(109) - R(123));
    if (R(115) == 0.0) Store(p, Towrss(109), 0.0);
    Copy(p, Towrss(48), Towrss(109));
    Store(p, Towrss(7), R(48) + R(47));
    Store(p, Towrss(18), R(123) + R(109));
    Store(p, Towrss(4), R(116) + R(39));
    Copy(p, Towrss(15), Towrss(4));
    Store(p, Towrss(110), R(108) - R(123));
    Store(p, Towrss(117), R(115) - R(109));
    Store(p, Towrss(122), R(121) - R(116));

    // 5-13: the summary.
    Store(p, Towrss(51), Sum(p, kTowrss, 47, 50));
    Store(p, Towrss(51), R(139) + R(51));
    Store(p, Towrss(54), R(53) + R(52));
    Store(p, Towrss(55), R(54) - R(131) - R(51) + R(135));
    Copy(p, Towrss(1), Towrss(55));
    Store(p, Towrss(3), R(1) - R(2));
    StoreFloored(p, Towrss(6), R(4) - R(5));
    StoreFloored(p, Towrss(9), R(7) - R(8));
    Copy(p, Towrss(10), Towrss(55));
    Store(p, Towrss(12), R(10) - R(11));
    Store(p, Towrss(14), R(12) - R(13));
    Store(p, Towrss(17), R(15) - R(16));
    Min(p, Towrss(22), Towrss(22), Towrss(19));
    Store(p, Towrss(20), R(19) + R(18));
    Store(p, Towrss(23), R(22) - R(21) + R(20));

    // One request covers them all, so the loop stops at the first line that is not 0.
    for (std::uint16_t line : {3, 2, 6, 9, 4, 7}) {
        if (R(line) != 0.0) {
            RequestUnit(p, 1);
            break;
        }
    }
    return 0;
}

}  // namespace quillon
