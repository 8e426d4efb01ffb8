// Start-up of the engine: binds the engine's own steps into the calculation
// table and installs the engine behind the core's replaceable hooks. Called
// by the composition root (assembly/install_program.h) and by tests of the
// engine alone.
#pragma once

namespace quillon {

// Idempotent; leaves every binding of other issues as it is.
void InstallEngine();

}  // namespace quillon
