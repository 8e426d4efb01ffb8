// The minimum tax worksheet towmin: the adjusted income with its additions
// and deductions, the tax at the flat rate above the fixed exemption less
// the credits (line 17), then the comparison with the federal tax, the part
// of the carried amounts applied in this year spread over their rows, and
// the excess and balance lines. No Qt; cells only through the cell library.
#include "calc/series_b/towmin.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using namespace road;

// The body's own constants, not year parameters.
constexpr double kExemption = 40000.0;
constexpr double kRate = 0.17;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;

CellRef M(std::uint16_t line)
{
    return {kTowmin, line};
}
// Reads the cell as it stands at the moment of the call, so a later statement sees what an earlier
// Store or Floor left there. Many steps below rely on this.
double AM(FormPosition& p, std::uint16_t line)
{
    return Amt(p, M(line));
}
double AJ(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowjac, line});
}
double A(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    return Amt(p, {form, line});
}

void CopySum(FormPosition& p, std::uint16_t target, std::uint16_t first, std::uint16_t last)
{
    const FormCell sum = AmountCell(Sum(p, kTowmin, first, last));
    CopyInto(CellOn(p, M(target)), &sum);
}

// Flooring happens in the cell itself, so later reads of the line get zero and not the negative
// difference: 300 less 500 is stored as -200 and then becomes 0.
void StoreFloored(FormPosition& p, std::uint16_t line, double amount)
{
    Store(p, M(line), amount);
    Floor(p, M(line));
}

// One row of the table over which the applied amount is spread.
struct SpreadRow {
    // Line holding the entered amount; it is only read during the spread.
    std::uint16_t amount;
    // Line that receives the part of the pool used by this row.
    std::uint16_t applied;
    // Line that receives what the row still holds afterwards.
    std::uint16_t remainder;
};

// clang-format off
constexpr SpreadRow kSpreadRows[] = {
    {.amount = 162, .applied = 171, .remainder = 124},
    {.amount = 163, .applied = 172, .remainder = 181},
    {.amount = 164, .applied = 173, .remainder = 182},
    {.amount = 165, .applied = 174, .remainder = 183},
    {.amount = 166, .applied = 175, .remainder = 184},
    {.amount = 167, .applied = 176, .remainder = 185},
    {.amount = 191, .applied = 192, .remainder = 193},
};
// clang-format on

}  // namespace

// Takes the smaller of pool a and row b into c, lowers a by it and puts the rest of b into d.
// Calling it row after row with the same a spreads one amount. With a = 500 and b = 300, c is 300,
// a becomes 200 and d is 0; a next row of 450 then gets 200, leaves a at 0 and has 250 in d. A
// negative a or b gives nothing to c.
long OffsetAmounts(FormPosition& p, FormCell* a, FormCell* b, FormCell* c, FormCell* d)
{
    // A null cell skips the whole step, so the pool stays undiminished for the next row.
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return 0;
    const FormCell smaller = AmountCell(AmountIn(b) < AmountIn(a) ? AmountIn(b) : AmountIn(a));
    CopyInto(c, &smaller);
    FloorAtZero(p, c);
    // Subtracts what c holds after the floor, not the raw smaller value; otherwise a negative row
    // would increase the pool.
    StoreInto(a, AmountIn(a) - AmountIn(c));
    FloorAtZero(p, a);
    StoreInto(d, AmountIn(b) - AmountIn(c));
    FloorAtZero(p, d);
    return 0;
}

// Works downward through the lines, so the order of statements matters. It reads results of other
// worksheets, which need to be current first, and also takes lines such as 72, 125, 128 and 135
// that it does not write itself.
long Calc_towmin(FormPosition& p)
{
    // 1-5: pension and other income adjustments.
    Store(p, M(51), AJ(p, 274) - A(p, kTowrpp, 6));
    StoreFloored(
        p, 52,
        AJ(p, 275) - A(p, kTowrpt, 6) - A(p, kTowrpt, 9) - A(p, kTowrpt, 8) - A(p, kTowrpt, 1) - A(p, kTowrip, 6));
    CopySum(p, 55, 51, 52);
    Store(p, M(56), A(p, kTowotp, 11) + A(p, kTowotp, 4) + A(p, kTowotp, 1));
    Store(p, M(56), A(p, kTowoti, 29) + A(p, kTowoti, 31) + A(p, kTowoti, 30) + AM(p, 56));
    StoreFloored(p, 1, AM(p, 55) - AM(p, 56));

    // 6-10: rental and investment losses, and the amounts of towamt.
    Store(p, M(58),
          A(p, kTowrnt, 99) + A(p, kTowtsn, 87) + A(p, kTowint, 52) + A(p, kTowint, 70) + A(p, kTowint, 69) +
              A(p, kTowint, 68));
    StoreFloored(p, 60, A(p, kTowrnt, 100) + A(p, kTowtsn, 87) + A(p, kTowtsn, 88));
    StoreFloored(p, 71, AM(p, 58) - AM(p, 60));
    Store(p, M(73), AM(p, 72) + AM(p, 71));
    Copy(p, M(194), {kTowotd, 24});
    Store(p, M(61), A(p, kTowamt, 87) - AM(p, 194));
    Copy(p, M(62), {kTowamt, 88});
    Store(p, M(63), AM(p, 194) + AM(p, 61));
    StoreFloored(p, 63, AM(p, 63) - AM(p, 62));
    Copy(p, M(3), M(63));
    Copy(p, M(64), {kTowamt, 101});
    Copy(p, M(65), {kTowamt, 93});
    Floor(p, M(65));
    Copy(p, M(66), {kTowamt, 94});
    Store(p, M(67), AM(p, 66) + AM(p, 65));
    StoreFloored(p, 68, AM(p, 64) - AM(p, 67));
    Copy(p, M(4), M(68));

    // 11-24: the capital gains part.
    Copy(p, M(159), {kTowjac, 51});
    StoreFloored(p, 160, AM(p, 135) - AM(p, 159));
    Store(p, M(140), A(p, kTowlsc, 5) + A(p, kTowlsc, 1));
    Copy(p, M(141), {kTowlsc, 10});
    Copy(p, M(142), {kTowlsc, 16});
    Copy(p, M(155), {kTowlsc, 20});
    Store(p, M(136), 1.5 * AM(p, 140));
    Store(p, M(137), 2.0 * AM(p, 141));
    Store(p, M(138), AM(p, 142) * 1.5);
    Store(p, M(156), (4.0 * AM(p, 155)) * kOneThird);
    CopySum(p, 139, 136, 138);
    StoreFloored(p, 139, AM(p, 156) + AM(p, 139));
    Smaller(p, M(143), AM(p, 160), AM(p, 139));
    StoreFloored(p, 144, AM(p, 143) - AM(p, 125) - AM(p, 128));
    Copy(p, M(145), {kTowlsc, 1});
    Store(p, M(157), (A(p, kTowcap, 129) * 2.0) * kOneThird);
    Store(p, M(146), 0.75 * A(p, kTowcap, 161));
    Store(p, M(158), (A(p, kTowcap, 159) * 2.0) * kOneThird);
    Copy(p, M(147), {kTowcap, 146});
    Store(p, M(148), AM(p, 157) + AM(p, 146) + AM(p, 147) + AM(p, 158));
    StoreFloored(p, 149, AM(p, 145) - AM(p, 148));
    StoreFloored(p, 150, (AM(p, 136) - AM(p, 144)) * kTwoThirds);
    Smaller(p, M(151), 2000.0, AM(p, 149));
    Smaller(p, M(151), AM(p, 151), AM(p, 150));
    Store(p, M(152), AM(p, 144) + AM(p, 151));
    Store(p, M(153), AJ(p, 27) + AJ(p, 49) + AJ(p, 50));
    StoreFloored(p, 126, AM(p, 152) - AM(p, 153));
    Copy(p, M(161), M(126));

    // 25-29: deductions and the shelter amounts.
    Copy(p, M(74), {kTowjac, 41});
    Store(p, M(75), AJ(p, 42) + AJ(p, 43));
    CopySum(p, 77, 74, 76);
    Copy(p, M(6), M(77));
    StoreFloored(p, 69, A(p, kTowtre, 116) + A(p, kTowtre, 223) + A(p, kTowssf, 24) + A(p, kTowssf, 55));
    Store(p, M(80), A(p, kTowtre, 121) + A(p, kTowtre, 15));
    StoreFloored(p, 86, AM(p, 69) - AM(p, 80));
    Copy(p, M(70), {kTowssf, 55});
    Copy(p, M(154), {kTowtre, 113});
    Store(p, M(87), AM(p, 70) + AM(p, 154));
    StoreFloored(p, 116, AM(p, 86) - AM(p, 87));
    Store(p, M(117), AM(p, 116) * 0.25);

    // 30-35: the adjusted income above the exemption at the flat rate.
    Store(p, M(7), Sum(p, kTowmin, 1, 6) + AM(p, 117) + AM(p, 73));
    Store(p, M(78), AJ(p, 9) * 0.2);
    Store(p, M(79), AJ(p, 32) * kOneThird);
    Store(p, M(81), A(p, kTowtia, 27) + A(p, kTowtia, 21));
    Store(p, M(82), AM(p, 78) + AM(p, 79) + AM(p, 81) + AM(p, 161));
    Copy(p, M(8), M(82));
    Store(p, M(9), AM(p, 7) - AM(p, 8));
    Copy(p, M(10), {kTowjac, 111});
    StoreFloored(p, 11, AM(p, 9) + AM(p, 10));
    Store(p, M(12), kExemption);
    StoreFloored(p, 13, AM(p, 11) - AM(p, 12));
    Store(p, M(14), AM(p, 13) * kRate);

    // 36-38: less the credits; line 17 is the minimum amount.
    Copy(p, M(129), {kTowjac, 70});
    Copy(p, M(130), {kTowjac, 72});
    Copy(p, M(131), {kTowjac, 75});
    Copy(p, M(132), {kTowjac, 76});
    CopySum(p, 133, 129, 132);
    Store(p, M(134), AM(p, 133) * kRate);
    Copy(p, M(84), M(134));
    Copy(p, M(83), {kTowjac, 116});
    StoreFloored(p, 85, AM(p, 83) - AM(p, 84));
    Copy(p, M(16), M(85));
    StoreFloored(p, 17, AM(p, 14) - AM(p, 16));
    Calc_towmin2(p);
    return 0;
}

long Calc_towmin2(FormPosition& p)
{
    const bool beyondProvinces = ProvinceCode(p) > 12;

    // 1-9: the federal tax against the minimum amount and the part applied.
    Copy(p, M(20), {kTowone, 3});
    Copy(p, M(88), M(83));
    Copy(p, M(89), {kTowoet, 36});
    Copy(p, M(90), {kTowone, 26});
    Floor(p, M(90));
    CopySum(p, 91, 88, 90);
    Copy(p, M(21), M(91));
    StoreFloored(p, 22, AM(p, 20) - AM(p, 21));
    Copy(p, M(28), {kTowone, 9});
    Copy(p, M(112), M(22));
    Copy(p, M(113), M(17));
    StoreFloored(p, 114, AM(p, 112) - AM(p, 113));
    Copy(p, M(115), M(46));
    const double t = Cents(A(p, kTowone, 3) - AJ(p, 86) - AJ(p, 85) - AJ(p, 84) - A(p, kTowone, 26) -
                           A(p, kTowone, 25) - A(p, kTowone, 24));
    Copy(p, M(34), M(17));
    StoreFloored(p, 47, t - AM(p, 34));
    Smaller(p, M(47), AM(p, 47), AM(p, 114));
    Smaller(p, M(47), AM(p, 47), AM(p, 115));

    // 10-18: the tax after the applied part and the credits.
    Copy(p, M(23), M(47));
    Store(p, M(24), AM(p, 22) - AM(p, 23));
    Store(p, M(25), beyondProvinces ? (0.01 * Amt(p, {kTowtab, 113})) * AM(p, 24) : 0.0);
    Store(p, M(26), AM(p, 25) + AM(p, 24));
    Copy(p, M(27), {kTowone, 39});
    Store(p, M(29), AM(p, 26) - AM(p, 28) - AM(p, 27));
    Copy(p, M(92), {kTowjac, 84});
    Copy(p, M(93), {kTowitc, 51});
    Copy(p, M(94), {kTowjac, 86});
    CopySum(p, 95, 92, 94);
    Copy(p, M(31), M(95));
    StoreFloored(p, 32, AM(p, 29) - AM(p, 31));
    const double shortfall = AtLeastZero(AM(p, 17) - AM(p, 32));
    if (!Overridden(p, M(94)) && shortfall > 0.0 && AM(p, 94) > 0.0) {
        StoreFloored(p, 94, AM(p, 94) - shortfall);
        Store(p, M(95), AM(p, 94) + AM(p, 93) + AM(p, 92));
        Copy(p, M(31), M(95));
        StoreFloored(p, 32, AM(p, 29) - AM(p, 31));
    }

    // 19-27: the foreign amounts, from the copies or from the slips.
    Copy(p, M(97), {kTowstc, 11});
    Store(p, M(101), A(p, kTowstc, 89) + A(p, kTowstc, 95));
    Copy(p, M(96), {kTowstc, 17});
    Store(p, M(119), A(p, kTowstc, 83) - A(p, kTowstc, 23));
    // When these three amounts total zero, the four foreign lines are replaced from towfit. The
    // floors below follow the choice and so apply to either source.
    if (Cents(A(p, kTowstc, 71) + A(p, kTowstc, 77) + A(p, kTowstc, 65)) == 0.0) {
        Copy(p, M(97), {kTowfit, 12});
        Store(p, M(96), A(p, kTowfit, 7) + A(p, kTowfit, 4));
        Copy(p, M(119), {kTowfit, 11});
        Copy(p, M(101), {kTowfit, 13});
    }
    Floor(p, M(96));
    Floor(p, M(97));
    Store(p, M(98), AM(p, 96) + AM(p, 97));
    Store(p, M(99), (AM(p, 98) * Amt(p, {kTowtab, 7})) * 0.01);
    // Uses four decimals, not kTwoThirds: 3000 gives 2000.10, so exchanging the constants would
    // change results.
    Store(p, M(100), AM(p, 119) * 0.6667);
    Store(p, M(102), AM(p, 100) + AM(p, 101));
    Smaller(p, M(103), AM(p, 99), AM(p, 102));
    Larger(p, M(33), AM(p, 103), AM(p, 27));
    Copy(p, M(35), M(33));
    StoreFloored(p, 36, AM(p, 34) - AM(p, 35));

    // 28-38: the excess of the minimum amount.
    Copy(p, M(104), M(32));
    Copy(p, M(105), M(25));
    StoreFloored(p, 106, AM(p, 104) - AM(p, 105));
    Copy(p, M(37), M(106));
    StoreFloored(p, 38, AM(p, 36) - AM(p, 37));
    Copy(p, M(107), M(24));
    Copy(p, M(108), M(17));
    Larger(p, M(39), AM(p, 107), AM(p, 108));
    if (beyondProvinces) {
        Smaller(p, M(41), AM(p, 39), Amt(p, {kTowmla, 72}));
        Store(p, M(41), (AM(p, 41) * Amt(p, {kTowtab, 113})) * 0.01);
    } else {
        Store(p, M(41), 0.0);
    }
    // Placed after both branches because a "Y" replaces either result.
    if (IsExactly(p, {kTowmlt, 153}, "Y")) Copy(p, M(41), {kTowmla, 75});
    Copy(p, M(40), M(36));
    Store(p, M(42), AM(p, 40) + AM(p, 41));
    Copy(p, M(43), M(17));
    Copy(p, M(109), M(24));
    Copy(p, M(120), M(33));
    Copy(p, M(121), M(27));
    Store(p, M(122), AM(p, 120) - AM(p, 121));
    Store(p, M(123), AM(p, 119) + AM(p, 101));
    Store(p, M(110), SafeDivide(AM(p, 102) * AM(p, 122), AM(p, 123)));
    Store(p, M(111), AM(p, 109) + AM(p, 110));
    Copy(p, M(44), M(111));
    if (AM(p, 38) > 0.0)
        StoreFloored(p, 45, AM(p, 43) - AM(p, 44));
    else
        Store(p, M(45), 0.0);

    // 39-46: the applied part spread over the rows, and the balance.
    Copy(p, M(177), M(47));
    FormCell spread = AmountCell(AM(p, 177));
    for (const SpreadRow& row : kSpreadRows)
        OffsetAmounts(p, &spread, CellOn(p, M(row.amount)), CellOn(p, M(row.applied)), CellOn(p, M(row.remainder)));
    StoreFloored(p, 180, AM(p, 162) - AM(p, 171) - AM(p, 124));
    Store(p, M(186), Sum(p, kTowmin, 180, 185) + AM(p, 193));
    Store(p, M(48), AM(p, 46) - AM(p, 47) - AM(p, 124));
    Copy(p, M(49), M(45));
    Store(p, M(50), AM(p, 48) + AM(p, 49));
    Copy(p, M(187), M(49));
    Store(p, M(188), AM(p, 186) + AM(p, 187));
    return 0;
}

}  // namespace quillon
