// The forms-in-use summary toadbl (form 49): the fee lines of the worksheets
// that apply, taken from the preparer's price list in the shared profile
// towdft (form 217), and the quantity-times-price lines with the total.
// Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// For each worksheet of the fee table: when its computed default in the
// current side's print-format table is not 0, its toadbl fee line takes the
// towdft price unrounded; otherwise the fee line is stored as 0.00. An
// overridden fee line keeps its amount. Returns 0.
long Calc_toadblFromTowdft(FormPosition& position);

// The counted lines (a 32-bit quantity times a unit price, rounded once to
// cents) and the total line 455. Overridden lines keep their amounts and are
// read as kept. Returns 0.
long Calc_toadblStatementPart(FormPosition& position);

}  // namespace quillon
