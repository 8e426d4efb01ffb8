// The spread-income tax worksheet towfat: when line 43 is exactly "Y", the
// federal tax on three amounts with and without a third of the spread
// amount, the additional tax, the Quebec abatement or the province line of
// the return, and the tax of the provinces with a surtax on the basic
// federal tax with that line added; otherwise the worksheet is emptied.
// Cells only through the cell library.
#include "calc/tax/towfat.h"

#include "calc/provincial/provincial_rules.h"
#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towfat(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}
void Put(FormPosition& p, std::uint16_t line, double amount)
{
    Store(p, Towfat(line), amount);
}
void Floored(FormPosition& p, std::uint16_t line, double amount)
{
    StoreFloored(p, Towfat(line), amount);
}

// The province line of the return and the rate cell beside it, by code.
struct ProvinceLine {
    std::int32_t code;
    std::uint16_t line;
    std::uint16_t rateCell;
};

// clang-format off
constexpr ProvinceLine kProvinceLines[] = {
    {.code = 1, .line = 57, .rateCell = 68},
    {.code = 2, .line = 56, .rateCell = 67},
    {.code = 3, .line = 55, .rateCell = 66},
    {.code = 4, .line = 54, .rateCell = 65},
    {.code = 5, .line = 53, .rateCell = 64},
    {.code = 7, .line = 52, .rateCell = 63},
    {.code = 8, .line = 51, .rateCell = 62},
    {.code = 9, .line = 50, .rateCell = 61},
    {.code = 10, .line = 49, .rateCell = 60},
    {.code = 11, .line = 59, .rateCell = 70},
    {.code = 12, .line = 58, .rateCell = 69},
};
// clang-format on

// The basic-rate copies: rate cell from towtab line, in this order.
struct RateCopy {
    // Unlike the province line, all of these are copied whenever the code is not 6, so the
    // worksheet shows every rate beside its line.
    std::uint16_t cell;
    std::uint16_t tab;
};

constexpr RateCopy kRateCopies[] = {
    {.cell = 68, .tab = 92},  {.cell = 67, .tab = 93},  {.cell = 66, .tab = 96},  {.cell = 65, .tab = 99},
    {.cell = 64, .tab = 101}, {.cell = 63, .tab = 105}, {.cell = 62, .tab = 106}, {.cell = 61, .tab = 107},
    {.cell = 60, .tab = 110}, {.cell = 70, .tab = 111}, {.cell = 69, .tab = 112},
};

// PE, NS, NB and YT share one shape: tax on the base, the province line added,
// less the towfac line, the surtax over a threshold, less foreign tax, plus
// the province line again.
struct SurtaxProvince {
    std::int32_t code;
    // This and the next two fields are towtab line numbers, not the rates or thresholds
    // themselves.
    std::uint16_t rate;        // towtab
    std::uint16_t threshold;   // towtab
    std::uint16_t surtaxRate;  // towtab
    std::uint16_t provinceLine;
    // The towfac line copied into facCopy and taken off before the surtax is worked out.
    std::uint16_t fac;
    // Towfat lines in the order they are filled; each step reads back the cells stored before it.
    std::uint16_t tax, raised, facCopy, base, surtax, total, foreign, result;
    // When set, a base of 0 leaves the surtax line untouched, so it stays as Calc_towfat2 cleared
    // it.
    bool surtaxOnlyWhenPositive;
};

constexpr SurtaxProvince kSurtaxProvinces[] = {
    {.code = 9,
     .rate = 107,
     .threshold = 109,
     .surtaxRate = 108,
     .provinceLine = 50,
     .fac = 22,
     .tax = 71,
     .raised = 72,
     .facCopy = 73,
     .base = 74,
     .surtax = 75,
     .total = 76,
     .foreign = 77,
     .result = 78,
     .surtaxOnlyWhenPositive = true},
    {.code = 8,
     .rate = 106,
     .threshold = 482,
     .surtaxRate = 501,
     .provinceLine = 51,
     .fac = 23,
     .tax = 89,
     .raised = 90,
     .facCopy = 91,
     .base = 92,
     .surtax = 93,
     .total = 94,
     .foreign = 95,
     .result = 96,
     .surtaxOnlyWhenPositive = true},
    {.code = 7,
     .rate = 105,
     .threshold = 538,
     .surtaxRate = 539,
     .provinceLine = 52,
     .fac = 24,
     .tax = 110,
     .raised = 99,
     .facCopy = 100,
     .base = 115,
     .surtax = 111,
     .total = 112,
     .foreign = 113,
     .result = 114,
     .surtaxOnlyWhenPositive = false},
    {.code = 11,
     .rate = 111,
     .threshold = 184,
     .surtaxRate = 183,
     .provinceLine = 59,
     .fac = 31,
     .tax = 127,
     .raised = 128,
     .facCopy = 129,
     .base = 130,
     .surtax = 131,
     .total = 132,
     .foreign = 133,
     .result = 123,
     .surtaxOnlyWhenPositive = false},
};

void SurtaxProvinceTax(FormPosition& p, const SurtaxProvince& s, double base)
{
    Percent(p, Towfat(s.tax), base, Tab(p, s.rate));
    Put(p, s.raised, AL(p, s.tax) + AL(p, s.provinceLine));
    Copy(p, Towfat(s.facCopy), {kTowfac, s.fac});
    Floored(p, s.base, AL(p, s.raised) - AL(p, s.facCopy));
    if (!s.surtaxOnlyWhenPositive || AL(p, s.base) > 0.0) {
        // The branches take the same percentage but differ in the order of the factors and in the
        // rounding of the excess to cents. Merging them could shift a result by a cent.
        if (s.code == 9)
            Floored(p, s.surtax, (AL(p, s.base) - Tab(p, s.threshold)) * 0.01 * Tab(p, s.surtaxRate));
        else if (s.code == 8)
            Floored(p, s.surtax, (AL(p, s.base) - Tab(p, s.threshold)) * Tab(p, s.surtaxRate) * 0.01);
        else {
            const double over = Cents(AL(p, s.base) - Tab(p, s.threshold));
            Percent(p, Towfat(s.surtax), over, Tab(p, s.surtaxRate));
            Floor(p, Towfat(s.surtax));
        }
    }
    Put(p, s.total, AL(p, s.tax) + AL(p, s.surtax));
    Copy(p, Towfat(s.foreign), {kTowstc, 47});
    Put(p, s.result, AL(p, s.total) - AL(p, s.foreign));
    // Added after the foreign tax has come off, so the line for the spread amount is carried into
    // the result in full.
    Put(p, s.result, AL(p, s.result) + AL(p, s.provinceLine));
}

void BritishColumbiaTax(FormPosition& p, double base)
{
    Copy(p, Towfat(103), {kTowstc, 47});
    Percent(p, Towfat(101), base, Tab(p, 92));
    Put(p, 135, AL(p, 101) - AL(p, 103));
    // The surtax base: the BC tax net of foreign tax (cell 135) with the
    // BC line of the spread amount added, as the other branches do.
    Put(p, 116, AL(p, 135) + AL(p, 57));
    Copy(p, Towfat(117), {kTowfac, 29});
    Floored(p, 118, AL(p, 116) - AL(p, 117));
    Percent(p, Towfat(106), Cents(AL(p, 118) - Tab(p, 513)), Tab(p, 512));
    // An income below the threshold makes the excess negative, and the floor turns that into no
    // surtax.
    Floor(p, Towfat(106));
    Percent(p, Towfat(125), Cents(AL(p, 118) - Tab(p, 536)), Tab(p, 537));
    Floor(p, Towfat(125));
    CopyLongInto(CellOn(p, Towfat(109)), CellOn(p, {kTowbct, 9}));
    // The amount of towtab 535 is taken once for each unit counted in towbct 9, and once more each
    // for towjac 57 and towsix 11 when they are not 0.
    Put(p, 107, Tab(p, 535) * static_cast<double>(Lng(p, Towfat(109))));
    if (Amt(p, {kTowjac, 57}) != 0.0)
        Copy(p, Towfat(120), {kTowtab, 535});
    else
        Put(p, 120, 0.0);
    if (Amt(p, {kTowsix, 11}) != 0.0)
        Copy(p, Towfat(121), {kTowtab, 535});
    else
        Put(p, 121, 0.0);
    Floored(p, 102, AL(p, 106) - AL(p, 107) - AL(p, 120) - AL(p, 121) + AL(p, 125));
    const double left = AtLeastZero(AL(p, 101) - AL(p, 103) + AL(p, 102));
    Copy(p, Towfat(108), {kTowbct, 4});
    Smaller(p, Towfat(104), AL(p, 108), left);
    Floored(p, 105, AL(p, 135) - AL(p, 104) + AL(p, 102));
    Put(p, 105, AL(p, 105) + AL(p, 57));
}

void OntarioTax(FormPosition& p, double base)
{
    Percent(p, Towfat(79), base, Tab(p, 101));
    Put(p, 80, AL(p, 53) + AL(p, 79));
    Copy(p, Towfat(81), {kTowfac, 25});
    Floored(p, 82, AL(p, 80) - AL(p, 81));
    if (AL(p, 82) > 0.0) {
        Floored(p, 83, (AL(p, 82) - Tab(p, 500)) * Tab(p, 102) * 0.01);
        Floored(p, 124, (AL(p, 82) - Tab(p, 182)) * Tab(p, 39) * 0.01);
    }
    Put(p, 84, AL(p, 83) + AL(p, 79) + AL(p, 124));
    Copy(p, Towfat(85), {kTowstc, 47});
    Put(p, 86, AL(p, 84) - AL(p, 85));
    // The amount of towont 6 is dropped when towmin 108 exceeds towmin 107; equal amounts keep it.
    if (Amt(p, {kTowmin, 108}) > Amt(p, {kTowmin, 107}))
        Put(p, 87, 0.0);
    else
        Copy(p, Towfat(87), {kTowont, 6});
    Copy(p, Towfat(122), {kTowont, 19});
    Floored(p, 88, AL(p, 86) - AL(p, 87) - AL(p, 122));
    Put(p, 88, AL(p, 88) + AL(p, 53));
}

}  // namespace

long Calc_towfat(FormPosition& p)
{
    if (Lng(p, {kTowidt, 36}) == 0) StoreText(p, Towfat(43), "N");
    if (!IsExactly(p, Towfat(43), "Y")) {
        ClearCellRange(p, kTowfat, 1, 133);
        StoreText(p, Towfat(43), "N");
    } else {
        Copy(p, Towfat(2), {kTowfac, 7});
        Copy(p, Towfat(3), {kTowfac, 9});
        Floored(p, 4, AL(p, 2) - AL(p, 3));
        // Nothing to spread spreads nothing: a third of 0 (not what the cell
        // held before).
        Put(p, 6, AL(p, 4) > 0.0 ? 0.3333333333333333 * AL(p, 4) : 0.0);
        for (std::uint16_t k = 1; k <= 3; ++k)
            Floored(p, static_cast<std::uint16_t>(3 * k + 4), AL(p, 6) + AL(p, static_cast<std::uint16_t>(3 * k + 2)));
        Calc_towfat2(p);

        const double base = Amt(p, {kTowone, 88});
        const std::int32_t code = ProvinceCode(p);
        // The codes in the table are distinct, so at most one row applies. Codes 1 and 5 have
        // their own functions, and the remaining codes get no surtax calculation here.
        for (const SurtaxProvince& s : kSurtaxProvinces) {
            if (s.code == code) SurtaxProvinceTax(p, s, base);
        }
        if (code == 1)
            BritishColumbiaTax(p, base);
        else if (code == 5)
            OntarioTax(p, base);
    }
    CopyIdentificationName(p, Towfat(126));
    return 0;
}

long Calc_towfat2(FormPosition& p)
{
    Copy(p, Towfat(14), Towfat(7));
    Copy(p, Towfat(17), Towfat(10));
    Copy(p, Towfat(20), Towfat(13));
    Copy(p, Towfat(27), Towfat(5));
    Copy(p, Towfat(30), Towfat(8));
    Copy(p, Towfat(33), Towfat(11));
    Copy(p, Towfat(42), Towfat(41));
    Copy(p, Towfat(98), Towfat(97));
    Copy(p, Towfat(12), Towfat(9));

    for (std::uint16_t y = 0; y <= 1; ++y) {
        for (std::uint16_t k = 0; k <= 2; ++k) {
            const auto amount = static_cast<std::uint16_t>(13 * y + 3 * k + 14);
            const auto n = static_cast<std::uint16_t>(13 * y + k + 23);
            // A bracket is three towtab lines: the lower bound, the tax at that bound and the
            // rate. The top bracket is the default, and an amount equal to a bound stays in the
            // bracket below it.
            std::uint16_t row = 307;
            if (Tab(p, 304) >= AL(p, amount))
                row = 301;
            else if (Tab(p, 307) >= AL(p, amount))
                row = 304;
            Copy(p, Towfat(static_cast<std::uint16_t>(amount + 1)), {kTowtab, static_cast<std::uint16_t>(row + 1)});
            // With a bound of 30,000.00, tax of 5,000.00 at it and a rate of 26, an amount of
            // 32,000.00 gives 520.00 on the excess and 5,520.00 in all.
            double t = Cents(AL(p, amount) - Tab(p, row));
            t = Cents(0.01 * Tab(p, static_cast<std::uint16_t>(row + 2)) * t);
            const FormCell excess = AmountCell(t);
            CopyInto(CellOn(p, Towfat(static_cast<std::uint16_t>(amount + 2))), &excess);
            Put(p, n, AL(p, static_cast<std::uint16_t>(amount + 2)) + AL(p, static_cast<std::uint16_t>(amount + 1)));
        }
        const auto total = static_cast<std::uint16_t>(13 * y + 26);
        Put(p, total,
            AL(p, static_cast<std::uint16_t>(13 * y + 25)) + AL(p, static_cast<std::uint16_t>(13 * y + 24)) +
                AL(p, static_cast<std::uint16_t>(13 * y + 23)));
    }
    // The additional tax is the total with the third less the total without it, never below 0.
    Floored(p, 40, AL(p, 26) - AL(p, 39));
    if (Yes(p, Towfat(47))) {
        Put(p, 44, Tab(p, 113) * AL(p, 40) * 0.01);
        Put(p, 45, AL(p, 44) + AL(p, 40));
    } else {
        StoreText(p, Towfat(47), "N");
        Put(p, 44, 0.0);
        Copy(p, Towfat(45), Towfat(40));
    }
    for (std::uint16_t line = 49; line <= 59; ++line) Put(p, line, 0.0);
    const std::int32_t code = ProvinceCode(p);
    if (code == 6) {
        Put(p, 48, 0.0);
        Put(p, 46, Tab(p, 103) * AL(p, 40) * 0.01);
    } else {
        Put(p, 46, 0.0);
        Copy(p, Towfat(48), Towfat(40));
        for (const RateCopy& r : kRateCopies) Copy(p, Towfat(r.cell), {kTowtab, r.tab});
        ClearCellRange(p, kTowfat, 49, 59);
        for (const ProvinceLine& pl : kProvinceLines) {
            if (pl.code == code) Put(p, pl.line, AL(p, 48) * AL(p, pl.rateCell) * 0.01);
        }
        if (code < 1 || code > 12) Put(p, 48, 0.0);
    }
    ClearCellRange(p, kTowfat, 71, 96);
    ClearCellRange(p, kTowfat, 99, 118);
    ClearCellRange(p, kTowfat, 120, 125);
    ClearCellRange(p, kTowfat, 127, 134);
    return 0;
}

}  // namespace quillon
