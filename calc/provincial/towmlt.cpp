// The multiple-jurisdiction worksheet towmlt: income spread over the twelve
// provinces and territories and an unallocated column (entered, residence,
// combined, percent and share blocks), the federal tax on taxable income
// again with the additional tax on the unallocated share, and each
// jurisdiction's tax on its share with its own rates; line 153 says whether
// anything was entered. Cells only through the cell library, other
// bodies only through the engine's table.
#include "calc/provincial/towmlt.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towmlt(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// Takes a bare towmlt line, unlike the helper of the same name used by the other two worksheets,
// which takes a full cell reference. The amount is stored first and then floored in place.
void StoreFloored(FormPosition& p, std::uint16_t line, double amount)
{
    Store(p, Towmlt(line), amount);
    Floor(p, Towmlt(line));
}

// The targets used here all lie outside the range they sum, so running the calculation again does
// not add an old total into the new one.
void CopySum(FormPosition& p, std::uint16_t target, std::uint16_t first, std::uint16_t last)
{
    const FormCell sum = AmountCell(Sum(p, kTowmlt, first, last));
    CopyInto(CellOn(p, Towmlt(target)), &sum);
}

// The residence-block cell of the province code; 0 places nothing (code
// 14, and a code below 1, which names no province).
std::uint16_t ResidenceCell(std::int32_t code)
{
    // Codes 1 to 10 run down from cell 27 to 18. Codes 11 and 12 would land on 17 and 16, in the
    // entered block, so 12 is added to bring them to 29 and 28. Code 13 and codes above 14 go to
    // the unallocated column, 30.
    if (code < 1 || code == 14) return 0;
    if (code > 12) return 30;
    const std::int32_t n = 28 - code;
    return static_cast<std::uint16_t>(n <= 17 ? n + 12 : n);
}

// The ranges that the towmlf takeover clears, in its order.
struct Range {
    // Both ends are cleared, so a range of one cell has first equal to last.
    std::uint16_t first;
    std::uint16_t last;
};

// These are working cells behind the results listed in kTakeovers. Clearing them keeps the form
// from showing steps that no longer lead to the result beside them; the result cells themselves
// stay out of the ranges.
constexpr Range kTakeoverRanges[] = {
    {.first = 113, .last = 116}, {.first = 124, .last = 127}, {.first = 144, .last = 146}, {.first = 154, .last = 157},
    {.first = 158, .last = 164}, {.first = 168, .last = 169}, {.first = 175, .last = 175}, {.first = 177, .last = 177},
    {.first = 178, .last = 179}, {.first = 118, .last = 121},
};

// The results that the towmlf takeover copies: towmlt cell from towmlf cell.
struct Takeover {
    std::uint16_t cell;
    std::uint16_t source;
};

// Each source is the last, net cell of its province's chain in towmlf, after the foreign amount
// and the reductions, so nothing more is to be subtracted here.
constexpr Takeover kTakeovers[] = {
    {.cell = 122, .source = 89},  {.cell = 117, .source = 71},  {.cell = 128, .source = 59},
    {.cell = 123, .source = 101}, {.cell = 147, .source = 118}, {.cell = 149, .source = 129},
};

// Writes zero for the other provinces because the net result subtracts the cell in either case.
void ForeignInto(FormPosition& p, std::uint16_t line, bool own)
{
    if (own)
        Copy(p, Towmlt(line), {kTowstc, 47});
    else
        Store(p, Towmlt(line), 0.0);
}

void Manitoba(FormPosition& p, std::int32_t code)
{
    Store(p, Towmlt(129), AL(p, 66) * Tab(p, 99) * 0.01);
    // Cell 10 is the entered income of this column. When it is zero the other branch also clears
    // 129, stored just above, so 135 comes to zero unless towmar supplies it.
    if (AL(p, 10) != 0.0) {
        // Towtcm has to be calculated before the copies, which would otherwise pick up the results
        // of an earlier run.
        RunCalcBody(p, CalcEntry::Calc_towtcm);
        Copy(p, Towmlt(130), {kTowtcm, 2});
        if (code == 4) {
            Copy(p, Towmlt(131), {kTowtcm, 4});
            Copy(p, Towmlt(132), {kTowtcm, 6});
            Copy(p, Towmlt(133), {kTowtcm, 9});
            Copy(p, Towmlt(134), {kTowtcm, 37});
        } else {
            // Outside code 4 the two differences around 130 are worked out here, and 132 and 134
            // are zeroed because the sum in 135 subtracts them for every code.
            StoreFloored(p, 131, AL(p, 130) - Amt(p, {kTowtcm, 12}));
            Store(p, Towmlt(132), 0.0);
            StoreFloored(p, 133, Amt(p, {kTowtcm, 21}) - AL(p, 130));
            Store(p, Towmlt(134), 0.0);
        }
    } else {
        ClearCellRange(p, kTowmlt, 129, 134);
    }
    Store(p, Towmlt(135), AL(p, 129) - AL(p, 132) - AL(p, 133) - AL(p, 134) + AL(p, 130) + AL(p, 131));
    // The towmar result replaces the sum instead of adding to it. The floor stands after this test
    // so that it covers both ways of filling 135.
    if (IsExactly(p, {kTowmar, 8}, "Y")) {
        RunCalcBody(p, CalcEntry::Calc_towmar);
        Copy(p, Towmlt(135), {kTowmar, 7});
    }
    Floor(p, Towmlt(135));
}

void BritishColumbia(FormPosition& p, std::int32_t code)
{
    Store(p, Towmlt(144), AL(p, 69) * Tab(p, 92) * 0.01);
    ForeignInto(p, 145, code == 1);
    // Kept in a variable because the same answer decides two cells: 146, which lowers the tax, and
    // 177, which is added at the end.
    const bool bcr = IsExactly(p, {kTowbcr, 7}, "Y");
    if (bcr)
        Copy(p, Towmlt(146), {kTowbcr, 4});
    else
        Store(p, Towmlt(146), 0.0);
    if (Amt(p, {kTowjac, 57}) != 0.0)
        Copy(p, Towmlt(165), {kTowtab, 535});
    else
        Store(p, Towmlt(165), 0.0);
    if (Amt(p, {kTowsix, 11}) != 0.0)
        Copy(p, Towmlt(166), {kTowtab, 535});
    else
        Store(p, Towmlt(166), 0.0);
    Store(p, Towmlt(162), AL(p, 144) - AL(p, 145) - AL(p, 146));
    // Cell 158 holds the signed excess for a moment; the next line applies the rate and the floor
    // together, so a tax below the threshold gives no negative surtax.
    Store(p, Towmlt(158), AL(p, 162) - Tab(p, 513));
    StoreFloored(p, 158, AL(p, 158) * Tab(p, 512) * 0.01);
    Store(p, Towmlt(176), AL(p, 162) - Tab(p, 536));
    StoreFloored(p, 176, AL(p, 176) * Tab(p, 537) * 0.01);
    CopyLongInto(CellOn(p, Towmlt(159)), CellOn(p, {kTowbct, 9}));
    Store(p, Towmlt(160), Tab(p, 535) * static_cast<double>(Lng(p, Towmlt(159))));
    // Both surtax steps are joined before the reductions come off, so what the first step cannot
    // absorb still lowers the second. With 158 at 100, 176 at 50 and reductions of 120, 30 is
    // left.
    StoreFloored(p, 161, AL(p, 158) - AL(p, 160) - AL(p, 165) - AL(p, 166) + AL(p, 176));
    if (bcr)
        Copy(p, Towmlt(177), {kTowbcr, 5});
    else
        Store(p, Towmlt(177), 0.0);
    Copy(p, Towmlt(163), {kTowbct, 8});
    Copy(p, Towmlt(164), Towmlt(163));
    // Only the tax in 162 can absorb the towbct amount. The surtax in 161 and the amount in 177
    // are added afterwards and stay whole.
    Smaller(p, Towmlt(164), AL(p, 164), AtLeastZero(AL(p, 162)));
    StoreFloored(p, 147, AL(p, 162) - AL(p, 164) + AL(p, 161) + AL(p, 177));
}

}  // namespace

// Works out the federal side and the five income blocks, then hands over to Calc_towmlt2 for the
// provinces. The blocks must follow cell 73, the amount they share out, and the flag in 153 must
// be set before the second half tests it.
long Calc_towmlt(FormPosition& p)
{
    const std::int32_t code = ProvinceCode(p);

    // 1-3: net income and the part not covered by the allocated incomes.
    Copy(p, Towmlt(102), {kTowjac, 86});
    Copy(p, Towmlt(98), {kTowone, 9});
    Copy(p, Towmlt(1), {kTowjac, 107});
    // The running total lives in the cell, so it is reset first. Only incomes above zero are
    // added; a loss does not enlarge the rest left in 3.
    Store(p, Towmlt(2), 0.0);
    for (std::uint16_t n : {17, 20, 21, 22, 23, 11}) {
        if (Amt(p, {kTowjac, n}) > 0.0) Store(p, Towmlt(2), Amt(p, {kTowjac, n}) + AL(p, 2));
    }
    StoreFloored(p, 3, AL(p, 1) - AL(p, 2));

    // 4-16: the federal tax on taxable income and its unallocated share.
    Copy(p, Towmlt(74), {kTowjac, 111});
    // The bracket holds towtab line numbers, not amounts, so its members are always looked up
    // through the table.
    const FederalBracket* bracket = &FederalBracketOf(p, AL(p, 74));
    Copy(p, Towmlt(75), {kTowtab, bracket->lowerBound});
    Copy(p, Towmlt(76), {kTowtab, bracket->taxAtBound});
    Store(p, Towmlt(77), AL(p, 74) - Tab(p, bracket->lowerBound));
    StoreLong(p, Towmlt(78), SaturateToLong(Tab(p, bracket->rate)));
    // Tax at the bracket's lower bound plus the rate on the excess: an income of 50000 over a
    // bound of 40000 with 6000 due there and a rate of 22 gives 2200 here and 8200 in 80.
    Store(p, Towmlt(79), static_cast<double>(Lng(p, Towmlt(78))) * 0.01 * AL(p, 77));
    Store(p, Towmlt(80), AL(p, 79) + AL(p, 76));
    Store(p, Towmlt(83), AL(p, 82) + AL(p, 80));
    if (Lng(p, {kTowidt, 31}) == 13)
        Store(p, Towmlt(84), 0.0);
    else
        Copy(p, Towmlt(84), {kTowjac, 116});
    Store(p, Towmlt(86), 0.13333333333333333 * Amt(p, {kTowjac, 9}));
    Copy(p, Towmlt(87), {kTowmin, 47});
    CopySum(p, 88, 84, 87);
    Floor(p, Towmlt(88));
    StoreFloored(p, 89, AL(p, 83) - AL(p, 88));
    Percent(p, Towmlt(90), AL(p, 89), Tab(p, 113));
    // Cell 90 is scaled in place from the additional tax on the whole amount to the part for the
    // unallocated percent: 480 at 5 percent becomes 24.
    Store(p, Towmlt(90), AL(p, 58) * AL(p, 90) * 0.01);
    StoreFloored(p, 91, AL(p, 90) + AL(p, 89));
    // The shares are built on 89, the tax before the additional tax, since that one concerns the
    // unallocated column alone.
    Copy(p, Towmlt(73), Towmlt(89));

    // 17-23: the five blocks.
    ClearCellRange(p, kTowmlt, 18, 31);
    if (const std::uint16_t residence = ResidenceCell(code); residence != 0) Copy(p, Towmlt(residence), Towmlt(3));
    CopySum(p, 17, 4, 16);
    // Looks at the entered block only, so the residence amount does not count, and entries that
    // cancel out to zero give "N". Calc_towmlt2 needs the "Y" for its takeover.
    StoreText(p, Towmlt(153), AL(p, 17) != 0.0 ? "Y" : "N");
    CopySum(p, 31, 18, 30);
    // A column keeps its position from block to block, 14 cells further on: for 37 this adds 23
    // and 9, and its percent and share follow in 51 and 65.
    for (std::uint16_t i = 32; i <= 45; ++i)
        Store(p, Towmlt(i), AL(p, static_cast<std::uint16_t>(i - 14)) + AL(p, static_cast<std::uint16_t>(i - 28)));
    // Replaces the loop's last value with the sum of the combined cells, the divisor for the
    // percents below.
    CopySum(p, 45, 32, 44);
    // The total in 45 can be zero when there is no income at all, hence SafeDivide in place of a
    // plain division.
    for (std::uint16_t i = 46; i <= 58; ++i)
        Store(p, Towmlt(i), SafeDivide(AL(p, static_cast<std::uint16_t>(i - 14)) * 100.0, AL(p, 45)));
    CopySum(p, 59, 46, 58);
    for (std::uint16_t i = 60; i <= 72; ++i)
        Store(p, Towmlt(i), AL(p, static_cast<std::uint16_t>(i - 14)) * AL(p, 73) * 0.01);

    // 24-35: foreign amounts, the net federal tax and the surtax.
    const auto stc = [&](std::uint16_t line) { return Amt(p, {kTowstc, line}); };
    StoreFloored(p, 92, stc(83) - stc(77) + stc(95) + stc(89));
    Store(p, Towmlt(93), stc(11) + stc(17));
    Copy(p, Towmlt(94), {kToafta, 55});
    Copy(p, Towmlt(95), {kToafta, 56});
    Store(p, Towmlt(96), stc(29) + stc(35));
    Store(p, Towmlt(97), stc(29) + stc(35));
    StoreFloored(p, 99, AL(p, 91) - AL(p, 98) - AL(p, 97));
    Copy(p, Towmlt(100), {kTowjac, 84});
    Copy(p, Towmlt(101), {kTowitc, 51});
    CopySum(p, 103, 100, 102);
    StoreFloored(p, 104, AL(p, 99) - AL(p, 103));
    // Cell 103 above also takes in 102, which was filled at the very start of this body; moving
    // that copy below the sum would leave an old amount in it.
    Store(p, Towmlt(105), AL(p, 64) * Tab(p, 103) * 0.01);
    Copy(p, Towmlt(85), {kTowoet, 36});
    // Exchanges the towmlf amount in 77 for the one in 4. Both are read as they stand, since this
    // body does not run towmlf.
    Store(p, Towmlt(106), AL(p, 89) - Amt(p, {kTowmlf, 77}) + Amt(p, {kTowmlf, 4}) + AL(p, 85));
    Percent(p, Towmlt(107), AL(p, 106), Tab(p, 88));
    StoreFloored(p, 108, AL(p, 106) - Tab(p, 91));
    Percent(p, Towmlt(108), AL(p, 108), Tab(p, 89));
    Copy(p, Towmlt(109), {kTowstc, 59});
    Copy(p, Towmlt(110), {kTowitc, 63});
    StoreFloored(p, 111, AL(p, 107) - AL(p, 109) - AL(p, 110) + AL(p, 108));
    Calc_towmlt2(p);
    return 0;
}

// Can be called without the federal half. It then works from the shares, percents and flag that
// the last Calc_towmlt left in the form, and fetches the province code itself.
long Calc_towmlt2(FormPosition& p)
{
    const std::int32_t code = ProvinceCode(p);

    // 37-41: NF, PE, NS, NB and ON on their shares.
    Store(p, Towmlt(112), 0.01 * Tab(p, 110) * AL(p, 60));
    Store(p, Towmlt(113), Tab(p, 107) * AL(p, 61) * 0.01);
    StoreFloored(p, 114, AL(p, 113) - Tab(p, 109));
    // Reuses 114, which holds the excess over the threshold until this line turns it into the
    // surtax; 115 then adds the tax itself.
    Store(p, Towmlt(114), Tab(p, 108) * AL(p, 114) * 0.01);
    Store(p, Towmlt(115), AL(p, 114) + AL(p, 113));
    ForeignInto(p, 116, code == 9);
    StoreFloored(p, 117, AL(p, 115) - AL(p, 116));
    Store(p, Towmlt(118), Tab(p, 106) * AL(p, 62) * 0.01);
    StoreFloored(p, 119, AL(p, 118) - Tab(p, 482));
    Percent(p, Towmlt(119), AL(p, 119), Tab(p, 501));
    Store(p, Towmlt(120), AL(p, 178) + AL(p, 119) + AL(p, 118));
    ForeignInto(p, 121, code == 8);
    // Towmla and towmlf copy this cell without looking at the province, so it has to be zero for
    // every code but 8.
    if (code == 8)
        Copy(p, Towmlt(179), {kTowtcn, 21});
    else
        Store(p, Towmlt(179), 0.0);
    StoreFloored(p, 122, AL(p, 120) - AL(p, 179) - AL(p, 121));
    Store(p, Towmlt(154), Tab(p, 105) * AL(p, 63) * 0.01);
    StoreFloored(p, 155, AL(p, 154) - Tab(p, 538));
    Store(p, Towmlt(155), Tab(p, 539) * AL(p, 155) * 0.01);
    Store(p, Towmlt(156), AL(p, 155) + AL(p, 154));
    ForeignInto(p, 157, code == 7);
    StoreFloored(p, 123, AL(p, 156) - AL(p, 157));
    Store(p, Towmlt(124), Tab(p, 101) * AL(p, 65) * 0.01);
    // Cells 125 and 175 both measure the tax in 124 against their own threshold, so a high tax
    // bears both.
    StoreFloored(p, 125, AL(p, 124) - Tab(p, 500));
    Percent(p, Towmlt(125), AL(p, 125), Tab(p, 102));
    StoreFloored(p, 175, AL(p, 124) - Tab(p, 182));
    Percent(p, Towmlt(175), AL(p, 175), Tab(p, 39));
    if (code == 5) {
        const double perPerson = Tab(p, 496);
        double t1 = Cents(static_cast<double>(Lng(p, {kTowont, 14})) * perPerson);
        const double t2 = Cents(static_cast<double>(Lng(p, {kTowont, 15})) * perPerson);
        const double t3 = Cents(t2 + t1 + Tab(p, 497));
        const double t4 = Cents(2.0 * AL(p, 124));
        t1 = Cents(3.0 * t3);
        // Three times the personal amounts less twice the tax: with t3 at 1400 and 124 at 1500,
        // 4200 less 3000 leaves 1200. The next line caps it at the tax itself, so a low tax is
        // cancelled but not refunded.
        StoreFloored(p, 127, t1 - t4);
        Smaller(p, Towmlt(127), AL(p, 127), AL(p, 124));
        // Comes after the cap and overrides it when towmin 108 is the larger amount.
        if (Amt(p, {kTowmin, 108}) > Amt(p, {kTowmin, 107})) Store(p, Towmlt(127), 0.0);
        Copy(p, Towmlt(126), {kTowstc, 47});
    } else {
        Store(p, Towmlt(126), 0.0);
        Store(p, Towmlt(127), 0.0);
    }
    Copy(p, Towmlt(167), {kTowont, 19});
    Store(p, Towmlt(128), AL(p, 124) - AL(p, 126) - AL(p, 127) + AL(p, 125) + AL(p, 175));
    StoreFloored(p, 128, AL(p, 128) - AL(p, 167));

    // 42-47: MB, SK, AB, BC, NT and YT.
    Manitoba(p, code);
    if (AL(p, 11) != 0.0) {
        // Towcrc is run first so that the copy takes fresh results; code 3 reads a different line
        // from the other provinces.
        RunCalcBody(p, CalcEntry::Calc_towcrc);
        Copy(p, Towmlt(136), {kTowcrc, code == 3 ? std::uint16_t{11} : std::uint16_t{3}});
        if (AL(p, 39) != 0.0 && IsExactly(p, {kTowsar, 33}, "Y")) Copy(p, Towmlt(136), {kTowsar, 28});
    } else {
        Store(p, Towmlt(136), 0.0);
    }
    Store(p, Towmlt(137), AL(p, 68) * Tab(p, 93) * 0.01);
    StoreFloored(p, 138, Cents(AL(p, 137) - 3500.0) * Tab(p, 94) * 0.01);
    Store(p, Towmlt(139), Amt(p, {kTowjac, 111}) * AL(p, 54) * Tab(p, 95) * 0.0001);
    // The sum relies on the three parts standing in neighbouring cells, 137 to 139.
    CopySum(p, 140, 137, 139);
    Copy(p, Towmlt(141), {kTowalr, 21});
    StoreFloored(p, 142, AL(p, 140) - AL(p, 141));
    // Half of the tax is taken off 430: a tax of 500 leaves 180, which becomes the reduction,
    // while a tax of 100 leaves 380 and is cancelled in full.
    const double reductionLeft = AtLeastZero(430.0 - Cents(AL(p, 142) * 0.5));
    Smaller(p, Towmlt(142), AL(p, 142), reductionLeft);
    StoreFloored(p, 143, AL(p, 140) - AL(p, 141) - AL(p, 142));
    BritishColumbia(p, code);
    Store(p, Towmlt(148), AL(p, 70) * Tab(p, 112) * 0.01);
    Percent(p, Towmlt(168), AL(p, 71), Tab(p, 111));
    StoreFloored(p, 169, AL(p, 168) - Tab(p, 184));
    Percent(p, Towmlt(169), AL(p, 169), Tab(p, 183));
    Store(p, Towmlt(149), AL(p, 168) + AL(p, 169));

    // 48: the shares' worksheet takes over the single-rate provinces.
    const bool singleRate = code == 5 || code == 9 || code == 1 || code == 7 || code == 8 || code == 11;
    // All three conditions are needed. Once they hold, all six results are replaced, not just that
    // of the return's own province.
    if (IsExactly(p, Towmlt(153), "Y") && Amt(p, {kTowfac, 9}) != 0.0 && singleRate) {
        // Clearing goes first, and both loops stand before the total in 150, so that it adds the
        // results taken from towmlf.
        for (const Range& range : kTakeoverRanges) ClearCellRange(p, kTowmlt, range.first, range.last);
        for (const Takeover& takeover : kTakeovers) Copy(p, Towmlt(takeover.cell), {kTowmlf, takeover.source});
    }

    // 49-51: the total of the jurisdictions' taxes.
    Store(p, Towmlt(150), AL(p, 112) + AL(p, 117) + AL(p, 122) + AL(p, 123) + AL(p, 128) + AL(p, 135));
    Store(p, Towmlt(150), AL(p, 150) + AL(p, 136) + AL(p, 143) + AL(p, 147) + AL(p, 148) + AL(p, 149));
    ForeignInto(p, 151, code == 2 || code == 6 || code > 9);
    // The floor applies to the total as a whole, so a foreign amount larger than all the taxes
    // together leaves no negative result.
    StoreFloored(p, 152, AL(p, 150) - AL(p, 151));
    return 0;
}

}  // namespace quillon
