// The calculation-unit scheduler: runs the units whose request bytes are set,
// in eight fixed phases, for the taxpayer and then the spouse, stopping
// between phases when the user wants control back. No Qt; units are reached
// through the calculation table.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// 0 when all eight phases ran, 1 when the run stopped because user input was
// waiting (CheckUserInterrupt of the cell library, which also marks the
// recalculation pending again; the bytes of the units not yet run stay set).
// Expects the
// taxpayer's side current and leaves it current.
long RunCalcUnits(FormPosition& position);

}  // namespace quillon
