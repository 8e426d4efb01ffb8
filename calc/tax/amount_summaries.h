// The amount summary worksheets towamt and towdis, and the name and address
// worksheets towaut and towast. Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

// towamt from towflm, towotd, towrss and towjac 12: copies, sums and
// differences in the worksheet's order. Returns 0.
long Calc_towamt(FormPosition& position);
// towdis from its entry lines and towtsn 61 and 63; differences are not
// floored. Returns 0.
long Calc_towdis(FormPosition& position);
// towaut: the full name, the care-of line (and its marker in line 21), the
// address lines, the first address line without a leading "C/O " or
// "c/o ". Overridden texts are kept. Returns 0.
long Calc_towaut(FormPosition& position);
// towast: the provincial tax less the Alberta credit, the part of line 8
// within it, and the text chosen by the last ticked of three boxes of
// towidt. Returns 0.
long Calc_towast(FormPosition& position);

}  // namespace quillon
