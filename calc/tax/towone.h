// The federal tax worksheet towone: tax on taxable income by the brackets
// of the year, the credits, the 52 % surtax of returns without a province,
// and the 3 % and 5 % surtaxes. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Computes towone from towjac, towtab and the minimum-tax, foreign-tax and
// surtax worksheets; every write skips an overridden cell, and later rows
// read the user's value. A missing worksheet reads as 0 and is not written.
// Returns 0.
long Calc_towone(FormPosition& position);

}  // namespace quillon
