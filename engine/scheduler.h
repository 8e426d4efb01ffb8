// The calculation-unit scheduler: runs the units whose request bytes are set,
// in eight fixed phases, for the taxpayer and then the spouse, stopping
// between phases when the user wants control back. Units are reached
// through the calculation table.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// 0 when all eight phases ran, 1 when the run stopped because user input was
// waiting (CheckUserInterrupt of the cell library, which also marks the
// recalculation pending again; the bytes of the units not yet run stay set).
// Expects the
// taxpayer's side current and leaves it current.
long RunCalcUnits(FormPosition& position);

// The shortcuts of the foreign-income copies (forms 30 to 34): passes that
// end at a pass that changed nothing, a copy without a foreign amount done
// after its first pass, and the second run of the copies left out when no
// copy holds one. On unless turned off; off runs the full road, which the
// tests compare with the short one.
void SetForeignPassesEndEarly(bool endEarly);
[[nodiscard]] bool ForeignPassesEndEarly();
// Whether a copy holds an amount in its income table (lines 13 to 42) or
// in a sum of its rows (lines 44, 50, 52, 62, 63).
[[nodiscard]] bool ForeignCopyHoldsAmount(FormPosition& position, std::uint16_t form);

}  // namespace quillon
