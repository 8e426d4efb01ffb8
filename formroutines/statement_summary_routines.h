// Routines of the statement summary worksheets, of the eligible-capital
// worksheet below each statement and of the farming worksheet towmia.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_towbus(FormPosition& position);
std::int32_t Form_towcom(FormPosition& position);
std::int32_t Form_towfis(FormPosition& position);
std::int32_t Form_towfrm(FormPosition& position);
std::int32_t Form_towprf(FormPosition& position);
std::int32_t Form_towrnt(FormPosition& position);
std::int32_t Form_toweaa(FormPosition& position);
std::int32_t Form_towmia(FormPosition& position);

// Binds the routines above and those of the capital-cost tree into the form
// registry.
void InstallStatementTreeRoutines();

}  // namespace quillon
