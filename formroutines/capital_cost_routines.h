// Routines of the capital-cost tree of a statement: the schedule totals, the
// asset lists, the class, term-class and capped-cost worksheets and the
// single-asset worksheets.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

std::int32_t Form_torcaa(FormPosition& position);
std::int32_t Form_torfa(FormPosition& position);
std::int32_t Form_torfaa(FormPosition& position);
std::int32_t Form_torfaz(FormPosition& position);
std::int32_t Form_towcls(FormPosition& position);
std::int32_t Form_towli(FormPosition& position);
std::int32_t Form_towpv(FormPosition& position);
std::int32_t Form_towfa(FormPosition& position);
std::int32_t Form_towfaa(FormPosition& position);

// Binds the routines above into the form registry.
void InstallCapitalCostRoutines();

namespace routines {

// Whole years from `first` to `last` (day numbers), counted in months and
// bounded to 5 to 40 years.
[[nodiscard]] std::int32_t BoundedTermYears(std::int32_t first, std::int32_t last);

}  // namespace routines

}  // namespace quillon
