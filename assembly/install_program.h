// The one place the program is assembled: binds the engine's steps, every
// calculation body and every form routine (and, as they come, the bodies of
// the statement, diagnostic, printing and view layers) into the engine's
// tables and the core's hooks. Used by the program, the script driver, the
// tools, the benchmarks and the tests.
#pragma once

namespace quillon {

// The engine with every calculation body bound. Idempotent.
void InstallCalculation();

// The whole program: InstallCalculation, then every form routine and the
// diagnostics report routines.
// Idempotent.
void InstallProgram();

}  // namespace quillon
