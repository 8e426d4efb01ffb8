// The loss application worksheet towlos. Each of the four claimed amounts is
// spread over its group's entered rows in a fixed order; what is left of the
// rows, less the first row, plus the group's towtia difference is the
// group's balance. Cells only through the cell library.
#include "calc/deductions/towlos.h"

#include "calc/road_rules.h"
#include "calc/tax/towmin.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

#include <span>

namespace quillon {

namespace {

using namespace road;

double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towlos(line));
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
        OffsetAmounts(p, &left, CellOn(p, Towlos(row.amount)), CellOn(p, Towlos(row.taken)),
                      CellOn(p, Towlos(row.remainder)));
}

}  // namespace

long Calc_towlos(FormPosition& p)
{
    // 1: the towtia amounts of each group.
    Copy(p, Towlos(41), {kTowtia, 38});
    Copy(p, Towlos(86), Towlos(41));
    Copy(p, Towlos(42), {kTowtia, 39});
    Copy(p, Towlos(87), Towlos(42));
    Copy(p, Towlos(90), {kTowtia, 27});
    Copy(p, Towlos(135), Towlos(90));
    Copy(p, Towlos(91), {kTowtia, 28});
    Copy(p, Towlos(136), Towlos(91));
    Copy(p, Towlos(139), {kTowtia, 21});
    Copy(p, Towlos(184), Towlos(139));
    Copy(p, Towlos(140), {kTowtia, 22});
    Copy(p, Towlos(185), Towlos(140));
    Copy(p, Towlos(188), {kTowtia, 35});
    Copy(p, Towlos(233), Towlos(188));
    Copy(p, Towlos(189), {kTowtia, 36});
    Copy(p, Towlos(234), Towlos(189));

    // 2: the claimed amounts.
    Copy(p, Towlos(6), {kTowjac, 46});
    Copy(p, Towlos(85), Towlos(6));
    Copy(p, Towlos(7), {kTowjac, 47});
    Copy(p, Towlos(134), Towlos(7));
    Copy(p, Towlos(8), {kTowjac, 48});
    Copy(p, Towlos(183), Towlos(8));
    Store(p, Towlos(9), Amt(p, {kTowtre, 211}) + Amt(p, {kTowtre, 106}));
    Copy(p, Towlos(232), Towlos(9));

    // 3
    Copy(p, Towlos(38), {kTowjac, 45});
    Copy(p, Towlos(39), {kTowtsn, 24});
    StoreFloored(p, Towlos(40), AL(p, 39) - AL(p, 38) + AL(p, 37));

    // 4: group 1.
    StoreFloored(p, Towlos(43), AL(p, 41) - AL(p, 42));
    Spread(p, 85, kGroup1);
    StoreFloored(p, Towlos(82), AL(p, 52) - AL(p, 29) - AL(p, 62));
    CopySum(p, Towlos(89), kTowlos, 74, 82);
    Store(p, Towlos(89), AL(p, 28) + AL(p, 43) + AL(p, 89));
    Copy(p, Towlos(10), Towlos(29));
    Copy(p, Towlos(14), Towlos(86));
    Copy(p, Towlos(18), Towlos(87));
    Copy(p, Towlos(22), Towlos(89));

    // 5: group 2.
    StoreFloored(p, Towlos(92), AL(p, 90) - AL(p, 91));
    Spread(p, 134, kGroup2);
    StoreFloored(p, Towlos(131), AL(p, 101) - AL(p, 111) - AL(p, 33));
    CopySum(p, Towlos(138), kTowlos, 123, 131);
    Store(p, Towlos(138), AL(p, 138) + AL(p, 92) + AL(p, 32));
    Copy(p, Towlos(11), Towlos(33));
    Copy(p, Towlos(15), Towlos(135));
    Copy(p, Towlos(19), Towlos(136));
    Copy(p, Towlos(23), Towlos(138));

    // 6: group 3.
    StoreFloored(p, Towlos(141), AL(p, 139) - AL(p, 140));
    Spread(p, 183, kGroup3);
    StoreFloored(p, Towlos(177), AL(p, 147) - AL(p, 157) - AL(p, 186));
    Store(p, Towlos(187), Sum(p, kTowlos, 172, 178) + AL(p, 141));
    Copy(p, Towlos(16), Towlos(184));
    Copy(p, Towlos(20), Towlos(185));
    Copy(p, Towlos(12), Towlos(186));
    Copy(p, Towlos(24), Towlos(187));

    // 7: group 4.
    StoreFloored(p, Towlos(190), AL(p, 188) - AL(p, 189));
    Spread(p, 232, kGroup4);
    StoreFloored(p, Towlos(226), AL(p, 196) - AL(p, 206) - AL(p, 235));
    Store(p, Towlos(236), Sum(p, kTowlos, 221, 227) + AL(p, 190));
    Copy(p, Towlos(13), Towlos(235));
    Copy(p, Towlos(17), Towlos(233));
    Copy(p, Towlos(21), Towlos(234));
    Copy(p, Towlos(25), Towlos(236));
    return 0;
}

}  // namespace quillon
