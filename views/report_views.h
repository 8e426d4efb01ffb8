// Binds the report windows to the diagnostics layer's report runner.
#pragma once

namespace quillon {

void InstallReportViews();

}  // namespace quillon
