// The last step of the second farming statement: its column of the summary
// worksheet, its whole-dollar totals, and every coded income and expense
// line added in whole dollars to the accumulator its code chooses.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>

namespace quillon::statements {

// The accumulator cell a line's code chooses (income or expense side);
// 0 for a code that chooses none.
[[nodiscard]] std::uint16_t AccumulatorOfCode(std::int32_t code, bool expense);

// Adds the amount, in whole dollars, to the accumulator of the code (a long
// cell) in the current copy of the statement form; side 0 income, any other
// value expense; any form but 28, 70, 395 and 396 is refused. Returns 0.
long DispatchFieldChange(FormPosition& position, const FormCell* code, const FormCell* amount, const FormCell* side,
                         const FormCell* statementForm);

// The statement form's current copy (28, 70, 395 or 396) into the summary
// form's current copy at column `column` (1 to 5; any other posts nothing),
// then its whole-dollar cells and coded lines. Returns 0.
long PostToafraSummary(FormPosition& position, const FormCell* statementForm, const FormCell* summaryForm,
                       const std::uint16_t* column);

}  // namespace quillon::statements
