// The program's built-in user-interface definitions: the menu trees 1000
// (English) and 2000 (French), the toolbar's button table and the dialogs
// of the frame (choose return, prompt). Their texts and the French texts
// of the dialogs are numbered texts of the resource files. No Qt.
#pragma once

#include "core/table_ui_resources.h"

namespace quillon {

// Adds every built-in definition to the tables.
void AddBuiltinUi(TableUiResources& resources);

// Dialog numbers of the built-in dialogs.
inline constexpr int kChooseReturnDialog = 122;
inline constexpr int kPromptDialog = 132;

}  // namespace quillon
