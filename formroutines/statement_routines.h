// Routines of the income statements (business, commission, fishing, the two
// farming statements, professional), their twin forms and the NISA
// worksheet.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toabua(FormPosition& position);
std::int32_t Form_toabuf(FormPosition& position);
std::int32_t Form_toacoa(FormPosition& position);
std::int32_t Form_toacof(FormPosition& position);
std::int32_t Form_toafia(FormPosition& position);
std::int32_t Form_toafif(FormPosition& position);
std::int32_t Form_toafra(FormPosition& position);
std::int32_t Form_toafrf(FormPosition& position);
std::int32_t Form_toafrd(FormPosition& position);
std::int32_t Form_toafri(FormPosition& position);
std::int32_t Form_toapra(FormPosition& position);
std::int32_t Form_toaprf(FormPosition& position);
std::int32_t Form_toansa(FormPosition& position);

namespace routines {

// The fiscal-period choice check shared with the shared statements: when
// `choice` holds 2 or 3 and either towidt.36 is not 0 or the tax year
// (towtab.5) is the year of towidt.77, the choice does not apply.
[[nodiscard]] bool ChoiceConflictsWithReturn(FormPosition& position, std::int32_t choice);

}  // namespace routines

}  // namespace quillon
