// The application object on the real frame window for the window tests:
// built-in menus and texts, scripted message boxes, recording services and
// documents that answer from a script.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <array>
#include <gtest/gtest.h>
#include <unistd.h>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/cells/cell_library.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/ui/application.h"
#include "core/ui/program_ui_resources.h"
#include "core/ui/return_document_adapter.h"
#include "assembly/install_program.h"
#include "core/model/form_registry.h"
#include "core/ui/menu_commands.h"
#include "engine/calc_table.h"
#include "views/form_views.h"
#include "platform/forms_manager_port.h"
#include "platform/frame_window.h"
#include "platform/qt_document_host.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/scripted_message_host.h"
#include "tests/support/script_tool.h"

namespace quillon::testing {

// A document whose answers the test sets; Close asks question 27 like the
// return document does.
class FakeDocument : public AppDocument {
public:
    bool newSucceeds = true;
    bool openSucceeds = true;
    bool modified = false;
    bool spouse = false;
    bool viewFocus = false;
    std::optional<Location> view;
    std::string name = "Untitled";
    std::string passwords[2];
    int side = 0;
    std::vector<std::string>* log = nullptr;

    void Note(const std::string& what) const
    {
        if (log) log->push_back(name + ":" + what);
    }
    bool New() override
    {
        Note("New");
        return newSucceeds;
    }
    bool Open() override
    {
        Note("Open");
        return openSucceeds;
    }
    void RecalculateAfterOpen() override { Note("Recalculate"); }
    bool QueryClose() override
    {
        Note("QueryClose");
        if (!modified) return true;
        const int answer = AskYesNoCancel(27, name);
        if (answer == kButtonYes) Save();
        return answer != kButtonCancel;
    }
    void Save() override
    {
        Note("Save");
        modified = false;
    }
    void SaveAs() override { Note("SaveAs"); }
    void ChoosePrintFormat() override { Note("LoadFormat"); }
    void SavePrintFormatAs() override { Note("SaveFormat"); }
    bool IsModified() const override { return modified; }
    void MarkModified() override { modified = true; }
    bool HasSpouseReturn() const override { return spouse; }
    int CurrentSide() const override { return side; }
    void SelectSide(int s) override { side = s; }
    void SetRecalculationPending(bool pending) override { Note(pending ? "Pending" : "NotPending"); }
    bool HasPassword(int s) const override { return !passwords[s & 1].empty(); }
    bool CheckPassword(int s, const std::string& p) const override { return passwords[s & 1] == p; }
    void SetPassword(int s, const std::string& p) override { passwords[s & 1] = p; }
    void ClearPassword(int s) override { passwords[s & 1].clear(); }
    std::string TaxpayerFileName() const override { return name; }
    std::optional<Location> ActiveViewLocation() const override { return view; }
    bool ActiveViewHasFocus() const override { return viewFocus; }
    void UpdateActiveViewMenus() override {}
    void CloseAllViews() override { Note("CloseViews"); }
    void DocumentMessage(int message, const Location* location) override
    {
        std::string text = Numbered("Message", message);
        if (location) text += Numbered("@", location->form);
        if (message == kDocMsgRecalculate && !InterruptionEnabled()) text += " uninterruptible";
        Note(text);
    }
    void DoCommand(int command) override { Note(Numbered("Command", command)); }
};

class FakeFactory : public DocumentFactory {
public:
    std::vector<std::string> log;
    std::deque<std::function<void(FakeDocument&)>> setups;
    int made = 0;
    std::unique_ptr<AppDocument> CreateDocument() override
    {
        auto d = std::make_unique<FakeDocument>();
        d->name = Numbered("R", ++made);
        d->log = &log;
        if (!setups.empty()) {
            setups.front()(*d);
            setups.pop_front();
        }
        return d;
    }
};

class RecordingServices : public AppServices {
public:
    std::vector<std::string> calls;
    bool profileChanged = false;
    bool realProfile = false;  // the profile's own state and file instead of the flag
    bool managerFocus = false;
    std::optional<int> chosenReturn;  // nothing: the dialog is cancelled
    std::string chooseTitle;
    std::optional<std::uint16_t> featuresFlags;  // nothing: Cancel
    int startError = 0;
    std::optional<std::string> autoTextPhrase;                 // nothing: the dialog is closed
    int offeredReturn = -2;                                    // the entry the choice started on
    std::optional<std::vector<std::string>> rollForwardFiles;  // nothing: Cancel
    std::array<bool, 3> rollForwardOptions{};
    std::vector<std::string> startArguments;
    std::string startDirectory;

    // The program's default scheme from the built tree, without a message.
    void LoadColourScheme(int, std::vector<std::uint32_t>& table) override
    {
        table.assign(kColorKeyCount, 0);
        const std::filesystem::path source = std::filesystem::path(QUILLON_RUNTIME_DIR) / kSystemIniName;
        for (int i = 0; i < kColorKeyCount; ++i)
            (void)IniGetHex(MakeSetting(IniSection::DefaultColors,
                                        static_cast<std::uint16_t>(static_cast<int>(IniKey::FirstColor) + i)),
                            table[static_cast<std::size_t>(i)], &source);
    }
    bool ProfileChanged() const override { return realProfile ? AppServices::ProfileChanged() : profileChanged; }
    void SaveProfile() override
    {
        calls.push_back("SaveProfile");
        if (realProfile) AppServices::SaveProfile();
        profileChanged = false;
    }
    void SaveSettings() override
    {
        calls.push_back("SaveSettings");
        CurrentOptions().Set(ProgramOptions::kChanged, false);
    }
    bool FormsManagerHasFocus() const override { return managerFocus; }
    void FormsManagerCommand(int command) override { calls.push_back(Numbered("Manager", command)); }
    // The manager that the returns' events reach, as in the program (none:
    // they are dropped).
    FormsManagerPort* manager = nullptr;
    void FormsManagerUserEvent(int number) override
    {
        if (manager) manager->ManagerUserEvent(number);
    }
    void RedrawFormsManager() override
    {
        if (manager) manager->RedrawFormsManager();
    }
    bool ChooseReturn(const std::vector<std::string>&, const std::string& title, int& index) override
    {
        calls.push_back("ChooseReturn");
        chooseTitle = title;
        offeredReturn = index;
        if (!chosenReturn) return false;
        index = *chosenReturn;
        return true;
    }
    bool ProgramFeatures(std::uint16_t& flags, std::uint16_t&) override
    {
        calls.push_back("Features");
        if (!featuresFlags) return false;
        flags = *featuresFlags;
        return true;
    }
    void AutoText() override { calls.push_back("AutoText"); }
    bool AutoTextToPaste(bool pasteAllowed, std::string& chosen) override
    {
        calls.push_back(pasteAllowed ? "AutoText to paste" : "AutoText");
        if (!autoTextPhrase || !pasteAllowed) return false;
        chosen = *autoTextPhrase;
        return true;
    }
    bool RollForwardList(std::vector<std::string>& files, bool options[3]) override
    {
        calls.push_back("RollForward");
        if (!rollForwardFiles) return false;
        files = *rollForwardFiles;
        std::copy(rollForwardOptions.begin(), rollForwardOptions.end(), options);
        return true;
    }
    int StartProgram(const std::string& name, const std::vector<std::string>& arguments,
                     const std::string& directory) override
    {
        calls.push_back("Start " + name);
        startArguments = arguments;
        startDirectory = directory;
        return startError;
    }
};

// Answers the program's next print dialog (Print Return, Print Form) with
// OK, then the PDF file dialog of the print with `file` (empty: the file
// offered); `proposed`, when given, receives the file the dialog offered.
inline void AnswerPrintThenPdfFile(QtWindowSystem& system, const std::filesystem::path& file,
                                   std::string* proposed = nullptr)
{
    QTimer::singleShot(0, [&system, file, proposed] {
        WindowHandle dialog = system.ActiveModalDialog();
        ASSERT_NE(dialog, nullptr) << "the program's print dialog";
        QTimer::singleShot(0, [file, proposed] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(files, nullptr) << "the PDF file is asked for";
            ASSERT_FALSE(files->selectedFiles().isEmpty());
            if (proposed) *proposed = files->selectedFiles().front().toStdString();
            if (!file.empty()) files->selectFile(QString::fromStdString(file.string()));
            QMetaObject::invokeMethod(files, "accept");
        });
        if (auto* ok = qobject_cast<QAbstractButton*>(system.Control(dialog, 1))) ok->click();
    });
}

// A left click at (20, 20) of the widget, as the mouse gives it.
inline void ClickAt20(QWidget* widget)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(20, 20), widget->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &click);
    }
}

// Answers the next client-file dialog with a file, or cancels it.
inline void AnswerFileDialog(const std::filesystem::path& file)
{
    QTimer::singleShot(0, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "a client-file dialog is shown";
        if (file.empty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(QString::fromStdString(file.string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Where window tests leave their pictures (made when missing).
inline std::filesystem::path TestOutputFolder()
{
    const auto folder = quillon::testing::OutputFolder();
    std::filesystem::create_directories(folder);
    return folder;
}

// The frame, its application object and the scripted boxes, in English.
class AppFixture {
public:
    // With `documents`, New and Open make documents there instead of fakes.
    explicit AppFixture(DocumentFactory* documents = nullptr)
        : system(TestWindowSystem()),
          settingsFile(std::filesystem::temp_directory_path() / (Numbered("quillon-window-", ::getpid()) + ".ini"))
    {
        SetWindowSettingsFile(settingsFile);
        CurrentOptions() = ProgramOptions{};
        CurrentOptions().Set(ProgramOptions::kCalcOn, true);
        SetProgramUsesFrench(false);
        LoadProgramResources();
        SetUiResources(&resources);
        frame = std::make_unique<FrameWindow>(system);
        application = std::make_unique<ApplicationObject>(*frame, services, documents ? *documents : factory);
        frame->Attach(*application);
    }
    ~AppFixture()
    {
        // Exit tells Qt to leave every event loop; Qt forgets that only when
        // its main loop returns. Until then each modal dialog of the next
        // test would close at once, so an ended program's main loop is run
        // once, empty.
        if (application && application->HasEnded()) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
        application.reset();
        frame.reset();
        SetUiResources(nullptr);
        SetProgramUsesFrench(false);
        std::filesystem::remove(settingsFile);
    }

    void Trigger(int command)
    {
        QAction* action = frame->MenuAction(command);
        ASSERT_NE(action, nullptr) << command;
        action->trigger();
    }
    bool Enabled(int command) const
    {
        QAction* action = frame->MenuAction(command);
        return action && action->isEnabled();
    }
    FakeDocument* Active() const { return static_cast<FakeDocument*>(application->GetActiveDocument()); }

    QtWindowSystem& system;
    std::filesystem::path settingsFile;
    ProgramUiResources resources;
    ScriptedMessageHost boxes;
    RecordingServices services;
    FakeFactory factory;
    std::unique_ptr<FrameWindow> frame;
    std::unique_ptr<ApplicationObject> application;
};

// Real return documents over the built forms database, with their client
// files in a scratch folder of the test (removed at the end) and the
// document host of the window program.
class RealReturnsTest : public ::testing::Test {
protected:
    explicit RealReturnsTest(bool networkLocking = true)
        : folder_(std::filesystem::temp_directory_path() / Numbered("quillon-returns-", ::getpid())), host_(services_)
    {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::filesystem::path run = QUILLON_RUNTIME_DIR;
        settings_.clientsDirectory = folder_.string();
        settings_.fmtsDirectory = (run / "fmts").string();
        settings_.formsDatabasePath = (run / "frms.db").string();
        settings_.preparerProfilePath = (folder_ / "K5R.pro").string();
        settings_.networkLocking = networkLocking;
    }
    ~RealReturnsTest() override { std::filesystem::remove_all(folder_); }

    // The frame of `f` shown over this document host, with a new return
    // (File New) open in it; nothing when no return became active.
    ReturnDocument* NewReturnInFrame(AppFixture& f)
    {
        host_.SetApplication(f.application.get());
        host_.SetFrame(f.frame.get());
        f.frame->resize(900, 620);
        f.frame->show();
        f.Trigger(commands::kFileNew);
        auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f.application->GetActiveDocument());
        return adapter ? &adapter->Document() : nullptr;
    }

    std::filesystem::path folder_;
    RecordingServices services_;
    QtDocumentHost host_;
    DocumentSettings settings_;
};

// The program's frame over real returns, with the calculation and the form
// views in place and automatic calculation on.
class ProgramFrameTest : public RealReturnsTest {
protected:
    ProgramFrameTest() : RealReturnsTest(false)
    {
        InstallProgram();
        InstallFormViews();
    }
    ~ProgramFrameTest() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
    }
    void ShowFrame(int width, int height)
    {
        factory_ = std::make_unique<ReturnDocumentFactory>(host_, settings_);
        f_ = std::make_unique<AppFixture>(factory_.get());
        host_.SetApplication(f_->application.get());
        host_.SetFrame(f_->frame.get());
        *f_->application->AutomaticCalculationSwitch() = true;
        f_->frame->resize(width, height);
        f_->frame->show();
    }
    // Closes the views without saving and the frame.
    void CloseFrame(ReturnDocument* document)
    {
        f_->boxes.Answer(kButtonNo);
        if (document) document->CloseAllViews();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f_.reset();
        factory_.reset();
    }

    std::unique_ptr<ReturnDocumentFactory> factory_;
    std::unique_ptr<AppFixture> f_;
};

}  // namespace quillon::testing
