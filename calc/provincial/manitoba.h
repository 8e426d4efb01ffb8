// The Manitoba tax side form towtcm, its adjustment towmar and the Manitoba
// credit worksheet towcrd. Cells only through the cell library and
// the engine's shared rules.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towtcm(FormPosition& position);
long Calc_towmar(FormPosition& position);
long Calc_towcrd(FormPosition& position);

}  // namespace quillon
