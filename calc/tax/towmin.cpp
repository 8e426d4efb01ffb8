// The minimum tax worksheet towmin: the adjusted income with its additions
// and deductions, the tax at the flat rate above the fixed exemption less
// the credits (line 17), then the comparison with the federal tax, the part
// of the carried amounts applied in this year spread over their rows, and
// the excess and balance lines. Cells only through the cell library.
#include "calc/tax/towmin.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

// The body's own constants, not year parameters.
constexpr double kExemption = 40000.0;
constexpr double kRate = 0.17;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;

double AM(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towmin(line));
}
double AJ(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowjac, line});
}
double A(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    return Amt(p, {form, line});
}

// Adds the towmin lines first to last, both included, so a line in the range that this body never
// stores, such as 76 in the sum 74 to 76, still counts.
void CopySum(FormPosition& p, std::uint16_t target, std::uint16_t first, std::uint16_t last)
{
    const FormCell sum = AmountCell(Sum(p, kTowmin, first, last));
    CopyInto(CellOn(p, Towmin(target)), &sum);
}

void StoreFloored(FormPosition& p, std::uint16_t line, double amount)
{
    Store(p, Towmin(line), amount);
    Floor(p, Towmin(line));
}

// One row of the table over which the applied amount is spread.
struct SpreadRow {
    // The three fields hold towmin line numbers, not money: the row's own amount, the part of it
    // used up, and what is left after that.
    std::uint16_t amount;
    std::uint16_t applied;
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

// Takes the smaller of a and b, at least zero, into c, then lowers a in place so that a caller can
// pass the same cell on to the next row. With a = 500 and b = 300, c becomes 300, a 200 and d 0;
// with a = 200 and b = 300, c becomes 200, a 0 and d 100. A negative b leaves a non-negative a as
// it was. If one of the pointers is null, nothing is changed.
long OffsetAmounts(FormPosition& p, FormCell* a, FormCell* b, FormCell* c, FormCell* d)
{
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return 0;
    const FormCell smaller = AmountCell(AmountIn(b) < AmountIn(a) ? AmountIn(b) : AmountIn(a));
    // c has to be written and floored first, because both a and d are worked out from the value it
    // then holds.
    CopyInto(c, &smaller);
    FloorAtZero(p, c);
    StoreInto(a, AmountIn(a) - AmountIn(c));
    FloorAtZero(p, a);
    StoreInto(d, AmountIn(b) - AmountIn(c));
    FloorAtZero(p, d);
    return 0;
}

long Calc_towmin(FormPosition& p)
{
    // 1-5: pension and other income adjustments.
    Store(p, Towmin(51), AJ(p, 274) - A(p, kTowrpp, 6));
    StoreFloored(
        p, 52,
        AJ(p, 275) - A(p, kTowrpt, 6) - A(p, kTowrpt, 9) - A(p, kTowrpt, 8) - A(p, kTowrpt, 1) - A(p, kTowrip, 6));
    CopySum(p, 55, 51, 52);
    Store(p, Towmin(56), A(p, kTowotp, 11) + A(p, kTowotp, 4) + A(p, kTowotp, 1));
    Store(p, Towmin(56), A(p, kTowoti, 29) + A(p, kTowoti, 31) + A(p, kTowoti, 30) + AM(p, 56));
    StoreFloored(p, 1, AM(p, 55) - AM(p, 56));

    // 6-10: rental and investment losses, and the amounts of towamt.
    Store(p, Towmin(58),
          A(p, kTowrnt, 99) + A(p, kTowtsn, 87) + A(p, kTowint, 52) + A(p, kTowint, 70) + A(p, kTowint, 69) +
              A(p, kTowint, 68));
    StoreFloored(p, 60, A(p, kTowrnt, 100) + A(p, kTowtsn, 87) + A(p, kTowtsn, 88));
    StoreFloored(p, 71, AM(p, 58) - AM(p, 60));
    Store(p, Towmin(73), AM(p, 72) + AM(p, 71));
    Copy(p, Towmin(194), {kTowotd, 24});
    Store(p, Towmin(61), A(p, kTowamt, 87) - AM(p, 194));
    Copy(p, Towmin(62), {kTowamt, 88});
    Store(p, Towmin(63), AM(p, 194) + AM(p, 61));
    StoreFloored(p, 63, AM(p, 63) - AM(p, 62));
    Copy(p, Towmin(3), Towmin(63));
    Copy(p, Towmin(64), {kTowamt, 101});
    Copy(p, Towmin(65), {kTowamt, 93});
    Floor(p, Towmin(65));
    Copy(p, Towmin(66), {kTowamt, 94});
    Store(p, Towmin(67), AM(p, 66) + AM(p, 65));
    StoreFloored(p, 68, AM(p, 64) - AM(p, 67));
    Copy(p, Towmin(4), Towmin(68));

    // 11-24: the capital gains part.
    Copy(p, Towmin(159), {kTowjac, 51});
    StoreFloored(p, 160, AM(p, 135) - AM(p, 159));
    Store(p, Towmin(140), A(p, kTowlsc, 5) + A(p, kTowlsc, 1));
    Copy(p, Towmin(141), {kTowlsc, 10});
    Copy(p, Towmin(142), {kTowlsc, 16});
    Copy(p, Towmin(155), {kTowlsc, 20});
    Store(p, Towmin(136), 1.5 * AM(p, 140));
    Store(p, Towmin(137), 2.0 * AM(p, 141));
    Store(p, Towmin(138), AM(p, 142) * 1.5);
    Store(p, Towmin(156), (4.0 * AM(p, 155)) * kOneThird);
    CopySum(p, 139, 136, 138);
    StoreFloored(p, 139, AM(p, 156) + AM(p, 139));
    Smaller(p, Towmin(143), AM(p, 160), AM(p, 139));
    StoreFloored(p, 144, AM(p, 143) - AM(p, 125) - AM(p, 128));
    Copy(p, Towmin(145), {kTowlsc, 1});
    Store(p, Towmin(157), (A(p, kTowcap, 129) * 2.0) * kOneThird);
    Store(p, Towmin(146), 0.75 * A(p, kTowcap, 161));
    Store(p, Towmin(158), (A(p, kTowcap, 159) * 2.0) * kOneThird);
    Copy(p, Towmin(147), {kTowcap, 146});
    Store(p, Towmin(148), AM(p, 157) + AM(p, 146) + AM(p, 147) + AM(p, 158));
    StoreFloored(p, 149, AM(p, 145) - AM(p, 148));
    StoreFloored(p, 150, (AM(p, 136) - AM(p, 144)) * kTwoThirds);
    Smaller(p, Towmin(151), 2000.0, AM(p, 149));
    Smaller(p, Towmin(151), AM(p, 151), AM(p, 150));
    Store(p, Towmin(152), AM(p, 144) + AM(p, 151));
    Store(p, Towmin(153), AJ(p, 27) + AJ(p, 49) + AJ(p, 50));
    StoreFloored(p, 126, AM(p, 152) - AM(p, 153));
    Copy(p, Towmin(161), Towmin(126));

    // 25-29: deductions and the shelter amounts.
    Copy(p, Towmin(74), {kTowjac, 41});
    Store(p, Towmin(75), AJ(p, 42) + AJ(p, 43));
    CopySum(p, 77, 74, 76);
    Copy(p, Towmin(6), Towmin(77));
    StoreFloored(p, 69, A(p, kTowtre, 116) + A(p, kTowtre, 223) + A(p, kTowssf, 24) + A(p, kTowssf, 55));
    Store(p, Towmin(80), A(p, kTowtre, 121) + A(p, kTowtre, 15));
    StoreFloored(p, 86, AM(p, 69) - AM(p, 80));
    Copy(p, Towmin(70), {kTowssf, 55});
    Copy(p, Towmin(154), {kTowtre, 113});
    Store(p, Towmin(87), AM(p, 70) + AM(p, 154));
    StoreFloored(p, 116, AM(p, 86) - AM(p, 87));
    Store(p, Towmin(117), AM(p, 116) * 0.25);

    // 30-35: the adjusted income above the exemption at the flat rate.
    Store(p, Towmin(7), Sum(p, kTowmin, 1, 6) + AM(p, 117) + AM(p, 73));
    Store(p, Towmin(78), AJ(p, 9) * 0.2);
    Store(p, Towmin(79), AJ(p, 32) * kOneThird);
    Store(p, Towmin(81), A(p, kTowtia, 27) + A(p, kTowtia, 21));
    Store(p, Towmin(82), AM(p, 78) + AM(p, 79) + AM(p, 81) + AM(p, 161));
    Copy(p, Towmin(8), Towmin(82));
    Store(p, Towmin(9), AM(p, 7) - AM(p, 8));
    Copy(p, Towmin(10), {kTowjac, 111});
    StoreFloored(p, 11, AM(p, 9) + AM(p, 10));
    Store(p, Towmin(12), kExemption);
    StoreFloored(p, 13, AM(p, 11) - AM(p, 12));
    Store(p, Towmin(14), AM(p, 13) * kRate);

    // 36-38: less the credits; line 17 is the minimum amount.
    Copy(p, Towmin(129), {kTowjac, 70});
    Copy(p, Towmin(130), {kTowjac, 72});
    Copy(p, Towmin(131), {kTowjac, 75});
    Copy(p, Towmin(132), {kTowjac, 76});
    CopySum(p, 133, 129, 132);
    Store(p, Towmin(134), AM(p, 133) * kRate);
    Copy(p, Towmin(84), Towmin(134));
    Copy(p, Towmin(83), {kTowjac, 116});
    StoreFloored(p, 85, AM(p, 83) - AM(p, 84));
    Copy(p, Towmin(16), Towmin(85));
    StoreFloored(p, 17, AM(p, 14) - AM(p, 16));
    Calc_towmin2(p);
    return 0;
}

long Calc_towmin2(FormPosition& p)
{
    const bool beyondProvinces = ProvinceCode(p) > 12;

    // 1-9: the federal tax against the minimum amount and the part applied.
    Copy(p, Towmin(20), {kTowone, 3});
    Copy(p, Towmin(88), Towmin(83));
    Copy(p, Towmin(89), {kTowoet, 36});
    Copy(p, Towmin(90), {kTowone, 26});
    Floor(p, Towmin(90));
    CopySum(p, 91, 88, 90);
    Copy(p, Towmin(21), Towmin(91));
    StoreFloored(p, 22, AM(p, 20) - AM(p, 21));
    Copy(p, Towmin(28), {kTowone, 9});
    Copy(p, Towmin(112), Towmin(22));
    Copy(p, Towmin(113), Towmin(17));
    StoreFloored(p, 114, AM(p, 112) - AM(p, 113));
    Copy(p, Towmin(115), Towmin(46));
    const double t = Cents(A(p, kTowone, 3) - AJ(p, 86) - AJ(p, 85) - AJ(p, 84) - A(p, kTowone, 26) -
                           A(p, kTowone, 25) - A(p, kTowone, 24));
    Copy(p, Towmin(34), Towmin(17));
    StoreFloored(p, 47, t - AM(p, 34));
    Smaller(p, Towmin(47), AM(p, 47), AM(p, 114));
    Smaller(p, Towmin(47), AM(p, 47), AM(p, 115));

    // 10-18: the tax after the applied part and the credits.
    Copy(p, Towmin(23), Towmin(47));
    Store(p, Towmin(24), AM(p, 22) - AM(p, 23));
    Store(p, Towmin(25), beyondProvinces ? (0.01 * Amt(p, {kTowtab, 113})) * AM(p, 24) : 0.0);
    Store(p, Towmin(26), AM(p, 25) + AM(p, 24));
    Copy(p, Towmin(27), {kTowone, 39});
    Store(p, Towmin(29), AM(p, 26) - AM(p, 28) - AM(p, 27));
    Copy(p, Towmin(92), {kTowjac, 84});
    Copy(p, Towmin(93), {kTowitc, 51});
    Copy(p, Towmin(94), {kTowjac, 86});
    CopySum(p, 95, 92, 94);
    Copy(p, Towmin(31), Towmin(95));
    StoreFloored(p, 32, AM(p, 29) - AM(p, 31));
    const double shortfall = AtLeastZero(AM(p, 17) - AM(p, 32));
    if (!Overridden(p, Towmin(94)) && shortfall > 0.0 && AM(p, 94) > 0.0) {
        StoreFloored(p, 94, AM(p, 94) - shortfall);
        Store(p, Towmin(95), AM(p, 94) + AM(p, 93) + AM(p, 92));
        Copy(p, Towmin(31), Towmin(95));
        StoreFloored(p, 32, AM(p, 29) - AM(p, 31));
    }

    // 19-27: the foreign amounts, from the copies or from the slips.
    Copy(p, Towmin(97), {kTowstc, 11});
    Store(p, Towmin(101), A(p, kTowstc, 89) + A(p, kTowstc, 95));
    Copy(p, Towmin(96), {kTowstc, 17});
    Store(p, Towmin(119), A(p, kTowstc, 83) - A(p, kTowstc, 23));
    if (Cents(A(p, kTowstc, 71) + A(p, kTowstc, 77) + A(p, kTowstc, 65)) == 0.0) {
        Copy(p, Towmin(97), {kTowfit, 12});
        Store(p, Towmin(96), A(p, kTowfit, 7) + A(p, kTowfit, 4));
        Copy(p, Towmin(119), {kTowfit, 11});
        Copy(p, Towmin(101), {kTowfit, 13});
    }
    Floor(p, Towmin(96));
    Floor(p, Towmin(97));
    Store(p, Towmin(98), AM(p, 96) + AM(p, 97));
    Store(p, Towmin(99), (AM(p, 98) * Amt(p, {kTowtab, 7})) * 0.01);
    // This four-digit factor is not kTwoThirds: 30000 gives 20001 here, not 20000.
    Store(p, Towmin(100), AM(p, 119) * 0.6667);
    Store(p, Towmin(102), AM(p, 100) + AM(p, 101));
    Smaller(p, Towmin(103), AM(p, 99), AM(p, 102));
    Larger(p, Towmin(33), AM(p, 103), AM(p, 27));
    Copy(p, Towmin(35), Towmin(33));
    StoreFloored(p, 36, AM(p, 34) - AM(p, 35));

    // 28-38: the excess of the minimum amount.
    Copy(p, Towmin(104), Towmin(32));
    Copy(p, Towmin(105), Towmin(25));
    StoreFloored(p, 106, AM(p, 104) - AM(p, 105));
    Copy(p, Towmin(37), Towmin(106));
    StoreFloored(p, 38, AM(p, 36) - AM(p, 37));
    Copy(p, Towmin(107), Towmin(24));
    Copy(p, Towmin(108), Towmin(17));
    Larger(p, Towmin(39), AM(p, 107), AM(p, 108));
    if (beyondProvinces) {
        Smaller(p, Towmin(41), AM(p, 39), Amt(p, {kTowmla, 72}));
        Store(p, Towmin(41), (AM(p, 41) * Amt(p, {kTowtab, 113})) * 0.01);
    } else {
        Store(p, Towmin(41), 0.0);
    }
    // This must stay after the province branch, because a "Y" replaces either result, the zero
    // included.
    if (IsExactly(p, {kTowmlt, 153}, "Y")) Copy(p, Towmin(41), {kTowmla, 75});
    Copy(p, Towmin(40), Towmin(36));
    Store(p, Towmin(42), AM(p, 40) + AM(p, 41));
    Copy(p, Towmin(43), Towmin(17));
    Copy(p, Towmin(109), Towmin(24));
    Copy(p, Towmin(120), Towmin(33));
    Copy(p, Towmin(121), Towmin(27));
    Store(p, Towmin(122), AM(p, 120) - AM(p, 121));
    Store(p, Towmin(123), AM(p, 119) + AM(p, 101));
    Store(p, Towmin(110), SafeDivide(AM(p, 102) * AM(p, 122), AM(p, 123)));
    Store(p, Towmin(111), AM(p, 109) + AM(p, 110));
    Copy(p, Towmin(44), Towmin(111));
    if (AM(p, 38) > 0.0)
        StoreFloored(p, 45, AM(p, 43) - AM(p, 44));
    else
        Store(p, Towmin(45), 0.0);

    // 39-46: the applied part spread over the rows, and the balance.
    Copy(p, Towmin(177), Towmin(47));
    FormCell spread = AmountCell(AM(p, 177));
    for (const SpreadRow& row : kSpreadRows)
        OffsetAmounts(p, &spread, CellOn(p, Towmin(row.amount)), CellOn(p, Towmin(row.applied)),
                      CellOn(p, Towmin(row.remainder)));
    StoreFloored(p, 180, AM(p, 162) - AM(p, 171) - AM(p, 124));
    Store(p, Towmin(186), Sum(p, kTowmin, 180, 185) + AM(p, 193));
    Store(p, Towmin(48), AM(p, 46) - AM(p, 47) - AM(p, 124));
    Copy(p, Towmin(49), Towmin(45));
    Store(p, Towmin(50), AM(p, 48) + AM(p, 49));
    Copy(p, Towmin(187), Towmin(49));
    Store(p, Towmin(188), AM(p, 186) + AM(p, 187));
    return 0;
}

}  // namespace quillon
