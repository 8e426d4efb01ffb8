// The child-care categories and limits, walked over the slot table in slot
// order. Cells only through the cell library and the engine's rules.
#include "calc/deductions/child_care.h"

#include "calc/road_rules.h"
#include "core/model/form_numbers.h"
#include "engine/amount_helpers.h"
#include "engine/child_care_slots.h"
#include "engine/form_cells.h"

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

// The slot's category, or none when the child takes no part.
const Category* CategoryOf(FormPosition& p, const ChildSlot& slot)
{
    const std::int32_t birth = Lng(p, Towcld(slot.birth));
    const bool codeA = IsExactly(p, Towcld(slot.code), "1");
    const bool codeB = IsExactly(p, Towcld(slot.code), "2");
    if (birth <= 0 && !codeA && !codeB) return nullptr;
    FormCell age = LongCell(0);
    AgeInYears(p, &age, CellOn(p, Towcld(slot.birth)));
    // The age is tested before the code: a slot without a date is in A.
    if (age.longValue < 7 || codeA) return &kCategoryA;
    if ((age.longValue >= 7 && age.longValue <= 14) || codeB) return &kCategoryB;
    return nullptr;
}

}  // namespace

long Calc_towcldChildren(FormPosition& p)
{
    for (std::size_t s = 6; s < kChildSlots.size(); ++s) CopyChildSlot(p, kChildSlots[s]);
    StoreLong(p, Towcld(kCategoryA.count), 0);
    StoreLong(p, Towcld(kCategoryB.count), 0);
    FormCell counted = LongCell(0);
    for (const ChildSlot& slot : kChildSlots) {
        const Category* category = CategoryOf(p, slot);
        if (category == nullptr) {
            Store(p, Towcld(slot.amount), 0.0);
            continue;
        }
        const FormCell* row = CellOn(p, Towcld(slot.selector));
        if (IsDecimalFlagSet(p, &counted, row) == 0) {
            StoreLong(p, Towcld(category->count), Lng(p, Towcld(category->count)) + 1);
            AddDecimalFlag(p, &counted, row);
        }
        const std::int32_t weeks = Lng(p, Towcld(slot.weeks));
        const double limit = Cents(static_cast<double>(weeks) * category->weekly);
        if (weeks > 0) Smaller(p, Towcld(slot.amount), Amt(p, Towcld(slot.amount)), limit);
    }
    Store(p, Towcld(122), static_cast<double>(Lng(p, Towcld(kCategoryA.count))) * kLimitA);
    Store(p, Towcld(124), static_cast<double>(Lng(p, Towcld(kCategoryB.count))) * kLimitB);
    Store(p, Towcld(125), Amt(p, Towcld(122)) + Amt(p, Towcld(124)));
    Store(p, Towcld(118), 0.0);
    for (const ChildSlot& slot : kChildSlots) Store(p, Towcld(118), Amt(p, Towcld(118)) + Amt(p, Towcld(slot.amount)));
    RequestUnit(p, kChildCareUnit);
    return 0;
}

}  // namespace quillon
