// Routines of the slip summaries (tor family) and slip worksheets (th and ts
// worksheets of the tow family): totals of every copy of a slip form, the
// balance reactions and the checks of the worksheets without a slip form.
// No Qt; cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>
#include <string_view>

namespace quillon {

// The summary routine of that name ("Form_tortsc"): clears its lines, adds
// each copy of its slip form into them (overridden lines stay), runs the
// paired worksheet routine and returns 0. Unknown names return 0.
std::int32_t RunSlipSummaryRoutine(FormPosition& position, std::string_view name);
// The worksheet routine of that name ("Form_towtsc"); 1 only when towtsa
// refuses its cell 18. Unknown names return 0.
std::int32_t RunSlipWorksheetRoutine(FormPosition& position, std::string_view name);

// Installs every summary and worksheet routine in the form registry.
void InstallSlipRoutines();

}  // namespace quillon
