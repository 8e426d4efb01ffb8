// Amounts transferred to the person from the dependants (towtrn) and from
// the spouse (towtwo). Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// For each of the ten dependants: the dependant's own credits, the income
// they leave uncovered, and the disability and fees-and-months amounts the
// dependant can transfer; three results handed back to towdep. Returns 0.
long Calc_towtrn(FormPosition& position);

// The spouse's income above the spouse's own credits, the spouse's age
// amount (without a spouse return), capped entries, and the amount finally
// transferred, prorated for a late event of the year. Returns 0.
long Calc_towtwo(FormPosition& position);

}  // namespace quillon
