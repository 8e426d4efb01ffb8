// The child-care categories and limits, walked over the slot table in slot
// order. No Qt; cells only through the cell library and the engine's rules.
#include "calc/series_a/child_care.h"

#include "calc/series_b/road_rules.h"
#include "core/model/form_numbers.h"
#include "engine/amount_helpers.h"
#include "engine/child_care_slots.h"

namespace quillon {

namespace {

using namespace road;
using namespace forms;

struct Category {
    std::uint16_t count;  // long: distinct dependants counted
    double weekly;        // limit per week of care
};

constexpr Category kCategoryA{121, 150.00};
constexpr Category kCategoryB{123, 90.00};
constexpr double kLimitA = 5000.00;
constexpr double kLimitB = 3000.00;
constexpr int kChildCareUnit = 7;

CellRef Cld(std::uint16_t n)
{
    return {kTowcld, n};
}

// The slot's category, or none when the child takes no part.
const Category* CategoryOf(FormPosition& p, const ChildSlot& slot)
{
    const std::int32_t birth = Lng(p, Cld(slot.birth));
    const bool codeA = IsExactly(p, Cld(slot.code), "1");
    const bool codeB = IsExactly(p, Cld(slot.code), "2");
    if (birth <= 0 && !codeA && !codeB) return nullptr;
    FormCell age = LongCell(0);
    AgeInYears(p, &age, CellOn(p, Cld(slot.birth)));
    // The age is tested before the code: a slot without a date is in A.
    if (age.longValue < 7 || codeA) return &kCategoryA;
    if ((age.longValue >= 7 && age.longValue <= 14) || codeB) return &kCategoryB;
    return nullptr;
}

}  // namespace

long Calc_towcldChildren(FormPosition& p)
{
    for (std::size_t s = 6; s < kChildSlots.size(); ++s) CopyChildSlot(p, kChildSlots[s]);
    StoreLong(p, Cld(kCategoryA.count), 0);
    StoreLong(p, Cld(kCategoryB.count), 0);
    FormCell counted = LongCell(0);
    for (const ChildSlot& slot : kChildSlots) {
        const Category* category = CategoryOf(p, slot);
        if (category == nullptr) {
            Store(p, Cld(slot.amount), 0.0);
            continue;
        }
        const FormCell* row = CellOn(p, Cld(slot.selector));
        if (IsDecimalFlagSet(p, &counted, row) == 0) {
            StoreLong(p, Cld(category->count), Lng(p, Cld(category->count)) + 1);
            AddDecimalFlag(p, &counted, row);
        }
        const std::int32_t weeks = Lng(p, Cld(slot.weeks));
        const double limit = Cents(static_cast<double>(weeks) * category->weekly);
        if (weeks > 0) Smaller(p, Cld(slot.amount), Amt(p, Cld(slot.amount)), limit);
    }
    Store(p, Cld(122), static_cast<double>(Lng(p, Cld(kCategoryA.count))) * kLimitA);
    Store(p, Cld(124), static_cast<double>(Lng(p, Cld(kCategoryB.count))) * kLimitB);
    Store(p, Cld(125), Amt(p, Cld(122)) + Amt(p, Cld(124)));
    Store(p, Cld(118), 0.0);
    for (const ChildSlot& slot : kChildSlots) Store(p, Cld(118), Amt(p, Cld(118)) + Amt(p, Cld(slot.amount)));
    RequestUnit(p, kChildCareUnit);
    return 0;
}

}  // namespace quillon
