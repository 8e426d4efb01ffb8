// Routines of the slip forms that take a percentage share of every box.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toatsf(FormPosition& position);
std::int32_t Form_toatsg(FormPosition& position);
std::int32_t Form_toatso(FormPosition& position);

}  // namespace quillon
