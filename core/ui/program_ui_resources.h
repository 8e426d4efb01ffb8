// The program's source of user-interface definitions: numbered texts and
// menu trees from the resource files in the current language; dialogs and
// the button table from the built-in definitions. No Qt.
#pragma once

#include "core/ui/table_ui_resources.h"

namespace quillon {

class ProgramUiResources final : public TableUiResources {
public:
    ProgramUiResources();
    [[nodiscard]] std::optional<std::string> Text(int group, int index) const override;
    // Menu trees 1000 and 2000 from the resource files; nothing when absent
    // or unreadable.
    [[nodiscard]] std::optional<MenuTree> Menu(int id) const override;
};

}  // namespace quillon
