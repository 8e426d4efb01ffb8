// Tables of user-interface definitions in memory, filled by the built-in
// definitions or by tests.
#include "core/ui/table_ui_resources.h"

#include "core/ui/window_object.h"

namespace quillon {

// Keeps texts, dialogs and menus in maps by number, and answers lookups with copies or nullopt.
// Adding under a number already present replaces the earlier entry. Because callers get copies,
// they can change a definition, as a dialog does when translating its items, without altering the
// table.
void TableUiResources::AddText(int group, int index, std::string english, std::string french)
{
    texts_[{group, index}] = {std::move(english), std::move(french)};
}

void TableUiResources::AddDialog(DialogDefinition definition)
{
    // The key is copied out first, so it does not depend on the object being moved from.
    const int id = definition.id;
    dialogs_[id] = std::move(definition);
}

void TableUiResources::AddMenu(MenuTree tree)
{
    const int id = tree.id;
    menus_[id] = std::move(tree);
}

std::optional<std::string> TableUiResources::Text(int group, int index) const
{
    // The language is asked for at each call, so a switch applies from the next lookup on.
    return TextIn(group, index, ProgramUsesFrench());
}

std::optional<std::string> TableUiResources::TextIn(int group, int index, bool french) const
{
    auto it = texts_.find({group, index});
    if (it == texts_.end()) return std::nullopt;
    // Neither language stands in for the other: an empty French text is returned as an empty
    // string, not as nullopt.
    return french ? it->second.second : it->second.first;
}

std::optional<DialogDefinition> TableUiResources::Dialog(int id) const
{
    auto it = dialogs_.find(id);
    if (it == dialogs_.end()) return std::nullopt;
    return it->second;
}

std::optional<MenuTree> TableUiResources::Menu(int id) const
{
    auto it = menus_.find(id);
    if (it == menus_.end()) return std::nullopt;
    return it->second;
}

}  // namespace quillon
