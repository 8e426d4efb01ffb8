// The loss application worksheet towlos: each claimed amount spread over its
// group of entered rows, the group balances and the four-by-four summary.
// Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towlos(FormPosition& position);

}  // namespace quillon
