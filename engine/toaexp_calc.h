// The calculation of the derived lines of the expense-and-gains form toaexp
// (form 25): net results that offset one another, thirty per cent portions,
// prorated amounts with their marker text and the half-difference blocks.
// Works only on the current copy of toaexp of the current side.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Fills the derived lines of the current side's current toaexp copy from the
// lines filled before it. Every write leaves an overridden line as the user
// typed it, and later rules read the kept value. Without a current copy
// nothing is written. Returns 0.
long Calc_toaexp(FormPosition& position);

}  // namespace quillon
