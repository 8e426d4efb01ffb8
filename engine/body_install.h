// One row of a start-up table that binds a calculation entry to its body,
// and the walk that binds a whole table. Header only; no Qt.
#pragma once

#include "engine/calc_table.h"

#include <span>

namespace quillon {

struct CalcBinding {
    CalcEntry entry;
    CalcBody body;
};

// Binds every row in table order; a later row for the same entry wins.
inline void BindCalcBodies(std::span<const CalcBinding> bindings)
{
    for (const CalcBinding& binding : bindings) BindCalcBody(binding.entry, binding.body);
}

}  // namespace quillon
