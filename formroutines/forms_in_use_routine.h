// Routine of the forms-in-use summary: fees from the preparer's price list
// and counts of the slips, schedules and statement columns of the return.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toadbl(FormPosition& position);

}  // namespace quillon
