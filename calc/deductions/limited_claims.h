// The limited claims worksheets towrpt and towrpp. Cells only through
// the cell library.
#pragma once

namespace quillon {

struct FormPosition;

// towrpt: eight source amounts, the limit of line 27 and, below age 72, the
// part of each source claimed under the entered limit (line 25) and line 27
// in a fixed order; from 72 on the claims are 0.00. Returns 0.
long Calc_towrpt(FormPosition& position);
// towrpp: the slip amounts, 3,500.00 per counted unit, the 3,500.00 cap when
// towidt 36 is 0, the totals and the "Y"/"N" marker of line 21. Returns 0.
long Calc_towrpp(FormPosition& position);

}  // namespace quillon
