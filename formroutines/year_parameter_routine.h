// The routine of the year-parameter worksheet towtab: every commit rebuilds
// the worksheet from the constants of the year and the identification data.
// Cells only through the cell library, bodies through the engine's
// table.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Refuses cell 519 at 0.00 or below (edit check 55, returns 1); otherwise
// runs the worksheet's steps 0, 1, 2, 3, 4, 5 and 8 and returns 0.
std::int32_t Form_towtab(FormPosition& position);

}  // namespace quillon
