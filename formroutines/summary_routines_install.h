// Start-up bindings of the routines of the personal-data, slip-balance,
// investment, transfer and worksheet-total forms.
#pragma once

namespace quillon {

// Binds the routines into the form registry by name.
void InstallSummaryRoutines();

}  // namespace quillon
