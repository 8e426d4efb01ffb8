// The pooled deduction worksheet (towrss): the bulk from the resource and
// slip forms and a linked capital cost schedule, and the entry with its
// summary lines. Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

// The three pools at 100 %, 30 % and 10 %, their claim, the allowances at
// 25 % and 10 % and line 131. Line 29 takes line 31 of the first linked
// torcaa copy, read on the side its link names (0.00 without a link; a link
// to a copy or side that does not exist writes nothing). Requests unit 44
// when line 131 differs from towoti 20. Returns 0.
long Calc_towrss2(FormPosition& position);
// Line 109 and the summary lines 1-23 and 48-55; requests unit 1 when any of
// lines 2, 3, 4, 6, 7, 9 is not 0. Returns 0.
long Calc_towrss(FormPosition& position);

}  // namespace quillon
