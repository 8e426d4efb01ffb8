// The provincial amounts worksheet towfac. Cells only through the
// cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towfac(FormPosition& position);

}  // namespace quillon
