// Start-up bindings of the income statement calculations. No Qt.
#pragma once

namespace quillon {

void InstallStatementBodies();

}  // namespace quillon
