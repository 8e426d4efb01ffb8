// The year-parameter worksheet towtab: the constants of the year and the
// working values of one return derived from them (period days, age, counted
// months, ceilings, prorations). Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>

namespace quillon {

// Runs step 0 to 8 of the worksheet; several steps run others themselves
// (1 runs 7 and 5, 2 runs 7, 4 runs 5 for residence code 13, 5 runs 8, 6
// runs 1 and 2). Any other step number does nothing. Every write skips an
// overridden cell, and later steps read the user's value. Returns 0.
long Calc_towtab(FormPosition& position, std::int32_t step);

}  // namespace quillon
