// Hands the printing layer's two printer settings (Windows drivers, laser
// fonts downloaded) to the option dialogs of the window program.
#pragma once

namespace quillon {

void InstallPrinterSwitches();

}  // namespace quillon
