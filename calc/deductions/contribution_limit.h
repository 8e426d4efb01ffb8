// The contribution limit and deduction worksheet (towrip) in two parts, and
// the 20 % lines of towlsf between them. Cells only through the cell
// library.
#pragma once

namespace quillon {

struct FormPosition;

// towlsf: an entered line 7 (9) clears line 1 (3); the four 20 % lines.
// Returns 0.
long Calc_towlsf(FormPosition& position);
// towrip, first part: the towlsf amounts by the split code (1, 2 or 3; any
// other code gives 0.00), the two available totals, the limit of line 27
// (18 % of line 25 up to the year's dollar limit, unrounded) and what is
// left of it. Returns 0.
long Calc_towrip(FormPosition& position);
// towrip, second part: the parts claimed from the two columns within the
// limit left, and the marker 99.00 in line 29 for a person older than 71
// (with couple status, only when the partner is older than 71 too).
// Returns 0.
long Calc_towrip2(FormPosition& position);

}  // namespace quillon
