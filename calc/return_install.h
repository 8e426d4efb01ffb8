// Start-up bindings of the second half of the main road's calculation
// bodies into the engine's table.
#pragma once

namespace quillon {

void InstallReturnBodies();

}  // namespace quillon
