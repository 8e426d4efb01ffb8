// Routines of the slip forms that copy, cap and add their boxes, and of the
// income-kind slip.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>
#include <optional>

namespace quillon {

std::int32_t Form_toatsb(FormPosition& position);
std::int32_t Form_toatsc(FormPosition& position);
std::int32_t Form_toatsd(FormPosition& position);
std::int32_t Form_toatse(FormPosition& position);
std::int32_t Form_toatsh(FormPosition& position);
std::int32_t Form_toatsi(FormPosition& position);
std::int32_t Form_toatsn(FormPosition& position);

namespace routines {

// The last day of the one-year period that starts on `firstDay` (a day
// number): the same day and month a year later, less one day. 29 February
// counts as 28 February in a year without it. Nothing for a day number
// that names no date.
[[nodiscard]] std::optional<std::int32_t> PeriodEndAfterOneYear(std::int32_t firstDay);

}  // namespace routines

}  // namespace quillon
