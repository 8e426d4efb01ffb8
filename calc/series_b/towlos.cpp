// The loss application worksheet towlos. Each of the four claimed amounts is
// spread over its group's entered rows in a fixed order; what is left of the
// rows, less the first row, plus the group's towtia difference is the
// group's balance. No Qt; cells only through the cell library.
#include "calc/series_b/towlos.h"

#include "calc/series_b/road_rules.h"
#include "calc/series_b/towmin.h"
#include "core/cells/cell_library.h"

#include <span>

namespace quillon {

namespace {

using namespace road;

CellRef L(std::uint16_t line)
{
    return {kTowlos, line};
}
double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, L(line));
}

// One entered row: its amount, the part of the claim taken from it and the
// part of it left.
struct LossRow {
    std::uint16_t amount;
    std::uint16_t taken;
    std::uint16_t remainder;
};

// The rows of each group in the order in which they receive the claim.
// clang-format off
constexpr LossRow kGroup1[] = {
    {.amount = 52, .taken = 62, .remainder = 29},
    {.amount = 51, .taken = 61, .remainder = 81},
    {.amount = 50, .taken = 60, .remainder = 80},
    {.amount = 49, .taken = 59, .remainder = 79},
    {.amount = 48, .taken = 58, .remainder = 78},
    {.amount = 47, .taken = 57, .remainder = 77},
    {.amount = 46, .taken = 56, .remainder = 76},
    {.amount = 45, .taken = 55, .remainder = 75},
    {.amount = 44, .taken = 54, .remainder = 74},
    {.amount = 26, .taken = 27, .remainder = 28},
};
constexpr LossRow kGroup2[] = {
    {.amount = 101, .taken = 111, .remainder = 33},
    {.amount = 100, .taken = 110, .remainder = 130},
    {.amount = 99, .taken = 109, .remainder = 129},
    {.amount = 98, .taken = 108, .remainder = 128},
    {.amount = 97, .taken = 107, .remainder = 127},
    {.amount = 96, .taken = 106, .remainder = 126},
    {.amount = 95, .taken = 105, .remainder = 125},
    {.amount = 94, .taken = 104, .remainder = 124},
    {.amount = 93, .taken = 103, .remainder = 123},
    {.amount = 30, .taken = 31, .remainder = 32},
};
constexpr LossRow kGroup3[] = {
    {.amount = 147, .taken = 157, .remainder = 186},
    {.amount = 146, .taken = 156, .remainder = 176},
    {.amount = 145, .taken = 155, .remainder = 175},
    {.amount = 144, .taken = 154, .remainder = 174},
    {.amount = 143, .taken = 153, .remainder = 173},
    {.amount = 142, .taken = 152, .remainder = 172},
    {.amount = 148, .taken = 158, .remainder = 178},
};
constexpr LossRow kGroup4[] = {
    {.amount = 196, .taken = 206, .remainder = 235},
    {.amount = 195, .taken = 205, .remainder = 225},
    {.amount = 194, .taken = 204, .remainder = 224},
    {.amount = 193, .taken = 203, .remainder = 223},
    {.amount = 192, .taken = 202, .remainder = 222},
    {.amount = 191, .taken = 201, .remainder = 221},
    {.amount = 197, .taken = 207, .remainder = 227},
};
// clang-format on

// Spreads the claimed amount copied in the given line over the rows; the
// part of the claim that no row absorbs is dropped.
void Spread(FormPosition& p, std::uint16_t claim, std::span<const LossRow> rows)
{
    FormCell left = AmountCell(AL(p, claim));
    for (const LossRow& row : rows)
        OffsetAmounts(p, &left, CellOn(p, L(row.amount)), CellOn(p, L(row.taken)), CellOn(p, L(row.remainder)));
}

}  // namespace

long Calc_towlos(FormPosition& p)
{
    // 1: the towtia amounts of each group.
    Copy(p, L(41), {kTowtia, 38});
    Copy(p, L(86), L(41));
    Copy(p, L(42), {kTowtia, 39});
    Copy(p, L(87), L(42));
    Copy(p, L(90), {kTowtia, 27});
    Copy(p, L(135), L(90));
    Copy(p, L(91), {kTowtia, 28});
    Copy(p, L(136), L(91));
    Copy(p, L(139), {kTowtia, 21});
    Copy(p, L(184), L(139));
    Copy(p, L(140), {kTowtia, 22});
    Copy(p, L(185), L(140));
    Copy(p, L(188), {kTowtia, 35});
    Copy(p, L(233), L(188));
    Copy(p, L(189), {kTowtia, 36});
    Copy(p, L(234), L(189));

    // 2: the claimed amounts.
    Copy(p, L(6), {kTowjac, 46});
    Copy(p, L(85), L(6));
    Copy(p, L(7), {kTowjac, 47});
    Copy(p, L(134), L(7));
    Copy(p, L(8), {kTowjac, 48});
    Copy(p, L(183), L(8));
    Store(p, L(9), Amt(p, {kTowtre, 211}) + Amt(p, {kTowtre, 106}));
    Copy(p, L(232), L(9));

    // 3
    Copy(p, L(38), {kTowjac, 45});
    Copy(p, L(39), {kTowtsn, 24});
    StoreFloored(p, L(40), AL(p, 39) - AL(p, 38) + AL(p, 37));

    // 4: group 1.
    StoreFloored(p, L(43), AL(p, 41) - AL(p, 42));
    Spread(p, 85, kGroup1);
    StoreFloored(p, L(82), AL(p, 52) - AL(p, 29) - AL(p, 62));
    CopySum(p, L(89), kTowlos, 74, 82);
    Store(p, L(89), AL(p, 28) + AL(p, 43) + AL(p, 89));
    Copy(p, L(10), L(29));
    Copy(p, L(14), L(86));
    Copy(p, L(18), L(87));
    Copy(p, L(22), L(89));

    // 5: group 2.
    StoreFloored(p, L(92), AL(p, 90) - AL(p, 91));
    Spread(p, 134, kGroup2);
    StoreFloored(p, L(131), AL(p, 101) - AL(p, 111) - AL(p, 33));
    CopySum(p, L(138), kTowlos, 123, 131);
    Store(p, L(138), AL(p, 138) + AL(p, 92) + AL(p, 32));
    Copy(p, L(11), L(33));
    Copy(p, L(15), L(135));
    Copy(p, L(19), L(136));
    Copy(p, L(23), L(138));

    // 6: group 3.
    StoreFloored(p, L(141), AL(p, 139) - AL(p, 140));
    Spread(p, 183, kGroup3);
    StoreFloored(p, L(177), AL(p, 147) - AL(p, 157) - AL(p, 186));
    Store(p, L(187), Sum(p, kTowlos, 172, 178) + AL(p, 141));
    Copy(p, L(16), L(184));
    Copy(p, L(20), L(185));
    Copy(p, L(12), L(186));
    Copy(p, L(24), L(187));

    // 7: group 4.
    StoreFloored(p, L(190), AL(p, 188) - AL(p, 189));
    Spread(p, 232, kGroup4);
    StoreFloored(p, L(226), AL(p, 196) - AL(p, 206) - AL(p, 235));
    Store(p, L(236), Sum(p, kTowlos, 221, 227) + AL(p, 190));
    Copy(p, L(13), L(235));
    Copy(p, L(17), L(233));
    Copy(p, L(21), L(234));
    Copy(p, L(25), L(236));
    return 0;
}

}  // namespace quillon
