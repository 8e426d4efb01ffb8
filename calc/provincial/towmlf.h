// The multiple-jurisdiction shares of the spread-income amounts towmlf.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towmlf(FormPosition& position);

}  // namespace quillon
