// Routines of the two-column worksheets toatha to toathh.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each routine copies left-column entries to the right, computes the net lines and runs its twin's
// routine; toathf and toathg first refuse entries that are too small.
std::int32_t Form_toatha(FormPosition& position);
std::int32_t Form_toathb(FormPosition& position);
std::int32_t Form_toathc(FormPosition& position);
std::int32_t Form_toathd(FormPosition& position);
std::int32_t Form_toathe(FormPosition& position);
std::int32_t Form_toathf(FormPosition& position);
std::int32_t Form_toathg(FormPosition& position);
std::int32_t Form_toathh(FormPosition& position);

}  // namespace quillon
