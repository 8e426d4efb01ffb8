// The donations worksheet towdon. Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towdon(FormPosition& position);

}  // namespace quillon
