// The investment credit worksheet towitc: limits the credit available
// (line 54) by the federal tax and the minimum amount, turns 0.4 of what is
// left into line 72, and serves the rows of the carry table from row 5 up
// to row 1 out of what the tax and line 72 can absorb. Cells only
// through the cell library.
#include "calc/tax/towitc.h"

#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towitc(line));
}
double One(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowone, line});
}

void Floored(FormPosition& p, std::uint16_t line, double amount)
{
    StoreFloored(p, Towitc(line), amount);
}

// A row of the carry table.
struct CarryRow {
    std::uint16_t amount;
    std::uint16_t addition;
    std::uint16_t reduction;
    std::uint16_t used;
    std::uint16_t balance;
};

// Within a row the amount, addition, reduction and used lines lie 11 apart, and the balance lies
// 55 above the amount. The loop from row 5 to row 1 leaves row 0 out, while the sums and balances
// after it take in all six rows.
constexpr CarryRow kCarryRows[] = {
    {.amount = 110, .addition = 121, .reduction = 132, .used = 143, .balance = 165},
    {.amount = 111, .addition = 122, .reduction = 133, .used = 144, .balance = 166},
    {.amount = 112, .addition = 123, .reduction = 134, .used = 145, .balance = 167},
    {.amount = 113, .addition = 124, .reduction = 135, .used = 146, .balance = 168},
    {.amount = 114, .addition = 125, .reduction = 136, .used = 147, .balance = 169},
    {.amount = 115, .addition = 126, .reduction = 137, .used = 148, .balance = 170},
};

}  // namespace

long Calc_towitc(FormPosition& p)
{
    // 1-7: the credit used against the tax.
    Copy(p, Towitc(57), Towitc(54));
    // Stored without a floor so that a negative part still counts in the next step: -50 here and
    // 200 there leave 150, not 200.
    Store(p, Towitc(85), One(p, 3) - One(p, 25) - One(p, 26) - One(p, 24));
    Floored(p, 85, One(p, 6) - One(p, 27) - One(p, 9) - One(p, 39) + AL(p, 85));
    Copy(p, Towitc(88), {kTowjac, 84});
    Store(p, Towitc(59), AL(p, 85) - AL(p, 88));
    Copy(p, Towitc(44), {kTowjac, 86});
    Floored(p, 32, AL(p, 59) - AL(p, 44));
    if (Amt(p, {kTowmin, 38}) > 0.0) {
        Copy(p, Towitc(89), {kTowmin, 17});
        Floored(p, 90, AL(p, 32) - AL(p, 89));
    } else {
        Store(p, Towitc(89), 0.0);
        Store(p, Towitc(90), 0.0);
    }
    Copy(p, Towitc(60), Towitc(32));
    if (!IsExactly(p, {kTowidt, 82}, "Y")) Smaller(p, Towitc(60), AL(p, 60), AL(p, 90));
    Smaller(p, Towitc(51), AL(p, 60), AL(p, 57));

    // 8-20: what is left and the amount of line 72.
    Copy(p, Towitc(91), Towitc(54));
    Copy(p, Towitc(92), Towitc(51));
    Floored(p, 61, AL(p, 91) - AL(p, 92));
    Copy(p, Towitc(94), {kTowone, 13});
    Floor(p, Towitc(94));
    Smaller(p, Towitc(63), AL(p, 61), AL(p, 94));
    Copy(p, Towitc(55), Towitc(63));
    Floored(p, 64, AL(p, 54) - AL(p, 49));
    Floored(p, 65, AL(p, 55) - AL(p, 49) + AL(p, 51));
    Floored(p, 66, AL(p, 64) - AL(p, 65));
    for (std::uint16_t line : {67, 68, 69}) Floor(p, Towitc(line));
    double rest = AL(p, 66);
    Smaller(p, Towitc(67), AL(p, 67), rest);
    rest = Cents(rest - AL(p, 67));
    Smaller(p, Towitc(68), AL(p, 68), rest);
    rest = Cents(rest - AL(p, 68));
    Smaller(p, Towitc(69), AL(p, 69), rest);
    CopySum(p, Towitc(70), kTowitc, 67, 69);
    Copy(p, Towitc(95), Towitc(66));
    Copy(p, Towitc(96), Towitc(70));
    Store(p, Towitc(97), AL(p, 95) - AL(p, 96));
    rest = AL(p, 19);
    Store(p, Towitc(11), rest - AL(p, 65));
    Floored(p, 11, AL(p, 11) - AL(p, 96));
    Floored(p, 97, AL(p, 97) - AL(p, 11));
    Copy(p, Towitc(71), Towitc(97));
    Store(p, Towitc(72), 0.4 * AL(p, 71));

    // 21-24: the carry table, rows 5 to 1.
    double absorb = AtLeastZero(AL(p, 60) - AL(p, 109) - AL(p, 120) + AL(p, 63));
    double cover = Cents(AL(p, 72) + AL(p, 70));
    cover = AtLeastZero(cover - AL(p, 142) - AL(p, 131));
    double usedSum = 0.0;
    for (int i = 5; i >= 1; --i) {
        const CarryRow& row = kCarryRows[i];
        // The used line holds three things in turn: all the row has available, the part absorb can
        // take, and that part plus a share of cover. With 140 available (80 + 60 added), absorb
        // 100 and cover 50, it goes 140, 100, 140, and cover drops to 10.
        Floored(p, row.used, AL(p, row.amount) - AL(p, row.reduction) + AL(p, row.addition));
        double rest2 = AL(p, row.used);
        Smaller(p, Towitc(row.used), absorb, AL(p, row.used));
        absorb = AtLeastZero(absorb - AL(p, row.used));
        usedSum = Cents(usedSum + AL(p, row.used));
        rest2 = Cents(rest2 - AL(p, row.used));
        rest2 = cover < rest2 ? cover : rest2;
        // Cover may serve no more than the row's addition, even when older amounts are still
        // unused.
        rest2 = AL(p, row.addition) < rest2 ? AL(p, row.addition) : rest2;
        cover = AtLeastZero(cover - rest2);
        Store(p, Towitc(row.used), AL(p, row.used) + rest2);
    }

    // 25-29: totals and balances.
    CopySum(p, Towitc(161), kTowitc, 143, 148);
    Store(p, Towitc(52), AL(p, 161) - AL(p, 109) - AL(p, 120) - usedSum);
    for (const CarryRow& row : kCarryRows)
        Store(p, Towitc(row.balance), AL(p, row.amount) - AL(p, row.reduction) - AL(p, row.used) + AL(p, row.addition));
    CopySum(p, Towitc(172), kTowitc, 165, 170);
    Floored(p, 56, AL(p, 54) - AL(p, 51) - AL(p, 55) - AL(p, 52));
    return 0;
}

}  // namespace quillon
