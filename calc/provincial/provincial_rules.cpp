// Words shared by the provincial and territorial worksheets.
#include "calc/provincial/provincial_rules.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"

namespace quillon::road {

// Answers questions about the return and fills groups of lines that provincial worksheets have in
// common. The helpers keep no state of their own: they store a line in the form and read it back
// for the next step, so statement order matters. When CopyTaxSource returns false the worksheet
// runs ComputeTax instead, and DeductForeignIncome can then work on whichever tax resulted.
bool MultipleJurisdiction(FormPosition& p)
{
    return IsExactly(p, {kTowmlt, 153}, "Y");
}

bool MinimumTaxWithoutDate(FormPosition& p)
{
    return MinimumTaxCase(p) && Lng(p, {kTowidt, 36}) == 0;
}

bool CopyTaxSource(FormPosition& p, CellRef target, const TaxSources& sources)
{
    const bool allocated = Amt(p, {kTowfac, 9}) > 0.0;
    std::uint16_t form = 0;
    std::uint16_t line = 0;
    if (MultipleJurisdiction(p)) {
        if (allocated)
            form = kTowmlf, line = sources.mlf;
        else if (MinimumTaxWithoutDate(p) && !IsExactly(p, {kTowfat, 43}, "Y"))
            form = kTowmla, line = sources.mla;
        else
            form = kTowmlt, line = sources.mlt;
    } else if (Yes(p, {kTowfat, 43}) && Lng(p, {kTowidt, 36}) != 0) {
        form = kTowfat, line = sources.fat;
    } else if (allocated) {
        form = kTowfac, line = sources.fac;
    } else {
        // The target is left untouched here. With several jurisdictions this point is never
        // reached, because towmlt is the fallback there.
        return false;
    }
    Copy(p, target, {form, line});
    return true;
}

void ComputeTax(FormPosition& p, std::uint16_t form, const ComputedTax& t)
{
    Percent(p, {form, t.tax}, Amt(p, {kTowone, 88}), Amt(p, {kTowtab, t.rate}));
    // The surtax line first holds the tax above the threshold, and the next step replaces it with
    // the surtax. With tax 5000, threshold 4000 and rate 10 it goes from 1000 to 100, and the
    // total is 5100.
    StoreFloored(p, {form, t.surtax}, Amt(p, {form, t.tax}) - Amt(p, {kTowtab, t.threshold}));
    Percent(p, {form, t.surtax}, Amt(p, {form, t.surtax}), Amt(p, {kTowtab, t.surtaxRate}));
    Store(p, {form, t.total}, Amt(p, {form, t.surtax}) + Amt(p, {form, t.tax}));
}

void DeductForeignIncome(FormPosition& p, std::uint16_t form, std::int32_t code, std::uint16_t before,
                         std::uint16_t deduction, std::uint16_t after)
{
    if (ProvinceCode(p) == code)
        Copy(p, {form, deduction}, {kTowstc, 47});
    else
        Store(p, {form, deduction}, 0.0);
    StoreFloored(p, {form, after}, Amt(p, {form, before}) - Amt(p, {form, deduction}));
}

std::int32_t LongSum(FormPosition& p, std::uint16_t form, std::initializer_list<std::uint16_t> lines,
                     std::int32_t start)
{
    // Summing in 64 bits means only the final result is saturated: 2147483647, 1 and -1 give
    // 2147483647, where saturating at each step would give 2147483646.
    std::int64_t sum = start;
    for (std::uint16_t line : lines) sum += Lng(p, {form, line});
    return SaturateToLong(static_cast<double>(sum));
}

bool ClaimsDependants(FormPosition& p)
{
    const double dependant = Amt(p, {kTowdep, 37});
    const double net = Amt(p, {kTowjac, 107});
    return dependant < net || (dependant == net && Ticked(p, {kTowdep, 38}));
}

void TieredCredit(FormPosition& p, std::uint16_t form, std::uint16_t base, std::uint16_t firstTier,
                  std::uint16_t secondTier, std::uint16_t thirdTier, std::uint16_t total, std::int32_t code)
{
    // The engine rule takes the province code as a cell, so the code is wrapped in a local one
    // that must outlive the call.
    const FormCell codeCell = LongCell(code);
    ProvincialCreditAmounts(p, CellOn(p, {form, firstTier}), CellOn(p, {form, secondTier}),
                            CellOn(p, {form, thirdTier}), CellOn(p, {form, total}), CellOn(p, {form, base}), &codeCell);
}

void CopyIdentificationName(FormPosition& p, CellRef target)
{
    struct NameBox {
        std::uint16_t box;
        std::uint16_t text;
    };
    constexpr NameBox kBoxes[] = {{1, 15}, {46, 17}, {56, 55}};
    for (const NameBox& name : kBoxes) {
        // There is no exit after a match, so with boxes 1 and 56 both ticked, text 55 overwrites
        // text 15.
        if (Ticked(p, {kTowidt, name.box})) CopyText(p, target, {kTowidt, name.text});
    }
}

double FederalRateOf(FormPosition& p, double amount)
{
    // The bracket's rate member is a towtab line number, not a percentage, so it needs this second
    // lookup.
    return Amt(p, {kTowtab, FederalBracketOf(p, amount).rate});
}

}  // namespace quillon::road
