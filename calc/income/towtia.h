// The income split worksheet towtia: signed income lines split into their
// positive and negative parts, the excess of deductions (line 17) and the
// entered rows taken against it. Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towtia(FormPosition& position);

}  // namespace quillon
