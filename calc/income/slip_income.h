// The income worksheets filled from the slip worksheets: employment income
// towemp, other pension income towotp, other income towoti, the pension plan
// worksheet towcpp, and the tax deducted at source towtxd. Cells only
// through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Each fills its worksheet on the current side and returns 0. Every write
// skips an overridden cell and later formulas read the user's value; a
// missing worksheet reads as 0 and is not written.
long Calc_towemp(FormPosition& position);
long Calc_towotp(FormPosition& position);
long Calc_towoti(FormPosition& position);
long Calc_towcpp(FormPosition& position);
// One line per slip worksheet and their total; single amounts for province
// code 6 or the multiple-jurisdiction path, else the sum of two.
long Calc_towtxd(FormPosition& position);

}  // namespace quillon
