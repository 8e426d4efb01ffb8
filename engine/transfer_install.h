// Binds the transfers between the spouses, the identification copies, the
// forms-in-use summary steps and the toaexp calculation into the engine's
// table of bodies by name.
#pragma once

namespace quillon {

// Idempotent; called by the engine's start-up.
void InstallTransferSteps();

}  // namespace quillon
