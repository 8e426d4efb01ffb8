// The starting values of a return and of a new form copy, and dates written
// out in words in English or French. Cells only through the cell
// library; other bodies and routines are run by name.
#pragma once

#include <cstdint>

namespace quillon {

struct FormPosition;
struct FormCell;

// Request byte that marks a reset during a whole-return recalculation: the
// user's own answers are then kept.
inline constexpr int kKeepAnswersUnit = 52;

// Puts the default answers and values into the current side's return, in a
// fixed order; with request byte 52 set, the defaults of the user's answers
// are skipped. Every write leaves an overridden cell and a cell of another
// type untouched. Returns 0.
long ResetBeforeRecalc(FormPosition& position);

// Fills the defaults of the form's current copy on the current side (the
// copy just added). Forms without defaults, and defaults whose cell has
// another type, write nothing.
void InitFormCopyDefaults(FormPosition& position, std::uint16_t form);

// Writes the day number in `date` as words into the text cell `text`:
// "July 1, 1995" in English, "le 1er juillet 1995" in French. A date of 0
// gives the empty text; a month outside 1 to 12 an empty month name. An
// overridden or non-text target is left alone. Returns 0.
long DateToText(FormPosition& position, const FormCell& date, FormCell& text);

}  // namespace quillon
