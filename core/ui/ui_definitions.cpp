// Dialog translation tokens, menu lookups and the program-wide source of
// user-interface definitions.
#include "core/ui/ui_definitions.h"

namespace quillon {

namespace {
// Searches and edits dialog and menu definitions in place, and gives numbered texts from one
// shared source. A translation is split into tokens, applied to items by position, and undone with
// the list of texts that applying it returned. The source pointer is borrowed, so it must stay
// valid while set.
const UiResources* g_resources = nullptr;

template <class Item>
Item* FindInItems(std::vector<Item>& items, int command)
{
    for (auto& item : items) {
        // Command 0 is excluded because separators carry it. The search goes depth first, so an
        // item is tested before its children and the first match in menu order wins.
        if (item.command == command && command != 0) return &item;
        if (Item* found = FindInItems(item.children, command)) return found;
    }
    return nullptr;
}
}  // namespace

DialogItem* DialogDefinition::Find(int itemId)
{
    // Item 0 is the dialog itself, so the search starts at 1 and a control with the same id is
    // still found.
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].id == itemId) return &items[i];
    return nullptr;
}

const DialogItem* DialogDefinition::Find(int itemId) const
{
    return const_cast<DialogDefinition*>(this)->Find(itemId);
}

std::vector<std::string> SplitTranslationTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // "A\n\nB" gives the tokens "A" and "B". An empty line therefore does not skip an item; a
        // token starting with byte 1 does that.
        if (end > start) tokens.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

std::vector<std::string> ApplyDialogTranslation(DialogDefinition& definition, const std::vector<std::string>& tokens)
{
    std::vector<std::string> saved;
    for (std::size_t i = 0; i < definition.items.size() && i < tokens.size() && i < kMaxTranslatedItems; ++i) {
        DialogItem& item = definition.items[i];
        // The text is saved even when the token keeps it, so that position i in `saved` matches
        // item i on restoring.
        saved.push_back(item.text);
        if (tokens[i].empty() || tokens[i][0] != '\x01') item.text = tokens[i];
    }
    return saved;
}

void RestoreDialogTexts(DialogDefinition& definition, const std::vector<std::string>& saved)
{
    for (std::size_t i = 0; i < saved.size() && i < definition.items.size(); ++i) definition.items[i].text = saved[i];
}

const MenuItem* MenuTree::Find(int command) const
{
    return const_cast<MenuTree*>(this)->Find(command);
}

MenuItem* MenuTree::Find(int command)
{
    return FindInItems(popups, command);
}

void SetUiResources(const UiResources* resources)
{
    g_resources = resources;
}

const UiResources* GetUiResources()
{
    return g_resources;
}

std::string UiText(int group, int index)
{
    if (!g_resources) return {};
    // A missing text and an empty one look the same to the caller.
    return g_resources->Text(group, index).value_or(std::string());
}

}  // namespace quillon
