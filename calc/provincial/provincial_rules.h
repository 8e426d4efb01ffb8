// Words shared by the provincial and territorial worksheets: the
// multiple-jurisdiction and minimum-tax cases, the tax taken from the
// multiple-jurisdiction, spread-income or allocation worksheets, the tiered
// credit and the preparer's name text.
#pragma once

#include "calc/road_rules.h"

#include <cstdint>
#include <initializer_list>

namespace quillon::road {

// towmlt 153 exactly "Y".
[[nodiscard]] bool MultipleJurisdiction(FormPosition& p);
// The minimum-tax case with no date in towidt 36.
[[nodiscard]] bool MinimumTaxWithoutDate(FormPosition& p);

// Where a worksheet takes its tax instead of computing it, first match
// wins: towmlf (multiple jurisdictions with an allocated amount), towmla
// (multiple jurisdictions in the minimum-tax case without a date and
// without spread income), towmlt (multiple jurisdictions otherwise), towfat
// (spread income answered yes with a date), towfac (an allocated amount).
struct TaxSources {
    std::uint16_t mlf;
    std::uint16_t mla;
    std::uint16_t mlt;
    std::uint16_t fat;
    std::uint16_t fac;
};

// Copies the source that applies into the target; false when none does and
// the worksheet computes its tax.
bool CopyTaxSource(FormPosition& p, CellRef target, const TaxSources& sources);

// The tax at the rate of towtab `rate` on the federal base (towone 88)
// into line `tax`, the surtax at the rate of towtab `surtaxRate` on the part
// above towtab `threshold` into line `surtax`, their sum into line `total`.
struct ComputedTax {
    std::uint16_t tax;
    std::uint16_t surtax;
    std::uint16_t total;
    std::uint16_t rate;
    std::uint16_t threshold;
    std::uint16_t surtaxRate;
};
void ComputeTax(FormPosition& p, std::uint16_t form, const ComputedTax& computed);

// The foreign-income amount (towstc 47) into line `deduction` for the
// residents of the province code, else 0; then line `after` := line
// `before` less it, at least 0.
void DeductForeignIncome(FormPosition& p, std::uint16_t form, std::int32_t code, std::uint16_t before,
                         std::uint16_t deduction, std::uint16_t after);

// The 32-bit sum of the form's long lines, saturated.
[[nodiscard]] std::int32_t LongSum(FormPosition& p, std::uint16_t form, std::initializer_list<std::uint16_t> lines,
                                   std::int32_t start = 0);

// The return claims the dependants: their income (towdep 37) below net
// income (towjac 107), or equal to it with towdep 38 ticked.
[[nodiscard]] bool ClaimsDependants(FormPosition& p);

// The tiered credit of the province code on the amount of line `base` of
// the form, into the three tier lines and the capped total.
void TieredCredit(FormPosition& p, std::uint16_t form, std::uint16_t base, std::uint16_t firstTier,
                  std::uint16_t secondTier, std::uint16_t thirdTier, std::uint16_t total, std::int32_t code);

// The name text of the identification form into the target: the last
// ticked of its boxes 1, 46 and 56 gives its text 15, 17 or 55; none
// ticked leaves the target as it is.
void CopyIdentificationName(FormPosition& p, CellRef target);

// The federal rate in percent (towtab 81, 84 or 203) of the bracket of the
// amount.
[[nodiscard]] double FederalRateOf(FormPosition& p, double amount);

}  // namespace quillon::road
