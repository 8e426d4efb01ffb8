// The comparison forms toaref and toarev: the return summary's whole-dollar
// figures set beside figures the user enters. Cells only through the
// cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// toaref: the summary figures, then four repeated cells and four differences
// in groups 95 cells apart. Returns 0.
long Calc_toaref(FormPosition& position);
// toarev: the summary figures beside the entered ones with the percentage
// change, bounded to -999.99 to 9,999.99; default explanations; towpip 88.
// Returns 0.
long Calc_toarev(FormPosition& position);

}  // namespace quillon
