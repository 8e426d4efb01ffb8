// The application object: document list, menu states and the menu
// commands. No Qt: the frame, the later subsystems and outside programs
// are reached through FrameHost and AppServices.
#include "core/ui/application.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/cells/cell_library.h"
#include "core/document/client_file.h"
#include "core/document/return_document.h"
#include "core/files/file_bytes.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"

namespace quillon {

namespace {

// Forms that stay with their return and side: the commands that carry a
// view to another return or to the other side refuse them.
constexpr std::array<int, 44> kSideBoundForms{
    24, 391, 134, 23,  393, 287, 26, 399, 28,  395, 29,  397, 44,  401, 405, 406, 409, 410, 407, 408, 411, 412,
    70, 396, 71,  398, 79,  400, 80, 92,  358, 414, 124, 138, 139, 141, 198, 227, 228, 244, 270, 221, 250, 130,
};

// Menu items that need an open document.
constexpr std::array<int, 17> kDocumentItems{
    1103, 1105, 1106, 1112, 1306, 1309, 1311, 1401, 1407, 1409, 1508, 1509, 1510, 1610, 1611,
};

constexpr std::array<int, 7> kAlwaysEnabledItems{1101, 1102, 1113, 1114, 1118, 1406, 1602};

// Items of the active view, disabled whenever no view has the focus.
constexpr std::array<int, 17> kViewItems{
    1111, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1212, 1213, 1215, 1303, 1302, 1305, 1402, 1403, 1404,
};

// Suspends the forms manager's idle recalculation for one file command,
// however the command ends.
class IdleOff {
public:
    explicit IdleOff(AppServices& services) : services_(services) { services_.SetIdleRecalcAllowed(false); }
    ~IdleOff() { services_.SetIdleRecalcAllowed(true); }
    IdleOff(const IdleOff&) = delete;
    IdleOff& operator=(const IdleOff&) = delete;

private:
    AppServices& services_;
};

// The one text this program shows before its resources name it.
std::string NotAvailableText(const std::string& function)
{
    if (ProgramUsesFrench()) return "La fonction " + function + " n'est pas encore offerte dans cette version.";
    return "The " + function + " function is not available yet in this version.";
}

std::string UpperCased(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool IsSideBoundForm(int form)
{
    return std::find(kSideBoundForms.begin(), kSideBoundForms.end(), form) != kSideBoundForms.end();
}

// ---- AppServices: bodies for functions not built yet ----

void AppServices::NotAvailable(const std::string& function)
{
    if (MessageBoxHost* host = CurrentMessageBoxHost()) {
        MessageBoxRequest box;
        box.title = UiText(1500, 0);
        box.text = NotAvailableText(function);
        box.layout = LayoutMessageText(box.text);
        box.icon = MessageIcon::Information;
        box.buttons.push_back({kButtonCancel, UiText(900, 1).empty() ? std::string("OK") : UiText(900, 1), 1});
        (void)host->RunMessageBox(box);
    }
}

void AppServices::PrintBatch()
{
    NotAvailable(ProgramUsesFrench() ? "Impression en lot" : "Print Batch");
}
void AppServices::PrintService()
{
    NotAvailable(ProgramUsesFrench() ? "Service d'impression" : "Print Service");
}
namespace {
PrintCommands& InstalledPrintCommands()
{
    static PrintCommands commands;
    return commands;
}
}  // namespace

void SetPrintCommands(const PrintCommands& commands)
{
    InstalledPrintCommands() = commands;
}

const PrintCommands& GetPrintCommands()
{
    return InstalledPrintCommands();
}

void AppServices::PrintReturn(AppDocument& document)
{
    if (InstalledPrintCommands().printReturn) {
        InstalledPrintCommands().printReturn(document);
        return;
    }
    NotAvailable(ProgramUsesFrench() ? "Imprimer la déclaration" : "Print Return");
}

void AppServices::PrintSetup()
{
    if (InstalledPrintCommands().printSetup) {
        InstalledPrintCommands().printSetup();
        return;
    }
    NotAvailable(ProgramUsesFrench() ? "Configuration de l'impression" : "Print Setup");
}

void AppServices::DownloadFonts()
{
    if (InstalledPrintCommands().downloadFonts) {
        InstalledPrintCommands().downloadFonts();
        return;
    }
    NotAvailable(ProgramUsesFrench() ? "Télécharger les polices" : "Download Fonts");
}

bool AppServices::UsesWindowsDrivers() const
{
    return InstalledPrintCommands().usesWindowsDrivers ? InstalledPrintCommands().usesWindowsDrivers() : true;
}
void AppServices::FormsManagerCommand(int)
{
    NotAvailable(ProgramUsesFrench() ? "Gestionnaire de formulaires" : "Forms Manager");
}
void AppServices::AttachedSchedules(AppDocument&)
{
    NotAvailable(ProgramUsesFrench() ? "Annexes jointes" : "Attachments");
}
void AppServices::ApplicableForms(AppDocument&)
{
    NotAvailable(ProgramUsesFrench() ? "Formulaires applicables" : "Applicable Forms");
}
void AppServices::ClientStatus(AppDocument&)
{
    NotAvailable(ProgramUsesFrench() ? "État du client" : "Client Status");
}
void AppServices::ClientFilePath()
{
    NotAvailable(ProgramUsesFrench() ? "Répertoire des clients" : "File Path");
}
void AppServices::AutoText()
{
    NotAvailable(ProgramUsesFrench() ? "Texte automatique" : "AutoText");
}
bool AppServices::AutoTextToPaste(bool, std::string&)
{
    AutoText();
    return false;
}
void AppServices::VersionNote()
{
    NotAvailable(ProgramUsesFrench() ? "Notes de version" : "Version Note");
}
void AppServices::About()
{
    NotAvailable(ProgramUsesFrench() ? "À propos" : "About");
}

bool AppServices::ProgramFeatures(std::uint16_t&, std::uint16_t&)
{
    NotAvailable(ProgramUsesFrench() ? "Caractéristiques du programme" : "Change Features");
    return false;
}

bool AppServices::ChooseReturn(const std::vector<std::string>&, const std::string&, int&)
{
    NotAvailable(ProgramUsesFrench() ? "Choisir une déclaration" : "Choose Return");
    return false;
}

bool AppServices::RollForwardList(std::vector<std::string>&, bool[3])
{
    NotAvailable(ProgramUsesFrench() ? "Report des dossiers" : "Roll Forward");
    return false;
}

bool AppServices::ProfileChanged() const
{
    const SharedFormEntry* profile =
        FindSharedSlot(kPreparerProfileForm, profileTable_ ? *profileTable_ : ProgramSharedForms());
    return profile && profile->slot && profile->unchanged == 0;
}

void AppServices::SaveProfile()
{
    const std::string path = profileTable_ ? profilePath_ : std::string(kPreparerProfileName);
    const auto write = [](const std::string& file, std::span<const std::uint8_t> bytes) {
        return WriteFileAtomically(file, bytes);
    };
    if (!WritePreparerProfile(profileTable_ ? *profileTable_ : ProgramSharedForms(), path, write)) ShowError(25, path);
}

void AppServices::SetPreparerProfile(std::string path, SharedFormTable& table)
{
    profilePath_ = std::move(path);
    profileTable_ = &table;
}

void AppServices::LoadColourScheme(int scheme, std::vector<std::uint32_t>& table)
{
    table.resize(kColorKeyCount, 0);
    bool missing = false;
    const std::optional<std::string> file =
        IniGetString(MakeSetting(IniSection::CustomColors, static_cast<std::uint16_t>(scheme)));
    std::filesystem::path source;
    IniSection section = IniSection::GraphColors;
    if (file && !file->empty()) {
        source = *file;
    } else {
        source = SystemIniName();
        section = IniSection::DefaultColors;
        missing = true;
    }
    for (int i = 0; i < kColorKeyCount; ++i) {
        const auto key = static_cast<std::uint16_t>(static_cast<int>(IniKey::FirstColor) + i);
        if (!IniGetHex(MakeSetting(section, key), table[static_cast<std::size_t>(i)], &source))
            missing = true;  // the entry keeps its value
    }
    if (missing) ShowError(21);
}

int AppServices::StartProgram(const std::string& name, const std::vector<std::string>&, const std::string&)
{
    NotAvailable(name);
    return 0;
}

void AppServices::ShowHelp(bool, int)
{
    NotAvailable(ProgramUsesFrench() ? "Aide" : "Help");
}

// ---- ApplicationObject ----

ApplicationObject::ApplicationObject(FrameHost& frame, AppServices& services, DocumentFactory& documents)
    : frame_(frame), services_(services), factory_(documents), colours_(47, 0)
{
    startupDirectory_ = std::filesystem::current_path().string();
}

ApplicationObject::~ApplicationObject()
{
    active_ = nullptr;
    documents_.clear();
}

void ApplicationObject::OnClose()
{
    OnCommand(1118, false, false);
}

void ApplicationObject::OnCommand(long tag, bool shift, bool control)
{
    DoMenuCommand(static_cast<int>(tag), shift, control);
}

void ApplicationObject::OnCreate()
{
    CreateFrame();
}

void ApplicationObject::OnQuit(bool) {}

void ApplicationObject::CreateFrame()
{
    const ProgramOptions& options = CurrentOptions();
    SetProgramUsesFrench(options.UseFrench());
    if (frame_.FrameHandle() && !Window()) AttachWindowObject(frame_.FrameHandle());
    ApplyLanguage();
    services_.LoadColourScheme(options.ColorScheme(), colours_);
    automaticCalculation_ = options.CalcOn();
    frame_.CheckMenuItem(1406, automaticCalculation_);
    // texts: 700/0-1
    frame_.SetStatusPaneText(kPaneCalculation, UiText(700, automaticCalculation_ ? 1 : 0));
    UpdateMenus();
}

// The menu bar, title, toolbar set and Window menu of the current language.
void ApplicationObject::ApplyLanguage()
{
    const bool french = ProgramUsesFrench();
    if (const UiResources* resources = GetUiResources()) {
        if (auto tree = resources->Menu(french ? 2000 : 1000)) frame_.SetMenuBar(*tree);
    }
    frame_.SetFrameTitle(UiText(1500, 0));
    frame_.SetToolbarLanguage(french);
    frame_.LocalizeWindowMenu();
    frame_.CheckMenuItem(1406, automaticCalculation_);
    frame_.CheckMenuItem(1501, cellNumbers_);
}

void ApplicationObject::SendToActiveDocument(int message, const Location* location)
{
    if (message == kMsgOpenFormView && active_) active_->DocumentMessage(message, location);
}

// ---- document list ----

void ApplicationObject::AddDocument(std::unique_ptr<AppDocument> document)
{
    AppDocument* added = document.get();
    documents_.push_back(std::move(document));
    SetActiveDocument(added);
}

std::unique_ptr<AppDocument> ApplicationObject::RemoveDocument(AppDocument* document)
{
    auto it =
        std::find_if(documents_.begin(), documents_.end(), [document](const auto& d) { return d.get() == document; });
    if (it == documents_.end()) return nullptr;
    AppDocument* next = nullptr;
    if (std::next(it) != documents_.end())
        next = std::next(it)->get();
    else if (it != documents_.begin())
        next = std::prev(it)->get();
    std::unique_ptr<AppDocument> removed = std::move(*it);
    documents_.erase(it);
    if (lastFormDocument_ == document) lastFormDocument_ = nullptr;
    SetActiveDocument(next);
    return removed;
}

AppDocument* ApplicationObject::DocumentAt(std::size_t index) const
{
    return index < documents_.size() ? documents_[index].get() : nullptr;
}

void ApplicationObject::SetActiveDocument(AppDocument* document)
{
    active_ = document;
    services_.FormsManagerUserEvent(400);
    services_.FormsManagerUserEvent(410);
    services_.FormsManagerUserEvent(420);
    UpdateMenus();
}

AppDocument* ApplicationObject::LastFormDocument() const
{
    for (const auto& d : documents_)
        if (d.get() == lastFormDocument_) return lastFormDocument_;
    return nullptr;
}

void ApplicationObject::SetLastForm(AppDocument* document, const Location& location)
{
    lastFormDocument_ = document;
    lastFormLocation_ = location;
}

void ApplicationObject::SetStatusMessage(const std::string& text)
{
    frame_.SetStatusPaneText(kPaneMessages, text);
}

std::vector<std::string> ApplicationObject::DocumentNames() const
{
    std::vector<std::string> names;
    for (const auto& d : documents_) names.push_back(d->TaxpayerFileName());
    return names;
}

// The choice starts on the last entry named like the active return, so of
// two returns under one file name the later one is offered.
int ApplicationObject::ActiveNameIndex(const std::vector<std::string>& names) const
{
    if (!active_) return -1;
    const std::string name = active_->TaxpayerFileName();
    for (std::size_t i = names.size(); i-- > 0;)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// ---- menu states ----

bool ApplicationObject::MarkerExists(const char* name) const
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(startupDirectory_) / name, error);
}

void ApplicationObject::UpdateMenus()
{
    const bool document = active_ != nullptr;
    for (int item : kAlwaysEnabledItems) frame_.EnableMenuItem(item, true);
    frame_.EnableToolbarButton(1101, true);
    frame_.EnableToolbarButton(1102, true);
    frame_.EnableToolbarButton(1701, true);
    frame_.EnableToolbarButton(1902, false);

    for (int item : kDocumentItems) frame_.EnableMenuItem(item, document);
    frame_.EnableToolbarButton(1103, document);
    frame_.EnableToolbarButton(1311, document);

    const bool modified = document && active_->IsModified();
    frame_.EnableMenuItem(1104, modified);
    frame_.EnableToolbarButton(1104, modified);
    const bool spouse = document && active_->HasSpouseReturn();
    frame_.EnableMenuItem(1502, spouse);
    frame_.EnableToolbarButton(1502, spouse);
    frame_.EnableMenuItem(1614, !services_.UsesWindowsDrivers());
    frame_.EnableMenuItem(1615, CurrentOptions().Changed());
    frame_.EnableMenuItem(1710, MarkerExists("efile.ins"));
    frame_.EnableMenuItem(1711, MarkerExists("prnserv.ins"));

    const bool managerFocus = services_.FormsManagerHasFocus();
    frame_.EnableMenuItem(1301, !managerFocus);
    frame_.EnableToolbarButton(1301, !managerFocus);
    frame_.EnableMenuItem(1603, managerFocus);
    for (int item : {1604, 1606, 1607}) frame_.EnableMenuItem(item, managerFocus && document);

    if (document && active_->ActiveViewHasFocus()) {
        for (int item : {1111, 1201, 1202, 1203, 1204, 1205, 1206, 1207}) frame_.EnableMenuItem(item, true);
        for (int button : {1111, 1202, 1203, 1204}) frame_.EnableToolbarButton(button, true);
        frame_.EnableMenuItem(1302, LastFormDocument() != nullptr);
    } else {
        for (int item : kViewItems) frame_.EnableMenuItem(item, false);
        frame_.EnableMenuItem(1405, false);
        for (int button : {1111, 1202, 1203, 1204, 1303}) frame_.EnableToolbarButton(button, false);
    }
    if (document) UpdateLockMenuText(*active_);
    frame_.CheckMenuItem(1406, automaticCalculation_);
}

// ---- return lock ----

void ApplicationObject::ToggleReturnLock(AppDocument& document)
{
    const int side = document.CurrentSide();
    const std::string sideName = UiText(1100, side);  // texts: 1100/0-1
    if (!document.HasPassword(side)) {
        std::string answer;
        if (PromptForPassword(answer, 65, 67, 900, sideName) != 1) return;
        answer = UpperCased(answer).substr(0, 8);
        if (answer.empty()) return;  // an empty answer sets no lock
        document.SetPassword(side, answer);
    } else {
        for (;;) {
            std::string answer;
            if (PromptForPassword(answer, 66, 67, 900, sideName) != 1) return;
            if (document.CheckPassword(side, UpperCased(answer).substr(0, 8))) break;
            ShowWarning(68);
        }
        document.ClearPassword(side);
    }
    document.MarkModified();
    UpdateLockMenuText(document);
}

void ApplicationObject::UpdateLockMenuText(AppDocument& document)
{
    const bool locked = document.HasPassword(document.CurrentSide());
    const std::string text = UiText(1300, locked ? 13 : 12);  // texts: 1300/12-13
    if (!text.empty()) frame_.SetMenuItemText(1401, text);
    if (document.ActiveViewLocation()) document.UpdateActiveViewMenus();
}

// ---- limits, New and Open ----

std::optional<int> ApplicationObject::OpenReturnsLimit() const
{
    const ProgramOptions& options = CurrentOptions();
    if (!options.Has(ProgramOptions::kFileMaxOpen)) return std::nullopt;
    const int limit = options.limits & 0x3F;
    // Only 1 to 63 is a limit; any other stored value limits nothing.
    if (limit < 1 || limit > 63) return std::nullopt;
    return limit;
}

bool ApplicationObject::LimitReached()
{
    const std::optional<int> limit = OpenReturnsLimit();
    if (!limit || static_cast<int>(documents_.size()) < *limit) return false;
    ChooseReturnToClose();
    return true;
}

void ApplicationObject::ChooseReturnToClose()
{
    ShowInformation(38, *OpenReturnsLimit());
    const std::vector<std::string> names = DocumentNames();
    int index = ActiveNameIndex(names);
    if (!services_.ChooseReturn(names, UiText(1900, 1), index)) return;
    AppDocument* chosen = DocumentAt(static_cast<std::size_t>(std::max(index, 0)));
    if (index < 0 || !chosen) return;
    AppDocument* before = active_;
    SetActiveDocument(chosen);
    DoMenuCommand(1103, false, false);
    if (before != chosen &&
        std::any_of(documents_.begin(), documents_.end(), [before](const auto& d) { return d.get() == before; }))
        SetActiveDocument(before);
}

bool ApplicationObject::NewReturn()
{
    std::unique_ptr<AppDocument> document = factory_.CreateDocument();
    if (!document || !document->New()) return true;
    AddDocument(std::move(document));
    services_.RedrawFormsManager();
    services_.FocusFormsManager();
    return true;
}

bool ApplicationObject::OpenReturn()
{
    std::unique_ptr<AppDocument> document = factory_.CreateDocument();
    if (!document || !document->Open()) return true;
    AppDocument* opened = document.get();
    AddDocument(std::move(document));
    services_.RedrawFormsManager();
    services_.FocusFormsManager();
    opened->RecalculateAfterOpen();
    return true;
}

void ApplicationObject::CloseDocument(AppDocument* document)
{
    if (!document || !document->QueryClose()) return;
    std::unique_ptr<AppDocument> removed = RemoveDocument(document);
    removed.reset();
    services_.FormsManagerUserEvent(410);
    services_.FormsManagerUserEvent(420);
    services_.RedrawFormsManager();
}

// ---- Exit ----

bool ApplicationObject::ConfirmProfileSave()
{
    if (!services_.ProfileChanged()) return true;
    const int answer = AskYesNoCancel(40);
    if (answer == kButtonCancel) return false;
    if (answer == kButtonYes) services_.SaveProfile();
    return true;
}

void ApplicationObject::SaveConfiguration()
{
    services_.SaveFormsManagerDisplay();
    services_.SaveSettings();
}

void ApplicationObject::Exit()
{
    IdleOff idle(services_);
    while (!documents_.empty()) {
        AppDocument* first = documents_.front().get();
        if (!first->QueryClose()) {
            UpdateMenus();
            return;
        }
        std::unique_ptr<AppDocument> removed = RemoveDocument(first);
    }
    active_ = nullptr;
    bool end = false;
    if (ConfirmProfileSave()) {
        if (CurrentOptions().Changed()) {
            const int answer = AskYesNoCancel(33);
            if (answer == kButtonYes) {
                SaveConfiguration();
                end = true;
            } else if (answer == kButtonNo) {
                end = true;
            }
        } else {
            end = true;
        }
    }
    services_.RedrawFormsManager();
    UpdateMenus();
    if (end) {
        ended_ = true;
        frame_.EndApplication();
    }
}

// ---- moving between returns ----

void ApplicationObject::MoveToReturn(int step)
{
    if (documents_.size() < 2 || !active_) return;
    const std::optional<Location> view = active_->ActiveViewLocation();
    if (view && IsSideBoundForm(view->form)) {
        ShowInformation(37);
        return;
    }
    auto it = std::find_if(documents_.begin(), documents_.end(), [this](const auto& d) { return d.get() == active_; });
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(documents_.size());
    std::ptrdiff_t index = (it - documents_.begin() + step + count) % count;
    SetActiveDocument(documents_[static_cast<std::size_t>(index)].get());
    if (view) active_->DocumentMessage(kMsgOpenFormView, &*view);
}

void ApplicationObject::ChooseReturn()
{
    if (documents_.empty()) return;
    const std::optional<Location> view = active_ ? active_->ActiveViewLocation() : std::nullopt;
    if (view && IsSideBoundForm(view->form)) {
        ShowInformation(37);
        return;
    }
    const std::vector<std::string> names = DocumentNames();
    int index = ActiveNameIndex(names);
    if (!services_.ChooseReturn(names, std::string(), index)) return;
    AppDocument* chosen = index >= 0 ? DocumentAt(static_cast<std::size_t>(index)) : nullptr;
    if (!chosen) return;  // nothing chosen counts as Cancel
    SetActiveDocument(chosen);
    if (view) chosen->DocumentMessage(kMsgOpenFormView, &*view);
}

// ---- options ----

void ApplicationObject::ChangeFeatures()
{
    ProgramOptions& options = CurrentOptions();
    std::uint16_t flags = options.flags;
    std::uint16_t limits = options.limits;
    if (!services_.ProgramFeatures(flags, limits)) return;
    ProgramOptions edited = options;
    edited.flags = flags;
    edited.limits = limits;
    if (edited.ColorScheme() != options.ColorScheme()) {
        services_.LoadColourScheme(edited.ColorScheme(), colours_);
        BroadcastCommand(610);
    }
    const bool languageChanged = edited.UseFrench() != options.UseFrench();
    options.flags = edited.flags;
    options.limits = edited.limits;
    options.Set(ProgramOptions::kChanged, true);
    SetProgramUsesFrench(options.UseFrench());
    if (languageChanged) {
        services_.DropResourceCache();
        ApplyLanguage();
        frame_.SetStatusPaneText(kPaneCalculation, UiText(700, automaticCalculation_ ? 1 : 0));
        BroadcastCommand(600);
        for (const auto& d : documents_) d->DocumentMessage(kDocMsgReopenViews, nullptr);
        SetActiveDocument(active_);
    }
    UpdateMenus();
}

// ---- outside programs ----

void ApplicationObject::RollForward()
{
    std::vector<std::string> files;
    bool choices[3] = {false, false, false};
    if (!services_.RollForwardList(files, choices)) return;
    const std::string clients = IniGetString(MakeSetting(IniSection::Path, IniKey::Clients)).value_or("");
    const std::filesystem::path list = std::filesystem::path(startupDirectory_) / "rollfwd.lst";
    // One name a line: a name holding a line end would hand the outside
    // program lines that nobody chose.
    for (const std::string& file : files) {
        if (file.find_first_of("\r\n") != std::string::npos) {
            ShowError(87, file);
            return;
        }
    }
    {
        // The outside program must not start on a list that was not written.
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        for (const std::string& file : files) out << file << "\r\n";
        out.close();
        if (!out) {
            ShowError(24, list.string());
            return;
        }
    }
    const std::vector<std::string> arguments{"-O" + clients, std::string("-P") + (choices[0] ? "1" : "0"),
                                             std::string("-U") + (choices[1] ? "1" : "0"),
                                             std::string("-D") + (choices[2] ? "1" : "0"), "-Frollfwd.lst"};
    if (const int error = services_.StartProgram("rollfwd", arguments, startupDirectory_); error != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Could not excute roll foward - error %d", error);
        ShowPlainMessage(text);
    }
}

void ApplicationObject::StartTool(const char* name, int errorMessage)
{
    if (services_.StartProgram(name, {}, startupDirectory_) != 0) ShowError(errorMessage);
}

// ---- the command table ----

void ApplicationObject::DoMenuCommand(int command, bool, bool)
{
    AppDocument* document = active_;
    switch (command) {
        case 1101:
            if (LimitReached()) return;
            NewReturn();
            UpdateMenus();
            return;
        case 1102: {
            if (LimitReached()) return;
            IdleOff idle(services_);
            OpenReturn();
            UpdateMenus();
            return;
        }
        case 1103: {
            IdleOff idle(services_);
            CloseDocument(document);
            UpdateMenus();
            return;
        }
        case 1104:
        case 1105: {
            if (!document) return;
            IdleOff idle(services_);
            if (command == 1104)
                document->Save();
            else
                document->SaveAs();
            UpdateMenus();
            return;
        }
        case 1106: {
            IdleOff idle(services_);
            for (const auto& d : documents_) d->Save();
            UpdateMenus();
            return;
        }
        case 1109:
            RollForward();
            return;
        case 1111:
            if (document) document->DoCommand(command);
            return;
        case 1112:
            if (document) services_.PrintReturn(*document);
            return;
        case 1113:
            services_.PrintSetup();
            return;
        case 1114:
            services_.PrintBatch();
            return;
        case 1118:
            Exit();
            return;
        case 1301:
            if (document && CurrentOptions().Has(ProgramOptions::kCloseF5)) {
                for (const auto& d : documents_) {
                    d->CloseAllViews();
                    d->SelectSide(d->CurrentSide());
                }
            }
            services_.FormsManagerCommand(command);
            return;
        case 1302:
            if (AppDocument* last = LastFormDocument()) last->DocumentMessage(kMsgOpenFormView, &lastFormLocation_);
            return;
        case 1306:
            if (document) services_.AttachedSchedules(*document);
            return;
        case 1309:
            if (document) services_.ApplicableForms(*document);
            return;
        case 1311:
            if (document) {
                document->DocumentMessage(kDocMsgRecalculate, nullptr);
                const Location diagnostics =
                    InitLocationCell(136, 0, 0, static_cast<std::int16_t>(document->CurrentSide()));
                document->DocumentMessage(kMsgOpenFormView, &diagnostics);
            }
            return;
        case 1314:
            if (document)
                document->DoCommand(command);
            else
                services_.AutoText();
            return;
        case 1401:
            if (document) ToggleReturnLock(*document);
            return;
        case 1406:
            automaticCalculation_ = !automaticCalculation_;
            frame_.CheckMenuItem(1406, automaticCalculation_);
            frame_.SetStatusPaneText(kPaneCalculation, UiText(700, automaticCalculation_ ? 1 : 0));
            if (document) document->DocumentMessage(kDocMsgUpdateMenus, nullptr);
            return;
        case 1407:
            if (document) {
                SetInterruptionEnabled(false);
                document->SetRecalculationPending(true);
                document->DocumentMessage(kDocMsgRecalculate, nullptr);
                SetInterruptionEnabled(true);
            }
            return;
        case 1409:
            if (document) services_.ClientStatus(*document);
            return;
        case 1501:
            cellNumbers_ = !cellNumbers_;
            frame_.CheckMenuItem(1501, cellNumbers_);
            if (document) {
                document->DocumentMessage(kDocMsgUpdateMenus, nullptr);
                document->DocumentMessage(kDocMsgUpdateTitles, nullptr);
            }
            return;
        case 1502:
            if (document) {
                document->DocumentMessage(kDocMsgSwitchSide, nullptr);
                if (const std::optional<Location> view = document->ActiveViewLocation()) {
                    if (IsSideBoundForm(view->form))
                        ShowInformation(37);
                    else
                        document->DocumentMessage(kDocMsgOtherSideView, nullptr);
                }
                UpdateMenus();
            }
            return;
        case 1508:
            MoveToReturn(1);
            return;
        case 1509:
            MoveToReturn(-1);
            return;
        case 1510:
            ChooseReturn();
            return;
        case 1601:
            services_.ClientFilePath();
            return;
        case 1602:
            ChangeFeatures();
            return;
        case 1603:
        case 1604:
            services_.FormsManagerCommand(command);
            return;
        case 1606:
        case 1607: {
            if (!document) return;
            IdleOff idle(services_);
            if (command == 1606)
                document->ChoosePrintFormat();
            else
                document->SavePrintFormatAs();
            return;
        }
        case 1610:
            if (document) {
                const Location profile =
                    InitLocationCell(217, 0, 0, static_cast<std::int16_t>(document->CurrentSide()));
                document->DocumentMessage(kMsgOpenFormView, &profile);
            }
            return;
        case 1611:
            if (document) services_.SaveProfile();
            return;
        case 1614:
            services_.DownloadFonts();
            return;
        case 1615:
            SaveConfiguration();
            return;
        case 1701:
            if (!services_.RaiseProgram("calculator")) StartTool("calculator", 71);
            return;
        case 1702:
            StartTool("notepad", 72);
            return;
        case 1710:
            (void)services_.StartProgram("efile", {}, (std::filesystem::path(startupDirectory_) / "EFile").string());
            return;
        case 1711:
            services_.PrintService();
            return;
        case 1901:
            services_.ShowHelp(ProgramUsesFrench(), 1);
            return;
        case 1903:
            services_.ShowHelp(ProgramUsesFrench(), 10);
            return;
        case 1908:
            services_.ShowHelp(ProgramUsesFrench(), 2);
            return;
        case 1902:
            if (services_.FormsManagerHasFocus())
                services_.FormsManagerCommand(command);
            else if (document)
                document->DoCommand(command);
            return;
        case 1905:
            services_.VersionNote();
            return;
        case 1907:
            services_.About();
            return;
        default:
            if (document) document->DoCommand(command);
            return;
    }
}

}  // namespace quillon
