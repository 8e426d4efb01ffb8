// The earned income and contribution limit worksheet (towern). Cells
// only through the cell library.
#pragma once

#include <cstdint>
#include <optional>

namespace quillon {

struct FormPosition;

// Earned income (19), 18 % of it up to the year's dollar limit (20), the
// room after the adjustment (23), the unused room brought in from towrip,
// the excess tests at 8,000.00 and 2,000.00 (by age: none under 18, exactly
// 2,000.00 at 18) and the box of line 51, emptied from age 71 on. Caps an
// entered line 43 above 8,000.00 in place. Returns 0.
long Calc_towern(FormPosition& position);

// The partner's age in years from the birth date on towdep 7, else on
// towtwo 40; nothing when both dates are 0.
[[nodiscard]] std::optional<std::int32_t> PartnerAgeFromDates(FormPosition& position);

}  // namespace quillon
