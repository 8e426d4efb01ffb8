// Form properties (1501) and Forms Manager Display (1500): the mapping of
// their controls to the print-format entry and to the display options.
#include "views/forms_manager_dialogs.h"

#include "core/document/return_document.h"
#include "core/settings/form_lists.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/ui/application.h"
#include "core/ui/window_system.h"
#include "platform/window_controls.h"
#include "views/forms_manager.h"

#include <array>
#include <cstdio>

namespace quillon {
namespace {

// Two dialogs that carry values between controls and the forms manager. The properties dialog
// edits the print-format entry of the manager's selected row in place: Refresh loads the entry
// into the controls, and Store writes the controls back and has the row's status repainted. Both
// look the entry up afresh, since the selection can move while the dialog is open. The display
// dialog reads three column flags when it is created and hands them back in OnOk.
constexpr int kUp = 10, kDown = 11, kYes = 16, kNo = 17, kDefault = 18, kApplicableGroup = 15;
constexpr int kPrintList = 25, kCopies = 26, kOutputList = 27, kHiddenClose = 14;
// Refresh and Store both walk this table, and a bit's position also picks its text (200/16
// onwards), so the order must match those texts.
constexpr std::array<std::uint8_t, 5> kOutputBits = {1, 2, 4, 8, 16};
constexpr int kTitleBox = 10, kDescriptionBox = 11, kApplicBox = 12;

// The entry of the selected form in the active return's current side.
PrintFormatEntry* SelectedEntry(FormsManager& manager)
{
    ReturnDocument* document = manager.ActiveReturn();
    const std::optional<int> form = manager.SelectedForm();
    // Null also stands for a selected heading or a manager without rows, so callers must check
    // before using the entry.
    if (!document || !form) return nullptr;
    PrintFormatTable* table = document->printFormatTable(document->currentSide());
    if (!table || *form < 0 || static_cast<std::size_t>(*form) >= table->size()) return nullptr;
    return &(*table)[static_cast<std::size_t>(*form)];
}

}  // namespace

FormPropertiesDialog::FormPropertiesDialog(FormsManager& manager) : DialogObject(1501), manager_(manager) {}

FormPropertiesDialog::~FormPropertiesDialog()
{
    if (Window()) GetWindowSystem()->DestroyWindow(Window());
}

bool FormPropertiesDialog::Show()
{
    if (!IsBuilt()) return false;
    return ShowModelessDialog(Definition(), this) != nullptr;
}

void FormPropertiesDialog::BringToFront()
{
    RaiseWindow(Window());
}

void FormPropertiesDialog::OnCreate()
{
    // Keeps the first item's text up to and including its colon, so "Form: x" becomes "Form:";
    // without a colon the whole text stays. Refresh appends the form's label to it.
    caption_ = Definition().items.empty() ? std::string() : Definition().items[0].text;
    caption_ = caption_.substr(0, caption_.find(':') == std::string::npos ? caption_.size() : caption_.find(':') + 1);
    copies_.clear();
    WatchEditControl(Window(), kCopies);
    Refresh();
    DialogObject::OnCreate();
}

void FormPropertiesDialog::ShowEmpty()
{
    EnableControl(kApplicableGroup, false);
    for (int id = kYes; id <= kDefault; ++id) {
        SetChecked(id, false);
        EnableControl(id, false);
    }
    SetDropDownLines(Window(), kPrintList, {});
    SetDropDownLines(Window(), kOutputList, {});
    SetControlText(kCopies, "");
    SetObjectTitle(caption_);
}

void FormPropertiesDialog::Refresh()
{
    if (!Window()) return;
    PrintFormatEntry* e = SelectedEntry(manager_);
    if (!e) {
        ShowEmpty();
        return;
    }
    if (e->applicableChoice == kFormNotAvailable) {
        char text[128];
        std::snprintf(text, sizeof text, "Error, form %d is not in print format, report it to the programmer\n",
                      *manager_.SelectedForm());
        ShowError(36, std::string(text));
        ShowEmpty();
        return;
    }
    SetObjectTitle(caption_ + " " + GetFormLabel(*manager_.SelectedForm()));
    EnableControl(kApplicableGroup, true);
    for (int id = kYes; id <= kDefault; ++id) EnableControl(id, true);
    CheckRadioInGroup(kYes, kDefault, e->applicableChoice == 2 ? kYes : e->applicableChoice == 0 ? kNo : kDefault);
    // texts: 200/13-20
    SetDropDownLines(Window(), kPrintList, {UiText(200, 13), UiText(200, 15), UiText(200, 14)});
    SelectDropDownLine(Window(), kPrintList, e->printChoice);
    // copies_ keeps the last accepted text, which OnControl puts back when an entry is refused.
    copies_ = std::string(1, static_cast<char>('0' + e->copies % 10));
    SetControlText(kCopies, copies_);
    std::vector<std::string> outputs;
    int chosen = -1;
    for (std::size_t i = 0; i < kOutputBits.size(); ++i) {
        if (!(e->possibleOutputs & kOutputBits[i])) continue;
        if (e->chosenOutput == kOutputBits[i]) chosen = static_cast<int>(outputs.size());
        outputs.push_back(UiText(200, static_cast<int>(16 + i)));
    }
    SetDropDownLines(Window(), kOutputList, outputs);
    SelectDropDownLine(Window(), kOutputList, chosen);
}

void FormPropertiesDialog::Store()
{
    PrintFormatEntry* e = SelectedEntry(manager_);
    if (!e || e->applicableChoice == kFormNotAvailable) return;
    e->applicableChoice = IsChecked(kYes) ? 2 : IsChecked(kNo) ? 0 : 1;
    // A negative line means nothing is selected; the entry then keeps its value.
    if (const int print = SelectedDropDownLine(Window(), kPrintList); print >= 0)
        e->printChoice = static_cast<std::uint8_t>(print);
    // An emptied field counts as one copy, so the entry stays valid while the user retypes the
    // digit.
    e->copies = copies_.empty() ? 1 : static_cast<std::uint8_t>(copies_[0] - '0');
    const int chosen = SelectedDropDownLine(Window(), kOutputList);
    int n = 0;
    for (const std::uint8_t bit : kOutputBits) {
        if (!(e->possibleOutputs & bit)) continue;
        if (n++ == chosen) e->chosenOutput = bit;
    }
    manager_.RepaintSelectedStatus();
}

void FormPropertiesDialog::OnControl(int id, long information)
{
    switch (id) {
        case kUp:
        case kDown:
            // The manager moves the selection as for an arrow key. Edits were already stored as
            // they were made, so nothing needs saving first.
            manager_.OnChar(id == kUp ? kKeyUp : kKeyDown, false, false);
            Refresh();
            return;
        case kYes:
        case kNo:
        case kDefault:
            CheckRadioInGroup(kYes, kDefault, id);
            Store();
            return;
        case kCopies: {
            if (information != 0) return;  // focus notifications
            // Two characters suffice to recognise an overlong entry: "12" is refused rather than
            // shortened to "1".
            const std::string text = GetControlText(kCopies).substr(0, 2);
            if (text.empty() || (text.size() == 1 && text[0] >= '1' && text[0] <= '9'))
                copies_ = text;
            else
                SetControlText(kCopies, copies_);
            Store();
            return;
        }
        case kPrintList:
        case kOutputList:
            Store();
            return;
        case kDialogCancel:
        case kHiddenClose:
            Close();
            return;
        default:
            return;
    }
}

void FormPropertiesDialog::Close()
{
    // The manager owns this dialog, so notifying it comes last and no member is used afterwards.
    if (Window()) GetWindowSystem()->DestroyWindow(Window());
    manager_.PropertiesDialogClosed();
}

FormsManagerDisplayDialog::FormsManagerDisplayDialog(FormsManager& manager) : DialogObject(1500), manager_(manager) {}

void FormsManagerDisplayDialog::OnCreate()
{
    // The indexes follow the parameter order of SetDisplay: title, description, status columns.
    SetChecked(kTitleBox, manager_.display(0));
    SetChecked(kDescriptionBox, manager_.display(1));
    SetChecked(kApplicBox, manager_.display(2));
    DialogObject::OnCreate();
}

void FormsManagerDisplayDialog::OnControl(int id, long information)
{
    if (id >= kTitleBox && id <= kApplicBox) return;  // the boxes toggle themselves
    DialogObject::OnControl(id, information);
}

void FormsManagerDisplayDialog::OnOk()
{
    manager_.SetDisplay(IsChecked(kTitleBox), IsChecked(kDescriptionBox), IsChecked(kApplicBox));
    CurrentOptions().Set(ProgramOptions::kChanged, true);
    DialogObject::OnOk();
}

}  // namespace quillon
