// Binds the printing windows of the platform layer (the letter window, the
// applicable forms window, the print dialogs and commands) to the printing
// layer.
#pragma once

namespace quillon {

void InstallPrintViews();

}  // namespace quillon
