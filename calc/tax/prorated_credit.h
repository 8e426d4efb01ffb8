// The prorated income credit worksheet towoet and the worksheet townor.
// Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towoet(FormPosition& position);
long Calc_townor(FormPosition& position);

}  // namespace quillon
