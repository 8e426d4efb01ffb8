// The rental statement: one copy's income, expenses, allowance and its line
// of the rental summary, and the pass that gives the statements sharing one
// limit their allowances out of it and totals every copy.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>
#include <optional>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using forms::kTowrnt;
// The summary of the rental share statements: form 311, which has no code
// in the forms catalogue.
inline constexpr std::uint16_t kRentalShareSummary = 311;

// The summary line of the current copy of `statementForm`: the cell of its
// first parent link on `summaryForm`; nothing when there is none or the
// line is not one of the ten statement lines 2 to 11.
[[nodiscard]] std::optional<int> RentalSummaryLine(FormPosition& position, std::uint16_t statementForm,
                                                   std::uint16_t summaryForm);

// One rental statement copy (the current copy of the statement form) posted
// into `line` of the summary. A line outside 2 to 11 computes nothing.
long CalcRentalStatement(FormPosition& position, std::uint16_t summaryForm, int line);

// The allowances of the current copy of `form` out of `limit` (lowered by
// what they take), its net income after them into `result`.
long CalcRentalCopy(FormPosition& position, FormCell* limit, FormCell* result, std::uint16_t form);

// Every copy of the statement form against the shared limit of the summary.
long RecalcRentalStatements(FormPosition& position, std::uint16_t statementForm, std::uint16_t summaryForm);

}  // namespace quillon::statements
