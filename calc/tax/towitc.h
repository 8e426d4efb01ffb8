// The investment credit worksheet towitc: the credit used against the tax,
// the amount of the credit left over, and the carry table.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towitc(FormPosition& position);

}  // namespace quillon
