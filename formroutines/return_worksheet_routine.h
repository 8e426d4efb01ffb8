// The routine of the return worksheet towjac: the checks of its guarded
// entries, the warning on a late event, one exclusive pair of boxes, two
// unit requests, and the dependant worksheet recalculated after every
// accepted commit. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// 1 after the first edit check that refuses the committed entry (nothing
// else runs then), else 0.
std::int32_t Form_towjac(FormPosition& position);

}  // namespace quillon
