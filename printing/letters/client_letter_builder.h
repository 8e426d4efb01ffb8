// The client-letter worksheet towlet filled before a letter is shown or
// printed: the client's name and address, the preparer's lines, the refund
// or balance, and the marks the letter templates test, then the letter
// switches of Calc_towlet. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Fills the current copy of towlet on the position's current side, in the
// order of its rules (a cell named twice keeps the later value), then runs
// Calc_towlet with the electronic-filing indicator. Overridden cells keep
// their values. Without a current towlet copy nothing is written. Returns 0.
long BuildClientLetter(FormPosition& position);

// The electronic-filing indicator handed to Calc_towlet: 1 when the return
// is filed electronically and its error marks allow it (or it is sent
// anyway), else 0.
std::int32_t LetterEfileIndicator(FormPosition& position);

// Binds BuildClientLetter into the engine's table (the towlet form routine
// runs it through there).
void InstallClientLetterBuilder();

}  // namespace quillon
