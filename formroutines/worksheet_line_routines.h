// Routines that derive lines of their own worksheet when an entry is
// committed and then run its calculation or a related routine.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toaadj(FormPosition& position);
std::int32_t Form_toabon(FormPosition& position);
std::int32_t Form_toaatc(FormPosition& position);
std::int32_t Form_toaflm(FormPosition& position);
std::int32_t Form_toamed(FormPosition& position);
std::int32_t Form_toaown(FormPosition& position);

}  // namespace quillon
