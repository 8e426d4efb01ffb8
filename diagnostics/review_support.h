// What the review check bodies share: running a compiled check table on the
// position's side, the walk over every copy of a form that puts the current
// copy back, and the parent link of a copy.
#pragma once

#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/document/form_position.h"
#include "diagnostics/check_conditions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon::review {

inline std::vector<std::string> CollectProblems(std::initializer_list<const CheckTable*> tables)
{
    std::vector<std::string> all;
    for (const CheckTable* table : tables) all.insert(all.end(), table->problems().begin(), table->problems().end());
    return all;
}

// Makes every copy of the form current in turn, first to last, calling
// visit(copy number); the copy that was current is current again after.
template <typename Visit>
void ForEachCopy(FormSet& set, std::uint16_t form, Visit visit)
{
    FormSlot* slot = FormSlotOf(form, set);
    if (slot == nullptr) return;
    const std::uint16_t previous = CurrentCopyNumber(*slot);
    for (FormCopy* copy = FirstCopy(*slot); copy != nullptr; copy = NextCopy(*copy, *slot)) {
        const std::uint16_t number = CopyNumberOf(*copy);
        SelectCopy(number, *slot);
        visit(number);
    }
    if (previous != 0) SelectCopy(previous, *slot);
}

// The key of the first parent of a copy's link node: parent form, parent
// copy and the line that links to the copy. Nothing for a copy without one.
inline std::optional<Location> FirstParentKey(const FormSet& set, std::uint16_t form, std::uint16_t copy)
{
    const FormLink* parent = FirstCopyParentAny(set, form, copy);
    if (parent == nullptr) return std::nullopt;
    return parent->key;
}

// Writes a computed message number when it is one (0 to 65535).
void PutComputedMessage(long message);

}  // namespace quillon::review
