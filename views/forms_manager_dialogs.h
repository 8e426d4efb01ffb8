// The forms manager's two dialogs: "Form properties:" (1501), modeless,
// which edits the print-format entry of the selected form at once and
// follows the selection, and "Forms Manager Display" (1500), which chooses
// the shown columns.
#pragma once

#include "core/ui/window_object.h"

#include <string>

namespace quillon {

class FormsManager;

class FormPropertiesDialog final : public DialogObject {
public:
    explicit FormPropertiesDialog(FormsManager& manager);
    ~FormPropertiesDialog() override;

    // Shows the dialog without blocking; false when it cannot be built.
    bool Show();
    void BringToFront();

    void OnCreate() override;
    void OnControl(int id, long information) override;
    void OnClose() override { Close(); }
    // Shows the entry of the forms manager's selected form.
    void Refresh();
    // Stores the controls into the entry.
    void Store();

private:
    void Close();
    void ShowEmpty();

    FormsManager& manager_;
    std::string copies_;
    std::string caption_;  // up to and including its ":"
};

class FormsManagerDisplayDialog final : public DialogObject {
public:
    explicit FormsManagerDisplayDialog(FormsManager& manager);
    void OnCreate() override;
    void OnControl(int id, long information) override;
    void OnOk() override;

private:
    FormsManager& manager_;
};

}  // namespace quillon
