// The goods and services tax credit worksheet (towgst): whether the return
// claims it, the children counted, the family income from both returns and
// the credit from the year's amounts. Cells only through the cell
// library.
#pragma once

namespace quillon {

struct FormPosition;

// Computes the credit of the side being calculated; with a spouse return it
// also writes the partner's line 13 and, where a date of the identification
// form asks for it, clears the partner's towjac 82. The current side is the
// same on return. Returns 0.
long Calc_towgst(FormPosition& position);

}  // namespace quillon
