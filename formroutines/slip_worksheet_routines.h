// Routines of the slip summaries (tor family) and slip worksheets (th and ts
// worksheets of the tow family): totals of every copy of a slip form, the
// balance reactions and the checks of the worksheets without a slip form.
// Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>
#include <string_view>

namespace quillon {

// Installs every summary and worksheet routine in the form registry.
void InstallSlipRoutines();

}  // namespace quillon
