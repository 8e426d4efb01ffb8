// The multiple-jurisdiction worksheet on the minimum-tax base towmla.
#pragma once

#include <cstdint>

namespace quillon {

struct FormPosition;

long Calc_towmla(FormPosition& position);

// The residence-block cell of towmla for the province code: the column of
// the province for codes 1 to 12, the unallocated column above 12, none
// below 1.
[[nodiscard]] std::uint16_t TowmlaResidenceCell(std::int32_t code);

}  // namespace quillon
