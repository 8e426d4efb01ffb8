// The business statement and its twin: income, cost of sales, expenses,
// the vehicle charts, the year-end part and the postings into the summary
// worksheet and the year-end worksheet.
#pragma once

#include "core/document/form_position.h"
#include "engine/calc_table.h"

namespace quillon::statements {

// Operands: statement form (24 or 391) and summary form (193) as long cells;
// links: CCA, eligible capital; the column. Returns 0.
long Calc_toabua(FormPosition& position, const CalcArgs& args);

}  // namespace quillon::statements
