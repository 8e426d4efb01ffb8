// Start-up bindings of the bodies of the personal-data, investment-income,
// transfer and summary worksheets.
#pragma once

namespace quillon {

// Binds the bodies into the engine's calculation table.
void InstallSummaryBodies();

}  // namespace quillon
