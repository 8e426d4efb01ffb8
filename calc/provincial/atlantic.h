// The tax worksheets of New Brunswick (towcrg), Nova Scotia (towtcn and
// towcrh), Prince Edward Island (towcri) and Newfoundland (towcrj).
// Cells only through the cell library and the engine's shared rules.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towcrg(FormPosition& position);
long Calc_towtcn(FormPosition& position);
long Calc_towcrh(FormPosition& position);
long Calc_towcri(FormPosition& position);
long Calc_towcrj(FormPosition& position);

}  // namespace quillon
