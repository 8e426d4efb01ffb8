// The program's source of user-interface definitions: numbered texts from
// the resource files in the current language, falling back to the built-in
// texts; dialogs, menu trees and the button table from the built-in
// definitions. No Qt.
#pragma once

#include "core/table_ui_resources.h"

namespace quillon {

class ProgramUiResources final : public TableUiResources {
public:
    ProgramUiResources();
    [[nodiscard]] std::optional<std::string> Text(int group, int index) const override;
};

}  // namespace quillon
