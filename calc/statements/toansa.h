// The farming schedule toansa filled from one statement copy: the
// identification, the dates split into parts, the statement's amounts
// through a cell map, exclusive boxes, whole-dollar amounts and totals.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Fills the current toansa copy from the current copy of `sourceForm`;
// returns 0.
long Calc_toansa(FormPosition& position, std::uint16_t sourceForm);

// Binds the body into the engine's table: its two long operands are the
// statement form and the schedule form (40), in either order.
void InstallToansaBody();

}  // namespace quillon
