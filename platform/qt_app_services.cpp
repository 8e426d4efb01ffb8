// Choose Return, client status, AutoText, the file lists, About and the
// version notes, outside programs, help and settings over Qt.
#include "platform/qt_app_services.h"

#include <QFile>
#include <QListWidget>
#include <QTextBrowser>
#include <QUrl>
#include <cerrno>

#include "core/document/document_host.h"
#include "core/document/return_opener.h"
#include "core/settings/autotext.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "core/ui/menu_commands.h"
#include "core/ui/resource_ui.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/window_object.h"
#include "platform/file_list_dialogs.h"
#include "platform/applicable_forms_window.h"
#include "platform/outside_programs.h"
#include "platform/program_dialogs.h"
#include "platform/program_windows.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"
#include "platform/view_openers.h"

namespace quillon {

namespace {

// The list of open returns; OK with nothing chosen counts as Cancel.
class ChooseReturnDialog final : public DialogObject {
public:
    ChooseReturnDialog(const std::vector<std::string>& names, const std::string& title, int selected)
        : DialogObject(kChooseReturnDialog), names_(names), title_(title), selected_(selected)
    {}
    void OnCreate() override
    {
        DialogObject::OnCreate();
        if (!title_.empty()) SetObjectTitle(title_);
        if (QListWidget* list = List()) {
            for (const std::string& name : names_) list->addItem(FromAnsi(name));
            // An index outside the list, such as -1, preselects no row here.
            if (selected_ >= 0 && selected_ < list->count()) list->setCurrentRow(selected_);
            list->setFocus();
            // A double click takes the same path as the OK button, including its check of the row.
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnOk(); });
        }
    }
    void OnOk() override
    {
        const QListWidget* list = List();
        // The row is -1 when nothing is current or the list control is absent. The base OnOk runs
        // only for a row within names_, so ChooseReturn can hand `chosen` on as an index without a
        // further check.
        chosen = list ? list->currentRow() : -1;
        if (chosen < 0 || chosen >= static_cast<int>(names_.size()))
            EndDialog(kDialogCancel);
        else
            DialogObject::OnOk();
    }
    int chosen = -1;

private:
    QListWidget* List() const
    {
        // The cast is unchecked, so an installed window system must be the Qt one; with none
        // installed the result is null.
        auto* system = static_cast<QtWindowSystem*>(GetWindowSystem());
        return system ? qobject_cast<QListWidget*>(system->Control(Window(), 3)) : nullptr;
    }
    // Refers to the caller's vector, which must outlive the dialog; ChooseReturn runs the dialog
    // to its end before it returns.
    const std::vector<std::string>& names_;
    std::string title_;
    int selected_;
};

struct ProgramSetting {
    const char* name;  // as the application names it
    const char* key;   // key of [Programs]
    const char* fallback;
};

constexpr ProgramSetting kPrograms[] = {
    {"calculator", "Calculator", "calc.exe"},
    {"notepad", "Notepad", "notepad.exe"},
    {"efile", "EFile", "efilew.exe"},
    {"rollfwd", "RollForward", "rollfwd.pif"},
};

}  // namespace

QtAppServices::~QtAppServices()
{
    // The help window is created without a parent, so no other widget deletes it. The QPointer is
    // null if it was never made or is already gone, and deleting null does nothing.
    delete help_.data();
}

bool QtAppServices::ChooseReturn(const std::vector<std::string>& names, const std::string& title, int& index)
{
    // On entry `index` is the row to preselect; it is changed only when the user confirms a
    // choice.
    ChooseReturnDialog dialog(names, title, index);
    if (dialog.Run() != kDialogOk) return false;
    index = dialog.chosen;
    return true;
}

void QtAppServices::ClientStatus(AppDocument& document)
{
    // Only documents that wrap a return have a client status; for others the command does nothing.
    if (auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(&document)) RunClientStatusDialog(adapter->Document());
}

void QtAppServices::AttachedSchedules(AppDocument& document)
{
    auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(&document);
    AttachmentListOpener opener = CurrentAttachmentListOpener();
    // A document that is not a return, or an opener that has not been installed, leaves the
    // command to the base body.
    if (!adapter || !opener) {
        AppServices::AttachedSchedules(document);
        return;
    }
    ReturnDocument& d = adapter->Document();
    // The title joins the client file name and the side's title, both for the side that is current
    // now.
    opener(d, d.GetClientFileName(d.currentSide()) + " - " + d.GetSideTitle(d.currentSide()));
}

// Without a form view's editor the list can only be maintained.
void QtAppServices::ApplicableForms(AppDocument&)
{
    // The callback captures a copy of the application pointer, not this object. It looks up the
    // active return at each call, which lets the window follow a change of document, and gives
    // null when no return is active.
    ApplicationObject* application = application_;
    ApplicableFormsWindow::Open(
        [application]() -> ReturnDocument* {
            auto* adapter =
                application ? dynamic_cast<ReturnDocumentAdapter*>(application->GetActiveDocument()) : nullptr;
            return adapter ? &adapter->Document() : nullptr;
        },
        frame_);
}

void QtAppServices::AutoText()
{
    std::string chosen;
    RunAutoTextDialog(false, kAutoTextFileName, chosen);
}

bool QtAppServices::AutoTextToPaste(bool pasteAllowed, std::string& chosen)
{
    // The dialog's result 1 means Paste. Testing `pasteAllowed` as well ensures that a caller
    // which did not allow pasting never gets true.
    return RunAutoTextDialog(pasteAllowed, kAutoTextFileName, chosen) == kDialogOk && pasteAllowed;
}

std::optional<BatchPrintHost> QtAppServices::BatchHost()
{
    std::optional<DocumentSettings> settings = DocumentSettingsFromOptions();
    // Without resolved settings or a document host no return could be opened, so the callers get
    // nothing and do not start the batch.
    if (!settings || !documents_) return std::nullopt;
    BatchPrintHost host;
    ApplicationObject* application = application_;
    host.closeReturns = [application] {
        while (application && application->GetActiveDocument())
            application->DoMenuCommand(commands::kFileClose, false, false);
    };
    host.chooseBatchFiles = [](std::vector<std::string>& files) { return RunBatchSetupDialog(files); };
    host.chooseServiceJob = [](PrintServiceRequest& request) { return RunPrintServiceDialog(request); };
    // This captures the services object, so the host must not outlive it. The manager is looked up
    // at the call, and without one nothing is shown or hidden.
    host.showFormsManager = [this](bool shown) {
        if (manager_) manager_->SetManagerShown(shown);
    };
    DocumentHost* documents = documents_;
    // The settings are copied into the callback because the local optional ends with this
    // function, while the host may open returns later.
    host.openReturn = [documents, settings = *settings](const std::string& path) {
        return OpenClientReturn(*documents, settings, path);
    };
    host.formatsFolder = settings->fmtsDirectory;
    return host;
}

// Without the printing layer's commands the file lists still run, then
// say that printing is not available.
void QtAppServices::PrintBatch()
{
    if (GetPrintCommands().printBatch) {
        // With the command installed but no host, the function ends without falling back to the
        // file list below.
        if (const std::optional<BatchPrintHost> host = BatchHost()) GetPrintCommands().printBatch(*host);
        return;
    }
    std::vector<std::string> files;
    if (RunBatchSetupDialog(files)) AppServices::PrintBatch();
}

void QtAppServices::PrintService()
{
    if (GetPrintCommands().printService) {
        if (const std::optional<BatchPrintHost> host = BatchHost()) GetPrintCommands().printService(*host);
        return;
    }
    PrintServiceRequest request;
    // Cancel ends quietly; only a confirmed request goes on to the base body, which does not
    // receive the chosen job.
    if (RunPrintServiceDialog(request)) AppServices::PrintService();
}

bool QtAppServices::RollForwardList(std::vector<std::string>& files, bool options[3])
{
    RollForwardChoice choice;
    if (!RunRollForwardDialog(choice)) return false;
    // The caller's list and options are written only after OK. The three options have fixed
    // places: 0 overwrite, 1 same path, 2 delete old.
    files = choice.files;
    options[0] = choice.overwrite;
    options[1] = choice.samePath;
    options[2] = choice.deleteOld;
    return true;
}

void QtAppServices::VersionNote()
{
    OpenVersionNoteWindow(frame_);
}

void QtAppServices::About()
{
    RunAboutDialog();
}

void QtAppServices::ClientFilePath()
{
    RunClientFilePathDialog();
}

bool QtAppServices::ProgramFeatures(std::uint16_t& flags, std::uint16_t& limits)
{
    // The dialog edits a copy that starts from the current options but takes the caller's flags
    // and limits. Only those two go back, and only on OK; storing them as the current options is
    // left to the caller.
    ProgramOptions options = CurrentOptions();
    options.flags = flags;
    options.limits = limits;
    if (!RunProgramFeaturesDialog(options)) return false;
    flags = options.flags;
    limits = options.limits;
    return true;
}

int QtAppServices::StartProgram(const std::string& name, const std::vector<std::string>& arguments,
                                const std::string& directory)
{
    std::string path;
    // For "notepad" this looks up the key "Notepad" with "notepad.exe" as fallback. A name outside
    // the table leaves the path empty.
    for (const ProgramSetting& program : kPrograms)
        if (name == program.name) path = ProgramPathSetting(program.key, program.fallback);
    pid_t pid = 0;
    const int error = SpawnProgram(path, arguments, directory, &pid);
    // Only the calculator's process is remembered, for RaiseProgram to test. A failed start keeps
    // the earlier process number.
    if (error == 0 && name == "calculator") calculator_ = pid;
    return error;
}

bool QtAppServices::RaiseProgram(const std::string& name)
{
    // Another program's window cannot be raised from here on every desktop;
    // a calculator that still runs is not started a second time.
    return name == "calculator" && IsProcessRunning(calculator_);
}

void QtAppServices::ShowHelp(bool french, int context)
{
    if (!help_) {
        help_ = new QTextBrowser;
        // Closing only hides the window, so the next call reuses it; the destructor deletes it.
        help_->setAttribute(Qt::WA_DeleteOnClose, false);
        help_->resize(560, 480);
    }
    // The path is relative, so the help is found only while the current directory is the one that
    // holds the help folder. The file is read again at each call, so a change of language takes
    // effect.
    const QString file = QStringLiteral("help/%1").arg(french ? "quillon_fr.html" : "quillon_en.html");
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) {
        help_->setHtml(QString::fromUtf8(in.readAll()));
    } else {
        help_->setPlainText(french ? QStringLiteral("L'aide n'est pas installée (%1).").arg(file)
                                   : QStringLiteral("The help is not installed (%1).").arg(file));
    }
    help_->setWindowTitle(FromAnsi(UiText(1500, 0)));
    // The text must be in place before this, since the anchor is looked up in the loaded page:
    // context 12 goes to "context-12".
    help_->scrollToAnchor(QStringLiteral("context-%1").arg(context));
    help_->show();
    help_->raise();
}

void QtAppServices::SaveSettings()
{
    // The temporary directory is written back only when a setting for it exists, so a missing one
    // is not created here.
    if (const std::optional<std::string> temp = LoadTempDirSetting()) SaveTempDirSetting(*temp);
    SaveUserSettings(CurrentOptions(), CurrentPrintEngineSettings());
}

void QtAppServices::DropResourceCache()
{
    // Texts are read again, in the language now chosen.
    Resources().SetFrench(ProgramUsesFrench());
    // The qualified name selects the free function; without it the member would call itself
    // without end.
    quillon::DropResourceCache();
}

void QtAppServices::FormsManagerCommand(int command)
{
    if (manager_)
        manager_->ManagerCommand(command);
    else
        AppServices::FormsManagerCommand(command);
}

namespace {
FormsManagerMaker g_formsManagerMaker = nullptr;
}

void SetFormsManagerMaker(FormsManagerMaker maker)
{
    // RunProgram asks for the maker once, after the frame is attached, so it must be set before
    // then. Null means that no forms manager is made, and the services then use their base or
    // empty behaviour.
    g_formsManagerMaker = maker;
}

FormsManagerMaker CurrentFormsManagerMaker()
{
    return g_formsManagerMaker;
}

}  // namespace quillon
