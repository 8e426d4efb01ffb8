// Two small worksheets of the central chain: toadec (expense totals, the
// name line, the indicator of towpip) and towsix (the dependant taken from
// the dependants form). Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_toadec(FormPosition& position);
long Calc_towsix(FormPosition& position);

}  // namespace quillon
