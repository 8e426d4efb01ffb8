// The worksheets towlsc (the claimed amount spread over three converted
// rows) and towdec (the split of the positive balance of five amounts). No
// Qt; cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towlsc(FormPosition& position);
long Calc_towdec(FormPosition& position);

}  // namespace quillon
