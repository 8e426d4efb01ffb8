// The multiple-jurisdiction worksheet towmlt. Cells only through the
// cell library, other bodies only through the engine's table.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towmlt(FormPosition& position);
long Calc_towmlt2(FormPosition& position);

}  // namespace quillon
