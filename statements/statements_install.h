// Start-up bindings of the income statement calculations.
#pragma once

namespace quillon {

void InstallStatementBodies();

}  // namespace quillon
