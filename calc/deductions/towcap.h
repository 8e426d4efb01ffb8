// The limit worksheet towcap (the gains deduction bounded by the lifetime
// limits) and the worksheet towcil that feeds it. Cells only through
// the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towcap(FormPosition& position);
long Calc_towcil(FormPosition& position);

}  // namespace quillon
