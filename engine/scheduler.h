// The calculation-unit scheduler: runs the units whose request bytes are set,
// in eight fixed phases, for the taxpayer and then the spouse, stopping
// between phases when the user wants control back. No Qt; units are reached
// through the calculation table.
#pragma once

#include "core/form_position.h"

namespace quillon {

// 0 when all eight phases ran, 1 when the run stopped because user input was
// waiting (the bytes of the units not yet run stay set). Expects the
// taxpayer's side current and leaves it current.
long RunCalcUnits(FormPosition& position);

// The interruption check between phases; 1 stops the run. The default asks
// the cell library's CheckUserInterrupt. Tests and the script driver replace
// it (null restores the default).
using InterruptCheck = int (*)(void* context);
void SetSchedulerInterruptCheck(InterruptCheck check, void* context);

}  // namespace quillon
