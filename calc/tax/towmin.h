// The minimum tax worksheet towmin and the shared offset of an amount
// against a row. Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;
struct FormCell;

long Calc_towmin(FormPosition& position);
long Calc_towmin2(FormPosition& position);

// Moves as much of a as b can absorb into c and leaves the rest of b in d.
long OffsetAmounts(FormPosition& position, FormCell* a, FormCell* b, FormCell* c, FormCell* d);

}  // namespace quillon
