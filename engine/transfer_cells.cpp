// Cell copies shared by the transfers between the spouses. Cells
// only through the cell library.
#include "engine/transfer_cells.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"

namespace quillon {

void CopyCellPlain(FormCell* target, const FormCell* source)
{
    // The target is written only if its type equals the source's, so the switch can go by the
    // source's type alone. A cell copied onto itself is left alone.
    if (target == nullptr || source == nullptr || target == source || target->type != source->type) return;
    switch (source->type) {
        case CellType::kText:
            CopyText(*source, *target);
            break;
        case CellType::kAmount:
            CopyAmount(*source, *target);
            break;
        case CellType::kLong:
            CopyLong(*source, *target);
            break;
        case CellType::kNone:
            break;
    }
}

void CopyCellMarked(FormCell* target, const FormCell* source)
{
    // These checks come before the mark is touched: a refused copy must not cost the target its
    // mark, and a cell given as both would lose its own mark before it is read below.
    if (target == nullptr || source == nullptr || target == source || target->type != source->type) return;
    // CopyCellPlain skips an overridden target, so the mark has to go first.
    ClearOverride(*target);
    CopyCellPlain(target, source);
    if (IsOverridden(*source)) SetOverride(*target);
}

void RunNamedRoutine(FormPosition& position, std::string_view name)
{
    // The routine's result is dropped; callers can't tell a missing routine from one that ran.
    if (const FormRoutine routine = InstalledFormRoutine(name)) routine(position);
}

FormCell* CoupledReturns::Current(std::uint16_t form, std::uint16_t cell) const
{
    return current == nullptr ? nullptr : CellOf(form, cell, *current);
}

FormCell* CoupledReturns::Partner(std::uint16_t form, std::uint16_t cell) const
{
    return partner == nullptr ? nullptr : CellOf(form, cell, *partner);
}

CoupledReturns CoupledReturnsOf(const FormPosition& position)
{
    CoupledReturns returns;
    returns.currentSide = CurrentSideOf(position);
    // Side 1 pairs with 0, and 0 with 1.
    returns.partnerSide = returns.currentSide == 1 ? 0 : 1;
    returns.current = PositionFormSet(returns.currentSide, position);
    returns.partner = PositionFormSet(returns.partnerSide, position);
    return returns;
}

}  // namespace quillon
