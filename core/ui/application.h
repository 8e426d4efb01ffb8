// The application object: the one object that stands for the running
// program. It owns the open return documents and the active one, keeps the
// frame's menus, toolbar and status bar in step with them (UpdateMenus),
// and carries out every menu command. The frame, the later subsystems and
// outside programs are reached through the interfaces below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/app_document.h"
#include "core/ui/ui_definitions.h"
#include "core/ui/window_object.h"

namespace quillon {

class ReturnDocument;
class SharedFormTable;

// What the application asks of its frame window.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    virtual void SetMenuBar(const MenuTree& tree) = 0;
    virtual void EnableMenuItem(int command, bool enable) = 0;
    virtual void CheckMenuItem(int command, bool checked) = 0;
    virtual void SetMenuItemText(int command, const std::string& text) = 0;
    virtual void EnableToolbarButton(int command, bool enable) = 0;
    // The toolbar's bitmap and tooltip set: French (100) or English (0).
    virtual void SetToolbarLanguage(bool french) = 0;
    virtual void SetStatusPaneText(int pane, const std::string& text) = 0;
    virtual void SetFrameTitle(const std::string& text) = 0;
    // Retitles the Window menu in the current language.
    virtual void LocalizeWindowMenu() = 0;
    // Ends the event loop: the program closes.
    virtual void EndApplication() = 0;
    // The frame's window handle (the application object is bound to it).
    [[nodiscard]] virtual WindowHandle FrameHandle() const = 0;
};

// Status-bar panes.
enum StatusPane : int {
    kPaneMessages = 0,
    kPaneCalculation = 1,
    kPanePrintFormat = 2,
    kPaneClock = 4,
};

// What the print-service dialog gathers: the client files and the job.
struct PrintServiceRequest {
    std::vector<std::string> files;
    bool federal = true;
    bool provincial = false;
    int copies = 1;            // 1 to 3
    std::string officeNumber;  // at most 49 characters
    std::string clientNumber;  // at most 49 characters, never empty
    char regionCode = 'U';     // U east, E central, Y west
};

// What the batch commands ask of the program while they run.
struct BatchPrintHost {
    // Closes the open returns through the Close command, asking again for
    // as long as one stays open.
    std::function<void()> closeReturns;
    // The file-list dialogs: the batch's client files, or the service's
    // files and job; false when cancelled.
    std::function<bool(std::vector<std::string>& files)> chooseBatchFiles;
    std::function<bool(PrintServiceRequest& request)> chooseServiceJob;
    // Hidden with its idle recalculation off (false), shown and ready (true).
    std::function<void(bool shown)> showFormsManager;
    // Opens a client file as a return of its own; null when it cannot be
    // opened (the return is closed when the pointer is released).
    std::function<std::unique_ptr<ReturnDocument>(const std::string& path)> openReturn;
    // The folder of the print-format files.
    std::string formatsFolder;
};

// The printing layer's commands that the services run, installed by the
// printing layer at start-up; without them Download Fonts is not available
// and printing counts as going through the desktop's drivers.
struct PrintCommands {
    void (*downloadFonts)() = nullptr;
    bool (*usesWindowsDrivers)() = nullptr;
    // Print Batch and Print Service, run to their end.
    void (*printBatch)(const BatchPrintHost& host) = nullptr;
    void (*printService)(const BatchPrintHost& host) = nullptr;
    void (*printReturn)(AppDocument& document) = nullptr;
    void (*printSetup)() = nullptr;
};
void SetPrintCommands(const PrintCommands& commands);
[[nodiscard]] const PrintCommands& GetPrintCommands();

// The later subsystems (printing, views and the forms manager, dialogs of
// the program, outside programs, help). Every operation has a body that
// tells the user, in the user's language, that the function is not
// available yet; the subsystems override what they build.
class AppServices {
public:
    virtual ~AppServices() = default;

    // Printing.
    virtual void PrintReturn(AppDocument& document);
    virtual void PrintSetup();
    virtual void PrintBatch();
    virtual void PrintService();
    virtual void DownloadFonts();
    [[nodiscard]] virtual bool UsesWindowsDrivers() const;

    // Forms manager.
    virtual void FormsManagerCommand(int command);
    [[nodiscard]] virtual bool FormsManagerHasFocus() const { return false; }
    virtual void FormsManagerUserEvent(int number) { (void)number; }
    virtual void RedrawFormsManager() {}
    virtual void FocusFormsManager() {}
    virtual void SetIdleRecalcAllowed(bool allowed) { idleRecalcAllowed_ = allowed; }
    [[nodiscard]] bool IdleRecalcAllowed() const { return idleRecalcAllowed_; }
    virtual void SaveFormsManagerDisplay() {}

    // Windows and dialogs of the program.
    virtual void AttachedSchedules(AppDocument& document);
    virtual void ApplicableForms(AppDocument& document);
    virtual void ClientStatus(AppDocument& document);
    virtual void ClientFilePath();
    virtual void AutoText();
    // The AutoText list from a form view: true with the phrase in `chosen`
    // when the user pressed Paste (offered only when `pasteAllowed`).
    virtual bool AutoTextToPaste(bool pasteAllowed, std::string& chosen);
    virtual void VersionNote();
    virtual void About();
    // Edits a copy of the program options; true on OK.
    virtual bool ProgramFeatures(std::uint16_t& flags, std::uint16_t& limits);
    // Lists the open returns (their taxpayer file names); true on OK with
    // the chosen index. On entry `index` is the entry shown selected (the
    // last one named like the active return, -1 for none). With nothing
    // chosen the answer is Cancel.
    virtual bool ChooseReturn(const std::vector<std::string>& names, const std::string& title, int& index);
    // The roll-forward file list: true on OK with the chosen files and the
    // dialog's three options.
    virtual bool RollForwardList(std::vector<std::string>& files, bool options[3]);

    // The preparer profile (the shared form 217): changed when the user
    // changed a cell of it; saved into the profile file of the current
    // directory (message 900/25 when it cannot be written), after which it
    // counts as unchanged.
    [[nodiscard]] virtual bool ProfileChanged() const;
    virtual void SaveProfile();
    // Where the profile is kept when not in the current directory's file
    // and the program's shared forms (the documents' settings say so too).
    void SetPreparerProfile(std::string path, SharedFormTable& table);

    // Settings and resources.
    virtual void SaveSettings() {}
    virtual void LoadColourScheme(int scheme, std::vector<std::uint32_t>& table);
    virtual void DropResourceCache() {}

    // Outside programs. StartProgram returns 0 on success, else an error
    // number; the path of each program comes from the settings.
    virtual int StartProgram(const std::string& name, const std::vector<std::string>& arguments,
                             const std::string& directory);
    // True when a program started earlier under that name still runs (it
    // is then brought to the top where the desktop allows).
    virtual bool RaiseProgram(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual void ShowHelp(bool french, int context);

    // Says plainly that a function is not available yet.
    virtual void NotAvailable(const std::string& function);

private:
    bool idleRecalcAllowed_ = true;
    std::string profilePath_;
    SharedFormTable* profileTable_ = nullptr;
};

// The 44 forms that cannot be carried to another return or the other side.
[[nodiscard]] bool IsSideBoundForm(int form);

class ApplicationObject : public ObjectBase {
public:
    ApplicationObject(FrameHost& frame, AppServices& services, DocumentFactory& documents);
    ~ApplicationObject() override;

    void OnClose() override;
    void OnCommand(long tag, bool shift, bool control) override;
    void OnCreate() override;
    void OnQuit(bool abort) override;
    void UpdateMenus() override;

    // Builds the frame's menus, status bar texts and title.
    void CreateFrame();
    void SendToActiveDocument(int message, const Location* location);
    virtual bool NewReturn();
    virtual bool OpenReturn();

    void DoMenuCommand(int command, bool shift, bool control);

    // The document list.
    void AddDocument(std::unique_ptr<AppDocument> document);
    std::unique_ptr<AppDocument> RemoveDocument(AppDocument* document);
    [[nodiscard]] std::size_t CountDocuments() const { return documents_.size(); }
    [[nodiscard]] AppDocument* GetActiveDocument() const { return active_; }
    [[nodiscard]] AppDocument* DocumentAt(std::size_t index) const;
    void SetActiveDocument(AppDocument* document);
    [[nodiscard]] AppDocument* LastFormDocument() const;
    void SetLastForm(AppDocument* document, const Location& location);

    void SetStatusMessage(const std::string& text);
    void ToggleReturnLock(AppDocument& document);
    void UpdateLockMenuText(AppDocument& document);
    [[nodiscard]] bool ConfirmProfileSave();
    void SaveConfiguration();

    [[nodiscard]] bool AutomaticCalculation() const { return automaticCalculation_; }
    // The switch that message boxes turn off while they are shown.
    [[nodiscard]] bool* AutomaticCalculationSwitch() { return &automaticCalculation_; }
    [[nodiscard]] bool CellNumbersShown() const { return cellNumbers_; }
    [[nodiscard]] bool HasEnded() const { return ended_; }
    [[nodiscard]] const std::vector<std::uint32_t>& Colours() const { return colours_; }
    // The program's services (help and the functions not built yet) for
    // the views.
    [[nodiscard]] AppServices& Services() { return services_; }
    // The limit of open returns, or nothing when there is none.
    [[nodiscard]] std::optional<int> OpenReturnsLimit() const;
    // The directory where marker files and the help are looked up.
    void SetStartupDirectory(std::string directory) { startupDirectory_ = std::move(directory); }

private:
    bool LimitReached();
    void ChooseReturnToClose();
    void CloseDocument(AppDocument* document);
    void Exit();
    void MoveToReturn(int step);
    void ChooseReturn();
    void ChangeFeatures();
    void RollForward();
    void StartTool(const char* name, int errorMessage);
    void ApplyLanguage();
    [[nodiscard]] bool MarkerExists(const char* name) const;
    [[nodiscard]] std::vector<std::string> DocumentNames() const;
    [[nodiscard]] int ActiveNameIndex(const std::vector<std::string>& names) const;

    FrameHost& frame_;
    AppServices& services_;
    DocumentFactory& factory_;
    std::vector<std::unique_ptr<AppDocument>> documents_;
    AppDocument* active_ = nullptr;
    bool automaticCalculation_ = false;
    bool cellNumbers_ = false;
    bool ended_ = false;
    std::string startupDirectory_;
    AppDocument* lastFormDocument_ = nullptr;
    Location lastFormLocation_;
    std::vector<std::uint32_t> colours_;
};

}  // namespace quillon
