// The cell copies of the transfers between the taxpayer's and the spouse's
// returns: a plain copy by the cell's type, a copy that carries the override
// mark, and the two returns of a transfer seen from the side that was current
// when it started. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>
#include <string_view>

namespace quillon {

// By the source's type: a text with CopyText, an amount with CopyAmount, a
// long with CopyLong; skipped when the target is overridden, when either cell
// is missing or when the two cells differ in type.
void CopyCellPlain(FormCell* target, const FormCell* source);
// The target's override mark is cleared, the value copied as above, and the
// target marked overridden again when the source is: the target then mirrors
// the source's value and mark. Missing cells or differing types: nothing.
void CopyCellMarked(FormCell* target, const FormCell* source);

// Runs the installed form routine of that name with the position as it is;
// nothing when no routine of that name is installed.
void RunNamedRoutine(FormPosition& position, std::string_view name);

// The return that was current when a transfer started and the other one.
struct CoupledReturns {
    int currentSide = 0;
    int partnerSide = 1;
    FormSet* current = nullptr;
    FormSet* partner = nullptr;  // null without a spouse return

    // Cell n of the current copy of a form; null when missing.
    FormCell* Current(std::uint16_t form, std::uint16_t cell) const;
    FormCell* Partner(std::uint16_t form, std::uint16_t cell) const;
    FormSet* Set(int side) const { return side == currentSide ? current : partner; }
};

// The returns seen from the position's current side.
CoupledReturns CoupledReturnsOf(const FormPosition& position);

}  // namespace quillon
