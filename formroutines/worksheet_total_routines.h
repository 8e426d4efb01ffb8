// Routines of the worksheets that compute their totals at every commit: the
// disability worksheet towdis, the donations worksheet towdon and the
// medical-expenses worksheet towmed.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each recomputes its whole worksheet on the current side and returns 0.
std::int32_t Form_towdis(FormPosition& position);
std::int32_t Form_towdon(FormPosition& position);
std::int32_t Form_towmed(FormPosition& position);

}  // namespace quillon
