// Routines of worksheets whose main work is to refuse out-of-range entries.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toaexp(FormPosition& position);
std::int32_t Form_toafta(FormPosition& position);
std::int32_t Form_toaftb(FormPosition& position);
std::int32_t Form_toasaa(FormPosition& position);

}  // namespace quillon
