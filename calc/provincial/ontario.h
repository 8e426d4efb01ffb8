// The Ontario tax worksheet towont and the Ontario credit worksheet towcre.
// Cells only through the cell library and the engine's shared rules.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towont(FormPosition& position);
long Calc_towcre(FormPosition& position);

}  // namespace quillon
