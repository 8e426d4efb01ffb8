// The provincial amounts worksheet towfac: the entered amount capped by the
// raised base, the 29 per cent amount and, for the province of the return,
// its reduction line and its basic tax and surtax on the lowered base, which
// the provincial worksheets take in place of their own when an amount is
// entered. Cells only through the cell library.
#include "calc/provincial/towfac.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AF(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towfac(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// The rate copies of the provinces: towfac cell from towtab cell.
struct RateCopy {
    std::uint16_t cell;
    std::uint16_t rate;
};

constexpr RateCopy kRateCopies[] = {
    {.cell = 73, .rate = 110}, {.cell = 74, .rate = 107}, {.cell = 75, .rate = 106}, {.cell = 76, .rate = 105},
    {.cell = 77, .rate = 101}, {.cell = 78, .rate = 99},  {.cell = 79, .rate = 96},  {.cell = 80, .rate = 93},
    {.cell = 81, .rate = 92},  {.cell = 82, .rate = 112}, {.cell = 83, .rate = 111},
};

// The ranges cleared before the province's lines are computed.
struct Range {
    std::uint16_t first;
    std::uint16_t last;
};

constexpr Range kClearedRanges[] = {
    {.first = 20, .last = 44},   {.first = 57, .last = 57},   {.first = 59, .last = 61},   {.first = 72, .last = 72},
    {.first = 84, .last = 88},   {.first = 96, .last = 109},  {.first = 111, .last = 113}, {.first = 115, .last = 115},
    {.first = 117, .last = 119}, {.first = 122, .last = 123},
};

// Provinces with only their reduction line: code, line, rate copy.
struct ReductionOnly {
    std::int32_t code;
    std::uint16_t line;
    std::uint16_t rate;
};

// clang-format off
constexpr ReductionOnly kReductionOnly[] = {
    {.code = 2, .line = 28, .rate = 80},
    {.code = 3, .line = 27, .rate = 79},
    {.code = 4, .line = 26, .rate = 78},
    {.code = 10, .line = 21, .rate = 73},
    {.code = 12, .line = 30, .rate = 82},
};
// clang-format on

// Provinces whose basic tax has one surtax above a threshold: the reduction
// line and rate copy, the tax, surtax and total lines, the year's rate,
// surtax rate and threshold, and the lines of towstc's amount and the result.
struct OneSurtaxProvince {
    std::int32_t code;
    std::uint16_t reduction;
    std::uint16_t rateCopy;
    std::uint16_t tax;
    std::uint16_t surtax;
    std::uint16_t total;
    // This and the next two members are lines of towtab; the other line numbers in the struct,
    // rateCopy included, are cells of towfac.
    std::uint16_t basicRate;
    std::uint16_t surtaxRate;
    std::uint16_t threshold;
    std::uint16_t foreign;
    std::uint16_t result;
};

// Other worksheets refer to these lines by number: the Yukon worksheet takes its tax from towfac
// 60, the total line of code 11, so such a number must change in both places.
constexpr OneSurtaxProvince kOneSurtax[] = {
    {.code = 7,
     .reduction = 24,
     .rateCopy = 76,
     .tax = 96,
     .surtax = 97,
     .total = 98,
     .basicRate = 105,
     .surtaxRate = 539,
     .threshold = 538,
     .foreign = 99,
     .result = 100},
    {.code = 9,
     .reduction = 22,
     .rateCopy = 74,
     .tax = 32,
     .surtax = 33,
     .total = 34,
     .basicRate = 107,
     .surtaxRate = 108,
     .threshold = 109,
     .foreign = 35,
     .result = 36},
    {.code = 11,
     .reduction = 31,
     .rateCopy = 83,
     .tax = 117,
     .surtax = 118,
     .total = 60,
     .basicRate = 111,
     .surtaxRate = 183,
     .threshold = 184,
     .foreign = 119,
     .result = 20},
};

void Reduction(FormPosition& p, std::uint16_t line, std::uint16_t rateCopy)
{
    Percent(p, Towfac(line), AF(p, 14), AF(p, rateCopy));
}

// The surtax at its rate on the tax less the reduction above the threshold.
void Surtax(FormPosition& p, std::uint16_t target, double tax, double reduction, double threshold, double rate)
{
    const double over = Cents(tax - reduction - threshold);
    Percent(p, Towfac(target), over, rate);
    // Below the threshold the percentage comes out negative, and the floor turns it into no
    // surtax. With a reduction of 500, a threshold of 5000 and a rate of 10, a tax of 6000 gives
    // 50, while 5200 gives -30 and so 0.
    Floor(p, Towfac(target));
}

void OneSurtax(FormPosition& p, const OneSurtaxProvince& province, double base)
{
    Reduction(p, province.reduction, province.rateCopy);
    Percent(p, Towfac(province.tax), base, Tab(p, province.basicRate));
    Surtax(p, province.surtax, AF(p, province.tax), AF(p, province.reduction), Tab(p, province.threshold),
           Tab(p, province.surtaxRate));
    Store(p, Towfac(province.total), AF(p, province.tax) + AF(p, province.surtax));
    Copy(p, Towfac(province.foreign), {kTowstc, 47});
    Store(p, Towfac(province.result), AF(p, province.total) - AF(p, province.foreign));
}

void NovaScotia(FormPosition& p, double base)
{
    Reduction(p, 23, 75);
    Percent(p, Towfac(84), base, Tab(p, 106));
    Surtax(p, 85, AF(p, 84), AF(p, 23), Tab(p, 482), Tab(p, 501));
    Store(p, Towfac(86), AF(p, 84) + AF(p, 85) + AF(p, 122));
    Copy(p, Towfac(87), {kTowstc, 47});
    const double t = AtLeastZero(Amt(p, {kTowtcn, 15}) - Amt(p, {kTowtcn, 18}) + Amt(p, {kTowtcn, 16}));
    const double u = AtLeastZero(t * 0.05);
    Store(p, Towfac(124), Amt(p, {kTowtcn, 14}) - u);
    Floor(p, Towfac(124));
    Store(p, Towfac(88), AF(p, 86) - AF(p, 87) - AF(p, 124));
    Floor(p, Towfac(88));
}

void Ontario(FormPosition& p, double base)
{
    Reduction(p, 25, 77);
    Percent(p, Towfac(37), base, Tab(p, 101));
    Surtax(p, 38, AF(p, 37), AF(p, 25), Tab(p, 500), Tab(p, 102));
    Surtax(p, 57, AF(p, 37), AF(p, 25), Tab(p, 182), Tab(p, 39));
    Store(p, Towfac(39), AF(p, 37) + AF(p, 38) + AF(p, 57));
    Copy(p, Towfac(40), {kTowstc, 47});
    Store(p, Towfac(41), AF(p, 39) - AF(p, 40));
    if (MinimumTaxCase(p)) {
        Store(p, Towfac(42), 0.0);
    } else if (!(AF(p, 41) > Tab(p, 497))) {
        Copy(p, Towfac(42), Towfac(41));
    } else {
        Store(p, Towfac(42), AF(p, 41) * 2.0);
        Store(p, Towfac(42), Amt(p, {kTowont, 13}) - AF(p, 42));
        Floor(p, Towfac(42));
    }
    Copy(p, Towfac(113), {kTowont, 19});
    Store(p, Towfac(43), AF(p, 41) - AF(p, 42) - AF(p, 113));
    Floor(p, Towfac(43));
}

void BritishColumbia(FormPosition& p, double base)
{
    Reduction(p, 29, 81);
    Percent(p, Towfac(101), base, Tab(p, 92));
    Copy(p, Towfac(103), {kTowstc, 47});
    Store(p, Towfac(115), AF(p, 101) - AF(p, 103));
    Percent(p, Towfac(106), Cents(AF(p, 115) - Tab(p, 513) - AF(p, 29)), Tab(p, 512));
    Floor(p, Towfac(106));
    Percent(p, Towfac(72), Cents(AF(p, 115) - Tab(p, 536) - AF(p, 29)), Tab(p, 537));
    Floor(p, Towfac(72));
    CopyLongInto(CellOn(p, Towfac(109)), CellOn(p, {kTowbct, 9}));
    Store(p, Towfac(107), static_cast<double>(Lng(p, Towfac(109))) * Tab(p, 535));
    if (Amt(p, {kTowjac, 57}) != 0.0)
        Copy(p, Towfac(111), {kTowtab, 535});
    else
        Store(p, Towfac(111), 0.0);
    if (Amt(p, {kTowsix, 11}) != 0.0)
        Copy(p, Towfac(112), {kTowtab, 535});
    else
        Store(p, Towfac(112), 0.0);
    Store(p, Towfac(102), AF(p, 72) - AF(p, 107) - AF(p, 111) - AF(p, 112) + AF(p, 106));
    Floor(p, Towfac(102));
    const double t = AtLeastZero(AF(p, 102) + AF(p, 115));
    Copy(p, Towfac(108), {kTowbct, 8});
    Smaller(p, Towfac(104), AF(p, 108), t);
    Store(p, Towfac(105), t - AF(p, 104));
}

void Quebec(FormPosition& p)
{
    Copy(p, Towfac(59), {kTowone, 5});
    Percent(p, Towfac(44), AF(p, 14), Tab(p, 103));
    Store(p, Towfac(61), AF(p, 59) - AF(p, 14));
    if (AF(p, 61) > 0.0 && AF(p, 9) > 0.0) {
        Percent(p, Towfac(123), AF(p, 61), Tab(p, 103));
    } else if (AF(p, 61) < 0.0 && AF(p, 9) > 0.0) {
        Percent(p, Towfac(123), AF(p, 61), Tab(p, 103));
        Store(p, Towfac(51), 0.0);
        Store(p, Towfac(100), 0.0);
        Copy(p, Towfac(15), Towfac(123));
    } else {
        for (std::uint16_t line : {59, 14, 44, 61, 123}) Store(p, Towfac(line), 0.0);
    }
}

void ProvinceLines(FormPosition& p, std::int32_t code)
{
    const double base = Amt(p, {kTowone, 88});
    for (const ReductionOnly& province : kReductionOnly) {
        if (province.code == code) {
            Reduction(p, province.line, province.rate);
            return;
        }
    }
    for (const OneSurtaxProvince& province : kOneSurtax) {
        if (province.code == code) {
            OneSurtax(p, province, base);
            return;
        }
    }
    switch (code) {
        case 1:
            BritishColumbia(p, base);
            return;
        case 5:
            Ontario(p, base);
            return;
        case 6:
            Quebec(p);
            return;
        case 8:
            NovaScotia(p, base);
            return;
        default:
            return;
    }
}

}  // namespace

long Calc_towfac(FormPosition& p)
{
    // 1-6: the rates, the raised base and the entered amount's cap.
    for (const RateCopy& copy : kRateCopies) Copy(p, Towfac(copy.cell), {kTowtab, copy.rate});
    Percent(p, Towfac(7), AF(p, 6), Tab(p, 132));
    Smaller(p, Towfac(9), AF(p, 9), AF(p, 7));
    Store(p, Towfac(120), AF(p, 7) - AF(p, 9));
    Percent(p, Towfac(121), AF(p, 120), Tab(p, 221));
    const std::int32_t departure = Lng(p, {kTowidt, 36});
    // A zero date means no date, so it is kept away from the day-number conversion and given year
    // 0.
    const std::int32_t departureYear = departure == 0 ? 0 : YearOfDayNumber(departure);
    if (departureYear == YearOfDayNumber(Lng(p, {kTowtab, 2}))) Store(p, Towfac(121), 0.0);

    // 7-10: the income amount and the 29 per cent amount.
    if (Amt(p, {kTowjac, 107}) > 0.0) {
        Copy(p, Towfac(8), {kTowjac, 107});
    } else {
        const auto tia = [&](std::uint16_t line) { return Amt(p, {kTowtia, line}); };
        Store(p, Towfac(8), tia(79) + tia(10) + tia(81) + tia(63) + tia(13) + tia(12) + Cents(-tia(17)));
    }
    Store(p, Towfac(10), AF(p, 9) + AF(p, 8));
    Copy(p, Towfac(12), {kTowfat, 4});
    Store(p, Towfac(13), AF(p, 12) + AF(p, 9));
    Copy(p, Towfac(58), Towfac(13));
    Percent(p, Towfac(14), AF(p, 58), 29.0);
    // Must come before ProvinceLines, since Quebec may put its own amount here.
    Store(p, Towfac(15), 0.0);

    // 11-12: the province's lines.
    for (const Range& range : kClearedRanges) ClearCellRange(p, kTowfac, range.first, range.last);
    ProvinceLines(p, ProvinceCode(p));

    // 13-17: the totals and the name.
    if (IsExactly(p, Towfac(45), "Y"))
        Percent(p, Towfac(16), AF(p, 14), Tab(p, 113));
    else
        Store(p, Towfac(16), 0.0);
    Store(p, Towfac(17), AF(p, 14) + AF(p, 15) + AF(p, 16));
    Floor(p, Towfac(17));
    const FormCell reductions = AmountCell(Sum(p, kTowfac, 21, 31));
    CopyInto(CellOn(p, Towfac(18)), &reductions);
    Store(p, Towfac(19), AF(p, 17) + AF(p, 18));
    // Later ticks overwrite earlier ones, so box 56 wins over 46 and 1; with none ticked, cell 116
    // keeps its text, as it is not among the cleared ranges.
    if (Ticked(p, {kTowidt, 1})) CopyText(p, Towfac(116), {kTowidt, 15});
    if (Ticked(p, {kTowidt, 46})) CopyText(p, Towfac(116), {kTowidt, 17});
    if (Ticked(p, {kTowidt, 56})) CopyText(p, Towfac(116), {kTowidt, 55});
    return 0;
}

}  // namespace quillon
