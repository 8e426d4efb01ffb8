// Three small worksheets of one side: the remaining contribution amount
// (towsev), the 1000 limit of pension income (towpen) and the expense
// worksheet (towoex, with its lines of toaexp). Cells only through
// the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towsev(FormPosition& position);
long Calc_towpen(FormPosition& position);
long Calc_towoex(FormPosition& position);

}  // namespace quillon
