// The electronic-filing summary record toaefs of one side, rebuilt from the
// filing worksheet, the jacket and the other worksheets in three stages:
// identification and income, deductions and credits, then tax, refund and
// the lines of the province of residence.
#pragma once

#include <cstdint>

namespace quillon {

struct FormPosition;

// Clears cells 1 to 479 and fills the record; returns 0.
std::int32_t Calc_toaefsMain(FormPosition& position);
// The deductions, credits, tax, refund and province lines over what the
// first stage wrote (run at the end of Calc_toaefsMain); returns 0.
std::int32_t Calc_toaefs(FormPosition& position);

}  // namespace quillon
