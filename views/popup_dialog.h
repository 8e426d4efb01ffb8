// The popup list dialog (107): the choices of a popup list (500, n) for
// the user to pick one, and its two forms that fill a long cell with the
// chosen code or a text cell with the chosen text.
#pragma once

#include "core/model/form_model.h"
#include "core/settings/resource_files.h"
#include "core/ui/window_object.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// The display line of a choice: the code right-aligned in the list's code
// width and its text, "  text" for a heading (code -1), the text alone
// without a width; the first "!" and "?" shown as blanks.
[[nodiscard]] std::string PopupDisplayLine(const PopupList& list, const PopupChoice& choice);

class PopupDialog : public DialogObject {
public:
    // Usable when the list can be read; Run gives 0 otherwise. The line of
    // initialCode is chosen when the dialog opens (the first line for a
    // code not in the list); -1 chooses none, so that OK needs a choice.
    PopupDialog(int list, int initialCode);
    // Over a list the caller made (a list with lines added to it).
    PopupDialog(const PopupList& list, int initialCode);

    void OnCreate() override;
    void OnControl(int id, long information) override;
    void OnOk() override;

    [[nodiscard]] int ChosenCode() const { return chosen_; }
    [[nodiscard]] const std::string& ResultText() const { return result_; }
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }
    int Run() override;

protected:
    // The chosen text without its code prefix ("code:  ") and cut at ";".
    [[nodiscard]] std::string ChoiceValue() const;

private:
    static DialogDefinition Build(const std::optional<PopupList>& list);

    std::optional<PopupList> list_;
    int chosen_;
    std::string result_;
    std::vector<std::string> lines_;
};

// Stores the chosen code in the long cell on OK.
class PopupCodeDialog final : public PopupDialog {
public:
    PopupCodeDialog(FormCell& cell, int list) : PopupDialog(list, cell.longValue), cell_(cell) {}
    void OnOk() override;

private:
    FormCell& cell_;
};

// Stores the chosen text in the text cell on OK.
class PopupTextDialog final : public PopupDialog {
public:
    PopupTextDialog(FormCell& cell, int list);
    void OnOk() override;

private:
    FormCell& cell_;
};

}  // namespace quillon
