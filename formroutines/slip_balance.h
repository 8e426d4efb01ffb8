// The balance of a two-column slip worksheet recomputed after the user
// overrides one of its amounts. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// For the committed cell of the position on worksheet `form`: cell 2, 4 or
// 6 gives cell 8 := 2 - 6 - 4, cell 3, 5 or 7 gives cell 9 := 3 - 7 - 5,
// each rounded to cents and left overridden (an earlier override of the
// balance is replaced). Any other cell, or a missing copy, changes
// nothing. Returns 0.
long UpdateSlipBalance(FormPosition& position, std::uint16_t form);

// Stores a result over its override and marks it overridden again, so
// that the next totalling keeps it.
void StoreOverriddenResult(FormCell* cell, double amount);

}  // namespace quillon
