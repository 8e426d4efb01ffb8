// Routines of the capital-cost schedule that hangs under income statements
// and of the worksheet that totals the asset lists linked to it.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toacaa(FormPosition& position);
std::int32_t Form_toacon(FormPosition& position);

}  // namespace quillon
