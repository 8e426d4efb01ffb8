// The shared statement family (two statement forms and their twins) that
// posts into the summary worksheet its copy hangs under: business,
// professional or commission, farming or fishing.
#pragma once

#include "core/document/form_position.h"
#include "engine/calc_table.h"

namespace quillon::statements {

// Operands: statement form (405, 406, 409 or 410), summary form and column
// as long cells; links: CCA, eligible capital. Returns 0.
long Calc_toatta(FormPosition& position, const CalcArgs& args);

}  // namespace quillon::statements
