// Shared words of the main road: cells of the side being
// calculated named by form and line, rounded temporaries, the exact and
// loose text tests, and the form numbers these bodies read. Cells
// only through the engine's rule cells and the cell library.
#pragma once

#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <cstdint>
#include <string_view>

namespace quillon::road {

// Every form of the catalogue by its code (kTowjac, kTowtab...), for the
// bodies that use this namespace.
using namespace forms;

// The amount rounded to cents, as a temporary amount cell keeps it.
[[nodiscard]] inline double Cents(double amount)
{
    return RoundToCents(amount);
}
// Rounded temporaries floored at 0.
[[nodiscard]] inline double AtLeastZero(double amount)
{
    const double rounded = RoundToCents(amount);
    return rounded < 0.0 ? 0.0 : rounded;
}

// amount x rate x 0.01 rounded to cents into the target.
void Percent(FormPosition& p, CellRef target, double amount, double rate);

// Text tests of a line: exactly the upper-case text, "x"/"X", "y"/"Y".
[[nodiscard]] bool IsExactly(FormPosition& p, CellRef ref, std::string_view text);
[[nodiscard]] bool Ticked(FormPosition& p, CellRef ref);
[[nodiscard]] bool Yes(FormPosition& p, CellRef ref);
[[nodiscard]] bool IsEmptyText(FormPosition& p, CellRef ref);
[[nodiscard]] bool Overridden(FormPosition& p, CellRef ref);

void StoreText(FormPosition& p, CellRef ref, std::string_view text);
void CopyText(FormPosition& p, CellRef target, CellRef source);
void StoreLong(FormPosition& p, CellRef ref, std::int32_t value);

// The amount rounded to cents into the target, then 0 there when below 0.
void StoreFloored(FormPosition& p, CellRef target, double amount);
// The sum of the form's lines first..last copied unrounded into the target.
void CopySum(FormPosition& p, CellRef target, std::uint16_t form, std::uint16_t first, std::uint16_t last);

// The smaller or larger of two amounts, copied unrounded.
void Smaller(FormPosition& p, CellRef target, double a, double b);
void Larger(FormPosition& p, CellRef target, double a, double b);

// The province code of the side (towtab 524) and its status code (towidt 26).
[[nodiscard]] std::int32_t ProvinceCode(FormPosition& p);
[[nodiscard]] std::int32_t StatusCode(FormPosition& p);
[[nodiscard]] bool StatusIs1Or6(FormPosition& p);

// The person's age in years on the current side (towtab 6).
[[nodiscard]] std::int32_t Age(FormPosition& p);

// A federal bracket of the year: the towtab lines of its lower bound, of the
// tax at the bound and of its rate in percent.
struct FederalBracket {
    std::uint16_t lowerBound;
    std::uint16_t taxAtBound;
    std::uint16_t rate;
};

// The highest bracket whose lower bound is at or below the amount; the top
// bracket's rate is line 203.
[[nodiscard]] const FederalBracket& FederalBracketOf(FormPosition& p, double taxable);

// The minimum-tax case: towmin 107 below towmin 108.
[[nodiscard]] bool MinimumTaxCase(FormPosition& p);

}  // namespace quillon::road
