// Routines of the dependant transfer worksheet towtrn, the spouse worksheet
// towtwo and the transcript worksheet towtks.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each checks its entries, then runs its worksheet's bodies at once;
// 0, or 1 after an edit check (no body runs then).
std::int32_t Form_towtrn(FormPosition& position);
std::int32_t Form_towtwo(FormPosition& position);
std::int32_t Form_towtks(FormPosition& position);

}  // namespace quillon
