// Routines that copy the client's identification into a form, the
// forwarders that only run a calculation or another routine, and the
// worksheets fed from the identification and the tax year.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_toaban(FormPosition& position);
std::int32_t Form_toanrr(FormPosition& position);
std::int32_t Form_toashl(FormPosition& position);
std::int32_t Form_toaalm(FormPosition& position);
std::int32_t Form_toacfd(FormPosition& position);
std::int32_t Form_toacsb(FormPosition& position);
std::int32_t Form_toagsr(FormPosition& position);
std::int32_t Form_toaref(FormPosition& position);
std::int32_t Form_toarev(FormPosition& position);
std::int32_t Form_toarrs(FormPosition& position);
std::int32_t Form_toares(FormPosition& position);
std::int32_t Form_toatie(FormPosition& position);
std::int32_t Form_toatim(FormPosition& position);
std::int32_t Form_toatlt(FormPosition& position);

}  // namespace quillon
