// Binds the report windows to the diagnostics layer's report runner.
// No Qt.
#pragma once

namespace quillon {

void InstallReportViews();

}  // namespace quillon
