// Binds the bodies and routines of the calculation's main road (year
// parameters, federal tax, slips and their worksheets, employment income and
// tax deducted) into the engine's table and the form registry.
#pragma once

namespace quillon {

// Idempotent; binds only the entries named here.
void InstallMainRoadBodies();

}  // namespace quillon
