// The services of the application that the platform layer provides over
// Qt: the program's dialogs and windows, outside programs, help, saving
// the settings. Functions of later subsystems keep the base bodies that
// say they are not available yet. Private to platform/ and app/.
#pragma once

#include <QPointer>
#include <sys/types.h>

#include "core/ui/application.h"
#include "platform/forms_manager_port.h"

#include <QTextBrowser>
#include <optional>

namespace quillon {

class DocumentHost;

class QtAppServices : public AppServices {
public:
    ~QtAppServices() override;
    bool ChooseReturn(const std::vector<std::string>& names, const std::string& title, int& index) override;
    void ClientStatus(AppDocument& document) override;
    // A new applicable forms window, which follows the active return.
    void ApplicableForms(AppDocument& document) override;
    void AttachedSchedules(AppDocument& document) override;
    void AutoText() override;
    bool AutoTextToPaste(bool pasteAllowed, std::string& chosen) override;
    void PrintBatch() override;
    void PrintService() override;
    bool RollForwardList(std::vector<std::string>& files, bool options[3]) override;
    void VersionNote() override;
    void About() override;
    void ClientFilePath() override;
    bool ProgramFeatures(std::uint16_t& flags, std::uint16_t& limits) override;
    int StartProgram(const std::string& name, const std::vector<std::string>& arguments,
                     const std::string& directory) override;
    bool RaiseProgram(const std::string& name) override;
    void ShowHelp(bool french, int context) override;
    void SaveSettings() override;
    void DropResourceCache() override;

    // The frame whose status bar the program's text windows use.
    void SetFrame(FrameHost* frame) { frame_ = frame; }
    // The application whose active return the windows follow, and the
    // frame they show their status in.
    void SetApplication(ApplicationObject* application, FrameHost* frame)
    {
        application_ = application;
        frame_ = frame;
    }
    // The host of the returns that Print Batch and Print Service open.
    void SetDocumentHost(DocumentHost* host) { documents_ = host; }
    // The forms manager's calls go to the manager once it is set.
    void SetFormsManager(FormsManagerPort* manager) { manager_ = manager; }
    void FormsManagerCommand(int command) override;
    bool FormsManagerHasFocus() const override { return manager_ && manager_->ManagerHasFocus(); }
    void FormsManagerUserEvent(int number) override
    {
        if (manager_) manager_->ManagerUserEvent(number);
    }
    void RedrawFormsManager() override
    {
        if (manager_) manager_->RedrawFormsManager();
    }
    void FocusFormsManager() override
    {
        if (manager_) manager_->FocusFormsManager();
    }
    void SaveFormsManagerDisplay() override
    {
        if (manager_) manager_->SaveFormsManagerDisplay();
    }

    // The help window, once shown.
    [[nodiscard]] QTextBrowser* HelpWindow() const { return help_; }

private:
    // What the batch commands ask of the program; nothing when the client
    // files' settings cannot be resolved (the user has been told).
    [[nodiscard]] std::optional<BatchPrintHost> BatchHost();
    FormsManagerPort* manager_ = nullptr;
    DocumentHost* documents_ = nullptr;
    pid_t calculator_ = 0;
    ApplicationObject* application_ = nullptr;
    FrameHost* frame_ = nullptr;
    QPointer<QTextBrowser> help_;
};

}  // namespace quillon
