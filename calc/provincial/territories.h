// The tax worksheets of the Yukon (towcrk) and the Northwest Territories
// (towcrl). Cells only through the cell library and the engine's
// shared rules.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towcrk(FormPosition& position);
long Calc_towcrl(FormPosition& position);

}  // namespace quillon
