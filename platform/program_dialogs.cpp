// The client-status, AutoText and option dialogs, built from their dialog
// resources (French texts from their translations) and run modally.
#include "platform/program_dialogs.h"

#include <QListWidget>

#include <algorithm>
#include <cstdlib>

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

// Runs the client-status, AutoText, option and path dialogs, each built on the stack by its Run
// function, which hands back the result. Controls are addressed by the numeric ids of the dialog
// resources. Option dialogs edit a copy of the options record: a nested dialog's copy goes back to
// its parent on OK and the outermost one to the caller, so cancelling the outer dialog also drops
// what nested ones changed in the record. The printer switches lie outside that record and are set
// directly. The path dialogs move the process's current directory while they run and go back to
// the old one at the end.
constexpr int kFirstStatusButton = 4;
constexpr int kStatusCount = 7;

QtWindowSystem* System()
{
    // The cast is unchecked: the installed window system has to be a QtWindowSystem. Null stays
    // null, which the list lookups test for.
    return static_cast<QtWindowSystem*>(GetWindowSystem());
}

// The caption with its one "%s" replaced by `argument`.
std::string FormatCaption(const std::string& format, const std::string& argument)
{
    const auto at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

// Buttons 4 to 10 stand for clientStatus 0 to 6 of the document's current side, so status 2 is
// button 6. OK writes the status straight into the document, not into a copy.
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
        // Set on every OK, also when the same status was chosen; with no button checked the old
        // status stays.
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

// The list widget holds the working copy of the phrases: OnCreate fills it from the file, and only
// Close writes it back, if a phrase was added or removed. Paste leaves its phrase in chosen, where
// RunAutoTextDialog fetches it after Run.
class AutoTextDialog final : public DialogObject {
public:
    AutoTextDialog(bool pasteAllowed, std::filesystem::path file)
        : DialogObject(kAutoTextDialog), pasteAllowed_(pasteAllowed), file_(std::move(file))
    {}

    void OnCreate() override
    {
        const std::vector<std::string> phrases = LoadAutoText(file_, ProgramUsesFrench());
        // The count as read from the file goes to SaveAutoText along with the edited list, so
        // adding or removing phrases must not change it.
        loaded_ = phrases.size();
        if (QListWidget* list = List()) {
            for (const std::string& phrase : phrases) list->addItem(FromAnsi(phrase));
            if (list->count() > 0) list->setCurrentRow(0);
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
                if (selected >= 0) chosen = ToAnsi(list->item(selected)->text()).substr(0, kAutoTextMaxLength);
                EndDialog(kDialogOk);
                return;
            case kAdd: {
                std::string text;
                if (PromptForText(text, 0, 1, 905) == kButtonYes && list) {
                    modified_ = true;
                    // The new phrase goes before the selected one: with row 1 selected in a list
                    // of three it becomes row 1 and the old one row 2. Without a selection it is
                    // added at the end.
                    list->insertItem(selected >= 0 ? selected : list->count(), FromAnsi(text));
                    EnablePaste();
                }
                GetWindowSystem()->FocusControl(Window(), kPhraseList);
                return;
            }
            case kRemove:
                if (selected >= 0 && AskYesNo(52) == kButtonYes) {
                    modified_ = true;
                    // takeItem gives up the list's ownership, so the item has to be deleted here.
                    // A selection of 0 or more also proves that the list exists.
                    delete list->takeItem(selected);
                    EnablePaste();
                }
                GetWindowSystem()->FocusControl(Window(), kPhraseList);
                return;
            case kClose:
                if (modified_ && list) {
                    std::vector<std::string> phrases;
                    for (int i = 0; i < list->count(); ++i) phrases.push_back(ToAnsi(list->item(i)->text()));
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
    // Has to run after each change to the list, since Paste is on only while pasting is allowed
    // and there is a phrase to paste.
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

// ---- Option dialogs ----

bool g_windowsDrivers = false;
// These two flags back the default switches only; once SetPrinterSwitches has installed other
// functions, they are no longer read or set.
bool g_laserFonts = false;

PrinterSwitches& Switches()
{
    static PrinterSwitches switches{[] { return g_windowsDrivers; }, [](bool on) { g_windowsDrivers = on; },
                                    [] { return g_laserFonts; }, [](bool on) { g_laserFonts = on; }};
    return switches;
}

// A dialog that edits its own copy of the options record.
class OptionsDialog : public DialogObject {
public:
    OptionsDialog(int dialogId, const ProgramOptions& options) : DialogObject(dialogId), copy(options) {}
    ProgramOptions copy;

protected:
    [[nodiscard]] bool Checked(int id) const { return GetWindowSystem()->IsControlChecked(Window(), id); }
    void Check(int id, bool on) { GetWindowSystem()->SetControlChecked(Window(), id, on); }
    void Enable(int id, bool on) { GetWindowSystem()->EnableControl(Window(), id, on); }
};

// Picks the file to load the settings from: 4 is the user INI, offered only if it exists, and 5
// the system INI, the starting choice. The settings are loaded into copy, which
// ProgramFeaturesDialog takes over after OK.
class RestoreDefaultsDialog final : public OptionsDialog {
public:
    explicit RestoreDefaultsDialog(const ProgramOptions& options) : OptionsDialog(kRestoreDefaultsDialog, options) {}

    void OnCreate() override
    {
        std::error_code error;
        Enable(4, std::filesystem::exists(UserIniName(), error));
        Check(4, false);
        Check(5, true);
        DialogObject::OnCreate();
    }

    void OnControl(int id, long information) override
    {
        if (id == 4 || id == 5) return;
        if (id != kDialogOk) {
            (void)information;
            EndDialog(kDialogCancel);
            return;
        }
        const std::filesystem::path file(Checked(4) ? UserIniName() : SystemIniName());
        LoadUserSettings(&file, copy, CurrentPrintEngineSettings());
        EndDialog(kDialogOk);
    }
};

// Button 6 is scheme 1, button 7 scheme 2, and button 8 stands for the custom schemes named in
// list 10. Custom scheme numbers equal their INI keys, so row 0 is scheme 3 and key "3"; OnOk adds
// the 3 back to the row.
class DisplayOptionsDialog final : public OptionsDialog {
public:
    explicit DisplayOptionsDialog(const ProgramOptions& options) : OptionsDialog(kDisplayOptionsDialog, options) {}

    void OnCreate() override
    {
        const int scheme = copy.ColorScheme();
        Check(6, scheme == 1);
        Check(7, scheme == 2);
        Check(8, scheme != 1 && scheme != 2);
        if (QListWidget* list = List()) {
            // Keys "3", "4", ... of [CustomColors], the user INI first.
            for (int key = 3;; ++key) {
                // A name in the user INI hides the system INI's name of the same key. The first
                // number found in neither file ends the list, so a gap hides the keys after it.
                std::optional<std::string> name = IniReadKey(UserIniName(), "CustomColors", std::to_string(key));
                if (!name) name = IniReadKey(SystemIniName(), "CustomColors", std::to_string(key));
                if (!name) break;
                list->addItem(FromAnsi(*name));
            }
            // Scheme 5 selects row 2, but only when the list has at least three names; otherwise
            // no row is set here.
            if (scheme >= 3 && scheme - 3 < list->count()) list->setCurrentRow(scheme - 3);
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnOk(); });
        }
        Enable(10, scheme >= 3);
        DialogObject::OnCreate();
    }

    void OnControl(int id, long information) override
    {
        if (id >= 6 && id <= 8) {
            Enable(10, Checked(8));
            return;
        }
        DialogObject::OnControl(id, information);
    }

    void OnOk() override
    {
        if (Checked(6))
            copy.SetColorScheme(1);
        else if (Checked(7))
            copy.SetColorScheme(2);
        else
            copy.SetColorScheme((List() ? List()->currentRow() : -1) + 3);
        DialogObject::OnOk();
    }

private:
    QListWidget* List() const
    {
        return System() ? qobject_cast<QListWidget*>(System()->Control(Window(), 10)) : nullptr;
    }
};

// Box 4 turns the open-file limit on, and controls 5 and 6 are enabled along with it. OK checks
// the typed limit before storing anything, so a refusal leaves copy as it was and the dialog open.
class FileSystemOptionsDialog final : public OptionsDialog {
public:
    explicit FileSystemOptionsDialog(const ProgramOptions& options) : OptionsDialog(kFileSystemOptionsDialog, options)
    {}

    void OnCreate() override
    {
        Check(3, copy.Has(ProgramOptions::kNetworkLock));
        Check(4, copy.Has(ProgramOptions::kFileMaxOpen));
        GetWindowSystem()->SetControlText(Window(), 6, std::to_string(copy.FileLimit()));
        EnableMaximum();
        DialogObject::OnCreate();
    }

    void OnControl(int id, long information) override
    {
        if (id == 4) EnableMaximum();
        if (id == 3 || id == 4) return;
        DialogObject::OnControl(id, information);
    }

    void OnOk() override
    {
        // The number at the start of the field (7 characters at most), no
        // number giving 0. With the limit on only 1 to 63 is taken: other
        // numbers are refused with a message; with it off they leave the
        // stored limit as it was.
        const std::string text = GetWindowSystem()->ControlText(Window(), 6).substr(0, 7);
        const long typed = std::strtol(text.c_str(), nullptr, 10);
        const bool valid = typed >= 1 && typed <= 63;
        if (Checked(4) && !valid) {
            ShowWarning(96);
            GetWindowSystem()->FocusControl(Window(), 6);
            return;
        }
        copy.Set(ProgramOptions::kNetworkLock, Checked(3));
        copy.Set(ProgramOptions::kFileMaxOpen, Checked(4));
        // The limit takes the low six bits of limits, where 63 is the highest value that fits; the
        // other bits are kept. With limits 0x0145 and 20 typed, 0x0140 | 0x14 gives 0x0154.
        if (valid) copy.limits = static_cast<std::uint16_t>((copy.limits & ~0x3Fu) | static_cast<unsigned>(typed));
        DialogObject::OnOk();
    }

private:
    void EnableMaximum()
    {
        Enable(5, Checked(4));
        Enable(6, Checked(4));
    }
};

// The boxes are read only on OK, while buttons 3, 7 and 8 open further dialogs whose confirmed
// result replaces copy at once. Boxes 12 and 5 show the printer switches, which are not part of
// copy.
class ProgramFeaturesDialog final : public OptionsDialog {
public:
    explicit ProgramFeaturesDialog(const ProgramOptions& options) : OptionsDialog(kProgramFeaturesDialog, options) {}

    void OnCreate() override
    {
        Fill();
        DialogObject::OnCreate();
    }

    void OnControl(int id, long information) override
    {
        switch (id) {
            case 3: {
                RestoreDefaultsDialog restore(copy);
                if (restore.Run() == kDialogOk) {
                    // The boxes still show the settings from before, so they are filled again;
                    // ticks not yet confirmed are lost here.
                    copy = restore.copy;
                    Fill();
                }
                return;
            }
            case 7:
                Nested<DisplayOptionsDialog>();
                return;
            case 8:
                Nested<FileSystemOptionsDialog>();
                return;
            case 4:
            case 5:
            case 6:
            case 10:
            case 11:
            case 12:
                return;
            default:
                DialogObject::OnControl(id, information);
        }
    }

    void OnOk() override
    {
        copy.Set(ProgramOptions::kCalcOn, Checked(4));
        copy.Set(ProgramOptions::kCloseF5, Checked(6));
        // These two take effect at once through the installed functions, so
        // RunProgramFeaturesDialog does not hand them back with the options.
        Switches().setUseWindowsDrivers(Checked(12));
        Switches().setAssumeLaserFonts(Checked(5));
        copy.Set(ProgramOptions::kUseFrench, Checked(11));
        DialogObject::OnOk();
    }

private:
    void Fill()
    {
        Check(4, copy.Has(ProgramOptions::kCalcOn));
        Check(6, copy.Has(ProgramOptions::kCloseF5));
        Check(12, Switches().useWindowsDrivers());
        Check(5, Switches().assumeLaserFonts());
        Check(11, copy.UseFrench());
        Check(10, !copy.UseFrench());
    }
    template <class Dialog>
    void Nested()
    {
        // No Fill follows, so ticks not yet confirmed in this window stay; OnOk later sets just
        // its own flags in the copy taken back.
        Dialog nested(copy);
        if (nested.Run() == kDialogOk) copy = nested.copy;
    }
};

// ---- The path dialog ----

constexpr int kPathList = 5502;
constexpr int kPathText = 5504;

// Browses by changing the process's current directory: the list shows that directory, and its
// entries are names relative to it. The destructor returns to the directory found at construction,
// however the dialog ended.
class PathDialog : public DialogObject {
public:
    // path is declared before start_, so start_ copies a value already set. Callers may change
    // path before Run; that moves only the place where browsing begins, not the directory returned
    // to.
    PathDialog() : DialogObject(kPathDialog), path(CurrentDirectory()), start_(path) {}
    ~PathDialog() override { Enter(start_); }

    void OnCreate() override
    {
        DialogObject::OnCreate();
        std::error_code error;
        // A path that is no directory, or cannot be entered, gives way to the current directory.
        // Entering has to come before the list is filled, because FillDirectoryList lists the
        // current directory and not path.
        if (!std::filesystem::is_directory(path, error) || !Enter(path)) path = CurrentDirectory();
        if (QListWidget* list = List())
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { EnterSelected(); });
        FillDirectoryList();
    }

    void OnControl(int id, long information) override
    {
        if (id == kDialogOk) {
            // The dialog's focus child, also while another window is active.
            if (List() && System()->WidgetOf(Window())->focusWidget() == List()) {
                // While the list has the focus, OK opens the selected directory and the dialog
                // stays; with the focus elsewhere, the text field's content becomes the path as it
                // stands.
                EnterSelected();
                return;
            }
            path = GetWindowSystem()->ControlText(Window(), kPathText);
            OnOk();
            return;
        }
        DialogObject::OnControl(id, information);
    }

    std::string path;

protected:
    [[nodiscard]] const std::string& StartDirectory() const { return start_; }
    static bool Enter(const std::string& directory)
    {
        std::error_code error;
        std::filesystem::current_path(directory, error);
        return !error;
    }

private:
    static std::string CurrentDirectory()
    {
        std::error_code error;
        return std::filesystem::current_path(error).string();
    }
    QListWidget* List() const
    {
        return System() ? qobject_cast<QListWidget*>(System()->Control(Window(), kPathList)) : nullptr;
    }
    // The parent entry "..", then the subdirectories in name order. The
    // file system has no drive letters, so no drive entries follow; the
    // directory is shown as it is spelt, the names being case-sensitive.
    void FillDirectoryList()
    {
        QListWidget* list = List();
        if (!list) return;
        list->clear();
        const std::filesystem::path here = std::filesystem::current_path();
        std::vector<std::string> names;
        std::error_code error;
        // Links to directories count as directories; an entry whose kind cannot be read is left
        // out.
        for (const auto& entry : std::filesystem::directory_iterator(here, error))
            if (std::error_code kind; entry.is_directory(kind)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // The root "/" has no relative part and so gets no parent entry, while /home does.
        if (here.has_relative_path()) list->addItem(QStringLiteral(".."));
        for (const std::string& name : names) list->addItem(FromAnsi(name));
        if (list->count() > 0) list->setCurrentRow(0);
        GetWindowSystem()->SetControlText(Window(), kPathText, here.string());
    }
    void EnterSelected()
    {
        const QListWidget* list = List();
        if (!list || !list->currentItem()) return;
        // If the directory cannot be entered, the list and the text field stay as they are.
        if (Enter(ToAnsi(list->currentItem()->text()))) FillDirectoryList();
    }

    std::string start_;
};

// Begins at the clients path of the settings, if there is one, and stores the confirmed path under
// the same key.
class ClientFilePathDialog final : public PathDialog {
public:
    ClientFilePathDialog()
    {
        if (auto clients = IniGetString(MakeSetting(IniSection::Path, IniKey::Clients))) path = *clients;
    }
    void OnOk() override
    {
        // Goes back first, so that the setting is written with the same current directory as
        // before the dialog.
        Enter(StartDirectory());
        IniPutString(MakeSetting(IniSection::Path, IniKey::Clients), path);
        DialogObject::OnOk();
    }
};

}  // namespace

bool RunPathDialog(std::string& path)
{
    PathDialog dialog;
    dialog.path = path;
    if (dialog.Run() != kDialogOk) return false;
    path = dialog.path;
    return true;
}

int RunClientFilePathDialog()
{
    ClientFilePathDialog dialog;
    return dialog.Run();
}

void SetPrinterSwitches(const PrinterSwitches& switches)
{
    // Replaces all four functions together; the features dialog calls them without a test, so each
    // has to be set.
    Switches() = switches;
}

bool RunProgramFeaturesDialog(ProgramOptions& options)
{
    ProgramFeaturesDialog dialog(options);
    if (dialog.Run() != kDialogOk) return false;
    options = dialog.copy;
    return true;
}

int RunClientStatusDialog(ReturnDocument& document)
{
    ClientStatusDialog dialog(document);
    return dialog.Run();
}

int RunAutoTextDialog(bool pasteAllowed, const std::filesystem::path& file, std::string& chosen)
{
    AutoTextDialog dialog(pasteAllowed, file);
    const int result = dialog.Run();
    if (result == kDialogOk) chosen = dialog.chosen;
    return result;
}

}  // namespace quillon
