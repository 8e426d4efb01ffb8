// The tax summary transcript towtks: figures of many worksheets of one side
// gathered on one page, with the bank numbers laid out in character boxes.
// Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

namespace quillon {

// Fills towtks of the current side in the order of its groups; an
// overridden cell keeps its value. Returns 0.
long Calc_towtks(FormPosition& position);

}  // namespace quillon
