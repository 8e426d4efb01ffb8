// The client's identification texts copied from towidt (form 237) and the
// shared preparer profile towdft (form 217) into the electronic-filing
// worksheet towefl (2), the billing worksheet towbil (192) and the
// adjustment request toaadj (357), and the rule that keeps one of three
// boxes ticked. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>

namespace quillon {

// Every function works on the current copies of the current side, writes
// nothing into an overridden cell or a missing copy, and returns 0.

// The billing worksheet's name, address and telephone texts.
long Fill_towbil(FormPosition& position);
// The identification copy, the default filing boxes, the preparer's
// electronic-filing texts, the four references of the filer's code and the
// billing texts of the profile.
long Calc_towdftPart(FormPosition& position);
// The four cell references (form in the high 16 bits, cell in the low) of
// towidt 108..111 chosen by the code (93 to 99); any other code gives 0s.
long Calc_towdftPart2(FormPosition& position, std::int32_t code);
// The filer number, the SIN text and their joined text of towefl.
long Fill_towdftTexts(FormPosition& position);
// The adjustment request: name, the boxes of what changes, the address, the
// authorisation boxes, the preparer's texts and the SIN.
long Calc_toaadjStep(FormPosition& position);
// Of three text cells, the one being committed that holds exactly "X"
// empties the other two; nothing changes otherwise (a lower-case "x" does not
// count). Null cells are left alone.
long KeepOneOfThree(FormPosition& position, FormCell* a, FormCell* b, FormCell* c);

}  // namespace quillon
