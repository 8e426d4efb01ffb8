// The file-list dialogs over the Qt window system. The file list shows the
// files of the directory being browsed that match the dialog's pattern,
// the directory list its parent and subdirectories; the selected list
// holds full paths. The directory is the dialog's own: browsing does not
// change the process's current directory.
#include "platform/file_list_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <filesystem>

#include "core/document/client_file.h"
#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/settings/ini_settings.h"
#include "core/ui/resource_ui.h"
#include "core/ui/window_object.h"
#include "platform/program_dialogs.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {

namespace {

// These control ids are shared by the three dialogs; the smaller numbers further down belong to
// one dialog each, so 12 is a text in Roll Forward and a button in Print Service.
constexpr int kFileList = 1000;
constexpr int kDirectoryList = 1010;
constexpr int kDirectoryText = 1012;
constexpr int kSelectedList = 1020;
constexpr int kAddAll = 1030;
constexpr int kRemoveAll = 1031;
constexpr int kAdd = 1032;
constexpr int kRemove = 1033;

// The cast is unchecked: these dialogs rely on the Qt window system being the installed one.
QtWindowSystem* System()
{
    return static_cast<QtWindowSystem*>(GetWindowSystem());
}

std::string ClientsSetting()
{
    return IniGetString(MakeSetting(IniSection::Path, IniKey::Clients)).value_or("");
}

// Common working of the three dialogs. Files move from the file list to the selected list through
// Add, and the entries are copied into `result` when the dialog ends. Derived classes adjust it by
// overriding AcceptFile, ShowFileInfo and OnOk and by handling their own control ids before
// passing the rest on.
class FileListDialogBase : public FileListDialog {
public:
    FileListDialogBase(int dialogId, std::string extension) : FileListDialog(dialogId), extension_(std::move(extension))
    {
        // The error code keeps a current directory that cannot be read from throwing.
        std::error_code error;
        directory_ = std::filesystem::current_path(error).string();
    }

    void OnCreate() override
    {
        // The signals are connected before the lists are filled, so that the first row selected by
        // FillFileList already shows its file's details. Each list is the context of its own
        // connections, which end with it.
        if (QListWidget* files = List(kFileList)) {
            QObject::connect(files, &QListWidget::itemDoubleClicked, files, [this] { (void)Add(); });
            QObject::connect(files, &QListWidget::currentRowChanged, files, [this](int row) {
                // The row is -1 when the list loses its current entry, as when it is cleared;
                // there is no file to show then.
                if (row >= 0) ShowFileInfo(FullPath(SelectedText(kFileList)));
            });
        }
        if (QListWidget* directories = List(kDirectoryList))
            QObject::connect(directories, &QListWidget::itemDoubleClicked, directories, [this] { EnterSelected(); });
        if (QListWidget* selected = List(kSelectedList)) {
            selected->clear();
            QObject::connect(selected, &QListWidget::itemDoubleClicked, selected, [this] { Remove(); });
        }
        FillDirectoryList();
        FillFileList();
        DialogObject::OnCreate();
        GetWindowSystem()->FocusControl(Window(), kFileList);
    }

    // Handles the list buttons and the two ways of ending the dialog, and passes other ids to
    // DialogObject. The current-row tests make Add and Remove do nothing without a selection.
    void OnControl(int id, long information) override
    {
        switch (id) {
            case kAdd:
                if (List(kFileList) && List(kFileList)->currentRow() >= 0) (void)Add();
                return;
            case kRemove:
                if (List(kSelectedList) && List(kSelectedList)->currentRow() >= 0) Remove();
                return;
            case kAddAll:
                // A -1 or -2 from CanAddFile stops the whole run, while 0 just skips that file:
                // with one of five files already selected, the other four are still tried.
                if (QListWidget* files = List(kFileList))
                    for (int i = 0; i < files->count(); ++i)
                        if (const int r = Add(ToAnsi(files->item(i)->text())); r == -1 || r == -2) break;
                return;
            case kRemoveAll:
                if (QListWidget* selected = List(kSelectedList)) selected->clear();
                added_ = 0;
                return;
            case kDialogOk: {
                // Enter in a list works on that list; otherwise OK needs a
                // selected entry.
                const QWidget* focus = System()->WidgetOf(Window())->focusWidget();
                if (focus && focus == List(kSelectedList)) {
                    if (List(kSelectedList)->currentRow() >= 0) Remove();
                    return;
                }
                if (focus && focus == List(kDirectoryList)) {
                    EnterSelected();
                    return;
                }
                if (focus && focus == List(kFileList)) {
                    if (List(kFileList)->currentRow() >= 0) (void)Add();
                    return;
                }
                // Adding a file makes its entry current, so OK works straight after an Add.
                if (!List(kSelectedList) || List(kSelectedList)->currentRow() < 0) return;
                // Taken before OnOk, while the lists can still be read. OnOk may refuse and leave
                // the dialog open, as Print Service does; the next OK then takes the list afresh.
                TakeResult();
                OnOk();
                return;
            }
            case kDialogCancel:
                // The entries are kept on Cancel too, but the Run functions below pass them on
                // just for OK.
                TakeResult();
                OnCancel();
                return;
            default:
                DialogObject::OnControl(id, information);
        }
    }

    void OnClose() override
    {
        TakeResult();
        OnCancel();
    }

    // The entries of the selected list when the dialog ended.
    std::vector<std::string> result;

protected:
    // Null when the dialog has no such control or it is not a list, so callers test the answer
    // before using it.
    QListWidget* List(int id) const
    {
        return System() ? qobject_cast<QListWidget*>(System()->Control(Window(), id)) : nullptr;
    }
    std::string SelectedText(int id) const
    {
        const QListWidget* list = List(id);
        return list && list->currentItem() ? ToAnsi(list->currentItem()->text()) : std::string();
    }
    std::string FullPath(const std::string& name) const { return (std::filesystem::path(directory_) / name).string(); }
    // A path that is not a directory leaves the current one in place. Normalising resolves "..":
    // from "/data/old", choosing ".." gives "/data/old/.." and so "/data/".
    void SetDirectory(const std::string& directory)
    {
        std::error_code error;
        if (std::filesystem::is_directory(directory, error))
            directory_ = std::filesystem::path(directory).lexically_normal().string();
    }
    // Puts an entry at the end of the selected list and selects it.
    void AppendSelected(const std::string& text)
    {
        if (QListWidget* selected = List(kSelectedList)) {
            selected->addItem(FromAnsi(text));
            // Making the new entry current is also what satisfies OK's test for a selected entry.
            selected->setCurrentRow(selected->count() - 1);
        }
    }

private:
    // Adds `name` (the file list's selection when empty): the answer of
    // CanAddFile, 0 for a refused duplicate.
    int Add(std::string name = {})
    {
        if (name.empty()) name = SelectedText(kFileList);
        if (name.empty()) return 0;
        const std::string path = FullPath(name);
        QListWidget* selected = List(kSelectedList);
        if (!selected) return 0;
        if (!AllowDuplicate(path) &&
            !selected->findItems(FromAnsi(path), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            return 0;
        const int r = CanAddFile(path);
        if (r == 1) {
            AppendSelected(path);
            ++added_;
        }
        return r;
    }

    // OnRemoveFile is told of the path first, while the entry still exists.
    void Remove()
    {
        QListWidget* selected = List(kSelectedList);
        const int row = selected ? selected->currentRow() : -1;
        if (row < 0) return;
        OnRemoveFile(ToAnsi(selected->item(row)->text()));
        --added_;
        // takeItem hands the entry over to the caller, so it has to be deleted here.
        delete selected->takeItem(row);
        // Keeps the selection at the same place, or on the new last entry: after removing row 2 of
        // three, min(2, 1) selects row 1.
        if (selected->count() > 0) selected->setCurrentRow(std::min(row, selected->count() - 1));
    }

    // Takes the entry's text as a path relative to the browsed directory, then rebuilds both
    // lists. If the directory could not be entered, they are rebuilt for the old one.
    void EnterSelected()
    {
        const std::string name = SelectedText(kDirectoryList);
        if (name.empty()) return;
        SetDirectory((std::filesystem::path(directory_) / name).string());
        FillDirectoryList();
        FillFileList();
    }

    // The parent entry "..", then the subdirectories in name order; the
    // file system has no drive letters, so no drive entries follow.
    void FillDirectoryList()
    {
        if (QListWidget* list = List(kDirectoryList)) {
            list->clear();
            std::vector<std::string> names;
            // A directory that cannot be opened gives an empty iteration instead of an exception,
            // leaving just the parent entry.
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(directory_, error))
                if (std::error_code kind; entry.is_directory(kind)) names.push_back(entry.path().filename().string());
            // Plain string order, in which capitals come before small letters: "Zeta" stands
            // before "alpha".
            std::sort(names.begin(), names.end());
            // A root such as "/" has no relative part and so gets no parent entry.
            if (std::filesystem::path(directory_).has_relative_path()) list->addItem(QStringLiteral(".."));
            for (const std::string& name : names) list->addItem(FromAnsi(name));
            if (list->count() > 0) list->setCurrentRow(0);
        }
        GetWindowSystem()->SetControlText(Window(), kDirectoryText, directory_);
    }

    // Lists regular files whose names end in the extension, then those AcceptFile agrees to.
    // AcceptFile comes last because it may read the file, as Batch Setup does, and that is
    // needless for names that do not match.
    void FillFileList()
    {
        QListWidget* list = List(kFileList);
        if (!list) return;
        list->clear();
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
            std::error_code kind;
            const std::string name = entry.path().filename().string();
            // The length test must come first: it keeps the subtraction below from going under
            // zero and drops a file named just ".95". For "a.95" the comparison starts at 1 and
            // covers three characters.
            if (!entry.is_regular_file(kind) || name.size() <= extension_.size() ||
                name.compare(name.size() - extension_.size(), extension_.size(), extension_) != 0)
                continue;
            if (AcceptFile(entry.path().string())) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) list->addItem(FromAnsi(name));
        // This change of row fires currentRowChanged, which shows the first file's details.
        if (list->count() > 0) list->setCurrentRow(0);
    }

    // Starts from an empty vector, so calling it again after a refused OK does not double the
    // entries.
    void TakeResult()
    {
        result.clear();
        if (const QListWidget* selected = List(kSelectedList))
            for (int i = 0; i < selected->count(); ++i) result.push_back(ToAnsi(selected->item(i)->text()));
    }

    std::string extension_;
    std::string directory_;
    int added_ = 0;
};

// ---- Batch Setup: this year's client files with their header shown ----

class BatchSetupDialog final : public FileListDialogBase {
public:
    // The base constructor has already set the process's current directory, which remains if the
    // setting does not name a directory.
    BatchSetupDialog() : FileListDialogBase(kBatchSetupDialog, ".95") { SetDirectory(ClientsSetting()); }

    // Opens each matching file once while the list is filled; a file whose header cannot be read
    // is left out.
    bool AcceptFile(const std::string& path) override { return PeekClientFileHeader(path).has_value(); }

    void ShowFileInfo(const std::string& path) override
    {
        // The header is read again for each selected row and not kept from AcceptFile; if it has
        // since become unreadable, the texts stay as they were.
        const std::optional<ReturnFileHeader> header = PeekClientFileHeader(path);
        if (!header) return;
        WindowSystem* system = GetWindowSystem();
        system->SetControlText(Window(), 2001, header->clientName);
        // A locked return shows no SIN.
        system->SetControlText(Window(), 2011,
                               header->HasPassword()
                                   ? std::string()
                                   : FormatFieldValue(MakeLongCell(static_cast<std::int32_t>(header->sin)), 12, -1));
        system->SetControlText(Window(), 2021, header->description);
        // The client status picks the line within text 1800, so those texts must follow the order
        // of the status numbers.
        system->SetControlText(Window(), 2031, UiText(1800, header->clientStatus));
    }
};

// ---- Roll Forward: last year's files and the program's options ----

class RollForwardDialog final : public FileListDialogBase {
public:
    explicit RollForwardDialog(const RollForwardChoice& start)
        : FileListDialogBase(kRollForwardDialog, ".94"), choice(start)
    {
        // A target already in the caller's choice wins over the setting.
        if (choice.targetPath.empty()) choice.targetPath = ClientsSetting();
    }

    void OnCreate() override
    {
        WindowSystem* system = GetWindowSystem();
        system->SetControlChecked(Window(), 9, choice.overwrite);
        system->SetControlChecked(Window(), 10, choice.samePath);
        system->SetControlChecked(Window(), 8, choice.deleteOld);
        system->SetControlText(Window(), 12, choice.targetPath);
        FileListDialogBase::OnCreate();
    }

    void OnControl(int id, long information) override
    {
        // Returning here keeps the three ids from the base class; their states are read once, in
        // OnOk.
        if (id >= 8 && id <= 10) return;  // the boxes toggle themselves
        if (id == 11) {
            std::string path = choice.targetPath;
            if (RunPathDialog(path)) {
                choice.targetPath = path;
                GetWindowSystem()->SetControlText(Window(), 12, path);
                // The directory keeps its case: names are case-sensitive here.
                AppendSelected("<" + path + ">");
            }
            return;
        }
        FileListDialogBase::OnControl(id, information);
    }

    // Runs after the base has taken the list. The box states reach `choice` here alone, so a
    // cancelled dialog drops them.
    void OnOk() override
    {
        WindowSystem* system = GetWindowSystem();
        choice.overwrite = system->IsControlChecked(Window(), 9);
        choice.samePath = system->IsControlChecked(Window(), 10);
        choice.deleteOld = system->IsControlChecked(Window(), 8);
        FileListDialogBase::OnOk();
    }

    // The dialog's own copy; the caller's is replaced after OK.
    RollForwardChoice choice;
};

// ---- Print Service: client files and the service's job ----

constexpr int kRegionList = 26;
constexpr int kOfficeNumber = 7;
constexpr int kClientNumber = 25;
constexpr int kFirstCopies = 12;
constexpr std::size_t kNumberLimit = 49;
// In the order of the texts 1801 shown in the region list: choosing the second entry gives 'E'.
// Changing one order means changing the other.
constexpr char kRegionCodes[] = {'U', 'E', 'Y'};

class PrintServiceDialog final : public FileListDialogBase {
public:
    PrintServiceDialog() : FileListDialogBase(kPrintServiceDialog, ".95") {}

    // Sets the controls from the defaults in `request`. The three buttons 12 to 14 stand for one
    // to three copies, so a value of 2 checks button 13.
    void OnCreate() override
    {
        WindowSystem* system = GetWindowSystem();
        system->SetControlChecked(Window(), 9, request.federal);
        system->SetControlChecked(Window(), 10, request.provincial);
        for (int i = 0; i < 3; ++i) system->SetControlChecked(Window(), kFirstCopies + i, request.copies == i + 1);
        if (QComboBox* regions = Regions()) {
            regions->clear();
            for (int i = 0; i < 3; ++i) regions->addItem(FromAnsi(UiText(1801, i)));
            regions->setCurrentIndex(0);
        }
        system->SetControlText(Window(), kOfficeNumber, "");
        system->SetControlText(Window(), kClientNumber, "");
        FileListDialogBase::OnCreate();
    }

    void OnControl(int id, long information) override
    {
        if (id == 9 || id == 10 || (id >= kFirstCopies && id < kFirstCopies + 3))
            return;  // the boxes and buttons set themselves
        FileListDialogBase::OnControl(id, information);
    }

    // May refuse to end the dialog: without a client number it beeps, moves the focus there and
    // returns before `request` is touched. An empty office number is accepted.
    void OnOk() override
    {
        WindowSystem* system = GetWindowSystem();
        // Longer entries are cut to 49 characters without a message.
        const std::string client = system->ControlText(Window(), kClientNumber).substr(0, kNumberLimit);
        const std::string office = system->ControlText(Window(), kOfficeNumber).substr(0, kNumberLimit);
        if (client.empty()) {
            QApplication::beep();
            system->FocusControl(Window(), kClientNumber);
            return;
        }
        request.clientNumber = client;
        request.officeNumber = office;
        request.federal = system->IsControlChecked(Window(), 9);
        request.provincial = system->IsControlChecked(Window(), 10);
        // With none of the three buttons checked, `copies` keeps its earlier value.
        for (int i = 0; i < 3; ++i)
            if (system->IsControlChecked(Window(), kFirstCopies + i)) request.copies = i + 1;
        // The index is -1 when nothing is chosen; the range test keeps such a value from indexing
        // the code table.
        if (const QComboBox* regions = Regions();
            regions && regions->currentIndex() >= 0 && regions->currentIndex() < 3)
            request.regionCode = kRegionCodes[regions->currentIndex()];
        FileListDialogBase::OnOk();
    }

    PrintServiceRequest request;

private:
    QComboBox* Regions() const
    {
        return System() ? qobject_cast<QComboBox*>(System()->Control(Window(), kRegionList)) : nullptr;
    }
};

}  // namespace

// Replaces the caller's list on OK and leaves it alone otherwise.
bool RunBatchSetupDialog(std::vector<std::string>& files)
{
    BatchSetupDialog dialog;
    if (dialog.Run() != kDialogOk) return false;
    files = dialog.result;
    return true;
}

// The dialog starts from the caller's choice. `files` is set after the whole choice is copied
// back, since the copy would overwrite it.
bool RunRollForwardDialog(RollForwardChoice& choice)
{
    RollForwardDialog dialog(choice);
    if (dialog.Run() != kDialogOk) return false;
    choice = dialog.choice;
    choice.files = dialog.result;
    return true;
}

// Unlike Roll Forward, the dialog starts from a default request and not from the caller's, which
// is replaced entirely on OK.
bool RunPrintServiceDialog(PrintServiceRequest& request)
{
    PrintServiceDialog dialog;
    if (dialog.Run() != kDialogOk) return false;
    request = dialog.request;
    request.files = dialog.result;
    return true;
}

}  // namespace quillon
