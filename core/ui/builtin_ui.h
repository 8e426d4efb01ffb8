// The program's built-in user-interface definitions: the toolbar's button
// table and the dialogs of the frame (choose return, prompt). Their texts,
// the French texts of the dialogs and the menu trees are resources of the
// resource files. No Qt.
#pragma once

#include "core/ui/table_ui_resources.h"

namespace quillon {

// Adds every built-in definition to the tables.
void AddBuiltinUi(TableUiResources& resources);

// Dialog numbers of the built-in dialogs.
inline constexpr int kChooseReturnDialog = 122;
inline constexpr int kPromptDialog = 132;

}  // namespace quillon
