// Routine of the rental statement, one routine for every copy.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toasra(FormPosition& position);

}  // namespace quillon
