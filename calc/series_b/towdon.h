// The donations worksheet towdon. No Qt; cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towdon(FormPosition& position);

}  // namespace quillon
