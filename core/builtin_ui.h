// The program's built-in user-interface definitions: the menu trees 1000
// (English) and 2000 (French), the toolbar's button table, the dialogs of
// the frame (choose return, prompt) and the texts the frame shows. Used
// where the resource files do not supply them. No Qt.
#pragma once

#include "core/table_ui_resources.h"

namespace quillon {

// Adds every built-in definition and text to the tables.
void AddBuiltinUi(TableUiResources& resources);

// Dialog numbers of the built-in dialogs.
inline constexpr int kChooseReturnDialog = 122;
inline constexpr int kPromptDialog = 132;

}  // namespace quillon
