// Start-up of the form routines of the toa forms: binds each routine in the
// form registry (and so in the engine's table) under its name. Called once by
// the program, the script driver and the tests.
#pragma once

namespace quillon {

// Idempotent; leaves every other binding as it is.
void InstallFormRoutines();

}  // namespace quillon
