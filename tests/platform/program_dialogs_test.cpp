// The client-status and AutoText dialogs in the real window: the status
// goes into the current side's header only on OK; AutoText adds, removes,
// pastes and writes its file only on Close. Pictures of both dialogs in
// English and French go to the test output folder.
#include "platform/program_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "core/document/return_document.h"
#include "core/document/side_files.h"
#include "core/settings/autotext.h"
#include "core/settings/ini_settings.h"
#include "core/ui/resource_ui.h"
#include "core/ui/program_ui_resources.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

namespace quillon {
namespace {

class ProgramDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::TestWindowSystem();
        testing::LoadProgramResources();
        ASSERT_TRUE(AddResourceUi(resources_, Resources()));
        SetUiResources(&resources_);
    }
    void TearDown() override
    {
        SetProgramUsesFrench(false);
        SetUiResources(nullptr);
    }
    // Runs `step` on the dialog once it is shown.
    static void WhenShown(std::function<void(QtWindowSystem&, WindowHandle)> step)
    {
        QTimer::singleShot(0, [step] {
            QtWindowSystem& system = testing::TestWindowSystem();
            WindowHandle shown = system.ActiveModalDialog();
            ASSERT_NE(shown, nullptr);
            step(system, shown);
        });
    }
    static void Click(QtWindowSystem& system, WindowHandle dialog, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(system.Control(dialog, id));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    static void Picture(QtWindowSystem& system, WindowHandle dialog, const std::string& name)
    {
        const auto folder = std::filesystem::path(QUILLON_RUNTIME_DIR).parent_path() / "test-output";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(system.WidgetOf(dialog)->grab().save(QString::fromStdString((folder / name).string())));
    }
    ProgramUiResources resources_;
};

TEST_F(ProgramDialogsTest, ClientStatusChangesOnlyTheCurrentSideOnOk)
{
    testing::DocumentWorkspace workspace;
    testing::ScriptedHost host;
    ReturnDocument document(host, workspace.Settings());
    ASSERT_TRUE(document.New());
    ASSERT_EQ(AssignSideFile(1, "EVE", document), AssignResult::kAssigned);
    document.header(0).clientStatus = 2;
    document.header(1).clientStatus = 1;
    document.SelectSide(1);
    document.SetModified(false);
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        WhenShown([french](QtWindowSystem& s, WindowHandle d) {
            EXPECT_TRUE(s.IsControlChecked(d, 5));
            EXPECT_EQ(s.WidgetOf(d)->windowTitle().toStdString(),
                      french ? "Définir l'état du client (Conjoint)" : "Set Spouse client status");
            Picture(s, d, french ? "client_status_fr.png" : "client_status_en.png");
            Click(s, d, 8);
            Click(s, d, 2);
        });
        EXPECT_EQ(RunClientStatusDialog(document), kDialogCancel);
    }
    EXPECT_EQ(document.header(1).clientStatus, 1);
    EXPECT_FALSE(document.IsModified());
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        Click(s, d, 10);
        Click(s, d, 1);
    });
    EXPECT_EQ(RunClientStatusDialog(document), kDialogOk);
    EXPECT_EQ(document.header(1).clientStatus, 6);
    EXPECT_EQ(document.header(0).clientStatus, 2);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(ProgramDialogsTest, AutoTextWritesOnlyOnCloseAndPastesTheSelection)
{
    testing::ScratchFolder folder;
    const auto file = folder.Write(kAutoTextFileName, "[English]\r\n0=A\r\n1=B\r\n2=C\r\n\r\n[French]\r\n0=Un\r\n");
    testing::ScriptedMessageHost boxes;
    // Add a phrase before the selected one, then Paste: the selection (still
    // the same phrase) is pasted, and nothing is written.
    boxes.AnswerPrompt(kButtonYes, "New");
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        auto* list = qobject_cast<QListWidget*>(s.Control(d, 3));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(s.WidgetOf(d)->findChild<QWidget*>() != nullptr);
        Picture(s, d, "autotext_en.png");
        list->setCurrentRow(1);
        Click(s, d, 4);
        EXPECT_EQ(list->item(1)->text().toStdString(), "New");
        Click(s, d, 1);
    });
    std::string chosen;
    EXPECT_EQ(RunAutoTextDialog(true, file, chosen), kDialogOk);
    EXPECT_EQ(chosen, "B");
    EXPECT_EQ(LoadAutoText(file, false), (std::vector<std::string>{"A", "B", "C"}));

    // Remove the second of three and Close: keys 0 and 1 stay, 2 goes.
    boxes.Answer(kButtonYes);
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        qobject_cast<QListWidget*>(s.Control(d, 3))->setCurrentRow(1);
        Click(s, d, 5);
        Click(s, d, 2);
    });
    EXPECT_EQ(RunAutoTextDialog(true, file, chosen), kDialogCancel);
    EXPECT_EQ(LoadAutoText(file, false), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(IniReadKey(file, "English", "2"), std::nullopt);

    // In French the French list is shown; without an editor Paste stays
    // disabled even after a phrase is added.
    SetProgramUsesFrench(true);
    boxes.AnswerPrompt(kButtonYes, "Deux");
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        auto* list = qobject_cast<QListWidget*>(s.Control(d, 3));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text().toStdString(), "Un");
        EXPECT_FALSE(s.Control(d, 1)->isEnabled());
        Click(s, d, 4);
        EXPECT_FALSE(s.Control(d, 1)->isEnabled());
        Picture(s, d, "autotext_fr.png");
        Click(s, d, 2);
    });
    EXPECT_EQ(RunAutoTextDialog(false, file, chosen), kDialogCancel);
    // A phrase goes in before the selected one.
    EXPECT_EQ(LoadAutoText(file, true), (std::vector<std::string>{"Deux", "Un"}));
}

TEST_F(ProgramDialogsTest, RemovingTheLastPhraseDisablesPaste)
{
    testing::ScratchFolder folder;
    const auto file = folder.Write(kAutoTextFileName, "[English]\r\n0=Only\r\n");
    testing::ScriptedMessageHost boxes;
    boxes.Answer(kButtonYes);
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        EXPECT_TRUE(s.Control(d, 1)->isEnabled());
        Click(s, d, 5);
        EXPECT_FALSE(s.Control(d, 1)->isEnabled());
        Click(s, d, 2);
    });
    std::string chosen;
    EXPECT_EQ(RunAutoTextDialog(true, file, chosen), kDialogCancel);
    EXPECT_EQ(IniReadKey(file, "English", "0"), std::nullopt);
}

}  // namespace
}  // namespace quillon
