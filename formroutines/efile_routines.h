// Routines of the electronic-filing forms of a return.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toaefa(FormPosition& position);
std::int32_t Form_toaefp(FormPosition& position);
std::int32_t Form_toaefr(FormPosition& position);
std::int32_t Form_toaefs(FormPosition& position);

}  // namespace quillon
