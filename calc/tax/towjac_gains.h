// The loss and deduction lines of the central return worksheet towjac: the
// working balance after the credits, the carried-over losses and the
// allocation of the four deduction lines. Cells only through the cell
// library, other bodies only through the engine's calculation table.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towjacGains(FormPosition& position);
long Calc_towjacGains2(FormPosition& position);

}  // namespace quillon
