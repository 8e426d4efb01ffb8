// The professional statement and its twin: fees and work in progress,
// expenses, the shares, the vehicle charts, the cost pool, the deduction
// limit, the year-end part and the postings into the professional summary
// and the year-end worksheet.
#pragma once

#include "core/document/form_position.h"
#include "engine/calc_table.h"

namespace quillon::statements {

// Operands: statement form (44 or 401) and summary form (268) as long cells;
// links: CCA, eligible capital; the column. Returns 0.
long Calc_toapra(FormPosition& position, const CalcArgs& args);

}  // namespace quillon::statements
