// Binds the diagnostics layer into the program: the review diagnostics'
// report routine into the report runner.
#pragma once

namespace quillon {

void InstallDiagnostics();

}  // namespace quillon
