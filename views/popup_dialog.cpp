// The popup list dialog: its definition sized to the list, the lines, and
// the choice stored into a long or a text cell.
#include "views/popup_dialog.h"

#include "core/cells/cell_library.h"
#include "core/cells/popup_choices.h"
#include "platform/screen_canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quillon {

namespace {

// A popup list becomes a dialog whose size follows its display lines. OnCreate fills the list box
// with lines_ and selects the starting line, and OnOk uses the selected index to look up the
// choice, so lines_ and the list's choices must keep the same order. An accepted choice leaves its
// code in chosen_ and its text in result_ before the dialog ends. The derived dialogs run that
// step first and then write to the cell they refer to, which must outlive them.
constexpr int kOk = 1, kCancel = 2, kList = 3;

}  // namespace

std::string PopupDisplayLine(const PopupList& list, const PopupChoice& choice)
{
    std::string line;
    if (list.codeWidth == 0) {
        line = choice.text;
    } else if (choice.code == -1) {
        line = "  " + choice.text;
    } else {
        char code[16];
        // The width is capped at 8 so the result fits the 16-byte buffer. With code width 3, code
        // 7 and text "Yes" the line is "  7:  Yes".
        std::snprintf(code, sizeof code, "%*hd", static_cast<int>(std::min<std::uint16_t>(list.codeWidth, 8)),
                      static_cast<short>(choice.code));
        line = std::string(code) + ":  " + choice.text;
    }
    for (const char mark : {'!', '?'}) {
        if (const auto at = line.find(mark); at != std::string::npos) line[at] = ' ';
    }
    return line;
}

DialogDefinition PopupDialog::Build(const std::optional<PopupList>& list)
{
    DialogDefinition definition;
    definition.id = 107;
    // The minimums of 20 characters and one line give a usable frame even for a list that is empty
    // or could not be read.
    std::size_t longest = 20;
    std::size_t count = 1;
    if (list) {
        count = std::max<std::size_t>(list->choices.size(), 1);
        for (const PopupChoice& choice : list->choices)
            longest = std::max(longest, PopupDisplayLine(*list, choice).size());
    }
    // At most 20 lines show; a longer list scrolls.
    const int listHeight = static_cast<int>(std::min<std::size_t>(count, 20)) * 18 + 8;
    // Five choices with a longest line of 30 characters give a list height of 98, a width of 310
    // and a height of 158.
    const int width = std::min(static_cast<int>(longest) * 9 + 40, 900);
    const int height = listHeight + 60;
    const std::string title = list && !list->title.empty() ? list->title : "Popup";
    definition.items.push_back({DialogItemKind::Dialog, 0, {0, 0, width, height}, title});
    definition.items.push_back({DialogItemKind::ListBox, kList, {10, 10, width - 10, 10 + listHeight}, ""});
    // The two buttons are 100 wide with 20 between them, 220 in all, which is just the width that
    // the minimum of 20 characters yields.
    definition.items.push_back(
        {DialogItemKind::DefaultButton, kOk, {width / 2 - 110, height - 40, width / 2 - 10, height - 12}, "O&K"});
    definition.items.push_back(
        {DialogItemKind::Button, kCancel, {width / 2 + 10, height - 40, width / 2 + 110, height - 12}, "&Cancel"});
    return definition;
}

// The base class needs its definition before list_ exists, so the list is loaded once for Build
// and once more for the member.
PopupDialog::PopupDialog(int list, int initialCode)
    : DialogObject(Build(LoadPopupList(list))), list_(LoadPopupList(list)), chosen_(initialCode)
{
    if (list_) {
        for (const PopupChoice& choice : list_->choices) lines_.push_back(PopupDisplayLine(*list_, choice));
    }
}

PopupDialog::PopupDialog(const PopupList& list, int initialCode)
    : DialogObject(Build(list)), list_(list), chosen_(initialCode)
{
    for (const PopupChoice& choice : list_->choices) lines_.push_back(PopupDisplayLine(*list_, choice));
}

int PopupDialog::Run()
{
    return list_ ? DialogObject::Run() : 0;
}

void PopupDialog::OnCreate()
{
    DialogObject::OnCreate();
    SetListLines(Window(), kList, lines_);
    // A choice not made yet (-1) leaves every line unchosen; a value not in
    // the list starts on the first line.
    int selected = chosen_ == -1 ? -1 : 0;
    if (list_ && chosen_ != -1) {
        // The loop runs to the end, so among choices with the same code the last one is selected.
        for (std::size_t i = 0; i < list_->choices.size(); ++i)
            if (list_->choices[i].code == chosen_) selected = static_cast<int>(i);
    }
    SelectListLine(Window(), kList, selected);
}

void PopupDialog::OnControl(int id, long information)
{
    // A list event with information 2 confirms the selected line just as OK does.
    if (id == kList && information == 2) {
        OnOk();
        return;
    }
    DialogObject::OnControl(id, information);
}

void PopupDialog::OnOk()
{
    const int index = SelectedListLine(Window(), kList);
    // Returning without EndDialog keeps the dialog open, so OK does nothing until a real choice is
    // selected.
    if (!list_ || index < 0 || static_cast<std::size_t>(index) >= list_->choices.size()) return;
    const PopupChoice& choice = list_->choices[static_cast<std::size_t>(index)];
    if (choice.code == -1) return;  // a heading cannot be chosen
    chosen_ = choice.code;
    // A code for which no text is found still ends the dialog, with an empty result.
    result_ = ChoiceTextOf(*list_, choice.code).value_or(std::string());
    EndDialog(kDialogOk);
}

std::string PopupDialog::ChoiceValue() const
{
    std::string value = result_;
    // The colon and the two blanks after it go first, then everything from the semicolon: "3:
    // Single; note" gives "Single". The min keeps the count within the text when it ends right
    // after the colon.
    if (const auto colon = value.find(':'); colon != std::string::npos)
        value.erase(0, std::min(value.size(), colon + 3));
    if (const auto semicolon = value.find(';'); semicolon != std::string::npos) value.resize(semicolon);
    return value;
}

void PopupCodeDialog::OnOk()
{
    PopupDialog::OnOk();
    // The base class may have refused the selection, so the cell is written only once the result
    // is OK.
    if (Result() == kDialogOk) cell_.longValue = ChosenCode();
}

// The starting code is the number at the front of the cell's text. Text without one gives 0, which
// selects the choice with code 0 or, failing that, the first line.
PopupTextDialog::PopupTextDialog(FormCell& cell, int list)
    : PopupDialog(list, static_cast<int>(std::strtol(std::string(TextOf(cell)).c_str(), nullptr, 10))), cell_(cell)
{}

void PopupTextDialog::OnOk()
{
    PopupDialog::OnOk();
    if (Result() == kDialogOk) StoreText(cell_, ChoiceValue());
}

}  // namespace quillon
