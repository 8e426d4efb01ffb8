// Bodies of the prorating worksheet towdpr (the return's limits in towtab
// and the worksheet's second part) and of the small worksheets towflm,
// towres, towrfl and towssf. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Each computes on the current side and returns 0; every write skips an
// overridden cell.
long Calc_towdpr(FormPosition& position);
long Calc_towdprPart(FormPosition& position);
long Calc_towflm(FormPosition& position);
long Calc_towres(FormPosition& position);
long Calc_towrfl(FormPosition& position);
long Calc_towrfl2(FormPosition& position);
long Calc_towssf(FormPosition& position);

// Binds the bodies above into the engine's table.
void InstallWorksheetBodies();

}  // namespace quillon
