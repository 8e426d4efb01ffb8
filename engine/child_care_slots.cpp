// The copy of a child-care slot from its dependant row.
#include "engine/child_care_slots.h"

#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

namespace quillon {

using namespace forms;

// Cell 86 is only added to here, never reset, so running the same slot twice counts its dependant
// twice.
void CopyChildSlot(FormPosition& p, const ChildSlot& slot)
{
    const auto cld = [&](std::uint16_t n) { return CellOn(p, {kTowcld, n}); };
    const std::int32_t row = Lng(p, {kTowcld, slot.selector});
    // The range check comes before any row arithmetic; this path leaves the slot's weeks and
    // amount, cell 86 and the row marks untouched.
    if (row < 1 || row > 10) {
        for (std::uint16_t n : {slot.field3, slot.name, slot.code, slot.field5}) StoreTextInto(cld(n), "");
        StoreLongInto(cld(slot.birth), 0);
        return;
    }
    // Rows are 18 cells apart from cell 44: row 3 starts at 80, so its field 6 is cell 86 of
    // towdep.
    const auto dep = [&](int field) {
        return CellOn(p, {kTowdep, static_cast<std::uint16_t>(44 + 18 * (row - 1) + field)});
    };
    CopyTextInto(cld(slot.field3), dep(3));
    CopyTextInto(cld(slot.name), dep(0));
    CopyLongInto(cld(slot.birth), dep(6));
    CopyTextInto(cld(slot.code), dep(2));
    CopyTextInto(cld(slot.field5), dep(5));
    if (AmountIn(dep(7)) > kChildIncomeThreshold) StoreInto(cld(86), AmountIn(cld(86)) + 1.0);
    // Marks run from cell 368 for row 1 to 377 for row 10.
    FormCell* mark = CellOn(p, {kTowdep, static_cast<std::uint16_t>(367 + row)});
    if (!IsOverriddenCell(mark)) StoreTextInto(mark, AmountIn(cld(slot.amount)) != 0.0 ? "Y" : "N");
}

}  // namespace quillon
