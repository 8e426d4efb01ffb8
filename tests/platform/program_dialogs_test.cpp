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
#include "tests/platform/dialog_steps.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

namespace quillon {
namespace {

class ProgramDialogsTest : public testing::DialogTest {};

using testing::Click;
using testing::Picture;
using testing::WhenShown;

TEST_F(ProgramDialogsTest, ClientStatusChangesOnlyTheCurrentSideOnOk)
{
    testing::DocumentWorkspace workspace;
    testing::ScriptedHost host;
    ReturnDocument document(host, workspace.Settings());
    ASSERT_TRUE(document.New());
    ASSERT_EQ(AssignSideFile(1, "EVE", document), AssignResult::kAssigned);
    // The sides get different statuses, 2 and 1, so a dialog that read or wrote the wrong header
    // would show up in the checks.
    document.header(0).clientStatus = 2;
    document.header(1).clientStatus = 1;
    document.SelectSide(1);
    // Cleared after the set-up, so that IsModified below speaks only of what the dialog did.
    document.SetModified(false);
    // The loop ends with French switched on, so the OK run after it is in French too; that run
    // clicks by control id and compares no text.
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        // The steps are handed over first because the call that opens the dialog returns only when
        // the dialog has ended.
        WhenShown([french](QtWindowSystem& s, WindowHandle d) {
            // The ids of the choices are the status plus 4: status 1 of the current side checks
            // control 5, and control 10, clicked further down, stores 6.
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
        // Control 3 is the list, 4 adds, 5 removes, 1 pastes and 2 closes; the later runs use the
        // same ids.
        auto* list = qobject_cast<QListWidget*>(s.Control(d, 3));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(s.WidgetOf(d)->findChild<QWidget*>() != nullptr);
        Picture(s, d, "autotext_en.png");
        // Row 1 is B. The phrase added next goes in at row 1 and pushes B to row 2, and the
        // selection moves along with B; a selection that stayed on the row number would paste New.
        list->setCurrentRow(1);
        Click(s, d, 4);
        EXPECT_EQ(list->item(1)->text().toStdString(), "New");
        Click(s, d, 1);
    });
    std::string chosen;
    // true says that there is an editor to paste into, which is what lets control 1 end the dialog
    // with kDialogOk and fill chosen.
    EXPECT_EQ(RunAutoTextDialog(true, file, chosen), kDialogOk);
    EXPECT_EQ(chosen, "B");
    // The file is read afresh: New is missing, since Paste drops the changes made to the list.
    EXPECT_EQ(LoadAutoText(file, false), (std::vector<std::string>{"A", "B", "C"}));

    // Remove the second of three and Close: keys 0 and 1 stay, 2 goes.
    boxes.Answer(kButtonYes);
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        qobject_cast<QListWidget*>(s.Control(d, 3))->setCurrentRow(1);
        Click(s, d, 5);
        Click(s, d, 2);
    });
    // Close answers kDialogCancel even though it has just written the file, so the result tells a
    // caller only that there is nothing to paste.
    EXPECT_EQ(RunAutoTextDialog(true, file, chosen), kDialogCancel);
    EXPECT_EQ(LoadAutoText(file, false), (std::vector<std::string>{"A", "C"}));
    // C has moved up from key 2 to key 1. Writing the shorter list is not enough; the old last key
    // must be deleted, or C would stand in the file twice.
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
        // Paste is on at first because the phrase is selected when the dialog opens, so the later
        // check sees the removal switch it off.
        EXPECT_TRUE(s.Control(d, 1)->isEnabled());
        Click(s, d, 5);
        EXPECT_FALSE(s.Control(d, 1)->isEnabled());
        Click(s, d, 2);
    });
    std::string chosen;
    EXPECT_EQ(RunAutoTextDialog(true, file, chosen), kDialogCancel);
    // The list is now empty, and Close still deletes key 0 rather than taking an empty list for
    // nothing to write.
    EXPECT_EQ(IniReadKey(file, "English", "0"), std::nullopt);
}

// Every bit of the record that the dialogs do not show comes back as it
// was; the shown ones come back from their controls.
TEST_F(ProgramDialogsTest, OptionRecordsComeBackBitForBit)
{
    // All bits clear, all bits set and mixtures of the two; the fifth word is 0x8000 with a 5
    // shifted to bit 7, which makes 0x8280.
    const std::uint16_t words[] = {0x0000, 0xFFFF, 0x0126, 0x4081, 0x8000 | (5u << 7), 0x00C8};
    for (const std::uint16_t flags : words) {
        ProgramOptions options;
        options.flags = flags;
        options.limits = 0xA5C3;
        WhenShown([](QtWindowSystem& s, WindowHandle d) { Click(s, d, 1); });
        ASSERT_TRUE(RunProgramFeaturesDialog(options));
        EXPECT_EQ(options.flags, flags);
        EXPECT_EQ(options.limits, 0xA5C3);
    }
    // The shown bits follow their controls.
    ProgramOptions options;
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        Picture(s, d, "program_features_en.png");
        Click(s, d, 4);
        Click(s, d, 6);
        Click(s, d, 11);
        Click(s, d, 1);
    });
    ASSERT_TRUE(RunProgramFeaturesDialog(options));
    // The whole word is compared, so a click that set a neighbouring bit as well would fail here.
    EXPECT_EQ(options.flags, ProgramOptions::kCalcOn | ProgramOptions::kCloseF5 | ProgramOptions::kUseFrench);
}

// Zero can stand for a refusal because it lies outside 1 to 63 and so is no limit that OK would
// store.
struct LimitCase {
    const char* typed;
    int stored;  // File_limit after OK; 0 when the number is refused
};

// With the limit on, OK takes only 1 to 63 (the number at the start of the
// field); anything else shows a warning and keeps the dialog open.
TEST_F(ProgramDialogsTest, FileLimitTakesOnlyOneToSixtyThree)
{
    // 63 and 64 sit on either side of the upper bound, and 1 and 0 of the lower one. "5 files"
    // counts as 5, whereas "none" has no number at its start.
    const LimitCase cases[] = {
        {"5", 5}, {"5 files", 5}, {"1", 1},  {"63", 63}, {"", 0},           {"none", 0},
        {"0", 0}, {"64", 0},      {"70", 0}, {"-1", 0},  {"1234567890", 0},
    };
    testing::ScriptedMessageHost boxes;
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so that the count of boxes at the end belongs to this number
        // alone.
        boxes.Clear();
        ProgramOptions options;
        // The old limit 9 is none of the numbers used below, so a field that was not stored would
        // show; the ones in the high byte must survive.
        options.limits = 0xFF00 | 9;
        WhenShown([&c](QtWindowSystem& s, WindowHandle d) {
            // The steps for the inner dialog must be waiting before control 8 opens it, since that
            // click returns only after the inner dialog has closed.
            WhenShown([&c](QtWindowSystem& n, WindowHandle nested) {
                EXPECT_FALSE(n.Control(nested, 6)->isEnabled());
                Click(n, nested, 4);
                EXPECT_TRUE(n.Control(nested, 6)->isEnabled());
                n.SetControlText(nested, 6, c.typed);
                Click(n, nested, 1);
                // A refused number leaves the inner dialog open, so a good one has to follow or
                // the run would not end. "64" gives one warning, then 12 is accepted and limits
                // becomes 0xFF0C.
                if (c.stored == 0) {
                    EXPECT_EQ(n.ActiveModalDialog(), nested) << "refused: the dialog stays";
                    n.SetControlText(nested, 6, "12");
                    Click(n, nested, 1);
                }
            });
            Click(s, d, 8);
            Click(s, d, 1);
        });
        ASSERT_TRUE(RunProgramFeaturesDialog(options));
        EXPECT_EQ(options.limits, 0xFF00 | (c.stored == 0 ? 12 : c.stored));
        EXPECT_TRUE(options.Has(ProgramOptions::kFileMaxOpen));
        ASSERT_EQ(boxes.Boxes().size(), c.stored == 0 ? 1u : 0u);
        if (c.stored == 0) {
            EXPECT_NE(boxes.Boxes()[0].text.find("from 1 to 63"), std::string::npos);
        }
    }
    // With the limit off, a number outside the range keeps the stored one.
    ProgramOptions off;
    off.limits = 9;
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        WhenShown([](QtWindowSystem& n, WindowHandle nested) {
            // The text is set directly, although the field is disabled while the limit is off. OK
            // then closes at the first click, with the 99 ignored.
            n.SetControlText(nested, 6, "99");
            Click(n, nested, 1);
        });
        Click(s, d, 8);
        Click(s, d, 1);
    });
    ASSERT_TRUE(RunProgramFeaturesDialog(off));
    EXPECT_EQ(off.limits, 9);
    EXPECT_FALSE(off.Has(ProgramOptions::kFileMaxOpen));

    // The stored maximum shows again the next time.
    ProgramOptions options;
    options.SetFileLimit(5);
    options.Set(ProgramOptions::kFileMaxOpen, true);
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        WhenShown([french](QtWindowSystem& s, WindowHandle d) {
            WhenShown([french](QtWindowSystem& n, WindowHandle nested) {
                EXPECT_EQ(n.ControlText(nested, 6), "5");
                Picture(n, nested, french ? "file_system_options_fr.png" : "file_system_options_en.png");
                Click(n, nested, 2);
            });
            Click(s, d, 8);
            if (french) Picture(s, d, "program_features_fr.png");
            Click(s, d, 2);
        });
        EXPECT_FALSE(RunProgramFeaturesDialog(options));
    }
}

TEST_F(ProgramDialogsTest, CancelDiscardsNestedChangesButKeepsThePrinterSettingsRead)
{
    testing::ScratchFolder folder;
    const auto system = folder.Write("sys.ini",
                                     "[Application]\r\nCalc_On=1\r\nPrinterTimeOut=45\r\n\r\n"
                                     "[CustomColors]\r\n3=Night\r\n4=Paper\r\n");
    const std::string previousUser = UserIniName();
    const std::string previousSystem = SystemIniName();
    // This file is not created, which is what disables the choice of user defaults in the Restore
    // dialog.
    SetUserIniName((folder / "missing.ini").string());
    SetSystemIniName(system.string());
    // Restore puts this value into the shared settings at once, past the options record, so the
    // outer Cancel does not take it back: 20 turns into 45, the PrinterTimeOut of sys.ini.
    CurrentPrintEngineSettings().printerTimeOut = 20;
    ProgramOptions options;
    options.SetColorScheme(4);
    const std::uint16_t before = options.flags;
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        WhenShown([french](QtWindowSystem& s, WindowHandle d) {
            // Display: the custom set of the scheme is selected; Custom
            // with nothing selected is Colour.
            WhenShown([french](QtWindowSystem& n, WindowHandle nested) {
                // Keys 3 and 4 of [CustomColors] fill two rows, so scheme 4 is found at row 1.
                auto* list = qobject_cast<QListWidget*>(n.Control(nested, 10));
                ASSERT_EQ(list->count(), 2);
                EXPECT_EQ(list->currentRow(), 1);
                Picture(n, nested, french ? "display_options_fr.png" : "display_options_en.png");
                list->setCurrentRow(-1);
                // OK ends only the inner dialog; its choice waits in the outer one, whose Cancel
                // then drops it.
                Click(n, nested, 1);
            });
            Click(s, d, 7);
            // Restore: without a user INI only the program defaults.
            WhenShown([french](QtWindowSystem& n, WindowHandle nested) {
                EXPECT_FALSE(n.Control(nested, 4)->isEnabled());
                EXPECT_TRUE(n.IsControlChecked(nested, 5));
                Picture(n, nested, french ? "restore_defaults_fr.png" : "restore_defaults_en.png");
                Click(n, nested, 1);
            });
            Click(s, d, 3);
            EXPECT_TRUE(s.IsControlChecked(d, 4));
            Click(s, d, 2);
        });
        EXPECT_FALSE(RunProgramFeaturesDialog(options));
        EXPECT_EQ(options.flags, before);
        EXPECT_EQ(CurrentPrintEngineSettings().printerTimeOut, 45);
        // Set back, or the 45 left by the first pass would satisfy the second one.
        CurrentPrintEngineSettings().printerTimeOut = 20;
    }
    // The same with OK: Custom without a set is stored as Colour.
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        WhenShown([](QtWindowSystem& n, WindowHandle nested) {
            qobject_cast<QListWidget*>(n.Control(nested, 10))->setCurrentRow(-1);
            Click(n, nested, 1);
        });
        Click(s, d, 7);
        Click(s, d, 1);
    });
    EXPECT_TRUE(RunProgramFeaturesDialog(options));
    EXPECT_EQ(options.ColorScheme(), 2);
    SetUserIniName(previousUser);
    SetSystemIniName(previousSystem);
}

TEST_F(ProgramDialogsTest, ClientFilePathEntersOnOkInTheListAndStoresTheChoice)
{
    testing::ScratchFolder folder;
    std::filesystem::create_directories(folder / "clients" / "Alpha");
    std::filesystem::create_directories(folder / "clients" / "beta");
    const std::string clients = (folder / "clients").string();
    const auto user = folder.Write("user.ini", "[Path]\r\nClients=" + clients + "\r\n");
    const std::string previousUser = UserIniName();
    SetUserIniName(user.string());
    // Entering a directory in the list must not move the process itself, so its working directory
    // is compared afterwards.
    const auto before = std::filesystem::current_path();
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        WhenShown([&clients, french](QtWindowSystem& s, WindowHandle d) {
            auto* list = qobject_cast<QListWidget*>(s.Control(d, 5502));
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(1)->text().toStdString(), "Alpha");
            EXPECT_EQ(s.ControlText(d, 5504), clients);
            Picture(s, d, french ? "client_file_path_fr.png" : "client_file_path_en.png");
            // OK with the focus on the list enters the selected directory.
            list->setFocus();
            list->setCurrentRow(1);
            Click(s, d, 1);
            EXPECT_EQ(s.ControlText(d, 5504), clients + "/Alpha");
            // OK enters a directory only while the list has the focus, so the focus moves away
            // before the OK that is meant to close the dialog.
            s.Control(d, 2)->setFocus();
            Click(s, d, french ? 2 : 1);
        });
        EXPECT_EQ(RunClientFilePathDialog(), french ? kDialogCancel : kDialogOk);
        EXPECT_EQ(std::filesystem::current_path(), before);
        // Cancel writes nothing.
        EXPECT_EQ(IniReadKey(user, "Path", "Clients"), french ? clients : clients + "/Alpha");
        // The English pass has stored clients/Alpha; the French one needs the old path to start
        // from.
        IniWriteKey(user, "Path", "Clients", clients);
    }
    SetUserIniName(previousUser);
}

}  // namespace
}  // namespace quillon
