// The other deduction summaries towrex and towotd, and the grossed-up limit
// and percentage worksheets towabl and towala. Cells only through the
// cell library.
#pragma once

namespace quillon {

struct FormPosition;

// towrex: three slip amounts, two floored differences of entered amounts,
// their total and the smaller of the two totals (line 13). Returns 0.
long Calc_towrex(FormPosition& position);
// towotd: nine amounts from slips and worksheets, their total with the
// entered lines, and the box of line 22 when more than one kind of amount
// is present (or any of lines 12-14). Returns 0.
long Calc_towotd(FormPosition& position);
// towabl: four entered amounts grossed up by 2, 3/2, 4/3 and 4/3, the smaller
// of two limits, and what is left scaled by towtab 518 / 519 (0.00 when 519
// is 0). Returns 0.
long Calc_towabl(FormPosition& position);
// towala: towtab 160 per cent of the smaller of towres 27 and towtab 552.
// Returns 0.
long Calc_towala(FormPosition& position);

}  // namespace quillon
