// The application object: document list, menu states and the menu
// commands. The frame, the later subsystems and outside programs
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
#include "core/files/file_utils.h"
#include "core/model/form_numbers.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/ui/menu_commands.h"

namespace quillon {

namespace {

// Forms that stay with their return and side: the commands that carry a
// view to another return or to the other side refuse them. The second pages
// the catalogue gives no code stay numbers.
constexpr std::array<int, 44> kSideBoundForms{
    forms::kToabua,
    forms::kToabuf,
    forms::kToacaa,
    forms::kToacoa,
    forms::kToacof,
    forms::kToacon,
    forms::kToafia,
    forms::kToafif,
    forms::kToafra,
    forms::kToafrf,
    forms::kToafrd,
    forms::kToafri,
    forms::kToapra,
    forms::kToaprf,
    forms::kToatta,
    forms::kToatte,
    forms::kToattk,
    forms::kToatto,
    407,
    408,
    411,
    412,
    70,
    396,
    71,
    398,
    79,
    400,
    80,
    forms::kToasra,
    forms::kTobrba,
    forms::kTobrbf,
    forms::kTorcaa,
    forms::kTorfa,
    forms::kTorfaa,
    forms::kTorfaz,
    forms::kTowcls,
    forms::kTowfa,
    forms::kTowfaa,
    forms::kTowli,
    forms::kTowpv,
    forms::kToweaa,
    forms::kTowmia,
    forms::kToycaa,
};

// Menu items that need an open document.
constexpr std::array<int, 17> kDocumentItems{
    commands::kFileClose,
    commands::kFileSaveAs,
    commands::kFileSaveAll,
    commands::kFilePrintReturn,
    commands::kFormsAttachments,
    commands::kFormsApplicableForms,
    commands::kFormsShowDiagnostics,
    commands::kReturnLockReturn,
    commands::kReturnReCalculate,
    commands::kReturnClientStatus,
    commands::kViewNextReturn,
    commands::kViewPreviousReturn,
    commands::kViewChooseReturn,
    commands::kOptionsPreparerProfile,
    commands::kOptionsSaveProfile,
};

// UpdateMenus enables these on every pass, whether or not a document is open, so their commands
// must cope with a null active document.
constexpr std::array<int, 7> kAlwaysEnabledItems{commands::kFileNew,
                                                 commands::kFileOpen,
                                                 commands::kFilePrintSetup,
                                                 commands::kFilePrintBatch,
                                                 commands::kFileExit,
                                                 commands::kReturnAutomaticCalculation,
                                                 commands::kOptionsChangeFeatures};

// Items of the active view, disabled whenever no view has the focus.
constexpr std::array<int, 17> kViewItems{
    commands::kFilePrintForm,
    commands::kEditUndo,
    commands::kEditCut,
    commands::kEditCopy,
    commands::kEditPaste,
    commands::kEditClear,
    commands::kEditSelectSpecificCells,
    commands::kEditSelectEntireForm,
    commands::kEditAttachSchedule,
    commands::kEditRemoveOverride,
    commands::kEditSetAsEstimate,
    commands::kFormsExpand,
    commands::kFormsLastForm,
    commands::kFormsPopUpList,
    commands::kReturnNewCopy,
    commands::kReturnDeleteCopy,
    commands::kReturnPreviousCopy,
};

// Suspends the forms manager's idle recalculation for one file command,
// however the command ends.
class IdleOff {
public:
    // The services hold a plain on/off switch here, not a count: if two IdleOff objects overlap,
    // the inner one allows recalculation again when it ends, although the outer command still
    // runs. Keep their lifetimes apart.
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
    // The function name goes in as it comes. The callers below pick it by the same
    // ProgramUsesFrench test, except StartProgram, which passes the bare program name.
    if (ProgramUsesFrench()) return "La fonction " + function + " n'est pas encore offerte dans cette version.";
    return "The " + function + " function is not available yet in this version.";
}

std::string UpperCased(std::string text)
{
    // The cast to unsigned char is required: std::toupper is undefined for negative values, which
    // accented Windows-1252 bytes have where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool IsSideBoundForm(int form)
{
    // A linear search through the unsorted table, so new forms may be added at any place in it;
    // the array's size must grow with them.
    return std::find(kSideBoundForms.begin(), kSideBoundForms.end(), form) != kSideBoundForms.end();
}

// ---- AppServices: bodies for functions not built yet ----

void AppServices::NotAvailable(const std::string& function)
{
    // Without an installed message box host nothing is shown and the call simply returns, so
    // callers cannot count on the user having seen the message.
    if (MessageBoxHost* host = CurrentMessageBoxHost()) {
        MessageBoxRequest box;
        box.title = UiText(1500, 0);
        box.text = NotAvailableText(function);
        box.layout = LayoutMessageText(box.text);
        box.icon = MessageIcon::Information;
        // The single button carries the Cancel code, and its label falls back to "OK" when the
        // resources give no text 900/1. The answer is ignored, since there is nothing to decide.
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
    // Built on first use, so SetPrintCommands may be called during start-up without regard to the
    // order in which other static objects are built. Until then every entry is at its default, and
    // the print functions below that find theirs empty show the "not available" message.
    static PrintCommands commands;
    return commands;
}
}  // namespace

void SetPrintCommands(const PrintCommands& commands)
{
    // Replaces the whole set: an entry left empty in the new commands goes back to its fallback,
    // even if an earlier call had installed it.
    InstalledPrintCommands() = commands;
}

const PrintCommands& GetPrintCommands()
{
    return InstalledPrintCommands();
}

void AppServices::PrintReturn(AppDocument& document)
{
    // An installed command takes over completely; the message below is reached only when none is
    // installed.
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
    // With no command installed the answer is true, which makes UpdateMenus disable Download
    // Fonts.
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
    // The request ends in the AutoText call, and false is returned with the text argument left as
    // it was.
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
    // False makes ChangeFeatures return before it touches the options.
    return false;
}

bool AppServices::ChooseReturn(const std::vector<std::string>&, const std::string&, int&)
{
    NotAvailable(ProgramUsesFrench() ? "Choisir une déclaration" : "Choose Return");
    // The index is left unchanged, but false tells ChooseReturn and ChooseReturnToClose to stop
    // before they read it.
    return false;
}

bool AppServices::RollForwardList(std::vector<std::string>&, bool[3])
{
    NotAvailable(ProgramUsesFrench() ? "Report des dossiers" : "Roll Forward");
    return false;
}

bool AppServices::ProfileChanged() const
{
    // The table given to SetPreparerProfile is searched when there is one, otherwise the program's
    // shared forms. A profile that is not in the table, or has no slot, counts as unchanged, so
    // Exit does not ask about it.
    const SharedFormEntry* profile =
        FindSharedSlot(kPreparerProfileForm, profileTable_ ? *profileTable_ : ProgramSharedForms());
    return profile && profile->slot && profile->unchanged == 0;
}

void AppServices::SaveProfile()
{
    // Path and table are chosen by the same test, so a profile is never written from one table to
    // the other's file: profilePath_ counts only while profileTable_ is set.
    const std::string path = profileTable_ ? profilePath_ : std::string(kPreparerProfileName);
    // The writer is handed in as a function, so WritePreparerProfile produces the bytes while the
    // way they reach the disk is settled here.
    const auto write = [](const std::string& file, std::span<const std::uint8_t> bytes) {
        return WriteFileAtomically(file, bytes);
    };
    if (!WritePreparerProfile(profileTable_ ? *profileTable_ : ProgramSharedForms(), path, write)) ShowError(25, path);
}

void AppServices::SetPreparerProfile(std::string path, SharedFormTable& table)
{
    profilePath_ = std::move(path);
    // Only the address is kept: the table must outlive this object or be replaced by another call
    // before it goes away.
    profileTable_ = &table;
}

void AppServices::LoadColourScheme(int scheme, std::vector<std::uint32_t>& table)
{
    // Colours already in the table survive the resize, and only entries added by it start at 0. A
    // key that cannot be read therefore leaves the colour of the scheme loaded before.
    table.resize(kColorKeyCount, 0);
    bool missing = false;
    // The scheme number is itself the key in the custom colours section, and the value found there
    // names the file that holds the scheme's colours.
    const std::optional<std::string> file =
        IniGetString(MakeSetting(IniSection::CustomColors, static_cast<std::uint16_t>(scheme)));
    std::filesystem::path source;
    IniSection section = IniSection::GraphColors;
    if (file && !file->empty()) {
        source = *file;
    } else {
        // With no file named, the defaults come from the system settings file and from another
        // section. Because missing is set here, message 21 appears even when every default colour
        // is then read.
        source = SystemIniName();
        section = IniSection::DefaultColors;
        missing = true;
    }
    for (int i = 0; i < kColorKeyCount; ++i) {
        // The colour keys must be consecutive from FirstColor, in the order of the table: entry 3
        // is read from key FirstColor + 3.
        const auto key = static_cast<std::uint16_t>(static_cast<int>(IniKey::FirstColor) + i);
        if (!IniGetHex(MakeSetting(section, key), table[static_cast<std::size_t>(i)], &source))
            missing = true;  // the entry keeps its value
    }
    // Shown once after the loop, however many keys were absent, so a damaged scheme does not bring
    // up a row of messages.
    if (missing) ShowError(21);
}

int AppServices::StartProgram(const std::string& name, const std::vector<std::string>&, const std::string&)
{
    NotAvailable(name);
    // Zero counts as a successful start for StartTool and RollForward, so they add no error of
    // their own to the message just shown.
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
    // Taken once, so that marker files, the roll forward list and the directory given to started
    // programs do not move when the current directory changes later. std::filesystem::current_path
    // throws when the directory cannot be read.
    startupDirectory_ = std::filesystem::current_path().string();
}

ApplicationObject::~ApplicationObject()
{
    // The active pointer is cleared before the documents it may point to are destroyed. Nobody is
    // asked to save here; that is the work of Exit, which empties the list first.
    active_ = nullptr;
    documents_.clear();
}

void ApplicationObject::OnClose()
{
    // Closing the window takes the same path as the Exit command, with its questions, so the
    // program may well go on afterwards.
    OnCommand(commands::kFileExit, false, false);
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
    // The language must be set before ApplyLanguage and the later UiText calls, which take their
    // texts by it.
    SetProgramUsesFrench(options.UseFrench());
    // The window object is attached once at most: not without a frame handle, and not when a
    // window is already attached.
    if (frame_.FrameHandle() && !Window()) AttachWindowObject(frame_.FrameHandle());
    ApplyLanguage();
    services_.LoadColourScheme(options.ColorScheme(), colours_);
    automaticCalculation_ = options.CalcOn();
    // Repeated after ApplyLanguage, which set this mark from the value automaticCalculation_ had
    // before the options were read.
    frame_.CheckMenuItem(commands::kReturnAutomaticCalculation, automaticCalculation_);
    // texts: 700/0-1
    frame_.SetStatusPaneText(kPaneCalculation, UiText(700, automaticCalculation_ ? 1 : 0));
    UpdateMenus();
}

// The menu bar, title, toolbar set and Window menu of the current language.
void ApplicationObject::ApplyLanguage()
{
    const bool french = ProgramUsesFrench();
    if (const UiResources* resources = GetUiResources()) {
        // When there are no resources, or they hold no such menu, the present menu bar stays.
        if (auto tree = resources->Menu(french ? 2000 : 1000)) frame_.SetMenuBar(*tree);
    }
    frame_.SetFrameTitle(UiText(1500, 0));
    frame_.SetToolbarLanguage(french);
    frame_.LocalizeWindowMenu();
    // The check marks are set again because the menu bar may just have been replaced. Enabled
    // states are not restored here: both callers finish with UpdateMenus, and a new caller must do
    // so too.
    frame_.CheckMenuItem(commands::kReturnAutomaticCalculation, automaticCalculation_);
    frame_.CheckMenuItem(commands::kViewCellNumbers, cellNumbers_);
}

void ApplicationObject::SendToActiveDocument(int message, const Location* location)
{
    // Only the request to open a form view is passed on; any other message, and a request without
    // an active document, is dropped silently.
    if (message == kMsgOpenFormView && active_) active_->DocumentMessage(message, location);
}

// ---- document list ----

void ApplicationObject::AddDocument(std::unique_ptr<AppDocument> document)
{
    // The plain pointer is taken before the move, which leaves document empty.
    AppDocument* added = document.get();
    documents_.push_back(std::move(document));
    SetActiveDocument(added);
}

std::unique_ptr<AppDocument> ApplicationObject::RemoveDocument(AppDocument* document)
{
    // Ownership goes to the caller, so the document leaves the list before it is destroyed. A
    // pointer that is not in the list gives null and changes nothing.
    auto it =
        std::find_if(documents_.begin(), documents_.end(), [document](const auto& d) { return d.get() == document; });
    if (it == documents_.end()) return nullptr;
    AppDocument* next = nullptr;
    // The neighbour is found before the erase, which invalidates the iterator. The following
    // document is preferred, then the one before: of A, B, C, removing B activates C, and removing
    // C activates B. The last one removed leaves no active document.
    if (std::next(it) != documents_.end())
        next = std::next(it)->get();
    else if (it != documents_.begin())
        next = std::prev(it)->get();
    std::unique_ptr<AppDocument> removed = std::move(*it);
    documents_.erase(it);
    // Without this the last form would keep the address of a destroyed document, and a new
    // document allocated at that address would pass the test in LastFormDocument.
    if (lastFormDocument_ == document) lastFormDocument_ = nullptr;
    // The neighbour becomes active even if the removed document was not the active one;
    // ChooseReturnToClose puts the earlier one back for that reason. The removed document still
    // exists during this call.
    SetActiveDocument(next);
    return removed;
}

AppDocument* ApplicationObject::DocumentAt(std::size_t index) const
{
    return index < documents_.size() ? documents_[index].get() : nullptr;
}

void ApplicationObject::SetActiveDocument(AppDocument* document)
{
    // Changed before the events and UpdateMenus, which may ask for the active document. The
    // document is not checked against the list, so callers must pass one that is in it, or null.
    active_ = document;
    services_.FormsManagerUserEvent(400);
    services_.FormsManagerUserEvent(410);
    services_.FormsManagerUserEvent(420);
    UpdateMenus();
}

AppDocument* ApplicationObject::LastFormDocument() const
{
    // The stored address is only compared, never followed, until it is found among the open
    // documents; callers get either a live document or null.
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
    // The names keep the order of the documents, doubles included, so an index into this list is
    // also valid for DocumentAt as long as no document is added or removed in between.
    for (const auto& d : documents_) names.push_back(d->TaxpayerFileName());
    return names;
}

// The choice starts on the last entry named like the active return, so of
// two returns under one file name the later one is offered.
int ApplicationObject::ActiveNameIndex(const std::vector<std::string>& names) const
{
    if (!active_) return -1;
    const std::string name = active_->TaxpayerFileName();
    // Counts down with an unsigned index: the test reads i before lowering it, so the loop ends
    // after entry 0 without wrapping. For names A, B, A and an active A the result is 2.
    for (std::size_t i = names.size(); i-- > 0;)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// ---- menu states ----

bool ApplicationObject::MarkerExists(const char* name) const
{
    // The error code form of exists does not throw for a directory that cannot be read; the marker
    // then counts as absent and its menu item is disabled.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(startupDirectory_) / name, error);
}

void ApplicationObject::UpdateMenus()
{
    // Every state is worked out afresh from the present documents, options and focus, so this may
    // be called at any time and as often as needed. Commands that change any of these must call
    // it, directly or through SetActiveDocument.
    const bool document = active_ != nullptr;
    for (int item : kAlwaysEnabledItems) frame_.EnableMenuItem(item, true);
    frame_.EnableToolbarButton(commands::kFileNew, true);
    frame_.EnableToolbarButton(commands::kFileOpen, true);
    frame_.EnableToolbarButton(commands::kToolsCalculator, true);
    frame_.EnableToolbarButton(commands::kHelpFormHelp, false);

    for (int item : kDocumentItems) frame_.EnableMenuItem(item, document);
    frame_.EnableToolbarButton(commands::kFileClose, document);
    frame_.EnableToolbarButton(commands::kFormsShowDiagnostics, document);

    // The null test comes first in this and the spouse test, so neither follows a null active_.
    const bool modified = document && active_->IsModified();
    frame_.EnableMenuItem(commands::kFileSave, modified);
    frame_.EnableToolbarButton(commands::kFileSave, modified);
    const bool spouse = document && active_->HasSpouseReturn();
    frame_.EnableMenuItem(commands::kViewSwitchSide, spouse);
    frame_.EnableToolbarButton(commands::kViewSwitchSide, spouse);
    frame_.EnableMenuItem(commands::kOptionsDownloadFonts, !services_.UsesWindowsDrivers());
    frame_.EnableMenuItem(commands::kOptionsSaveConfiguration, CurrentOptions().Changed());
    frame_.EnableMenuItem(commands::kToolsElectronicFiling, MarkerExists("efile.ins"));
    frame_.EnableMenuItem(commands::kToolsPrintService, MarkerExists("prnserv.ins"));

    const bool managerFocus = services_.FormsManagerHasFocus();
    frame_.EnableMenuItem(commands::kFormsFormsManager, !managerFocus);
    frame_.EnableToolbarButton(commands::kFormsFormsManager, !managerFocus);
    frame_.EnableMenuItem(commands::kOptionsDisplayOptions, managerFocus);
    // These need both the focus in the forms manager and an open document: their commands work on
    // the document, or on forms chosen in the manager.
    for (int item :
         {commands::kOptionsFormProperties, commands::kOptionsLoadPrintFormat, commands::kOptionsSavePrintFormat})
        frame_.EnableMenuItem(item, managerFocus && document);

    // Only part of kViewItems is enabled in this branch. The others, such as New Copy or Remove
    // Override, depend on the view and keep their state here; UpdateLockMenuText below asks the
    // document to update its view's menus.
    if (document && active_->ActiveViewHasFocus()) {
        for (int item : {commands::kFilePrintForm, commands::kEditUndo, commands::kEditCut, commands::kEditCopy,
                         commands::kEditPaste, commands::kEditClear, commands::kEditSelectSpecificCells,
                         commands::kEditSelectEntireForm})
            frame_.EnableMenuItem(item, true);
        for (int button : {commands::kFilePrintForm, commands::kEditCut, commands::kEditCopy, commands::kEditPaste})
            frame_.EnableToolbarButton(button, true);
        // Offered only while the document of the last form is still open.
        frame_.EnableMenuItem(commands::kFormsLastForm, LastFormDocument() != nullptr);
    } else {
        for (int item : kViewItems) frame_.EnableMenuItem(item, false);
        // Next Copy is not in kViewItems, so it is disabled by itself.
        frame_.EnableMenuItem(commands::kReturnNextCopy, false);
        for (int button : {commands::kFilePrintForm, commands::kEditCut, commands::kEditCopy, commands::kEditPaste,
                           commands::kFormsExpand})
            frame_.EnableToolbarButton(button, false);
    }
    // Comes after the general states because it ends in the view's own menu update, which would
    // otherwise be overwritten by the loops above.
    if (document) UpdateLockMenuText(*active_);
    frame_.CheckMenuItem(commands::kReturnAutomaticCalculation, automaticCalculation_);
}

// ---- return lock ----

void ApplicationObject::ToggleReturnLock(AppDocument& document)
{
    // The lock belongs to one side of the return. The side is read once, so that the test, the
    // question and the change all concern the same one.
    const int side = document.CurrentSide();
    const std::string sideName = UiText(1100, side);  // texts: 1100/0-1
    if (!document.HasPassword(side)) {
        std::string answer;
        // Any result but 1 leaves the lock as it is and the document unmodified.
        if (PromptForPassword(answer, 65, 67, 900, sideName) != 1) return;
        // Setting and checking must cut and upper-case alike, or a lock could not be opened again:
        // "abcdefghij" becomes "ABCDEFGH" in both places, and a shorter answer is kept whole.
        answer = UpperCased(answer).substr(0, 8);
        if (answer.empty()) return;  // an empty answer sets no lock
        document.SetPassword(side, answer);
    } else {
        // Asks until the password is right or the dialog is left; a wrong answer shows warning 68
        // and starts again with an empty field.
        for (;;) {
            std::string answer;
            if (PromptForPassword(answer, 66, 67, 900, sideName) != 1) return;
            if (document.CheckPassword(side, UpperCased(answer).substr(0, 8))) break;
            ShowWarning(68);
        }
        document.ClearPassword(side);
    }
    // Reached only after the lock was really set or cleared, so that the change is saved with the
    // return.
    document.MarkModified();
    UpdateLockMenuText(document);
}

void ApplicationObject::UpdateLockMenuText(AppDocument& document)
{
    const bool locked = document.HasPassword(document.CurrentSide());
    const std::string text = UiText(1300, locked ? 13 : 12);  // texts: 1300/12-13
    // An absent resource text leaves the menu item as it reads now instead of blanking it.
    if (!text.empty()) frame_.SetMenuItemText(commands::kReturnLockReturn, text);
    // The view's menus are updated only when there is an active view, which is what a location
    // stands for here.
    if (document.ActiveViewLocation()) document.UpdateActiveViewMenus();
}

// ---- limits, New and Open ----

std::optional<int> ApplicationObject::OpenReturnsLimit() const
{
    const ProgramOptions& options = CurrentOptions();
    if (!options.Has(ProgramOptions::kFileMaxOpen)) return std::nullopt;
    // The low six bits hold the limit, the higher bits are masked off: a stored 0x45 gives 5, and
    // 0x40 gives 0, which limits nothing.
    const int limit = options.limits & 0x3F;
    // Only 1 to 63 is a limit; any other stored value limits nothing.
    if (limit < 1 || limit > 63) return std::nullopt;
    return limit;
}

bool ApplicationObject::LimitReached()
{
    const std::optional<int> limit = OpenReturnsLimit();
    // With a limit of 3, two open returns let New or Open go on and three do not. The result stays
    // true even when the user then closes a return, so the command has to be given again.
    if (!limit || static_cast<int>(documents_.size()) < *limit) return false;
    ChooseReturnToClose();
    return true;
}

void ApplicationObject::ChooseReturnToClose()
{
    // The limit is read without a test, so this may run only while OpenReturnsLimit has a value,
    // as LimitReached makes sure.
    ShowInformation(38, *OpenReturnsLimit());
    const std::vector<std::string> names = DocumentNames();
    int index = ActiveNameIndex(names);
    if (!services_.ChooseReturn(names, UiText(1900, 1), index)) return;
    // std::max keeps a negative index from turning into a huge unsigned one; the next line then
    // rejects the negative choice.
    AppDocument* chosen = DocumentAt(static_cast<std::size_t>(std::max(index, 0)));
    if (index < 0 || !chosen) return;
    AppDocument* before = active_;
    // The Close command works on the active document, so the chosen one must be made active first.
    SetActiveDocument(chosen);
    DoMenuCommand(commands::kFileClose, false, false);
    // Closing, or a cancelled close, leaves another return active than the user had. The earlier
    // one is activated again if it is still in the list; its address is only compared, not
    // followed.
    if (before != chosen &&
        std::any_of(documents_.begin(), documents_.end(), [before](const auto& d) { return d.get() == before; }))
        SetActiveDocument(before);
}

bool ApplicationObject::NewReturn()
{
    std::unique_ptr<AppDocument> document = factory_.CreateDocument();
    // A document that could not be made is destroyed on return and never enters the list. The
    // result is true either way, so it does not tell whether a return was added.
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
    // Kept for the recalculation, because document is empty after the move.
    AppDocument* opened = document.get();
    AddDocument(std::move(document));
    services_.RedrawFormsManager();
    services_.FocusFormsManager();
    // Recalculation comes last, when the document is in the list and active, so that whatever it
    // asks of the application finds the opened return.
    opened->RecalculateAfterOpen();
    return true;
}

void ApplicationObject::CloseDocument(AppDocument* document)
{
    // QueryClose asks and saves as needed; a refusal leaves the document open and active. A null
    // document is accepted, so Close may be called with none open.
    if (!document || !document->QueryClose()) return;
    std::unique_ptr<AppDocument> removed = RemoveDocument(document);
    // The document is destroyed before the forms manager is told again. RemoveDocument has already
    // sent these events, but while the document still existed.
    removed.reset();
    services_.FormsManagerUserEvent(410);
    services_.FormsManagerUserEvent(420);
    services_.RedrawFormsManager();
}

// ---- Exit ----

bool ApplicationObject::ConfirmProfileSave()
{
    if (!services_.ProfileChanged()) return true;
    // Cancel keeps the program running, Yes saves and goes on, and No goes on without saving.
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
    // Lasts for the whole exit, questions included, and ends on each return path.
    IdleOff idle(services_);
    while (!documents_.empty()) {
        AppDocument* first = documents_.front().get();
        // Documents are closed one by one from the front, so a Cancel does not bring back those
        // already closed: of A, B, C, agreeing for A and cancelling at B leaves B and C open.
        if (!first->QueryClose()) {
            UpdateMenus();
            return;
        }
        // The removed document is destroyed at the end of each pass, before the next one is asked.
        std::unique_ptr<AppDocument> removed = RemoveDocument(first);
    }
    active_ = nullptr;
    bool end = false;
    // The profile and the options are asked about only after every return is closed. A Cancel at
    // either question leaves end false, and the program goes on with no return open.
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
    // With fewer than two returns there is nowhere to go.
    if (documents_.size() < 2 || !active_) return;
    // The view is read before the switch, since active_ means another document afterwards.
    const std::optional<Location> view = active_->ActiveViewLocation();
    if (view && IsSideBoundForm(view->form)) {
        ShowInformation(37);
        return;
    }
    auto it = std::find_if(documents_.begin(), documents_.end(), [this](const auto& d) { return d.get() == active_; });
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(documents_.size());
    // Adding the count keeps the sum from going negative before the remainder is taken: with 3
    // returns, step -1 from index 0 gives (0 - 1 + 3) % 3 = 2, and step 1 from index 2 gives 0.
    // This holds for steps down to -count.
    std::ptrdiff_t index = (it - documents_.begin() + step + count) % count;
    SetActiveDocument(documents_[static_cast<std::size_t>(index)].get());
    // active_ is now the return moved to, which is asked to show the form that was open in the one
    // left.
    if (view) active_->DocumentMessage(kMsgOpenFormView, &*view);
}

void ApplicationObject::ChooseReturn()
{
    if (documents_.empty()) return;
    const std::optional<Location> view = active_ ? active_->ActiveViewLocation() : std::nullopt;
    // Refused before the list is shown, so the user does not choose in vain.
    if (view && IsSideBoundForm(view->form)) {
        ShowInformation(37);
        return;
    }
    const std::vector<std::string> names = DocumentNames();
    int index = ActiveNameIndex(names);
    if (!services_.ChooseReturn(names, std::string(), index)) return;
    AppDocument* chosen = index >= 0 ? DocumentAt(static_cast<std::size_t>(index)) : nullptr;
    if (!chosen) return;  // nothing chosen counts as Cancel
    // Choosing the return that is already active is allowed and runs the same steps.
    SetActiveDocument(chosen);
    if (view) chosen->DocumentMessage(kMsgOpenFormView, &*view);
}

// ---- options ----

void ApplicationObject::ChangeFeatures()
{
    ProgramOptions& options = CurrentOptions();
    // The service edits copies, so a cancelled dialog leaves the program's options untouched.
    std::uint16_t flags = options.flags;
    std::uint16_t limits = options.limits;
    if (!services_.ProgramFeatures(flags, limits)) return;
    // The edited copy lets both versions be compared through the same accessors before anything is
    // written back.
    ProgramOptions edited = options;
    edited.flags = flags;
    edited.limits = limits;
    if (edited.ColorScheme() != options.ColorScheme()) {
        services_.LoadColourScheme(edited.ColorScheme(), colours_);
        // Sent after the load, so that receivers find the new colours in the table.
        BroadcastCommand(kColoursChangedCommand);
    }
    // Must be worked out before the flags are copied; afterwards both sides would be equal and a
    // new language would go unnoticed.
    const bool languageChanged = edited.UseFrench() != options.UseFrench();
    options.flags = edited.flags;
    options.limits = edited.limits;
    // Set after the two words are copied, so that the copy cannot overwrite the mark.
    options.Set(ProgramOptions::kChanged, true);
    SetProgramUsesFrench(options.UseFrench());
    if (languageChanged) {
        // The cache goes first, so that ApplyLanguage and the texts after it are not served from
        // the old language.
        services_.DropResourceCache();
        ApplyLanguage();
        frame_.SetStatusPaneText(kPaneCalculation, UiText(700, automaticCalculation_ ? 1 : 0));
        BroadcastCommand(kLanguageChangedCommand);
        for (const auto& d : documents_) d->DocumentMessage(kDocMsgReopenViews, nullptr);
        // The active document stays the same; the call is made for its side effects, the three
        // events to the forms manager and the menu states.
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
        // All names are tested before the file is opened, so a refused name leaves an existing
        // list as it was.
        if (file.find_first_of("\r\n") != std::string::npos) {
            ShowError(87, file);
            return;
        }
    }
    {
        // The outside program must not start on a list that was not written.
        // The list names clients' files: written as their data is (mode 0600
        // when new, a link or anything but a regular file in its place refused).
        std::string text;
        // Names A and B give "A\r\nB\r\n". The text is built in full first, so one write and one
        // length comparison cover the whole list; an empty list writes 0 of 0 bytes and passes.
        for (const std::string& file : files) text += file + "\r\n";
        std::FILE* out = OpenForWriting(list.string(), write_open::kTruncate | write_open::kNoFollow);
        const bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        // The order of the tests matters: fclose runs whenever the file was opened, even after a
        // short write, and its own result counts because buffered bytes may fail only then.
        if (out == nullptr || std::fclose(out) != 0 || !written) {
            ShowError(24, list.string());
            return;
        }
    }
    // Each choice becomes a digit: true, false, true gives -P1, -U0 and -D1. The list is named
    // without its directory, so the program has to be started with the startup directory it was
    // written to.
    const std::vector<std::string> arguments{"-O" + clients, std::string("-P") + (choices[0] ? "1" : "0"),
                                             std::string("-U") + (choices[1] ? "1" : "0"),
                                             std::string("-D") + (choices[2] ? "1" : "0"), "-Frollfwd.lst"};
    if (const int error = services_.StartProgram("rollfwd", arguments, startupDirectory_); error != 0) {
        char text[64];
        // The text is 37 characters and an int takes at most 11, so with the NUL it needs 49 of
        // the 64 bytes.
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
    // Read once at the start; after a command that may change the active document, such as Close,
    // this pointer must not be used again.
    AppDocument* document = active_;
    switch (command) {
        case commands::kFileNew:
            // The limit is tested first, since asking the user which return to close may itself
            // run the Close command.
            if (LimitReached()) return;
            NewReturn();
            UpdateMenus();
            return;
        case commands::kFileOpen: {
            // This must stay ahead of the IdleOff: LimitReached may run Close, whose own IdleOff
            // would switch idle recalculation back on in the middle of this command.
            if (LimitReached()) return;
            IdleOff idle(services_);
            OpenReturn();
            UpdateMenus();
            return;
        }
        case commands::kFileClose: {
            IdleOff idle(services_);
            CloseDocument(document);
            UpdateMenus();
            return;
        }
        case commands::kFileSave:
        case commands::kFileSaveAs: {
            if (!document) return;
            IdleOff idle(services_);
            if (command == commands::kFileSave)
                document->Save();
            else
                document->SaveAs();
            UpdateMenus();
            return;
        }
        case commands::kFileSaveAll: {
            IdleOff idle(services_);
            // Every open return is saved, not only the modified ones, and the active document
            // stays the same.
            for (const auto& d : documents_) d->Save();
            UpdateMenus();
            return;
        }
        case commands::kFileRollForward:
            RollForward();
            return;
        case commands::kFilePrintForm:
            if (document) document->DoCommand(command);
            return;
        case commands::kFilePrintReturn:
            if (document) services_.PrintReturn(*document);
            return;
        case commands::kFilePrintSetup:
            services_.PrintSetup();
            return;
        case commands::kFilePrintBatch:
            services_.PrintBatch();
            return;
        case commands::kFileExit:
            Exit();
            return;
        case commands::kFormsFormsManager:
            // With this option set, the views of every open return are closed before the manager
            // takes the command, and each return's present side is selected again.
            if (document && CurrentOptions().Has(ProgramOptions::kCloseF5)) {
                for (const auto& d : documents_) {
                    d->CloseAllViews();
                    d->SelectSide(d->CurrentSide());
                }
            }
            services_.FormsManagerCommand(command);
            return;
        case commands::kFormsLastForm:
            // Goes to the document the form belongs to, which need not be the active one; that
            // document is not made active here.
            if (AppDocument* last = LastFormDocument()) last->DocumentMessage(kMsgOpenFormView, &lastFormLocation_);
            return;
        case commands::kFormsAttachments:
            if (document) services_.AttachedSchedules(*document);
            return;
        case commands::kFormsApplicableForms:
            if (document) services_.ApplicableForms(*document);
            return;
        case commands::kFormsShowDiagnostics:
            if (document) {
                // Recalculated first, so that the diagnostics form opens on present results.
                document->DocumentMessage(kDocMsgRecalculate, nullptr);
                const Location diagnostics =
                    InitLocationCell(forms::kTordgn, 0, 0, static_cast<std::int16_t>(document->CurrentSide()));
                document->DocumentMessage(kMsgOpenFormView, &diagnostics);
            }
            return;
        case commands::kFormsAutoText:
            if (document)
                document->DoCommand(command);
            else
                services_.AutoText();
            return;
        case commands::kReturnLockReturn:
            if (document) ToggleReturnLock(*document);
            return;
        case commands::kReturnAutomaticCalculation:
            automaticCalculation_ = !automaticCalculation_;
            frame_.CheckMenuItem(commands::kReturnAutomaticCalculation, automaticCalculation_);
            frame_.SetStatusPaneText(kPaneCalculation, UiText(700, automaticCalculation_ ? 1 : 0));
            // The new state counts for the whole program, but only the active document is told to
            // update its menus.
            if (document) document->DocumentMessage(kDocMsgUpdateMenus, nullptr);
            return;
        case commands::kReturnReCalculate:
            if (document) {
                // Interruption is off just for the recalculation asked for here. The pending mark
                // is set before the message, so that the document has work marked when it arrives.
                SetInterruptionEnabled(false);
                document->SetRecalculationPending(true);
                document->DocumentMessage(kDocMsgRecalculate, nullptr);
                SetInterruptionEnabled(true);
            }
            return;
        case commands::kReturnClientStatus:
            if (document) services_.ClientStatus(*document);
            return;
        case commands::kViewCellNumbers:
            cellNumbers_ = !cellNumbers_;
            frame_.CheckMenuItem(commands::kViewCellNumbers, cellNumbers_);
            if (document) {
                document->DocumentMessage(kDocMsgUpdateMenus, nullptr);
                document->DocumentMessage(kDocMsgUpdateTitles, nullptr);
            }
            return;
        case commands::kViewSwitchSide:
            if (document) {
                // The side changes in any case. Only the view may stay behind: for a side-bound
                // form message 37 is shown instead of the same form on the other side.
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
        case commands::kViewNextReturn:
            MoveToReturn(1);
            return;
        case commands::kViewPreviousReturn:
            MoveToReturn(-1);
            return;
        case commands::kViewChooseReturn:
            ChooseReturn();
            return;
        case commands::kOptionsFilePath:
            services_.ClientFilePath();
            return;
        case commands::kOptionsChangeFeatures:
            ChangeFeatures();
            return;
        case commands::kOptionsDisplayOptions:
        case commands::kOptionsFormProperties:
            services_.FormsManagerCommand(command);
            return;
        case commands::kOptionsLoadPrintFormat:
        case commands::kOptionsSavePrintFormat: {
            if (!document) return;
            IdleOff idle(services_);
            if (command == commands::kOptionsLoadPrintFormat)
                document->ChoosePrintFormat();
            else
                document->SavePrintFormatAs();
            return;
        }
        case commands::kOptionsPreparerProfile:
            if (document) {
                const Location profile =
                    InitLocationCell(217, 0, 0, static_cast<std::int16_t>(document->CurrentSide()));
                document->DocumentMessage(kMsgOpenFormView, &profile);
            }
            return;
        case commands::kOptionsSaveProfile:
            if (document) services_.SaveProfile();
            return;
        case commands::kOptionsDownloadFonts:
            services_.DownloadFonts();
            return;
        case commands::kOptionsSaveConfiguration:
            SaveConfiguration();
            return;
        case commands::kToolsCalculator:
            // A calculator that is already running is brought forward; a new one is started only
            // when that fails.
            if (!services_.RaiseProgram("calculator")) StartTool("calculator", 71);
            return;
        case commands::kToolsNotepad:
            StartTool("notepad", 72);
            return;
        case commands::kToolsElectronicFiling:
            (void)services_.StartProgram("efile", {}, (std::filesystem::path(startupDirectory_) / "EFile").string());
            return;
        case commands::kToolsPrintService:
            services_.PrintService();
            return;
        case commands::kHelpContents:
            services_.ShowHelp(ProgramUsesFrench(), 1);
            return;
        case commands::kHelpUsingHelp:
            services_.ShowHelp(ProgramUsesFrench(), 10);
            return;
        case commands::kHelpKeyboard:
            services_.ShowHelp(ProgramUsesFrench(), 2);
            return;
        case commands::kHelpFormHelp:
            // The focus decides who answers: the forms manager first, otherwise the active
            // document, and with neither nothing happens.
            if (services_.FormsManagerHasFocus())
                services_.FormsManagerCommand(command);
            else if (document)
                document->DoCommand(command);
            return;
        case commands::kHelpVersionNote:
            services_.VersionNote();
            return;
        case commands::kHelpAboutQuillon:
            services_.About();
            return;
        default:
            // Commands not listed above belong to the document and its view; without a document
            // they are dropped.
            if (document) document->DoCommand(command);
            return;
    }
}

}  // namespace quillon
