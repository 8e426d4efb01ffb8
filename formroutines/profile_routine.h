// The routine of the preparer profile towdft: its groups of exclusive boxes
// and paired amounts, then the profile's calculation body. No Qt.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Compares only the position's cell number (the form is not tested), acts on
// the first matching row of each of its three chains, then runs Calc_towdft.
// Always returns 0.
std::int32_t Form_towdft(FormPosition& position);

}  // namespace quillon
