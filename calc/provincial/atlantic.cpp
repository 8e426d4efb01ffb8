// The tax worksheets of the Atlantic provinces: each computes the tax at the
// provincial rate on the federal base with its surtax (or takes it from the
// multiple-jurisdiction, spread-income or allocation worksheets), deducts
// the foreign-income amount for its own residents and applies its credits,
// each held to the tax left. Nova Scotia adds the reduction by person of
// towtcn and the credit of towcrh at a rate that falls with income.
// Cells only through the cell library and the engine's shared rules.
#include "calc/provincial/atlantic.h"

#include "calc/provincial/provincial_rules.h"
#include "core/cells/cell_library.h"

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kNewBrunswick = 7;
constexpr std::int32_t kNovaScotia = 8;
constexpr std::int32_t kPrinceEdwardIsland = 9;
constexpr std::int32_t kNewfoundland = 10;
constexpr double kLabourSponsoredRate = 0.2;
constexpr double kLabourSponsoredLimit = 1000.0;

constexpr TaxSources kNewBrunswickSources{.mlf = 119, .mla = 126, .mlt = 156, .fat = 112, .fac = 98};
constexpr TaxSources kNovaScotiaSources{.mlf = 87, .mla = 91, .mlt = 120, .fat = 94, .fac = 86};
constexpr TaxSources kPrinceEdwardIslandSources{.mlf = 69, .mla = 86, .mlt = 115, .fat = 76, .fac = 34};

double A(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    return Amt(p, {form, line});
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// The labour-sponsored credit of the province's residents: 20 % of the two
// towjac amounts, at most 1000.
void LabourSponsoredCredit(FormPosition& p, std::uint16_t form, std::int32_t code, std::uint16_t base,
                           std::uint16_t credit)
{
    if (Lng(p, {kTowidt, 31}) == code)
        Store(p, {form, base}, A(p, kTowjac, 431) + A(p, kTowjac, 430));
    else
        Store(p, {form, base}, 0.0);
    Store(p, {form, credit}, kLabourSponsoredRate * A(p, form, base));
    Smaller(p, {form, credit}, kLabourSponsoredLimit, A(p, form, credit));
}

bool IsCouple(FormPosition& p)
{
    return StatusIs1Or6(p);
}

}  // namespace

long Calc_towcrg(FormPosition& p)
{
    constexpr std::uint16_t G = kTowcrg;
    Store(p, {G, 36}, 0.0);
    Store(p, {G, 37}, 0.0);
    if (!CopyTaxSource(p, {G, 38}, kNewBrunswickSources))
        ComputeTax(p, G, {.tax = 36, .surtax = 37, .total = 38, .rate = 105, .threshold = 538, .surtaxRate = 539});
    DeductForeignIncome(p, G, kNewBrunswick, 38, 39, 40);
    Copy(p, {G, 12}, {G, 40});

    // The tiered credit, the entered credits and the labour-sponsored
    // credit, each held to the tax left.
    TieredCredit(p, G, 2, 3, 4, 5, 6, kNewBrunswick);
    Smaller(p, {G, 9}, A(p, G, 6), A(p, G, 40));
    Smaller(p, {G, 10}, A(p, G, 10), 3000.0);
    Store(p, {G, 11}, A(p, G, 15) + A(p, G, 10));
    Store(p, {G, 13}, A(p, G, 12) - A(p, G, 9));
    Smaller(p, {G, 14}, A(p, G, 11), A(p, G, 13));
    StoreFloored(p, {G, 20}, A(p, G, 11) - A(p, G, 14));
    LabourSponsoredCredit(p, G, kNewBrunswick, 16, 17);
    Store(p, {G, 21}, A(p, G, 13) - A(p, G, 14));
    Smaller(p, {G, 22}, A(p, G, 17), A(p, G, 21));
    Store(p, {G, 8}, A(p, G, 22) + A(p, G, 14) + A(p, G, 9));
    Smaller(p, {G, 8}, A(p, G, 8), A(p, G, 40));
    return 0;
}

long Calc_towtcn(FormPosition& p)
{
    constexpr std::uint16_t N = kTowtcn;
    for (std::uint16_t line : {23, 1, 2}) Store(p, {N, line}, 0.0);
    if (!CopyTaxSource(p, {N, 5}, kNovaScotiaSources)) {
        Copy(p, {N, 23}, {kTowone, 88});
        ComputeTax(p, N, {.tax = 1, .surtax = 2, .total = 5, .rate = 106, .threshold = 482, .surtaxRate = 501});
    }
    DeductForeignIncome(p, N, kNovaScotia, 5, 6, 7);

    // The reduction by person, less 5 % of the family income above 15000.
    StoreText(p, {N, 8}, IsEmptyText(p, {kTowdep, 430}) ? "N" : "Y");
    const bool reduces = Yes(p, {N, 8});
    Store(p, {N, 9}, reduces ? 200.0 : 0.0);
    Store(p, {N, 10}, reduces && IsCouple(p) ? 200.0 : 0.0);
    Store(p, {N, 11}, reduces && A(p, kTowjac, 66) > 0.0 ? 200.0 : 0.0);
    StoreLong(p, {N, 12}, reduces ? LongSum(p, kTowdep, {42, 340, 341, 401}) : 0);
    Store(p, {N, 13}, 105.0 * static_cast<double>(Lng(p, {N, 12})));
    Store(p, {N, 14}, A(p, N, 13) + A(p, N, 11) + A(p, N, 10) + A(p, N, 9));
    if (reduces) {
        Copy(p, {N, 15}, {kTowcrh, 15});
        Copy(p, {N, 16}, {kTowcrh, 16});
    } else {
        Store(p, {N, 15}, 0.0);
        Store(p, {N, 16}, 0.0);
    }
    StoreFloored(p, {N, 17}, A(p, N, 16) + A(p, N, 15));
    Store(p, {N, 18}, 15000.0);
    StoreFloored(p, {N, 19}, A(p, N, 17) - A(p, N, 18));
    Store(p, {N, 20}, reduces ? 0.05 * A(p, N, 19) : 0.0);
    if (reduces)
        StoreFloored(p, {N, 21}, A(p, N, 14) - A(p, N, 20));
    else
        Store(p, {N, 21}, 0.0);
    StoreFloored(p, {N, 22}, A(p, N, 7) - A(p, N, 21));
    return 0;
}

namespace {

// The rate of the Nova Scotia credit for the income: 25 % up to the first
// bound, 1.5 points less for each further step, none above the sixteenth.
double NovaScotiaRate(double income, bool couple)
{
    double rate = 25.0;
    double bound = couple ? 50000.0 : 29500.0;
    const double step = couple ? 1000.0 : 500.0;
    for (int k = 0; k < 16; ++k) {
        if (!(income > bound)) return rate;
        rate = Cents(rate - 1.5);
        bound = Cents(bound + step);
    }
    return 0.0;
}

}  // namespace

long Calc_towcrh(FormPosition& p)
{
    constexpr std::uint16_t H = kTowcrh;
    TieredCredit(p, H, 2, 46, 47, 48, 6, kNovaScotia);
    Copy(p, {H, 7}, {kTowtcn, 22});

    // Three credits held in turn to the tax.
    LabourSponsoredCredit(p, H, kNovaScotia, 9, 4);
    Store(p, {H, 49}, A(p, H, 4) + A(p, H, 6));
    Smaller(p, {H, 8}, A(p, H, 49), A(p, H, 7));
    Store(p, {H, 13}, A(p, H, 7) - A(p, H, 8));
    Smaller(p, {H, 25}, A(p, H, 10), A(p, H, 13));
    Store(p, {H, 11}, A(p, H, 25) + A(p, H, 8));
    Store(p, {H, 12}, A(p, H, 7) - A(p, H, 11));
    Smaller(p, {H, 19}, A(p, H, 3), A(p, H, 12));
    StoreFloored(p, {H, 31}, A(p, H, 3) - A(p, H, 12));

    // The family income that selects the rate of the fourth credit.
    Copy(p, {H, 15}, {kTowjac, 107});
    if (Ticked(p, {kTowidt, 79}) || Ticked(p, {kTowidt, 80})) Store(p, {H, 15}, A(p, kTowidt, 24) + A(p, H, 15));
    const bool couple = IsCouple(p);
    if (couple) {
        Copy(p, {H, 16}, {kTowdep, 37});
        Floor(p, {H, 16});
    } else {
        Store(p, {H, 16}, 0.0);
    }
    Store(p, {H, 18}, A(p, H, 16) + A(p, H, 15));
    Store(p, {H, 20}, A(p, H, 35) + A(p, H, 34));
    Smaller(p, {H, 20}, A(p, H, 20), 2000.0);
    Store(p, {H, 21}, A(p, H, 37) + A(p, H, 36));
    Smaller(p, {H, 21}, A(p, H, 21), 2000.0);
    Store(p, {H, 22}, A(p, H, 21) + A(p, H, 20));
    Store(p, {H, 23}, 0.0);
    const double rate = NovaScotiaRate(A(p, H, 18), couple);
    if (rate != 0.0) {
        const FormCell value = AmountCell(rate);
        CopyInto(CellOn(p, {H, 23}), &value);
    }
    if (IsExactly(p, {H, 27}, "N"))
        Store(p, {H, 24}, 0.0);
    else
        Store(p, {H, 24}, 0.01 * A(p, H, 23) * A(p, H, 22));
    Store(p, {H, 14}, A(p, H, 19) + A(p, H, 24) + A(p, H, 25) + A(p, H, 8));
    return 0;
}

long Calc_towcri(FormPosition& p)
{
    constexpr std::uint16_t I = kTowcri;
    Store(p, {I, 14}, 0.0);
    Store(p, {I, 15}, 0.0);
    if (!CopyTaxSource(p, {I, 16}, kPrinceEdwardIslandSources))
        ComputeTax(p, I, {.tax = 14, .surtax = 15, .total = 16, .rate = 107, .threshold = 109, .surtaxRate = 108});
    DeductForeignIncome(p, I, kPrinceEdwardIsland, 16, 17, 20);
    TieredCredit(p, I, 2, 3, 4, 5, 6, kPrinceEdwardIsland);
    Copy(p, {I, 7}, {I, 20});
    Smaller(p, {I, 9}, A(p, I, 6), A(p, I, 7));
    LabourSponsoredCredit(p, I, kPrinceEdwardIsland, 13, 10);
    StoreFloored(p, {I, 11}, A(p, I, 7) - A(p, I, 9));
    Smaller(p, {I, 12}, A(p, I, 10), A(p, I, 11));
    Store(p, {I, 8}, A(p, I, 12) + A(p, I, 9));
    return 0;
}

long Calc_towcrj(FormPosition& p)
{
    constexpr std::uint16_t J = kTowcrj;
    TieredCredit(p, J, 13, 14, 15, 16, 17, kNewfoundland);
    if (MultipleJurisdiction(p)) {
        if (MinimumTaxWithoutDate(p) && !IsExactly(p, {kTowfat, 43}, "Y"))
            Copy(p, {J, 24}, {kTowmla, 83});
        else
            Copy(p, {J, 24}, {kTowmlt, 112});
    } else {
        Percent(p, {J, 24}, A(p, kTowone, 88), Tab(p, 110));
    }
    DeductForeignIncome(p, J, kNewfoundland, 24, 25, 26);
    Copy(p, {J, 8}, {J, 26});
    Smaller(p, {J, 18}, A(p, J, 17), A(p, J, 8));
    Store(p, {J, 4}, A(p, J, 3) + A(p, J, 2));
    Smaller(p, {J, 4}, A(p, J, 4), 3000.0);
    Floor(p, {J, 6});
    Store(p, {J, 7}, A(p, J, 6) + A(p, J, 4));
    Store(p, {J, 19}, A(p, J, 8) - A(p, J, 18));
    Smaller(p, {J, 20}, A(p, J, 7), A(p, J, 19));
    StoreFloored(p, {J, 9}, A(p, J, 20) + A(p, J, 18));
    Copy(p, {J, 10}, {J, 7});
    Copy(p, {J, 11}, {J, 20});
    StoreFloored(p, {J, 12}, A(p, J, 10) - A(p, J, 11));
    return 0;
}

}  // namespace quillon
