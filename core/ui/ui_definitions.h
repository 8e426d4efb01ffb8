// Definitions of the program's dialogs, menu trees and toolbar buttons as
// plain data, and the source they are read from (resource files, or the
// built-in definitions). Texts are Windows-1252 bytes. No drawing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

struct EventPoint {
    int x = 0;
    int y = 0;
};

struct EventRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
};

enum class DialogItemKind {
    Dialog,  // the dialog itself: its rectangle and title
    Button,
    DefaultButton,
    CheckBox,
    RadioButton,
    GroupBox,
    StaticText,
    Edit,
    PasswordEdit,  // an edit whose text is masked
    ListBox,
    DropDown,
    Icon,
};

// One item of a dialog definition. Rectangles are pixels in the dialog's
// client area (the dialog item's rectangle is its size).
struct DialogItem {
    DialogItemKind kind = DialogItemKind::StaticText;
    int id = 0;
    EventRect rect;
    std::string text;
    int limit = 0;  // edits: the most characters, 0 for no limit
    bool hidden = false;
    bool disabled = false;
};

// A dialog definition: item 0 is the dialog, the controls follow in the
// order in which translations are applied to them.
struct DialogDefinition {
    int id = 0;
    std::vector<DialogItem> items;

    [[nodiscard]] DialogItem* Find(int id);
    [[nodiscard]] const DialogItem* Find(int id) const;
};

// The most items of one dialog that a translation changes.
inline constexpr std::size_t kMaxTranslatedItems = 47;

// Splits a translation text into its tokens: lines separated by "\n",
// empty lines giving no token.
[[nodiscard]] std::vector<std::string> SplitTranslationTokens(const std::string& text);

// Applies translation tokens to the items in their order while both remain
// (at most kMaxTranslatedItems): an item's text becomes its token unless the
// token starts with the byte 1, which keeps the item's text. Returns the
// initial texts of the items that took part, for RestoreDialogTexts.
std::vector<std::string> ApplyDialogTranslation(DialogDefinition& definition, const std::vector<std::string>& tokens);
void RestoreDialogTexts(DialogDefinition& definition, const std::vector<std::string>& saved);

// A menu tree: popups hold items; an item with command 0 and no children
// is a separator. Texts mark the mnemonic with "&" and may hold "\t" and
// a shortcut text.
struct MenuItem {
    int command = 0;
    std::string text;
    std::vector<MenuItem> children;
    bool checkable = false;
    [[nodiscard]] bool IsSeparator() const { return command == 0 && children.empty() && text.empty(); }
};

struct MenuTree {
    int id = 0;
    std::vector<MenuItem> popups;
    // The item of a command anywhere in the tree; null when none.
    [[nodiscard]] const MenuItem* Find(int command) const;
    MenuItem* Find(int command);
};

// One entry of the toolbar's button table: a command and the number of its
// tooltip text; command 0 is a gap.
struct ToolbarButton {
    int command = 0;
    int tooltip = 0;
};

// The group of the toolbar's tooltip texts (English 10-24, French 110-124).
inline constexpr int kToolbarTipGroup = 1600;

// Where dialogs, menus, button tables and numbered texts come from.
class UiResources {
public:
    virtual ~UiResources() = default;
    // Numbered text (group, index) in the current language; nullopt when absent.
    [[nodiscard]] virtual std::optional<std::string> Text(int group, int index) const = 0;
    [[nodiscard]] virtual std::optional<DialogDefinition> Dialog(int id) const = 0;
    [[nodiscard]] virtual std::optional<MenuTree> Menu(int id) const = 0;
    // The button table (type 500, id 200).
    [[nodiscard]] virtual std::vector<ToolbarButton> ToolbarButtons() const = 0;
};

// The program-wide source; null until the start-up sets it. The pointer is
// not owned.
void SetUiResources(const UiResources* resources);
[[nodiscard]] const UiResources* GetUiResources();
// Numbered text, or "" when there is no source or no such text.
[[nodiscard]] std::string UiText(int group, int index);

}  // namespace quillon
