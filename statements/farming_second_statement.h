// The second farming statement (forms 28 and 70) and its twin (395 and 396):
// income and expense totals, the check boxes, the loss adjustment worksheet,
// the shares, the vehicle charts, the limited deduction, the proration of a
// fiscal period that ends before 31 December, and the identification texts
// its routines copy in.
#pragma once

#include "core/document/form_position.h"
#include "engine/calc_table.h"
#include "statements/statement_frame.h"

namespace quillon::statements {

// Operands: statement form (28, 395, 70 or 396) and summary form (234) as
// long cells; links: CCA, class schedule, eligible capital, loss worksheet;
// the column (1 to 5; any other refuses the body). Returns 0.
long Calc_toafra(FormPosition& position, const CalcArgs& args);

// Operand: the statement form as a long cell; towidt texts 11 and 12 into
// cells 4 and 471 of its current copy. Returns 0.
long CopyIdentityToToafra(FormPosition& position, const FormCell* statementForm);

// The proration cells 503 to 530 of the copy `s` computes (its other cells
// already computed).
void ProrateToafraYearEnd(const Statement& s);

}  // namespace quillon::statements
