// The central return worksheet towjac: the driver, its totals, the federal
// tax lines and the provincial lines. Cells only through the cell
// library, other bodies only through the engine's calculation table.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towjac(FormPosition& position);
long Calc_towjacPart(FormPosition& position);
long Calc_towjacFederalTax(FormPosition& position);
long Calc_towjacProvincial(FormPosition& position);

}  // namespace quillon
