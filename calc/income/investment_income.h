// The investment-income worksheets towinv, towint and towrpi, filled from the
// slip worksheets, and the scaled amount of a toatsg slip copy. Cells
// only through the cell library.
#pragma once

#include "core/model/form_model.h"
#include "core/document/form_position.h"

namespace quillon {

// Each fills its worksheet on the current side and returns 0; every write
// skips an overridden cell and later formulas read the user's value.
long Calc_towinv(FormPosition& position);
long Calc_towint(FormPosition& position);
long Calc_towrpi(FormPosition& position);

// target := a x b x n / 1,000,000 (exactly 0.01 x b x a for n = 10000), the
// larger in size of two roundings of it; 0.00 when a, b or n is 0.
long Calc_toatsgPart(FormPosition& position, FormCell& target, const FormCell& a, const FormCell& b, std::int32_t n);

}  // namespace quillon
