// User-interface definitions held in tables in memory: numbered texts in
// English and French, dialog definitions, menu trees and the button table.
// The program's source (program_ui_resources.h) reads over one; tests
// fill their own.
#pragma once

#include <map>
#include <utility>

#include "core/ui/ui_definitions.h"

namespace quillon {

class TableUiResources : public UiResources {
public:
    void AddText(int group, int index, std::string english, std::string french);
    void AddDialog(DialogDefinition definition);
    void AddMenu(MenuTree tree);
    void SetToolbarButtons(std::vector<ToolbarButton> buttons) { buttons_ = std::move(buttons); }

    // The language of Text; follows ProgramUsesFrench() unless forced.
    [[nodiscard]] std::optional<std::string> Text(int group, int index) const override;
    [[nodiscard]] std::optional<std::string> TextIn(int group, int index, bool french) const;
    [[nodiscard]] std::optional<DialogDefinition> Dialog(int id) const override;
    [[nodiscard]] std::optional<MenuTree> Menu(int id) const override;
    [[nodiscard]] std::vector<ToolbarButton> ToolbarButtons() const override { return buttons_; }

private:
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> texts_;
    std::map<int, DialogDefinition> dialogs_;
    std::map<int, MenuTree> menus_;
    std::vector<ToolbarButton> buttons_;
};

}  // namespace quillon
