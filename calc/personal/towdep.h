// The dependant worksheet's exclusive boxes and steps, and the disability
// form's person cells. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Keeps one of towdep boxes 38, 39, 40 (38 by default, the higher box
// winning), ticks 39 for a couple whose return ends in the year, then runs
// the dependant steps and the child-care routine. Returns 0.
long Calc_towdep(FormPosition& position);
// Fills toadis cells 10 to 15 from the taxpayer (box 9) or from the
// dependant form (box 80, which wins). Returns 0.
long Calc_toadis(FormPosition& position);

}  // namespace quillon
