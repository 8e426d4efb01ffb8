// The farming statement (forms 29 and 71) and its twin (397 and 398): income
// and deductions, the linked capital cost, eligible capital, class schedule
// and loss adjustment worksheet, the eight share lines, the vehicle charts,
// the limited deduction, the rest of the tax year and the postings into the
// farming summary and the year-end worksheet.
#pragma once

#include "core/document/form_position.h"
#include "engine/calc_table.h"

namespace quillon::statements {

// Operands: statement form (29, 397, 71 or 398) and summary form (234) as
// long cells; links: CCA, class schedule, eligible capital, loss worksheet;
// the column (1 to 5; any other refuses the body). Returns 0.
long Calc_toafrd(FormPosition& position, const CalcArgs& args);

}  // namespace quillon::statements
