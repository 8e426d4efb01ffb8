// The form position's side switching and accessors. Reaches the
// document only for its side titles and file names.
#include "core/document/form_position.h"

#include "core/document/return_document.h"
#include "core/document/side_files.h"

#include <algorithm>

namespace quillon {

// Keeps a position's current form set and current request flags on the same side: SetPositionSide
// writes both together, and the taxpayer, spouse and toggle functions go through it. Side numbers
// are not range-checked; 1 selects the spouse and any other value the taxpayer. Unit numbers are
// checked against kCount, so a negative or too large one is ignored, or reads as not set. The
// title and file-name calls go through the owner and change nothing when there is none.
void CalcUnitFlags::Set(int unit)
{
    if (unit >= 0 && static_cast<std::size_t>(unit) < kCount) bytes[static_cast<std::size_t>(unit)] = 1;
}

void CalcUnitFlags::Clear(int unit)
{
    if (unit >= 0 && static_cast<std::size_t>(unit) < kCount) bytes[static_cast<std::size_t>(unit)] = 0;
}

bool CalcUnitFlags::IsSet(int unit) const
{
    return unit >= 0 && static_cast<std::size_t>(unit) < kCount && bytes[static_cast<std::size_t>(unit)] != 0;
}

bool CalcUnitFlags::AnySet() const
{
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
}

FormPosition::FormPosition() : currentFlags(&taxpayerFlags) {}

void SetPositionSide(int side, FormPosition& position)
{
    if (side == 1) {
        position.currentSet = position.spouseSet;
        position.currentFlags = &position.spouseFlags;
    } else {
        position.currentSet = position.taxpayerSet;
        position.currentFlags = &position.taxpayerFlags;
    }
}

void SetPositionTaxpayer(FormPosition& position)
{
    SetPositionSide(0, position);
}

void SetPositionSpouse(FormPosition& position)
{
    SetPositionSide(1, position);
}

// A null current set counts as the spouse's while the taxpayer's set is present, so toggling twice
// in a return without a spouse comes back to the taxpayer.
void TogglePositionSide(FormPosition& position)
{
    SetPositionSide(IsSpouseCurrent(position) != 0 ? 0 : 1, position);
}

int IsSpouseCurrent(const FormPosition& position)
{
    // Compares sets, not flags: while both sets are still null the answer is 0 whichever side was
    // selected, whereas CurrentSideOf can still tell the sides apart.
    return position.currentSet != position.taxpayerSet ? 1 : 0;
}

int CurrentSideOf(const FormPosition& position)
{
    // The flags tell the side even when the spouse's set is null.
    return position.currentFlags == &position.spouseFlags ? 1 : 0;
}

FormSet* PositionFormSet(int side, const FormPosition& position)
{
    return side == 1 ? position.spouseSet : position.taxpayerSet;
}

FormSet* TaxpayerFormSet(const FormPosition& position)
{
    return position.taxpayerSet;
}

FormSet* SpouseFormSet(const FormPosition& position)
{
    return position.spouseSet;
}

int HasSpouse(const FormPosition& position)
{
    return position.spouseSet != nullptr ? 1 : 0;
}

CalcUnitFlags& PositionFlags(int side, FormPosition& position)
{
    return side == 1 ? position.spouseFlags : position.taxpayerFlags;
}

void SetSideTitleOf(int side, const std::string& text, FormPosition& position)
{
    if (position.owner != nullptr) position.owner->SetSideTitle(side, text);
}

int RenameSideFileOf(int side, const std::string& name, FormPosition& position)
{
    if (position.owner == nullptr) return 1;
    return AssignSideFile(side, name, *position.owner) == AssignResult::kAssigned ? 0 : 1;
}

}  // namespace quillon
