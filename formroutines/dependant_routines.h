// Routines of the dependants worksheet and of the declaration forms next to
// the identification worksheet.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toadep(FormPosition& position);
std::int32_t Form_toadec(FormPosition& position);
std::int32_t Form_toadir(FormPosition& position);
std::int32_t Form_toadis(FormPosition& position);

}  // namespace quillon
