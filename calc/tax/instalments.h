// The instalment worksheet (towins): the yearly base from the central
// worksheet, its threshold, the four instalments, the credit applied to the
// earliest and the redistribution after an overridden first or second
// instalment. Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;

// Computes the base (0 unless line 35 is entered or line 14 exceeds
// 1,200.00 in Quebec, 2,000.00 elsewhere), the instalments and their total.
// An overridden instalment keeps the user's amount and the later ones take
// up the difference. Sets towpip 87. Returns 0.
long Calc_towins(FormPosition& position);

}  // namespace quillon
