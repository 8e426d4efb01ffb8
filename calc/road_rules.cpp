// Shared words of the second half of the main road.
#include "calc/road_rules.h"

#include "core/cells/cell_library.h"

namespace quillon::road {

// The floor is applied to the cell after the store, so it judges the rounded amount: -3.456 is
// stored as -3.46 and then becomes 0.
void StoreFloored(FormPosition& p, CellRef target, double amount)
{
    Store(p, target, amount);
    Floor(p, target);
}

// The range includes both ends. The sum goes through a temporary cell and CopyInto because Store
// would round it.
void CopySum(FormPosition& p, CellRef target, std::uint16_t form, std::uint16_t first, std::uint16_t last)
{
    const FormCell sum = AmountCell(Sum(p, form, first, last));
    CopyInto(CellOn(p, target), &sum);
}

// The rate is in percent, not a fraction: 1,234.56 at 17 gives 209.8752, stored as 209.88.
void Percent(FormPosition& p, CellRef target, double amount, double rate)
{
    Store(p, target, amount * rate * 0.01);
}

// A missing cell or one that is not text answers false, even when the text asked for is empty. The
// comparison respects case.
bool IsExactly(FormPosition& p, CellRef ref, std::string_view text)
{
    const FormCell* cell = CellOn(p, ref);
    return cell != nullptr && cell->type == CellType::kText && TextIn(cell) == text;
}

bool Ticked(FormPosition& p, CellRef ref)
{
    return IsTickedCell(CellOn(p, ref));
}

bool Yes(FormPosition& p, CellRef ref)
{
    return IsYesCell(CellOn(p, ref));
}

bool IsEmptyText(FormPosition& p, CellRef ref)
{
    return TextIn(CellOn(p, ref)).empty();
}

bool Overridden(FormPosition& p, CellRef ref)
{
    return IsOverriddenCell(CellOn(p, ref));
}

void StoreText(FormPosition& p, CellRef ref, std::string_view text)
{
    StoreTextInto(CellOn(p, ref), text);
}

void CopyText(FormPosition& p, CellRef target, CellRef source)
{
    CopyTextInto(CellOn(p, target), CellOn(p, source));
}

void StoreLong(FormPosition& p, CellRef ref, std::int32_t value)
{
    StoreLongInto(CellOn(p, ref), value);
}

// Equal amounts give a. The value bypasses Store, so a caller that needs whole cents must round a
// and b first.
void Smaller(FormPosition& p, CellRef target, double a, double b)
{
    const FormCell value = AmountCell(b < a ? b : a);
    CopyInto(CellOn(p, target), &value);
}

void Larger(FormPosition& p, CellRef target, double a, double b)
{
    const FormCell value = AmountCell(b > a ? b : a);
    CopyInto(CellOn(p, target), &value);
}

std::int32_t ProvinceCode(FormPosition& p)
{
    return Lng(p, {kTowtab, 524});
}

std::int32_t StatusCode(FormPosition& p)
{
    return Lng(p, {kTowidt, 26});
}

bool StatusIs1Or6(FormPosition& p)
{
    const std::int32_t status = StatusCode(p);
    return status == 1 || status == 6;
}

std::int32_t Age(FormPosition& p)
{
    return Lng(p, {kTowtab, 6});
}

namespace {

// Highest first.
constexpr FederalBracket kFederalBrackets[] = {
    {.lowerBound = 85, .taxAtBound = 86, .rate = 203},
    {.lowerBound = 82, .taxAtBound = 83, .rate = 84},
    {.lowerBound = 79, .taxAtBound = 80, .rate = 81},
};

}  // namespace

const FederalBracket& FederalBracketOf(FormPosition& p, double taxable)
{
    for (const FederalBracket& bracket : kFederalBrackets) {
        if (Amt(p, {kTowtab, bracket.lowerBound}) <= taxable) return bracket;
    }
    // An amount below every bound, such as a negative one, still gets the lowest bracket. The
    // reference points into a constant table and stays valid after the call.
    return kFederalBrackets[std::size(kFederalBrackets) - 1];
}

// Equal amounts do not count as the minimum-tax case.
bool MinimumTaxCase(FormPosition& p)
{
    return Amt(p, {kTowmin, 107}) < Amt(p, {kTowmin, 108});
}

}  // namespace quillon::road
