// Text layouts of dates and social insurance numbers in text cells.
// Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

namespace quillon {

// target := the date (a day number) in layout `option` 1 to 8: YY MM DD,
// YY MM, YYYY MM DD, MM DD (two blanks between parts), MM DD, YYYY MM DD,
// YY MM DD, YY MM (one blank). YY is the year modulo 100, YYYY the year
// itself. A date of 0 gives the empty text; another option leaves the
// target as it is. An overridden target keeps its text. Returns 0.
long FormatDateByOption(FormPosition& position, FormCell& target, const FormCell& date, const FormCell& option);
// target := the number as nine digits "ddd-ddd-ddd" (leading zeros; a
// longer number keeps its last nine); 0 gives "   -   -   ". Returns 0.
long FormatSin(FormPosition& position, FormCell& target, const FormCell& number);

}  // namespace quillon
