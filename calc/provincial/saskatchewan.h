// The Saskatchewan tax worksheet towcrc and its side form towsar.
// Cells only through the cell library and the engine's shared rules.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towcrc(FormPosition& position);
long Calc_towsar(FormPosition& position);

}  // namespace quillon
