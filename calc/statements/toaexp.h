// The vehicle blocks of the expenses schedule toaexp: the cost limited by
// the date of purchase, the allowance at 30 % with the half-year rule and
// the half-year adjustment of the three regular pools netted together.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Computes the three blocks, then runs the rest of the schedule's
// calculation; returns 0.
long Calc_toaexpMain(FormPosition& position);

}  // namespace quillon
