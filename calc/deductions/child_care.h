// The child slots 7 to 10 of the child-care worksheet and the limits per
// child and per category. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Completes the child-care routine: slots 7 to 10 from their dependant rows,
// each eligible child in category A (under 7, or code "1") or B (7 to 14, or
// code "2") with its amount limited by the weeks at 150.00 or 90.00, the
// distinct dependants of each category, their limits of 5,000.00 and
// 3,000.00, the total of the amounts, and unit 7 requested. Returns 0.
long Calc_towcldChildren(FormPosition& position);

}  // namespace quillon
