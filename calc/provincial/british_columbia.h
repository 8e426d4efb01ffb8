// The British Columbia tax worksheet towbct, its alternative computation
// towbcr and the British Columbia credit worksheet towcra. Cells only
// through the cell library and the engine's shared rules.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towbct(FormPosition& position);
long Calc_towbcr(FormPosition& position);
long Calc_towcra(FormPosition& position);

}  // namespace quillon
