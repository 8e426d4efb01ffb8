// The carry-forward summary toacfd: the balances of one side that carry over
// to the next year, gathered from some forty worksheets. Cells only
// through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Fills toacfd of the current side; with a yes in towidt cell 82 the carried
// losses of cells 49 to 53 are reduced in order by the year's deduction.
// Returns 0.
long Calc_toacfd(FormPosition& position);

}  // namespace quillon
