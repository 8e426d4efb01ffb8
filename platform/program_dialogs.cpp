// The client-status and AutoText dialogs, built from their dialog resources
// (French texts from their translations) and run modally.
#include "platform/program_dialogs.h"

#include <QListWidget>

#include "core/document/return_document.h"
#include "core/settings/autotext.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/ui/resource_ui.h"
#include "core/ui/ui_definitions.h"
#include "core/ui/window_object.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {

namespace {

constexpr int kFirstStatusButton = 4;
constexpr int kStatusCount = 7;

QtWindowSystem* System()
{
    return static_cast<QtWindowSystem*>(GetWindowSystem());
}

// The caption with its one "%s" replaced by `argument`.
std::string FormatCaption(const std::string& format, const std::string& argument)
{
    const auto at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

class ClientStatusDialog final : public DialogObject {
public:
    explicit ClientStatusDialog(ReturnDocument& document) : DialogObject(kClientStatusDialog), document_(document) {}

    void OnCreate() override
    {
        const int side = document_.currentSide();
        if (!Definition().items.empty())
            SetObjectTitle(FormatCaption(Definition().items[0].text, UiText(1100, side == 1 ? 1 : 0)));
        const int status = document_.header(side).clientStatus;
        for (int i = 0; i < kStatusCount; ++i)
            GetWindowSystem()->SetControlChecked(Window(), kFirstStatusButton + i, i == status);
        DialogObject::OnCreate();
    }

    void OnOk() override
    {
        for (int i = 0; i < kStatusCount; ++i) {
            if (GetWindowSystem()->IsControlChecked(Window(), kFirstStatusButton + i)) {
                document_.header(document_.currentSide()).clientStatus = static_cast<std::uint8_t>(i);
                break;
            }
        }
        document_.SetModified(true);
        DialogObject::OnOk();
    }

private:
    ReturnDocument& document_;
};

constexpr int kPhraseList = 3;
constexpr int kPaste = 1;
constexpr int kClose = 2;
constexpr int kAdd = 4;
constexpr int kRemove = 5;

class AutoTextDialog final : public DialogObject {
public:
    AutoTextDialog(bool pasteAllowed, std::filesystem::path file)
        : DialogObject(kAutoTextDialog), pasteAllowed_(pasteAllowed), file_(std::move(file))
    {
    }

    void OnCreate() override
    {
        const std::vector<std::string> phrases = LoadAutoText(file_, ProgramUsesFrench());
        loaded_ = phrases.size();
        if (QListWidget* list = List()) {
            for (const std::string& phrase : phrases)
                list->addItem(FromAnsi(phrase));
            if (list->count() > 0)
                list->setCurrentRow(0);
        }
        EnablePaste();
        GetWindowSystem()->FocusControl(Window(), kPhraseList);
        DialogObject::OnCreate();
    }

    void OnControl(int id, long information) override
    {
        QListWidget* list = List();
        const int selected = list ? list->currentRow() : -1;
        switch (id) {
        case kPaste:
            chosen.clear();
            if (selected >= 0)
                chosen = ToAnsi(list->item(selected)->text()).substr(0, kAutoTextMaxLength);
            EndDialog(kDialogOk);
            return;
        case kAdd: {
            std::string text;
            if (PromptForText(text, 0, 1, 905) == kButtonYes && list) {
                modified_ = true;
                list->insertItem(selected >= 0 ? selected : list->count(), FromAnsi(text));
                EnablePaste();
            }
            GetWindowSystem()->FocusControl(Window(), kPhraseList);
            return;
        }
        case kRemove:
            if (selected >= 0 && AskYesNo(52) == kButtonYes) {
                modified_ = true;
                delete list->takeItem(selected);
                EnablePaste();
            }
            GetWindowSystem()->FocusControl(Window(), kPhraseList);
            return;
        case kClose:
            if (modified_ && list) {
                std::vector<std::string> phrases;
                for (int i = 0; i < list->count(); ++i)
                    phrases.push_back(ToAnsi(list->item(i)->text()));
                SaveAutoText(file_, ProgramUsesFrench(), phrases, loaded_);
            }
            EndDialog(kDialogCancel);
            return;
        default:
            DialogObject::OnControl(id, information);
        }
    }

    std::string chosen;

private:
    QListWidget* List() const
    {
        return System() ? qobject_cast<QListWidget*>(System()->Control(Window(), kPhraseList)) : nullptr;
    }
    void EnablePaste()
    {
        const QListWidget* list = List();
        GetWindowSystem()->EnableControl(Window(), kPaste, pasteAllowed_ && list && list->count() > 0);
    }

    bool pasteAllowed_;
    bool modified_ = false;
    std::size_t loaded_ = 0;
    std::filesystem::path file_;
};

}  // namespace

int RunClientStatusDialog(ReturnDocument& document)
{
    ClientStatusDialog dialog(document);
    return dialog.Run();
}

int RunAutoTextDialog(bool pasteAllowed, const std::filesystem::path& file, std::string& chosen)
{
    AutoTextDialog dialog(pasteAllowed, file);
    const int result = dialog.Run();
    if (result == kDialogOk)
        chosen = dialog.chosen;
    return result;
}

}  // namespace quillon
