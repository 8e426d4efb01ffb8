// The program's source of user-interface definitions: numbered texts, menu
// trees, dialogs and the button table from the resource files in the
// current language, over what was added to the tables.
#pragma once

#include "core/ui/table_ui_resources.h"

namespace quillon {

class ProgramUiResources final : public TableUiResources {
public:
    [[nodiscard]] std::optional<std::string> Text(int group, int index) const override;
    [[nodiscard]] std::optional<DialogDefinition> Dialog(int id) const override;
    [[nodiscard]] std::vector<ToolbarButton> ToolbarButtons() const override;
    // Menu trees 1000 and 2000 from the resource files; nothing when absent
    // or unreadable.
    [[nodiscard]] std::optional<MenuTree> Menu(int id) const override;
};

}  // namespace quillon
