// The fishing statement and its twin: income and expenses, the class
// schedule's allowance, the shares, the vehicle charts, the cost pool, the
// two deductions, the year-end part and the postings into the fishing
// summary and the year-end worksheet.
#pragma once

#include "core/document/form_position.h"
#include "engine/calc_table.h"

namespace quillon::statements {

// Operands: statement form (26 or 399) and summary form (231) as long cells;
// links: CCA, class schedule, eligible capital; the column. Returns 0.
long Calc_toafia(FormPosition& position, const CalcArgs& args);

}  // namespace quillon::statements
