// Routines of the personal-data worksheets: the dependant worksheet towdep,
// the preparer profile towdft, the deposit worksheet towddr, towdec, towmar
// and the child-care worksheet towcld.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each returns 0, or 1 after an edit-check message (the entry is refused).
std::int32_t Form_towdep(FormPosition& position);
std::int32_t Form_towdft(FormPosition& position);
std::int32_t Form_towddr(FormPosition& position);
std::int32_t Form_towdec(FormPosition& position);
std::int32_t Form_towmar(FormPosition& position);
std::int32_t Form_towcld(FormPosition& position);

}  // namespace quillon
