// The multiple-jurisdiction worksheet on the minimum-tax base towmla: the
// income blocks of towmlt again with the minimum-tax amount (towmin 39)
// shared out in place of the basic federal tax, the surtax, the additional
// tax on the unallocated share, the Quebec abatement and each province's
// and territory's tax on its share, and their total. Cells only
// through the cell library.
#include "calc/provincial/towmla.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towmla(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}
void Put(FormPosition& p, std::uint16_t line, double amount)
{
    Store(p, Towmla(line), amount);
}
void Floored(FormPosition& p, std::uint16_t line, double amount)
{
    StoreFloored(p, Towmla(line), amount);
}
void SumInto(FormPosition& p, std::uint16_t target, std::uint16_t first, std::uint16_t last)
{
    CopySum(p, Towmla(target), kTowmla, first, last);
}

// The residence-block column of the province codes 1 to 12.
constexpr std::uint16_t kResidenceCells[] = {27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 29, 28};

// Every other province gets an explicit zero, so that a return whose province has changed keeps no
// foreign amount from an earlier calculation.
void ForeignInto(FormPosition& p, std::uint16_t line, bool own)
{
    if (own)
        Copy(p, Towmla(line), {kTowstc, 47});
    else
        Put(p, line, 0.0);
}

// The flat tax of MB or SK: on cell 1, or for a return of that province on
// cell 1 less towadd 6 and towjac 429.
double FlatTaxBase(FormPosition& p, bool ownProvince)
{
    if (!ownProvince) return AL(p, 1);
    return AtLeastZero(AL(p, 1) - Amt(p, {kTowadd, 6}) - Amt(p, {kTowjac, 429}));
}

void EasternProvinces(FormPosition& p, std::int32_t code)
{
    Put(p, 83, Tab(p, 110) * AL(p, 60) * 0.01);

    Put(p, 84, Tab(p, 107) * AL(p, 61) * 0.01);
    // Cell 85 serves twice: first as the excess over towtab 109, then as the percentage of that
    // excess. With 84 at 1000, a threshold of 800 and a rate of 10 it goes from 200 to 20, and 86
    // becomes 1020. Swapping the steps would lose the excess.
    Floored(p, 85, AL(p, 84) - Tab(p, 109));
    Put(p, 85, Tab(p, 108) * AL(p, 85) * 0.01);
    Put(p, 86, AL(p, 85) + AL(p, 84));
    ForeignInto(p, 87, code == 9);
    Floored(p, 88, AL(p, 86) - AL(p, 87));

    Put(p, 89, Tab(p, 106) * AL(p, 62) * 0.01);
    Floored(p, 90, AL(p, 89) - Tab(p, 482));
    Percent(p, Towmla(90), AL(p, 90), Tab(p, 501));
    Put(p, 91, AL(p, 89) + AL(p, 90) + AL(p, 147));
    ForeignInto(p, 92, code == 8);
    // Towmlt sets its cell 179 to zero unless the code is 8, so the copy needs no test of the code
    // here, but towmlt has to be calculated first.
    Copy(p, Towmla(148), {kTowmlt, 179});
    Floored(p, 93, AL(p, 91) - AL(p, 92) - AL(p, 148));

    Put(p, 124, AL(p, 63) * Tab(p, 105) * 0.01);
    Floored(p, 125, AL(p, 124) - Tab(p, 538));
    Put(p, 125, AL(p, 125) * Tab(p, 539) * 0.01);
    Put(p, 126, AL(p, 124) + AL(p, 125));
    ForeignInto(p, 127, code == 7);
    Floored(p, 94, AL(p, 126) - AL(p, 127));
}

void CentralProvinces(FormPosition& p, std::int32_t code)
{
    Put(p, 95, AL(p, 65) * Tab(p, 101) * 0.01);
    // Cells 96 and 145 both start from cell 95 with a threshold and a rate each, so above the
    // higher threshold they add up instead of replacing one another.
    Floored(p, 96, AL(p, 95) - Tab(p, 500));
    Percent(p, Towmla(96), AL(p, 96), Tab(p, 102));
    Floored(p, 145, AL(p, 95) - Tab(p, 182));
    Percent(p, Towmla(145), AL(p, 145), Tab(p, 39));
    ForeignInto(p, 97, code == 5);
    Copy(p, Towmla(135), {kTowont, 19});
    Floored(p, 99, AL(p, 95) - AL(p, 97) - AL(p, 135) + AL(p, 96) + AL(p, 145));

    Put(p, 100, AL(p, 66) * Tab(p, 99) * 0.01);
    // The share in 52 and the rate are both per hundred, hence 0.0001: a base of 50000, a share of
    // 40 and a rate of 2 give 400.
    Put(p, 101, FlatTaxBase(p, code == 4) * AL(p, 52) * Tab(p, 100) * 0.0001);
    Floor(p, Towmla(101));
    Floored(p, 102, AL(p, 101) - Tab(p, 66));
    ForeignInto(p, 103, code == 4);
    Copy(p, Towmla(104), {kTowtcm, 9});
    Floor(p, Towmla(104));
    Copy(p, Towmla(105), {kTowtcm, 41});
    Floored(p, 106, AL(p, 100) - AL(p, 103) - AL(p, 104) - AL(p, 105) + AL(p, 101) + AL(p, 102));

    Put(p, 107, FlatTaxBase(p, code == 3) * AL(p, 53) * Tab(p, 97) * 0.0001);
    const double basic = Cents(AL(p, 67) * Tab(p, 96) * 0.01);
    // The floor comes before the basic tax is added, so it acts on the flat tax alone.
    Floor(p, Towmla(107));
    Put(p, 107, AL(p, 107) + basic);
    // The threshold is held against the flat and the basic tax together: 300 and 1000 against 800
    // leave 500, which at 10 percent adds 50 and makes 1350.
    const double high = Cents(AtLeastZero(AL(p, 107) - Tab(p, 78)) * Tab(p, 98) * 0.01);
    Put(p, 107, AL(p, 107) + high);
    // This replaces the whole result, so it has to follow the last addition to 107.
    if (IsExactly(p, {kTowsar, 33}, "Y")) Copy(p, Towmla(107), {kTowsar, 28});
}

void WesternProvinces(FormPosition& p, std::int32_t code)
{
    Put(p, 108, AL(p, 68) * Tab(p, 93) * 0.01);
    Floored(p, 109, (AL(p, 108) - 3500.0) * Tab(p, 94) * 0.01);
    Put(p, 110, Amt(p, {kTowjac, 111}) * AL(p, 54) * Tab(p, 95) * 0.0001);
    SumInto(p, 111, 108, 110);
    Copy(p, Towmla(112), {kTowalr, 21});
    Floored(p, 113, AL(p, 111) - AL(p, 112));
    // The reduction shrinks by half of the tax: a tax of 200 leaves 330 and is wiped out, a tax of
    // 600 leaves only 130, and from 860 up nothing is left.
    const double reductionLeft = AtLeastZero(430.0 - Cents(AL(p, 113) * 0.5));
    Smaller(p, Towmla(113), AL(p, 113), reductionLeft);
    Floored(p, 114, AL(p, 111) - AL(p, 112) - AL(p, 113));

    ForeignInto(p, 116, code == 1);
    if (Amt(p, {kTowjac, 57}) != 0.0)
        Copy(p, Towmla(137), {kTowtab, 535});
    else
        Put(p, 137, 0.0);
    if (Amt(p, {kTowsix, 11}) != 0.0)
        Copy(p, Towmla(138), {kTowtab, 535});
    else
        Put(p, 138, 0.0);
    Put(p, 115, AL(p, 69) * Tab(p, 92) * 0.01);
    if (IsExactly(p, {kTowbcr, 7}, "Y"))
        Copy(p, Towmla(117), {kTowbcr, 4});
    else
        Put(p, 117, 0.0);
    // The amount is kept signed here; the cells that use it, 133, 146, 131 and 118, each apply
    // their own floor.
    Put(p, 132, AL(p, 115) - AL(p, 116) - AL(p, 117));
    Put(p, 133, AL(p, 132) - Tab(p, 513));
    Floored(p, 133, AL(p, 133) * Tab(p, 512) * 0.01);
    Put(p, 146, AL(p, 132) - Tab(p, 536));
    Floored(p, 146, AL(p, 146) * Tab(p, 537) * 0.01);
    CopyLongInto(CellOn(p, Towmla(128)), CellOn(p, {kTowbct, 9}));
    // The count in 128 and the two flag cells 137 and 138 are all measured in towtab 535, so a
    // count of 2 with both flags set takes four such amounts off in 129.
    Put(p, 134, Tab(p, 535) * static_cast<double>(Lng(p, Towmla(128))));
    Floored(p, 129, AL(p, 133) - AL(p, 134) - AL(p, 137) - AL(p, 138) + AL(p, 146));
    Copy(p, Towmla(130), {kTowbct, 8});
    Copy(p, Towmla(131), Towmla(130));
    // The cap at 132 keeps the towbct amount from eating into the surtax: with 132 at 300, 130 at
    // 500 and 129 at 40, cell 131 is 300 and 118 ends at 40.
    Smaller(p, Towmla(131), AL(p, 131), AtLeastZero(AL(p, 132)));
    Floored(p, 118, AL(p, 132) - AL(p, 131) + AL(p, 129));

    Put(p, 119, AL(p, 70) * Tab(p, 112) * 0.01);
    Percent(p, Towmla(98), AL(p, 71), Tab(p, 111));
    Floored(p, 136, AL(p, 98) - Tab(p, 184));
    Percent(p, Towmla(136), AL(p, 136), Tab(p, 183));
    Put(p, 120, AL(p, 98) + AL(p, 136));
}

}  // namespace

std::uint16_t TowmlaResidenceCell(std::int32_t code)
{
    // Both range checks must stay ahead of the lookup, since the table has just twelve entries and
    // is indexed by code less one.
    if (code < 1) return 0;
    if (code > 12) return 30;
    return kResidenceCells[code - 1];
}

// Runs the income, federal, block and province steps in a fixed order, each reading cells stored
// by the ones before. It takes its entered incomes from towmlt and amounts from towmlf and towmin,
// and runs none of those bodies itself.
long Calc_towmla(FormPosition& p)
{
    const std::int32_t code = ProvinceCode(p);

    // 1-13: the income not allocated, the minimum amount, the surtax.
    Copy(p, Towmla(1), {kTowjac, 107});
    for (std::uint16_t i = 4; i <= 16; ++i) Copy(p, Towmla(i), {kTowmlt, i});
    // The sum is gathered in the cell itself, so it must start at zero or a second run would add
    // to the first. Negative incomes are passed over: 500, -200 and 300 make 800.
    Put(p, 2, 0.0);
    for (std::uint16_t n : {17, 20, 21, 22, 23, 11}) {
        if (Amt(p, {kTowjac, n}) > 0.0) Put(p, 2, Amt(p, {kTowjac, n}) + AL(p, 2));
    }
    Floored(p, 3, AL(p, 1) - AL(p, 2));
    Copy(p, Towmla(74), {kTowmin, 39});
    Put(p, 75, 0.0001 * Tab(p, 113) * AL(p, 58) * AL(p, 74));
    Put(p, 76, 0.01 * Tab(p, 103) * AL(p, 64));
    Put(p, 77, Amt(p, {kTowmlt, 85}) - Amt(p, {kTowmlf, 77}) + Amt(p, {kTowmlf, 4}) + AL(p, 74));
    Percent(p, Towmla(78), AL(p, 77), Tab(p, 88));
    Floored(p, 79, AL(p, 77) - Tab(p, 91));
    Percent(p, Towmla(79), AL(p, 79), Tab(p, 89));
    Copy(p, Towmla(80), {kTowstc, 59});
    Copy(p, Towmla(81), {kTowitc, 63});
    Floored(p, 82, AL(p, 79) - AL(p, 81) - AL(p, 80) + AL(p, 78));
    Copy(p, Towmla(73), Towmla(74));

    // 14-18: the blocks.
    ClearCellRange(p, kTowmla, 18, 31);
    // The block was cleared just above, so a former province's column does not keep its amount. A
    // code below 1 leaves the whole block clear.
    if (const std::uint16_t residence = TowmlaResidenceCell(code); residence != 0)
        Copy(p, Towmla(residence), Towmla(3));
    SumInto(p, 17, 4, 16);
    SumInto(p, 31, 18, 30);
    // The blocks lie 14 cells apart, so a column keeps its place in each: 9 entered and 23
    // residence give 37 combined, 51 percent and 65 share.
    for (std::uint16_t i = 32; i <= 45; ++i)
        Put(p, i, AL(p, static_cast<std::uint16_t>(i - 14)) + AL(p, static_cast<std::uint16_t>(i - 28)));
    // Overwrites what the loop put in 45, so that the percents divide by the sum of the very cells
    // they are taken from.
    SumInto(p, 45, 32, 44);
    for (std::uint16_t i = 46; i <= 58; ++i)
        Put(p, i, SafeDivide(100.0 * AL(p, static_cast<std::uint16_t>(i - 14)), AL(p, 45)));
    SumInto(p, 59, 46, 58);
    for (std::uint16_t i = 60; i <= 72; ++i) Put(p, i, AL(p, 73) * AL(p, static_cast<std::uint16_t>(i - 14)) * 0.01);

    // 19-29: each jurisdiction's tax on its share.
    EasternProvinces(p, code);
    CentralProvinces(p, code);
    WesternProvinces(p, code);

    // 30-32: the total less the foreign tax not deducted above.
    Put(p, 121, AL(p, 83) + AL(p, 88) + AL(p, 93) + AL(p, 94) + AL(p, 99) + AL(p, 106));
    Put(p, 121, AL(p, 121) + AL(p, 107) + AL(p, 114) + AL(p, 118) + AL(p, 119) + AL(p, 120));
    // Codes 1, 4, 5, 7, 8 and 9 have towstc 47 taken off in their own blocks; taking it off the
    // total as well would count it twice.
    const bool deductsItself = code == 1 || code == 3 || code == 4 || code == 5 || code == 7 || code == 8 || code == 9;
    ForeignInto(p, 122, !deductsItself);
    Floored(p, 123, AL(p, 121) - AL(p, 122));
    return 0;
}

}  // namespace quillon
