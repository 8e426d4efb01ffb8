// Binds the year parameters, the province selection, the defaults, the
// override reactions, the dependant steps and the applicability run into
// the engine's calculation table. Called by the engine's start-up.
#pragma once

namespace quillon {

// Idempotent; binds only the entries named here.
void InstallYearRules();

}  // namespace quillon
