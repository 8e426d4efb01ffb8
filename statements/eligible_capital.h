// The eligible-capital worksheet and the year's allowance on its balance
// (7 %, or the whole balance when the statement asks for it).
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"

namespace quillon::statements {

// The worksheet's own lines on its current copy (current side). Returns 0.
long Calc_toweaa(FormPosition& position);

// On the link's side (the caller switched to it): the linked copy made
// current, its allowance lines computed, the allowance into `target` (a
// cell of the statement). Returns 0.
long ApplyEligibleCapital(FormPosition& position, const FormCell* yesNo, FormCell* target, const FormLink* link);

}  // namespace quillon::statements
