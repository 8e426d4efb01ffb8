// core/document: the return document with its two sides, the form
// position handed to routines and bodies, the sides' files and locks,
// client files, print formats, the document host and the hooks into the
// engine. May use core/base, core/text, core/files, core/settings,
// core/model and, in its sources, core/cells and the menu command names
// of core/ui/menu_commands.h.
//
// The return document: one client document with the taxpayer's return and,
// when there is one, the spouse's (client file, form set, print-format
// table, header image and lock each); its views, the document messages 100
// to 600, New, Open, Save, Save As and closing. The user interface only
// through DocumentHost, the engine only through EngineHooks.
#pragma once

#include "core/document/client_file.h"
#include "core/document/form_position.h"
#include "core/document/print_format.h"
#include "core/document/side_files.h"
#include "core/files/file_bytes.h"
#include "core/model/form_model.h"
#include "core/files/file_transaction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillon {

class ReturnDocument;

enum class Answer { kYes, kNo, kCancel };

// What a document needs of the user interface and of the application.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Message `number` of group 900 with its arguments.
    virtual void ShowMessage(int number, const std::vector<std::string>& args) = 0;
    // Question `number` of group 900: Yes or No, and Cancel when asked for.
    virtual Answer AskQuestion(int number, const std::vector<std::string>& args, bool withCancel) = 0;
    // The masked password prompt for a side's return; nothing when cancelled.
    virtual std::optional<std::string> PromptPassword(int side) = 0;
    // The open and save dialogs on a client-file spec; false when cancelled.
    // The save dialog may change the header's description and client status.
    virtual bool ChooseFileToOpen(FileSpec& spec) = 0;
    virtual bool ChooseFileToSave(FileSpec& spec, ReturnFileHeader& header) = 0;
    // Opens a view of the given kind at a location; null when none opens.
    // The view registers itself with the document.
    virtual void CreateView(ReturnDocument& document, const Location& location, std::uint8_t viewKind) = 0;
    // Text (1100, side): the name of a side when it has no title.
    virtual std::string SideText(int side) = 0;
    // Text (1100, 2): the name a new return takes before its number.
    virtual std::string UntitledWord() { return "Untitled"; }
    // The application's open documents (this one included when listed).
    virtual std::vector<ReturnDocument*> OpenDocuments() { return {}; }
    virtual void ActivateDocument(ReturnDocument&) {}
    // A document message this document does not handle.
    virtual void SendToActiveDocument(std::uint32_t, const Location*) {}
    virtual void FormsManagerEvent(int) {}
    virtual void RedrawFormsManager() {}
    virtual void ShowBusyCursor() {}
    virtual void Note(const std::string&) {}
    virtual bool AutomaticCalculation() { return true; }
    // The AutoText dialog when no view is active (commands::kFormsAutoText).
    virtual void RunAutoTextDialog() {}
    // The load and save print-format dialogs on a ".fmt" name and the four
    // description lines; false when cancelled.
    virtual bool ChoosePrintFormatToLoad(std::string&, std::array<std::string, kPrintFormatDescriptions>&)
    {
        return false;
    }
    virtual bool ChoosePrintFormatToSave(std::string&, std::array<std::string, kPrintFormatDescriptions>&)
    {
        return false;
    }
};

// A window that shows part of a document. Registered with its document on
// construction, unregistered on destruction.
class DocumentView {
public:
    DocumentView(ReturnDocument& document, const Location& location);
    virtual ~DocumentView();
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    ReturnDocument& document() const { return *document_; }
    // False once the document has gone while the view's window lives on.
    [[nodiscard]] bool HasDocument() const { return document_ != nullptr; }

    Location location;
    // 0: the view's current screen field gives the position of messages 200
    // and 260 (letter windows); 1: its Location does (form views).
    int fieldMode = 1;

    // The location of the field with the focus, when there is one.
    virtual std::optional<Location> CurrentField() const { return std::nullopt; }
    // Commits text typed into the current field; false when refused.
    virtual bool CommitField() { return true; }
    virtual void Activate(int /*cell*/) {}
    virtual void Refresh(int /*flag*/) {}
    virtual void UpdateTitle() {}
    virtual void UpdateMenus() {}
    virtual void OnCommand(int /*command*/, int /*extra*/) {}
    // The result of the form routine run by message 200.
    virtual void StoreRoutineResult(std::int32_t) {}
    // Points the view's fields at copy `copy` of its form.
    virtual void SetFieldsCopy(std::uint16_t /*copy*/) {}
    virtual bool HasFocus() const { return false; }
    virtual void Focus() {}
    // Closes the window; the view is destroyed (and so unregistered). A
    // form view stays open when the text typed into it is refused.
    virtual void OnClose() = 0;
    // Closes the window without committing what is typed into it, for a
    // document that goes away: the view is destroyed.
    virtual void Discard() { OnClose(); }

private:
    friend class ReturnDocument;
    ReturnDocument* document_;  // null once the document is gone
};

// Where the document finds its files and how it writes them.
struct DocumentSettings {
    std::string clientsDirectory = ".";
    std::string fmtsDirectory = ".";
    std::string defaultPrintFormat = kDefaultPrintFormatName;
    std::string formsDatabasePath = "frms.db";
    std::string preparerProfilePath = kPreparerProfileName;
    bool networkLocking = true;
    SharedFormTable* sharedForms = &ProgramSharedForms();
    // Replaces a file with new contents (a failure keeps the old file).
    std::function<bool(const std::string&, std::span<const std::uint8_t>)> writeFile =
        [](const std::string& path, std::span<const std::uint8_t> bytes) { return WriteFileAtomically(path, bytes); };
    // How the client files of a save are committed (both sides or neither).
    CommitOptions commit;
};

// Writes the shared profile form of `table` (the non-empty cells of its
// copy) into the profile file `path` through `write`; the form then counts
// as unchanged. False, with nothing marked, when the table holds no profile
// form or the file cannot be written.
[[nodiscard]] bool WritePreparerProfile(
    SharedFormTable& table, const std::string& path,
    const std::function<bool(const std::string&, std::span<const std::uint8_t>)>& write);

// Document messages.
inline constexpr std::uint32_t kMsgOpenFormView = 100;
inline constexpr std::uint32_t kMsgCommitField = 200;
inline constexpr std::uint32_t kDocMsgRecalculate = 210;
inline constexpr std::uint32_t kMsgRunViewRoutine = 220;
inline constexpr std::uint32_t kMsgRefreshCell = 230;  // also clears the cell's override mark
inline constexpr std::uint32_t kMsgCloseFormView = 240;
inline constexpr std::uint32_t kDocMsgOtherSideView = 250;
inline constexpr std::uint32_t kMsgOverrideRemoved = 260;
inline constexpr std::uint32_t kDocMsgSwitchSide = 300;
inline constexpr std::uint32_t kDocMsgUpdateMenus = 310;
inline constexpr std::uint32_t kDocMsgUpdateTitles = 320;
inline constexpr std::uint32_t kDocMsgReopenViews = 600;

// One entry into a field: the cell it goes into (side, form, copy and cell),
// the text as typed, the format of the field and whether the field shows a
// calculated line that the preparer may override.
struct FieldEntry {
    Location field;
    std::string text;
    int format = 0;
    bool overridable = false;
};

// How an entry into a calculated line becomes the user's override.
enum class OverrideEntry {
    kAsk,     // question 7 first, when the line is not overridden yet (typing)
    kMark,    // marked without a question when the line is overridable (Paste)
    kAlways,  // marked whatever the field shows (an override the user names)
    kNever,   // refused by a calculated line not overridden yet (after the value's check)
};

// What became of an entry.
enum class EntryOutcome {
    kTaken,           // stored, and its form's routine accepted it
    kUnchanged,       // no such cell, or the override question was answered No
    kFormNotKept,     // refused: the client file keeps no entry of this form
    kCalculated,      // refused (kNever): the line is calculated, not overridden
    kValueRefused,    // refused by the field's format or the client file
    kRoutineRefused,  // refused by the form's routine; the cell is put back
};

// The forms that cannot be opened in a window.
bool IsFormRefusedInWindow(std::uint16_t form);

class ReturnDocument {
public:
    ReturnDocument(DocumentHost& host, DocumentSettings settings);
    virtual ~ReturnDocument();
    ReturnDocument(const ReturnDocument&) = delete;
    ReturnDocument& operator=(const ReturnDocument&) = delete;

    // Messages 100 to 600. `location` for 100, 230 and 240; `view` for
    // 200, 220 and 260. Others go to the host's SendToActiveDocument.
    std::int32_t DocumentMessage(std::uint32_t message, const Location* location = nullptr,
                                 DocumentView* view = nullptr);
    // The form routine of a committed field: the position is put on the
    // field (its side, form, copy and cell, the copy selected in its set)
    // and the routine of its form runs. Its result; nothing when the form
    // has no routine.
    std::optional<std::int32_t> RunFieldRoutine(const Location& field);
    // Commits an entry as a field commits it: a form that no client file
    // keeps refuses it (message 74); a calculated line takes it as an
    // override (`how`); the field's format parses it (its message when it
    // refuses; message 74 for a value the client file could not keep); the
    // form's routine then runs on the cell, and `view` (when given) takes
    // the routine's result and is refreshed, as with message 200. When the
    // routine refuses, the cell's value and override mark are put back. An
    // entry its format takes marks the return modified (a shared form
    // unsaved); one the routine takes too sets the recalculation pending.
    EntryOutcome CommitEntry(const FieldEntry& entry, OverrideEntry how, DocumentView* view = nullptr);
    // The pending recalculation of both persons, then every view refreshed.
    void RecalculateNow();
    // The operations the views and the script driver ask for by name; the
    // messages of the same numbers do the same.
    // The other person's side (the taxpayer's from the spouse's, else the
    // spouse's when there is one), once the text typed into the views is
    // committed; nothing when a view refuses its text (message 300).
    void SwitchSide();
    // The view open at the cell's location is refreshed and the cell's
    // override mark cleared; nothing when no view is open there (message
    // 230).
    void ClearOverrideMark(const Location& cell);
    // The position is put on the view's field and the program's reaction to
    // a removed override runs (message 260).
    void OverrideRemoved(DocumentView& view);
    // The routine of the view's form runs on the view's copy, then every
    // view is refreshed (message 220).
    void RunViewRoutine(DocumentView& view);
    // Closes the view of the form copy (form, copy and side of `copy`), if
    // one is open (message 240).
    void CloseFormView(const Location& copy);

    // Document operations; each returns true on success.
    virtual bool New();
    virtual bool Open();
    virtual bool OpenFile(const FileSpec& spec);
    virtual bool Save();
    virtual bool SaveAs();
    // Asks to save, closes the views and releases the locks; false cancels.
    virtual bool QueryClose();
    virtual void DoCommand(int command, int extra);

    // Views.
    void RegisterView(DocumentView& view);
    void UnregisterView(DocumentView& view);
    void CloseAllViews();
    void OpenFormView(const Location& location);
    void SelectSide(int side);
    void SyncViewsWithCopies();
    const std::vector<DocumentView*>& views() const { return views_; }
    DocumentView* activeView() const { return activeView_; }
    void SetActiveView(DocumentView* view) { activeView_ = view; }

    // Returns and their files.
    FormPosition& position() { return position_; }
    FormSet* formSet(int side) const { return sets_[Side(side)].get(); }
    bool HasSpouse() const { return sets_[1] != nullptr; }
    int currentSide() const { return currentSide_; }
    FileSpec& clientFile(int side) { return clientFiles_[Side(side)]; }
    const FileSpec& clientFile(int side) const { return clientFiles_[Side(side)]; }
    ReturnFileHeader& header(int side) { return headers_[Side(side)]; }
    const ReturnFileHeader& header(int side) const { return headers_[Side(side)]; }
    const std::string& printFormatFile(int side) const { return printFormatFiles_[Side(side)]; }
    const std::string& GetClientFileName(int side) const { return clientFiles_[Side(side)].name; }
    const std::string& GetPrintFormatFileName(int side) const { return printFormatFiles_[Side(side)]; }
    PrintFormatTable* printFormatTable(int side) { return printTables_[Side(side)].get(); }
    std::array<std::string, kPrintFormatDescriptions>& printFormatTitles() { return printTitles_; }
    const ClientLock& lock(int side) const { return locks_[Side(side)]; }
    // The side's lock becomes `lock` (the one held before is released).
    void AdoptLock(int side, ClientLock lock) { locks_[Side(side)] = std::move(lock); }
    DocumentHost& host() { return host_; }
    const DocumentSettings& settings() const { return settings_; }

    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    bool IsUntitled() const { return untitled_; }
    // Opened from a folder that this program cannot write to: Save is
    // refused (message 25), Save As to another folder ends it.
    bool IsReadOnly() const { return readOnlyError_ != 0; }
    bool IsRecalculationPending() const { return recalcPending_; }
    void SetRecalculationPending(bool pending) { recalcPending_ = pending; }

    // The side's title; text (1100, side) when it is empty.
    std::string GetSideTitle(int side);
    // The title becomes the text without its leading blanks.
    void SetSideTitle(int side, const std::string& text);

    // Sets or removes a side's password (only its hash is kept).
    bool SetSidePassword(int side, const std::string& password);
    void ClearSidePassword(int side);

    // A new empty form set from the forms database (error 22 on failure);
    // the first one also loads the preparer profile.
    std::unique_ptr<FormSet> BuildFormSet();
    // The side's table, loaded from `name` (bare, in the Fmts directory).
    // A file that cannot be loaded gives the default print format; when
    // that fails too, the built-in default table of the registry's forms and
    // of `forms` (the side's set when null) with warning 73. False only when
    // nothing can be loaded. The name kept is the one that was loaded.
    bool AllocatePrintFormat(int side, const std::string& name, const FormSet* forms = nullptr);
    // Loads a ".fmt" file into a side's table (two attempts, messages 24/23).
    bool LoadPrintFormat(int side, const std::string& name);
    bool WritePrintFormat(int side, const std::string& name);
    // Sets a side's print-format file and re-decides applicability; with
    // force false nothing happens when the name is the current one.
    void SetPrintFormatFile(const std::string& name, bool force);
    // Loads a print format chosen by the user into the current side (and
    // makes it the default of new returns); false when cancelled or failed.
    bool ChoosePrintFormat();
    // Writes the current side's print format under a chosen name (message
    // 25 when that fails).
    bool SavePrintFormatAs();
    // Reads "K5R.pro" into the shared profile form: a missing file leaves
    // the profile empty; a damaged one shows message 23.
    void LoadPreparerProfile();
    // Writes the profile file (message 25 when that fails); the profile
    // then counts as unchanged.
    bool SavePreparerProfile();
    // A cell of `form` was changed by the user: when it is a shared form
    // its entry is marked unsaved, so that quitting asks to save it.
    void NoteSharedFormChanged(std::uint16_t form);

    // The spouse return of AssignSideFile: a new one, or the file named by
    // the spouse's client file.
    bool CreateSpouseReturn();
    bool LoadSpouseFile();

private:
    static int Side(int side) { return side == 1 ? 1 : 0; }

    // Reads one client file (messages 24, 23, 28, 68, 53 as they arise).
    std::optional<ClientFileData> ReadReturnFile(const std::string& path);
    bool LoadReturn();
    // Save and Save As once the active view's field is committed.
    bool SaveCommitted();
    bool SaveAsCommitted();
    bool SaveReturn();
    bool WriteSide(int side);
    ReturnFileHeader BuildSaveHeader(int side);
    // The view's location, or with `fromField` the field it shows as current.
    static Location FieldOfView(const DocumentView& view, bool fromField);
    void PositionOnView(const DocumentView& view, bool fromField);
    void PositionOn(const Location& at);
    // Commits the text typed into the views; false when one refused it.
    bool CommitViews();
    // Discards `view` when closing left it first in the list.
    void DiscardIfStillOpen(DocumentView* view);
    bool AcquireOpenLocks();
    // Message 50 for a lock another holder has, 89 with the reason for a
    // lock file that cannot be made.
    void ShowLockRefusal(const ClientLock& lock, const std::string& name);
    void ReleaseLocks();
    // Activates the other document that has the file open (the same file
    // as the file system sees it); false when none has.
    bool IsFileOpenElsewhere(const FileSpec& spec);
    std::string PrintFormatPath(const std::string& name) const;

    DocumentHost& host_;
    DocumentSettings settings_;
    FormPosition position_;
    int currentSide_ = 0;
    DocumentView* activeView_ = nullptr;
    std::vector<DocumentView*> views_;
    bool recalcPending_ = false;
    std::array<std::string, 2> printFormatFiles_;
    std::array<ReturnFileHeader, 2> headers_;
    bool modified_ = false;
    std::array<std::unique_ptr<PrintFormatTable>, 2> printTables_;
    std::array<std::string, kPrintFormatDescriptions> printTitles_;
    std::array<FileSpec, 2> clientFiles_;
    std::array<std::string, 2> sideTitles_;
    bool untitled_ = true;
    int readOnlyError_ = 0;  // why the return's folder cannot be written; 0 when it can
    std::array<ClientLock, 2> locks_;
    std::array<std::unique_ptr<FormSet>, 2> sets_;
    // What each side's file held that its set cannot, written back as it was.
    std::array<KeptClientRecords, 2> kept_;
};

}  // namespace quillon
