// The child care expense worksheet (towcld): which of three boxes applies to
// this return, the weekly limits, the limit the partner's claim leaves, and
// the count of listed children with income. Cells only through the
// cell library.
#pragma once

namespace quillon {

struct FormPosition;

// The claim boxes (box 1 without couple status; box 2 for the higher income
// figure of a couple, box 3 for the lower, or for equal figures with
// expenses), the dependant data the claim needs, two thirds of the earned
// income and the expenses of children aged 18 or more. Returns 0.
long Calc_towcld(FormPosition& position);
// The weekly limits at 150.00 and 90.00, the lowest of the limits, the part
// the partner's claim leaves to the higher-income side; box 3 ends with
// line 135 at 0. Ends by counting the children. Returns 0.
long Calc_towcldWeekly(FormPosition& position);
// Line 86: the listed children (row numbers 1 to 10 on lines 178-187) whose
// income figure on towdep exceeds 6457.00. Returns 0.
long Calc_towcldCount(FormPosition& position);

}  // namespace quillon
