// Three small worksheets: towadd (half of a pension amount against two
// totals), towama (the age amount reduced above the income threshold) and
// towbil (the client's bill). Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Each computes its worksheet on the current side and returns 0; every
// write skips an overridden cell and later formulas read the user's value.
long Calc_towadd(FormPosition& position);
long Calc_towama(FormPosition& position);
long Calc_towbil(FormPosition& position);

}  // namespace quillon
