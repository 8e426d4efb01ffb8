// The multiple-jurisdiction shares towmlf: the additional federal tax on
// the spread amount (towfat 40) and the allocated amount (towfac 14) shared
// out over the provinces by their percentages of towmlt, and the tax of PE,
// NS, NB, ON, BC and YT on their shares with their surtax bases raised and
// lowered by those parts. The shares come from towmla in the minimum-tax
// case, from towmlt otherwise. Cells only through the cell library.
#include "calc/provincial/towmlf.h"

#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towmlf(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}
double Mlt(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowmlt, line});
}
void Put(FormPosition& p, std::uint16_t line, double amount)
{
    Store(p, Towmlf(line), amount);
}
void Floored(FormPosition& p, std::uint16_t line, double amount)
{
    StoreFloored(p, Towmlf(line), amount);
}

// The zero matters as much as the copy: the net results subtract this cell whatever the province
// is.
void ForeignInto(FormPosition& p, std::uint16_t line, bool own)
{
    if (own)
        Copy(p, Towmlf(line), {kTowstc, 47});
    else
        Put(p, line, 0.0);
}

// The basic rates of the provinces without QC, cells 35 to 45 in order.
constexpr std::uint16_t kRates[] = {110, 107, 106, 105, 101, 99, 96, 93, 92, 112, 111};

// A province's tax on its share: cell from the towtab rate and the share cell.
struct ShareTax {
    // The towmlf cell that receives the tax and that the province functions start from.
    std::uint16_t cell;
    // The towtab line of the rate, in percent.
    std::uint16_t rate;
    // The line of the share. Towmla and towmlt number their share cells alike, so one entry serves
    // whichever form is chosen.
    std::uint16_t share;
};

// clang-format off
constexpr ShareTax kShareTaxes[] = {
    {.cell = 6, .rate = 103, .share = 64},
    {.cell = 46, .rate = 101, .share = 65},
    {.cell = 60, .rate = 107, .share = 61},
    {.cell = 81, .rate = 106, .share = 62},
    {.cell = 90, .rate = 105, .share = 63},
    {.cell = 102, .rate = 92, .share = 69},
    {.cell = 105, .rate = 111, .share = 71},
};
// clang-format on

void Ontario(FormPosition& p, std::int32_t code)
{
    Copy(p, Towmlf(47), Towmlf(46));
    Put(p, 49, AL(p, 46) + AL(p, 27));
    // The surtax base is the tax on the share, plus the part from the spread amount in 27, less
    // the part from the allocated amount in 15. These parts move only the surtax: 55 adds it to
    // the plain tax in 46.
    Put(p, 51, AL(p, 49) - AL(p, 15));
    Put(p, 52, AL(p, 51) - Tab(p, 500));
    Floored(p, 52, AL(p, 52) * Tab(p, 102) * 0.01);
    Put(p, 53, AL(p, 51) - Tab(p, 182));
    Floored(p, 53, AL(p, 53) * Tab(p, 39) * 0.01);
    Put(p, 54, AL(p, 52) + AL(p, 53));
    Put(p, 55, AL(p, 46) + AL(p, 54));
    if (code == 5) {
        Copy(p, Towmlf(56), {kTowstc, 47});
        // Each product is rounded to cents before it is added. With 400 in towtab 496, counts of 2
        // and 1 and 200 in towtab 497, t3 is 1400; t1 is then reused for three times that, 4200.
        double t1 = Cents(Tab(p, 496) * static_cast<double>(Lng(p, {kTowont, 14})));
        const double t2 = Cents(Tab(p, 496) * static_cast<double>(Lng(p, {kTowont, 15})));
        const double t3 = Cents(Tab(p, 497) + t1 + t2);
        const double t4 = Cents(AL(p, 57) * 2.0);
        t1 = Cents(t3 * 3.0);
        Floored(p, 58, t1 - t4);
    } else {
        Put(p, 56, 0.0);
        Put(p, 58, 0.0);
    }
    Put(p, 57, AL(p, 55) - AL(p, 56));
    Smaller(p, Towmlf(58), AL(p, 58), AL(p, 46));
    // Must follow the cap above, as it cancels the reduction altogether when towmin 108 exceeds
    // towmin 107.
    if (Amt(p, {kTowmin, 108}) > Amt(p, {kTowmin, 107})) Put(p, 58, 0.0);
    Copy(p, Towmlf(122), {kTowont, 19});
    Floored(p, 59, AL(p, 57) - AL(p, 58) - AL(p, 122));
}

void Atlantic(FormPosition& p, std::int32_t code)
{
    Copy(p, Towmlf(61), Towmlf(60));
    Put(p, 63, AL(p, 61) + AL(p, 24));
    // Same pattern as for Ontario, with 24 added and 12 taken off. If 60 is 1000, 24 is 150 and 12
    // is 50, the threshold is held against 1100, while 69 still adds the surtax to 1000.
    Put(p, 65, AL(p, 63) - AL(p, 12));
    Copy(p, Towmlf(66), {kTowtab, 109});
    Floored(p, 67, AL(p, 65) - AL(p, 66));
    Put(p, 68, AL(p, 67) * Tab(p, 108) * 0.01);
    Put(p, 69, AL(p, 60) + AL(p, 68));
    ForeignInto(p, 70, code == 9);
    Floored(p, 71, AL(p, 69) - AL(p, 70));

    Copy(p, Towmlf(82), Towmlf(81));
    Put(p, 83, AL(p, 81) + AL(p, 25));
    // Cell 50 belongs to this province's chain although its number falls among the cells Ontario
    // uses; Ontario leaves it alone.
    Put(p, 50, AL(p, 83) - AL(p, 13));
    Floored(p, 84, AL(p, 50) - Tab(p, 482));
    Percent(p, Towmlf(84), AL(p, 84), Tab(p, 501));
    Copy(p, Towmlf(86), Towmlf(84));
    Put(p, 87, AL(p, 81) + AL(p, 86));
    ForeignInto(p, 88, code == 8);
    Copy(p, Towmlf(130), {kTowmlt, 179});
    Floored(p, 89, AL(p, 87) - AL(p, 88) - AL(p, 130));

    Copy(p, Towmlf(91), Towmlf(90));
    Put(p, 93, AL(p, 91) + AL(p, 26));
    Put(p, 95, AL(p, 93) - AL(p, 14));
    Copy(p, Towmlf(96), {kTowtab, 538});
    Floored(p, 97, AL(p, 95) - AL(p, 96));
    Put(p, 99, AL(p, 97) * Tab(p, 539) * 0.01);
    // The surtax goes on top of cell 90, not of the adjusted 95, so the spread and allocated parts
    // are not taxed here a second time.
    Put(p, 119, AL(p, 90) + AL(p, 99));
    ForeignInto(p, 100, code == 7);
    Floored(p, 101, AL(p, 119) - AL(p, 100));
}

void BritishColumbiaAndYukon(FormPosition& p, std::int32_t code)
{
    ForeignInto(p, 112, code == 1);
    if (IsExactly(p, {kTowbcr, 7}, "Y"))
        Copy(p, Towmlf(124), {kTowbcr, 4});
    else
        Put(p, 124, 0.0);
    Floored(p, 103, AL(p, 102) - AL(p, 112) - AL(p, 124));
    // Unlike in the Atlantic provinces, the base starts from the tax after the foreign amount and
    // the towbcr amount, already floored, before the two parts are applied.
    Floored(p, 111, AL(p, 103) - AL(p, 19) + AL(p, 31));
    Put(p, 108, AL(p, 111) - Tab(p, 513));
    Floored(p, 108, AL(p, 108) * Tab(p, 512) * 0.01);
    Put(p, 109, AL(p, 111) - Tab(p, 536));
    Floored(p, 109, AL(p, 109) * Tab(p, 537) * 0.01);
    Put(p, 110, AL(p, 108) + AL(p, 109));
    if (Amt(p, {kTowjac, 57}) != 0.0)
        Copy(p, Towmlf(120), {kTowtab, 535});
    else
        Put(p, 120, 0.0);
    if (Amt(p, {kTowsix, 11}) != 0.0)
        Copy(p, Towmlf(121), {kTowtab, 535});
    else
        Put(p, 121, 0.0);
    CopyLongInto(CellOn(p, Towmlf(114)), CellOn(p, {kTowbct, 9}));
    Put(p, 115, Tab(p, 535) * static_cast<double>(Lng(p, Towmlf(114))));
    Copy(p, Towmlf(116), {kTowbct, 8});
    const double t = AtLeastZero(AL(p, 110) - AL(p, 115) - AL(p, 120) - AL(p, 121));
    // The towbct amount is capped by the surtax left in t, so it can cancel that surtax but not
    // reach the tax in 103: with t at 50 and 116 at 80, 117 is 50 and 118 equals 103.
    Smaller(p, Towmlf(117), AL(p, 116), t);
    Floored(p, 118, AL(p, 103) - AL(p, 117) + t);

    Put(p, 113, AL(p, 105) + AL(p, 32));
    Floored(p, 125, AL(p, 113) - AL(p, 21));
    Copy(p, Towmlf(107), {kTowtab, 184});
    Floored(p, 123, AL(p, 125) - AL(p, 107));
    Percent(p, Towmlf(126), AL(p, 123), Tab(p, 183));
    Put(p, 127, AL(p, 105) + AL(p, 126));
    ForeignInto(p, 128, code == 11);
    Floored(p, 129, AL(p, 127) - AL(p, 128));
}

}  // namespace

// Stores the rates, the taxes on the shares and both sets of parts before the three province
// functions, which read them. Percents come from towmlt even when the shares come from towmla.
long Calc_towmlf(FormPosition& p)
{
    const std::int32_t code = ProvinceCode(p);
    Copy(p, Towmlf(75), {kTowfac, 14});
    Larger(p, Towmlf(1), Mlt(p, 104), Amt(p, {kTowmin, 42}));
    Copy(p, Towmlf(2), {kTowfat, 40});
    // Two percents multiplied, hence 0.0001: an amount of 10000, an unallocated percent of 5 and a
    // rate of 48 give 240.
    Put(p, 3, 0.0001 * Tab(p, 113) * Mlt(p, 58) * AL(p, 2));
    Put(p, 4, AL(p, 3) + AL(p, 2));
    Put(p, 5, AL(p, 4) + AL(p, 1));

    // The comparison is strict, so equal amounts stay with towmlt, and a "Y" in either flag cell
    // rules out towmla even when towmin 108 is higher.
    const bool minimumPath = Amt(p, {kTowmin, 107}) < Amt(p, {kTowmin, 108}) && !IsExactly(p, {kTowfat, 43}, "Y") &&
                             !IsExactly(p, {kTowidt, 82}, "Y");
    const std::uint16_t shares = minimumPath ? kTowmla : kTowmlt;
    for (const ShareTax& s : kShareTaxes) Put(p, s.cell, Tab(p, s.rate) * Amt(p, {shares, s.share}) * 0.01);
    Copy(p, Towmlf(72), minimumPath ? CellRef{kTowmla, 123} : CellRef{kTowmlt, 152});

    Put(p, 7, Tab(p, 103) * AL(p, 2) * Mlt(p, 50) * 0.0001);
    Put(p, 8, AL(p, 7) + AL(p, 6));
    Put(p, 9, Tab(p, 103) * Mlt(p, 50) * AL(p, 75) * 0.0001);
    Put(p, 10, AL(p, 8) - AL(p, 9));
    Put(p, 78, 0.0);
    // Turns a negative 10 into a positive amount and leaves zero otherwise: 8 at 100 and 9 at 130
    // make 10 equal -30 and 78 equal 30.
    Floored(p, 78, AL(p, 78) - AL(p, 10));

    // Must run before the next loop, which reads the rates back from cells 35 to 45.
    for (std::uint16_t i = 0; i < 11; ++i) Copy(p, Towmlf(static_cast<std::uint16_t>(35 + i)), {kTowtab, kRates[i]});
    for (std::uint16_t i = 23; i <= 33; ++i) {
        const auto b = static_cast<std::uint16_t>(i + 12);
        // The percent block has a column for QC in cell 50 and the rate list has none, so the
        // offset grows by one after the fourth province: 26 takes percent 49, 27 takes percent 51.
        const auto percent = static_cast<std::uint16_t>(i <= 26 ? i + 23 : i + 24);
        Put(p, i, Mlt(p, percent) * AL(p, b) * AL(p, 2) * 0.0001);
        // The same product on the allocated amount goes twelve cells lower; for 27, both use rate
        // cell 39, and the results stand in 27 and 15.
        Put(p, static_cast<std::uint16_t>(i - 12), Mlt(p, percent) * AL(p, b) * AL(p, 75) * 0.0001);
    }
    CopySum(p, Towmlf(34), kTowmlf, 23, 33);
    CopySum(p, Towmlf(22), kTowmlf, 11, 21);

    Ontario(p, code);
    Atlantic(p, code);
    BritishColumbiaAndYukon(p, code);

    Put(p, 74, AL(p, 72) + AL(p, 34));
    Put(p, 76, AL(p, 75) * Mlt(p, 58) * Tab(p, 113) * 0.0001);
    // Towmlt and towmla read 77 and 4 back: they take 77 off the base of their federal surtax and
    // put 4 on.
    Put(p, 77, AL(p, 75) + AL(p, 76));
    Put(p, 79, AL(p, 77) - AL(p, 78));
    Put(p, 80, AL(p, 79) + AL(p, 22));
    return 0;
}

}  // namespace quillon
