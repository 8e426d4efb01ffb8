// The transfer that brings the taxpayer's and the spouse's returns into
// agreement before a couple is recalculated: identification, dependants,
// child care, the cross-referenced slip copies, the statements, medical
// expenses and donations, from the side current at the start (the current
// return) to the other (the partner return).
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// The whole transfer. Returns 1 when it stopped at one of its three
// checkpoints because user input was waiting (the steps before it stay
// done; the next recalculation runs everything again), else 0. Without a
// spouse return nothing is done. The position ends on the side current at
// entry. A second run from the same side makes no further copies.
long TransferCoupledData(FormPosition& position);

// Identification cells of towidt into the partner's towidt. Returns 0.
long Transfer_towidt(FormPosition& position);
// The dependant rows of towdep, the towtrn and townti cells and the children
// of towcld into the partner. Returns 0.
long Transfer_towcld(FormPosition& position);
// The copies of toatsf, toatsg and toatso matched between the returns by
// the cross-reference in cell 2 of each copy. Returns 1 when input waits
// after the first or second form, else 0.
long Transfer_toatsf(FormPosition& position);

}  // namespace quillon
