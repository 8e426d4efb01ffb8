// Routine of the provincial bracket tax worksheet toaoht, both a form
// routine and a calculation the scheduler runs in its last phase.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toaoht(FormPosition& position);

}  // namespace quillon
