// The Yukon tax (basic tax on the federal base with its surtax, or from the
// multiple-jurisdiction, spread-income or allocation worksheets, and the
// tiered credit held to the tax) and the Northwest Territories worksheet
// (the credit that grows with income by brackets, the credit of an entered
// amount held to the tax, and the tax at the territorial rate). Cells
// only through the cell library and the engine's shared rules.
#include "calc/provincial/territories.h"

#include "calc/provincial/provincial_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

constexpr std::int32_t kYukon = 11;
constexpr std::int32_t kNorthwestTerritories = 12;

constexpr TaxSources kYukonSources{.mlf = 127, .mla = 120, .mlt = 149, .fat = 132, .fac = 60};

double AK(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcrk(line));
}
double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towcrl(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// A bracket of the Northwest Territories credit: from its lower bound the
// credit is the amount at the bound plus the rate on the part above it.
struct CreditBracket {
    double lowerBound;
    double creditAtBound;
    double rate;  // percent
};

// Highest first; below the last bound the credit is 1.25 % of the income.
constexpr CreditBracket kCreditBrackets[] = {
    {.lowerBound = 66000.0, .creditAtBound = 645.0, .rate = 0.0},
    {.lowerBound = 48000.0, .creditAtBound = 510.0, .rate = 0.75},
    {.lowerBound = 12000.0, .creditAtBound = 150.0, .rate = 1.0},
};
constexpr double kTopBound = 66000.0;
constexpr double kTopCredit = 645.0;
constexpr double kLowRate = 0.0125;

void StoreBracket(FormPosition& p, double income)
{
    for (const CreditBracket& bracket : kCreditBrackets) {
        if (income >= bracket.lowerBound) {
            Store(p, Towcrl(14), bracket.lowerBound);
            Store(p, Towcrl(15), bracket.creditAtBound);
            Store(p, Towcrl(22), bracket.rate);
            return;
        }
    }
    Copy(p, Towcrl(14), Towcrl(13));
    Store(p, Towcrl(15), kLowRate * AL(p, 14));
    Store(p, Towcrl(22), 0.0);
}

}  // namespace

long Calc_towcrk(FormPosition& p)
{
    TieredCredit(p, kTowcrk, 2, 3, 4, 5, 6, kYukon);
    Store(p, Towcrk(14), 0.0);
    Store(p, Towcrk(15), 0.0);
    if (!CopyTaxSource(p, Towcrk(16), kYukonSources))
        ComputeTax(p, kTowcrk,
                   {.tax = 14, .surtax = 15, .total = 16, .rate = 111, .threshold = 184, .surtaxRate = 183});
    DeductForeignIncome(p, kTowcrk, kYukon, 16, 17, 20);
    Copy(p, Towcrk(7), Towcrk(20));
    Smaller(p, Towcrk(8), AK(p, 6), AK(p, 7));
    return 0;
}

long Calc_towcrl(FormPosition& p)
{
    const bool several = MultipleJurisdiction(p);

    // The credit that grows with income.
    Copy(p, Towcrl(1), several ? CellRef{kTowmlt, 42} : CellRef{kTowjac, 107});
    if (Ticked(p, {kTowidt, 79}) || Ticked(p, {kTowidt, 80})) {
        Store(p, Towcrl(1), Amt(p, {kTowidt, 24}) + AL(p, 1));
        Floor(p, Towcrl(1));
    }
    Copy(p, Towcrl(10), {kTowjac, 429});
    Store(p, Towcrl(11), AL(p, 1) - AL(p, 10));
    Copy(p, Towcrl(12), {kTowadd, 6});
    Store(p, Towcrl(13), AL(p, 11) - AL(p, 12));
    StoreBracket(p, AL(p, 13));
    if (AL(p, 13) >= kTopBound) {
        Store(p, Towcrl(16), 0.0);
        Store(p, Towcrl(19), 0.0);
        Store(p, Towcrl(20), kTopCredit);
    } else {
        Store(p, Towcrl(16), AL(p, 13) - AL(p, 14));
        Store(p, Towcrl(19), 0.01 * AL(p, 22) * AL(p, 16));
        Store(p, Towcrl(20), AL(p, 19) + AL(p, 15));
    }
    if (Ticked(p, {kTowidt, 78})) Store(p, Towcrl(20), 0.0);

    // The credit of the entered amount: all of the first 100, half the rest.
    if (!(AL(p, 2) > 100.0)) {
        Copy(p, Towcrl(3), Towcrl(2));
        Store(p, Towcrl(4), 0.0);
    } else {
        Store(p, Towcrl(3), 100.0);
        Store(p, Towcrl(4), (AL(p, 2) - 100.0) * 0.5);
    }
    Store(p, Towcrl(5), AL(p, 4) + AL(p, 3));
    Smaller(p, Towcrl(5), AL(p, 5), 500.0);

    // The tax, and the second credit held to it.
    if (several) {
        if (MinimumTaxWithoutDate(p) && !IsExactly(p, {kTowfat, 43}, "Y"))
            Copy(p, Towcrl(23), {kTowmla, 119});
        else
            Copy(p, Towcrl(23), {kTowmlt, 148});
    } else {
        Percent(p, Towcrl(23), Amt(p, {kTowone, 88}), Tab(p, 112));
    }
    DeductForeignIncome(p, kTowcrl, kNorthwestTerritories, 23, 24, 25);
    Copy(p, Towcrl(6), Towcrl(25));
    Smaller(p, Towcrl(8), AL(p, 5), AL(p, 6));
    Floor(p, Towcrl(8));
    Store(p, Towcrl(7), AL(p, 20) + AL(p, 8));
    return 0;
}

}  // namespace quillon
