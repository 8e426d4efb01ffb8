// The routine of the slip-balance worksheet towtre and the routines of the
// investment-income and tax-deducted worksheets towint, towinv and towtxd.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Checks six entered towtre amounts, then gathers the first column of the
// eight two-column slip worksheets. 0, or 1 after an edit check.
std::int32_t Form_towtre(FormPosition& position);
// Each recomputes its worksheet at once and returns 0.
std::int32_t Form_towint(FormPosition& position);
std::int32_t Form_towinv(FormPosition& position);
std::int32_t Form_towtxd(FormPosition& position);

}  // namespace quillon
