// The Alberta tax worksheet towcrb and its side form towalr. Cells
// only through the cell library and the engine's shared rules.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towcrb(FormPosition& position);
long Calc_towalr(FormPosition& position);

}  // namespace quillon
