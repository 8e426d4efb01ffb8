// The entry rules of the electronic-filing worksheet towefl and the
// transmission worksheet towsnd, and the fill of the electronic-filing
// identification form toaefa.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Returns 1 after edit check 92 (towefl cell 122 above cell 121), else 0.
std::int32_t Form_towefl(FormPosition& position);
std::int32_t Form_towsnd(FormPosition& position);
// The electronic-filing and transmission reports: the forms refilled, then
// the checks run with flag 0 (they write the report's message numbers).
std::int32_t Form_tordef(FormPosition& position);
std::int32_t Form_tordsn(FormPosition& position);
// Fills toaefa from the identification and direct-deposit forms; returns 0.
std::int32_t Fill_toaefa(FormPosition& position);

}  // namespace quillon
