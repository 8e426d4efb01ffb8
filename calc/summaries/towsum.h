// The return summary towsum: the main figures of one side's return in whole
// dollars, with a few identification values. Cells only through the
// cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Fills towsum of the current side; every figure is truncated toward zero
// into its long cell, and an overridden cell keeps its value. Returns 0.
long Calc_towsum(FormPosition& position);

}  // namespace quillon
