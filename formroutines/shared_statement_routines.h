// Routines of the statement forms shared by several kinds of income and of
// their twin forms.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toatta(FormPosition& position);
std::int32_t Form_toatte(FormPosition& position);
std::int32_t Form_toattk(FormPosition& position);
std::int32_t Form_toatto(FormPosition& position);

}  // namespace quillon
