// The worksheet towpro: a limit built from the return's income lines and
// the statement summaries, shared out over a table of sixty rows.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towpro(FormPosition& position);

}  // namespace quillon
