// Bodies of the bond table toacsb and of the small schedules toaatc (child
// care against earned income), toabon (a withdrawn balance repaid over 15
// years), toagsr (a 7/107 rebate), toaown and toatim.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Each computes its schedule's current copy on the current side and
// returns 0; every write skips an overridden cell.
long Calc_toacsb(FormPosition& position);
long Calc_toaatc(FormPosition& position);
long Calc_toabon(FormPosition& position);
long Calc_toagsr(FormPosition& position);
long Calc_toaown(FormPosition& position);
long Calc_toatim(FormPosition& position);

// Binds the bodies above into the engine's table.
// Binds the bodies above, Calc_toaexpMain, Calc_toansa and Calc_towlet into
// the engine's table.
void InstallScheduleBodies();

}  // namespace quillon
