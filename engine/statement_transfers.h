// The statement transfers between the spouses: every income statement of the
// current return gets a partner statement filled from it, every statement
// only the partner has gets a new statement in the current return, and new
// statements are linked to their summary worksheets and to the schedules
// the source statement uses. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each runs with the current return's side current and leaves it so; each
// restores the current copies of its statement forms in the current return.
// A statement whose column is outside its kind's range, that has no summary
// link, no second part, or (lists) no alias row is passed over. A statement
// made here is found again by the next run, so a second run makes no copy.
// All return 0.
long Transfer_toabua(FormPosition& position);
long Transfer_toapra(FormPosition& position);
long Transfer_toacoa(FormPosition& position);
// Fishing (26) and farming (28, 29) statements; `form` is the statement form.
long Transfer_toafia(FormPosition& position, std::uint16_t form);
long Transfer_toafra(FormPosition& position, std::uint16_t form);
long Transfer_toafrd(FormPosition& position, std::uint16_t form);
// Rental statements of `form` (92 for toasra).
long Transfer_toasra(FormPosition& position, std::uint16_t form);
// The listed statements of a list form (405 or 406) on one summary worksheet.
long TransferStatementList(FormPosition& position, std::uint16_t listForm, std::uint16_t summaryForm);

// Every statement transfer but the rental one, in the coupled transfer's order.
void TransferAllStatements(FormPosition& position);

}  // namespace quillon
