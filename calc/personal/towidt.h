// The identification derivations: towidt values from its own entries and the
// preparer's defaults (towdft), the year-parameter steps they drive, the
// province's text reference, the dependant rows' copy of the last name and
// the relationship codes. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

namespace quillon {

// Each works on the current side and returns 0; an overridden cell keeps
// its value, and a missing form is skipped.
long Calc_towidt(FormPosition& position);
long Calc_towdft(FormPosition& position);
long CopyIdentification(FormPosition& position);
long ProvinceNameText(FormPosition& position);
long CopyToDependantRows(FormPosition& position);
// code := the relationship code (0 to 11) of the word typed in English or
// French, 15 for any other word.
long RelationshipCode(FormPosition& position, FormCell& code, const FormCell& word);

}  // namespace quillon
