// The earnings and contribution worksheets: overpayments (towovr), the
// contributions on self-employed earnings (towegt, towegq) and the benefit
// repayments (towcla). Cells only through the cell library.
#pragma once

namespace quillon {

struct FormPosition;
struct FormCell;

long Calc_towovr(FormPosition& position);
long Calc_towegt(FormPosition& position);
long Calc_towegq(FormPosition& position);
long Calc_towcla(FormPosition& position);

// a := c when the user overrode c, else a := b; an overridden a is kept.
long CopyOverrideOrDefault(FormPosition& position, FormCell* a, const FormCell* b, const FormCell* c);

}  // namespace quillon
