// The commission statement and its twin: income and expenses, the shares,
// the vehicle charts, the cost pool, the deduction limit, the year-end part
// and the fixed cells of the commission summary.
#pragma once

#include "core/document/form_position.h"
#include "engine/calc_table.h"

namespace quillon::statements {

// Operands: statement form (23 or 393) and summary form (200) as long cells;
// the links are found on the copy itself. Returns 0.
long Calc_toacoa(FormPosition& position, const CalcArgs& args);

}  // namespace quillon::statements
