// The routine of the identification form towidt, which also answers commits
// of the dependant form's first cells: one edit check, the exclusive groups
// of boxes, the residence step and the derivations that end every call. No
// Qt; cells only through the cell library, bodies through the engine's table.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// 1 after edit check 4 (a dependant entry on a return whose status has no
// spouse), else 0.
std::int32_t Form_towidt(FormPosition& position);

}  // namespace quillon
