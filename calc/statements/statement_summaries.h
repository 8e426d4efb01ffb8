// The summary worksheets of the income statements (business, commission,
// fishing, farming, professional, rental), the reconciliation of the
// statements' periods, the investment tax credit and the bill's fee rows.
// Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Each computes its worksheet on the current side and returns 0; no write
// changes an overridden cell, and later steps read the user's value.
long Calc_towbus(FormPosition& position);
long Calc_towcom(FormPosition& position);
long Calc_towfis(FormPosition& position);
long Calc_towfrm(FormPosition& position);
long Calc_towprf(FormPosition& position);
long Calc_towrnt(FormPosition& position);
long Calc_towrec(FormPosition& position);
long Calc_towitcCredits(FormPosition& position);
long Calc_toadblForms(FormPosition& position);
long Calc_toadblRows(FormPosition& position);
long Calc_toadblStatements(FormPosition& position);

// Binds the bodies above into the engine's table.
void InstallStatementSummaryBodies();

}  // namespace quillon
