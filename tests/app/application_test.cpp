// The application object on the real frame: the menu-state matrix, the
// file commands with scripted answers, Exit and its questions, the limit of
// open returns, moving between returns and choosing one, the return lock,
// the language switch and the hand-off to the roll-forward program.
#include "core/ui/application.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QToolBar>
#include <fstream>
#include <functional>
#include <map>

#include "core/cells/cell_library.h"
#include "core/ui/menu_commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/resource_fixtures.h"

namespace quillon {
namespace {

using testing::AppFixture;
using testing::FakeDocument;

// Drives the application through the menu actions of a real frame window and checks what the user,
// the documents and the services get to see. Every test but the colour scheme one builds an
// AppFixture, queues document setups in its factory and answers in its scripted message host where
// it needs them, and then calls Trigger. The queues are filled first because the command consumes
// them while it runs. Results are read back from action states, the document count, the factory's
// log, the recorded service calls and the recorded boxes. Options, language and ini names live
// outside the fixture, so the fixture or the test sets them anew.
struct MenuCase {
    const char* name;
    // Runs on a fresh fixture and must leave the menus up to date, since the check afterwards
    // reads the actions without refreshing them.
    std::function<void(AppFixture&)> setup;
    // Holds just the items that matter to the case; an item left out is not checked at all.
    std::map<int, bool> expected;  // command -> enabled
};

// Runs a table of program states, each on its own fixture, and compares the listed items with the
// enabled state of their actions. The first case triggers nothing, so it checks the menus as the
// fixture's constructor leaves them.
TEST(UpdateMenus, EnablesEachItemFromTheStateOfTheProgram)
{
    // The factory applies the queued state inside CreateDocument, before New is called on the
    // document, so the menu refresh that comes with the File New command already sees it. No
    // separate UpdateMenus is needed here.
    const auto openOne = [](AppFixture& f, std::function<void(FakeDocument&)> state) {
        f.factory.setups.push_back(std::move(state));
        f.Trigger(commands::kFileNew);
    };
    const MenuCase cases[] = {
        {"no document",
         [](AppFixture&) {},
         {{commands::kFileNew, true},
          {commands::kFileOpen, true},
          {commands::kFilePrintSetup, true},
          {commands::kFileExit, true},
          {commands::kOptionsChangeFeatures, true},
          {commands::kFileClose, false},
          {commands::kFileSave, false},
          {commands::kFileSaveAs, false},
          {commands::kFormsShowDiagnostics, false},
          {commands::kReturnLockReturn, false},
          {commands::kViewSwitchSide, false},
          {commands::kFilePrintForm, false},
          {commands::kFormsFormsManager, true},
          {commands::kOptionsDisplayOptions, false},
          {commands::kOptionsLoadPrintFormat, false},
          {commands::kOptionsSaveConfiguration, false},
          {commands::kToolsElectronicFiling, false},
          {commands::kToolsPrintService, false}}},
        {"document",
         [&](AppFixture& f) { openOne(f, [](FakeDocument&) {}); },
         {{commands::kFileClose, true},
          {commands::kFileSaveAs, true},
          {commands::kFileSaveAll, true},
          {commands::kFormsShowDiagnostics, true},
          {commands::kReturnLockReturn, true},
          {commands::kViewNextReturn, true},
          {commands::kOptionsPreparerProfile, true},
          {commands::kFileSave, false},
          {commands::kViewSwitchSide, false},
          {commands::kFilePrintForm, false},
          {commands::kFormsLastForm, false},
          {commands::kOptionsLoadPrintFormat, false}}},
        {"modified document",
         [&](AppFixture& f) { openOne(f, [](FakeDocument& d) { d.modified = true; }); },
         {{commands::kFileSave, true}, {commands::kFileClose, true}}},
        {"document with a spouse",
         [&](AppFixture& f) { openOne(f, [](FakeDocument& d) { d.spouse = true; }); },
         {{commands::kViewSwitchSide, true}, {commands::kFileSave, false}}},
        {"view has the focus",
         [&](AppFixture& f) {
             // Both halves of the view state are set: the focus flag and a location on a form. The
             // plain document case above has neither, and there Print Form is expected to be
             // disabled.
             openOne(f, [](FakeDocument& d) {
                 d.viewFocus = true;
                 d.view = InitLocationForm(24, 0);
             });
         },
         {{commands::kFilePrintForm, true},
          {commands::kEditUndo, true},
          {commands::kEditPaste, true},
          {commands::kEditSelectEntireForm, true},
          {commands::kFormsLastForm, false},
          {commands::kEditAttachSchedule, false}}},
        {"forms manager has the focus, no document",
         [](AppFixture& f) {
             // The flag is changed behind the application's back and no command follows, so the
             // menus are refreshed by hand.
             f.services.managerFocus = true;
             f.application->UpdateMenus();
         },
         {{commands::kFormsFormsManager, false},
          {commands::kOptionsDisplayOptions, true},
          {commands::kOptionsFormProperties, false},
          {commands::kOptionsLoadPrintFormat, false}}},
        {"forms manager has the focus, document",
         [&](AppFixture& f) {
             // Set before the document is opened, so that the refresh after File New finds the
             // focus already in the manager; setting it afterwards would need an UpdateMenus call.
             f.services.managerFocus = true;
             openOne(f, [](FakeDocument&) {});
         },
         {{commands::kFormsFormsManager, false},
          {commands::kOptionsDisplayOptions, true},
          {commands::kOptionsFormProperties, true},
          {commands::kOptionsLoadPrintFormat, true},
          {commands::kOptionsSavePrintFormat, true}}},
        {"settings changed",
         [](AppFixture& f) {
             // CurrentOptions is shared by the whole process. The next case is not affected,
             // because the constructor of its fixture assigns fresh options.
             CurrentOptions().Set(ProgramOptions::kChanged, true);
             f.application->UpdateMenus();
         },
         {{commands::kOptionsSaveConfiguration, true}}},
        {"marker files",
         [](AppFixture& f) {
             // The process number in the name keeps test processes running at the same time out of
             // each other's folder.
             const auto dir =
                 std::filesystem::temp_directory_path() / (testing::Numbered("quillon-markers-", ::getpid()));
             std::filesystem::create_directories(dir);
             // The marker is an empty file, so its presence counts and not its content. With this
             // one alone, Electronic Filing is enabled while Print Service stays disabled.
             std::ofstream(dir / "efile.ins") << "";
             f.application->SetStartupDirectory(dir.string());
             f.application->UpdateMenus();
             // The folder can go before the expectations are checked, because UpdateMenus has
             // already stored the result in the actions.
             std::filesystem::remove_all(dir);
         },
         {{commands::kToolsElectronicFiling, true}, {commands::kToolsPrintService, false}}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop so that documents, options and focus flags of one case cannot leak
        // into the next.
        AppFixture f;
        c.setup(f);
        // Enabled also answers false when the frame has no action for the command, so an expected
        // false does not prove that the item exists.
        for (const auto& [command, enabled] : c.expected)
            EXPECT_EQ(f.Enabled(command), enabled) << "menu item " << command;
    }
}

// Compares buttons before and after a modified document is opened. Calculator is enabled without a
// document, while Close and Save become enabled with it; Switch Side stays disabled because the
// document has no spouse return.
TEST(UpdateMenus, ToolbarButtonsFollowTheirItems)
{
    AppFixture f;
    EXPECT_FALSE(f.frame->ToolbarAction(commands::kFileClose)->isEnabled());
    EXPECT_TRUE(f.frame->ToolbarAction(commands::kToolsCalculator)->isEnabled());
    EXPECT_FALSE(f.frame->ToolbarAction(commands::kHelpFormHelp)->isEnabled());
    f.factory.setups.push_back([](FakeDocument& d) { d.modified = true; });
    f.Trigger(commands::kFileNew);
    EXPECT_TRUE(f.frame->ToolbarAction(commands::kFileClose)->isEnabled());
    EXPECT_TRUE(f.frame->ToolbarAction(commands::kFileSave)->isEnabled());
    EXPECT_FALSE(f.frame->ToolbarAction(commands::kViewSwitchSide)->isEnabled());
}

// Follows one frame through New, Save, Close and Open. The steps build on each other: the document
// counts and the numbered names in the log depend on what was made before.
TEST(FileCommands, NewSaveCloseAndOpenThroughTheFrame)
{
    AppFixture f;
    f.Trigger(commands::kFileNew);
    ASSERT_EQ(f.application->CountDocuments(), 1u);
    FakeDocument* first = f.Active();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(f.Enabled(commands::kFileSave));

    // The test changes the fake directly, which tells the application nothing; UpdateMenus then
    // brings the Save item in line before it is triggered.
    first->modified = true;
    f.application->UpdateMenus();
    f.Trigger(commands::kFileSave);
    EXPECT_FALSE(first->modified);
    EXPECT_FALSE(f.Enabled(commands::kFileSave)) << "saved: nothing left to save";
    EXPECT_TRUE(f.services.IdleRecalcAllowed()) << "idle recalculation is allowed again after the command";

    // Close of a changed return asks question 27; Cancel keeps it open.
    first->modified = true;
    // The answer is queued before the trigger, because the box is asked and answered within the
    // command.
    f.boxes.Answer(kButtonCancel);
    f.Trigger(commands::kFileClose);
    ASSERT_EQ(f.boxes.Boxes().size(), 1u);
    EXPECT_EQ(f.boxes.Boxes()[0].index, 27);
    EXPECT_EQ(f.application->CountDocuments(), 1u);
    // With No, the fake's QueryClose returns true without calling Save, so the return closes with
    // its change dropped. The pointer first is not used from here on.
    f.boxes.Answer(kButtonNo);
    f.Trigger(commands::kFileClose);
    EXPECT_EQ(f.application->CountDocuments(), 0u);
    EXPECT_EQ(f.application->GetActiveDocument(), nullptr);
    EXPECT_FALSE(f.Enabled(commands::kFileClose));

    f.Trigger(commands::kFileOpen);
    ASSERT_EQ(f.application->CountDocuments(), 1u);
    // The factory numbers its documents as it makes them: File New made R1, so this one is R2. As
    // the last entry in the log, Recalculate also comes after Open.
    EXPECT_EQ(f.factory.log.back(), "R2:Recalculate") << "an opened return is recalculated";

    // The factory still makes a third document, but its Open returns false, so the application
    // must drop it and the count stays at 1.
    f.factory.setups.push_back([](FakeDocument& d) { d.openSucceeds = false; });
    f.Trigger(commands::kFileOpen);
    EXPECT_EQ(f.application->CountDocuments(), 1u) << "a cancelled open lists nothing";
}

// One run of Exit: what has changed beforehand, the scripted answers, and the boxes and save calls
// that must result. The expected lists are compared whole, so an extra box or a different order
// fails the case.
struct ExitCase {
    const char* name;
    bool documentModified;
    std::vector<int> answers;  // in the order the boxes come
    bool profileChanged;
    bool settingsChanged;
    std::vector<int> expectedBoxes;
    std::vector<std::string> expectedCalls;
    // Expected of both the application object and the frame, which have to agree.
    bool ends;
};

// The order under test is the return's question 27, then 40 for the profile, then 33 for the
// configuration. In "profile cancel" both profile and configuration are changed, yet just 40
// appears: Cancel ends the sequence, nothing is saved and 33 is not asked.
TEST(ExitCommand, AsksItsQuestionsInOrderAndStopsOnCancel)
{
    const ExitCase cases[] = {
        {"nothing changed", false, {}, false, false, {}, {}, true},
        {"profile yes, configuration yes",
         false,
         {kButtonYes, kButtonYes},
         true,
         true,
         {40, 33},
         {"SaveProfile", "SaveSettings"},
         true},
        {"profile no, configuration no", false, {kButtonNo, kButtonNo}, true, true, {40, 33}, {}, true},
        {"profile cancel", false, {kButtonCancel}, true, true, {40}, {}, false},
        {"configuration cancel", false, {kButtonCancel}, false, true, {33}, {}, false},
        {"return changed, save yes", true, {kButtonYes}, false, false, {27}, {}, true},
        {"return changed, cancel", true, {kButtonCancel}, true, true, {27}, {}, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        // Capturing the case by reference is enough, since File New on the next line runs the
        // setup within the same pass of the loop.
        f.factory.setups.push_back([&](FakeDocument& d) { d.modified = c.documentModified; });
        f.Trigger(commands::kFileNew);
        f.services.profileChanged = c.profileChanged;
        CurrentOptions().Set(ProgramOptions::kChanged, c.settingsChanged);
        for (int answer : c.answers) f.boxes.Answer(answer);
        f.Trigger(commands::kFileExit);
        std::vector<int> boxes;
        for (const auto& box : f.boxes.Boxes()) boxes.push_back(box.index);
        EXPECT_EQ(boxes, c.expectedBoxes);
        std::vector<std::string> calls;
        // Keeps the two save calls and skips whatever else the services recorded, so the
        // comparison covers what was saved and in which order.
        for (const std::string& call : f.services.calls)
            if (call == "SaveProfile" || call == "SaveSettings") calls.push_back(call);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(f.application->HasEnded(), c.ends);
        EXPECT_EQ(f.frame->HasEnded(), c.ends);
        // Must hold for a cancelled Exit too, otherwise the program would go on running without
        // idle recalculation.
        EXPECT_TRUE(f.services.IdleRecalcAllowed());
        // Cancel at a question after the returns were closed keeps the program with none.
        if (!c.ends) {
            // Among the cases that do not end, the return is modified just where question 27 was
            // cancelled, so there it is still open and the count is 1. The others were cancelled
            // at 40 or 33, after the unmodified return had closed, which leaves 0.
            EXPECT_EQ(f.application->CountDocuments(), c.documentModified ? 1u : 0u);
        }
    }
}

// Closing the window must reach the same end as the menu command. No return is open and no answer
// is scripted.
TEST(ExitCommand, ClosingTheFrameIsExit)
{
    AppFixture f;
    f.frame->close();
    EXPECT_TRUE(f.application->HasEnded());
}

// With a limit of 2 and two returns open, both New and Open first show box 38 and then let the
// user choose a return to close. Neither goes on to add a document in that same command.
TEST(OpenReturnsLimit, ANewReturnBeyondTheLimitOffersToCloseOne)
{
    AppFixture f;
    CurrentOptions().Set(ProgramOptions::kFileMaxOpen, true);
    CurrentOptions().limits = 2;
    f.Trigger(commands::kFileNew);
    f.Trigger(commands::kFileNew);
    ASSERT_EQ(f.application->CountDocuments(), 2u);

    // Without a value, ChooseReturn reports a cancelled dialog, so both returns stay open.
    f.services.chosenReturn.reset();  // the user cancels the choice
    f.Trigger(commands::kFileNew);
    ASSERT_EQ(f.boxes.Boxes().size(), 1u);
    EXPECT_EQ(f.boxes.Boxes()[0].index, 38);
    EXPECT_EQ(f.application->CountDocuments(), 2u);
    EXPECT_EQ(f.services.chooseTitle, UiText(1900, 1));

    // Index 0 is the first return made, while the second one is active. This lets the test tell
    // closing the chosen return from closing the active one.
    f.services.chosenReturn = 0;
    FakeDocument* second = f.Active();
    f.Trigger(commands::kFileOpen);
    EXPECT_EQ(f.application->CountDocuments(), 1u) << "the chosen return closed; the open is not carried out";
    EXPECT_EQ(f.Active(), second) << "the return that was active stays active";
    // One return is open now, below the limit of 2, so this New goes through without a choice.
    f.Trigger(commands::kFileNew);
    EXPECT_EQ(f.application->CountDocuments(), 2u);

    // Only 1 to 63 is a limit.
    CurrentOptions().limits = 0;
    // The kFileMaxOpen switch is still on, so it is the value 0 alone that lifts the limit.
    EXPECT_FALSE(f.application->OpenReturnsLimit().has_value());
}

// Checks that a move wraps around at the end of the list and passes the location of the view being
// left to the return that becomes active.
TEST(ReturnCommands, NextAndPreviousReturnCarryTheViewsLocation)
{
    AppFixture f;
    f.Trigger(commands::kFileNew);
    // With a single return there is nowhere to move to; the command must simply leave it open.
    f.Trigger(commands::kViewNextReturn);
    EXPECT_EQ(f.application->CountDocuments(), 1u);
    f.factory.setups.push_back([](FakeDocument& d) { d.view = InitLocationForm(217, 0); });
    f.Trigger(commands::kFileNew);
    FakeDocument* second = f.Active();
    f.factory.log.clear();
    f.Trigger(commands::kViewNextReturn);
    EXPECT_NE(f.Active(), second) << "the first after the last";
    // The log was cleared before the move, so this is all the move sent: message 100 to R1 with
    // form 217, which is the location set on the second return's view.
    EXPECT_EQ(f.factory.log, std::vector<std::string>{"R1:Message100@217"});
    f.Trigger(commands::kViewPreviousReturn);
    EXPECT_EQ(f.Active(), second);

    // A side-bound form in the view blocks the move with information 37.
    second->view = InitLocationForm(24, 0);
    f.Trigger(commands::kViewNextReturn);
    EXPECT_EQ(f.Active(), second);
    ASSERT_FALSE(f.boxes.Boxes().empty());
    EXPECT_EQ(f.boxes.Boxes().back().index, 37);
}

// Takes one return through locking, two failed attempts to unlock, a successful one and a
// cancelled lock. The menu text shows the state, because the same command serves both directions.
TEST(ReturnLock, LocksWithAnUpperCasedPasswordAndUnlocksOnlyWithIt)
{
    AppFixture f;
    f.Trigger(commands::kFileNew);
    FakeDocument* d = f.Active();
    f.boxes.AnswerPrompt(kButtonYes, "secret12345");
    f.Trigger(commands::kReturnLockReturn);
    // The typed "secret12345" has 11 characters; it is stored in upper case and cut to the first
    // 8.
    EXPECT_EQ(d->passwords[0], "SECRET12");
    EXPECT_TRUE(d->modified);
    ASSERT_EQ(f.boxes.Prompts().size(), 1u);
    EXPECT_TRUE(f.boxes.Prompts()[0].request.masked);
    EXPECT_EQ(f.frame->MenuAction(commands::kReturnLockReturn)->text().toStdString(), "&Unlock Return...");

    f.boxes.AnswerPrompt(kButtonYes, "wrong");
    f.boxes.AnswerPrompt(kButtonYes, "wrong again");
    // The fake compares passwords exactly, so this lower-case entry matches "SECRET12" only
    // because the application converts what is typed before checking it. The two wrong entries
    // before it account for the two boxes counted below.
    f.boxes.AnswerPrompt(kButtonYes, "secret12");
    f.Trigger(commands::kReturnLockReturn);
    EXPECT_EQ(d->passwords[0], "");
    ASSERT_EQ(f.boxes.Boxes().size(), 2u);
    EXPECT_EQ(f.boxes.Boxes()[0].index, 68);
    EXPECT_EQ(f.frame->MenuAction(commands::kReturnLockReturn)->text().toStdString(), "&Lock Return...");

    f.boxes.AnswerPrompt(kButtonCancel);
    f.Trigger(commands::kReturnLockReturn);
    EXPECT_EQ(d->passwords[0], "") << "Cancel sets no lock";
}

// Switches to French and back through the features dialog, with the return left open. Menus,
// toolbar tips and the Window menu title must change without a restart.
TEST(ChangeFeatures, SwitchingToFrenchRebuildsMenusTextsAndViews)
{
    AppFixture f;
    f.Trigger(commands::kFileNew);
    // Adds the French bit to the current flags, so the other options stay as they are. The cast is
    // needed because the operator widens its operands to int.
    f.services.featuresFlags = static_cast<std::uint16_t>(CurrentOptions().flags | ProgramOptions::kUseFrench);
    f.factory.log.clear();
    f.Trigger(commands::kOptionsChangeFeatures);
    EXPECT_TRUE(ProgramUsesFrench());
    EXPECT_TRUE(CurrentOptions().Changed());
    EXPECT_EQ(f.frame->MenuAction(commands::kFileNew)->text().toStdString(), "&Nouveau");
    EXPECT_EQ(f.frame->windowTitle().toStdString(), "Quillon T1 1995");
    EXPECT_EQ(f.frame->WindowMenu()->title().toStdString(), "Fe&nêtre");
    EXPECT_EQ(f.frame->ToolbarAction(commands::kFileNew)->toolTip().toStdString(), "Nouvelle déclaration");
    EXPECT_TRUE(f.Enabled(commands::kOptionsSaveConfiguration));
    // The document got the broadcast command and the reopen message.
    EXPECT_NE(std::find(f.factory.log.begin(), f.factory.log.end(), "R1:Command600"), f.factory.log.end());
    // Searched for rather than compared with the whole log, so other entries and their order do
    // not matter here.
    EXPECT_NE(std::find(f.factory.log.begin(), f.factory.log.end(), "R1:Message600"), f.factory.log.end());
    EXPECT_EQ(f.application->CountDocuments(), 1u);

    f.services.featuresFlags = static_cast<std::uint16_t>(CurrentOptions().flags & ~ProgramOptions::kUseFrench);
    f.Trigger(commands::kOptionsChangeFeatures);
    EXPECT_EQ(f.frame->MenuAction(commands::kFileNew)->text().toStdString(), "&New");
}

// The scripted StartProgram returns error 2 for both tools, and each tool has its own message: 71
// for the calculator, 72 for the notepad.
TEST(OutsidePrograms, AFailedStartShowsItsMessage)
{
    AppFixture f;
    f.services.startError = 2;
    f.Trigger(commands::kToolsCalculator);
    f.Trigger(commands::kToolsNotepad);
    ASSERT_EQ(f.boxes.Boxes().size(), 2u);
    EXPECT_EQ(f.boxes.Boxes()[0].index, 71);
    EXPECT_EQ(f.boxes.Boxes()[1].index, 72);
}

// Choose Return starts on the last entry named like the active return.
TEST(ReturnCommands, ChooseReturnOffersTheActiveReturnsName)
{
    AppFixture f;
    // The setup replaces the name given by the factory, so the list reads SMITH.95, R2.95,
    // SMITH.95 at indexes 0 to 2.
    for (const char* name : {"SMITH.95", "R2.95", "SMITH.95"}) {
        f.factory.setups.push_back([name](FakeDocument& d) { d.name = name; });
        f.Trigger(commands::kFileNew);
    }
    // Entry 0 becomes active, yet the choice is expected to start on 2: the start entry is found
    // by name, and the last match wins.
    f.application->SetActiveDocument(f.application->DocumentAt(0));
    f.services.chosenReturn = 1;
    f.Trigger(commands::kViewChooseReturn);
    EXPECT_EQ(f.services.offeredReturn, 2) << "of two under one name the later one";
    EXPECT_EQ(f.Active(), f.application->DocumentAt(1));
    f.Trigger(commands::kViewChooseReturn);
    // R2.95 is active now and its name occurs once, so the offered entry is its own index.
    EXPECT_EQ(f.services.offeredReturn, 1);
}

// Roll Forward writes the chosen entries to rollfwd.lst in the program's
// directory and starts the outside program with the client folder and the
// three options; a list that cannot be written starts nothing, and so does
// a name holding a line end (it would put lines into the list that were
// never chosen).
TEST(OutsidePrograms, RollForwardHandsItsListAndOptionsOn)
{
    testing::ScratchFolder folder;
    // The working directory and the user ini name belong to the whole process, so both are kept
    // here and put back at the end for the tests that follow.
    const auto previous = std::filesystem::current_path();
    const std::string previousUser = UserIniName();
    // The folder name contains a space on purpose; below it must arrive within the single -O
    // argument, neither split nor quoted.
    SetUserIniName(folder.Write("user.ini", "[Path]\r\nClients=/home/clients/My Returns\r\n").string());
    std::filesystem::current_path(folder.Path());
    {
        AppFixture f;
        f.Trigger(commands::kFileRollForward);
        EXPECT_EQ(f.services.calls, std::vector<std::string>{"RollForward"}) << "Cancel starts nothing";
        f.services.rollForwardFiles = std::vector<std::string>{"/old/Smith.94", "<TARGET>"};
        // The three options come out in order as -P1, -U0 and -D1.
        f.services.rollForwardOptions = {true, false, true};
        f.Trigger(commands::kFileRollForward);
        EXPECT_EQ(folder.ReadBack("rollfwd.lst"), "/old/Smith.94\r\n<TARGET>\r\n");
        EXPECT_EQ(f.services.startArguments,
                  (std::vector<std::string>{"-O/home/clients/My Returns", "-P1", "-U0", "-D1", "-Frollfwd.lst"}));
        EXPECT_EQ(f.services.startDirectory, folder.Path().string());

        f.services.startError = 2;
        f.Trigger(commands::kFileRollForward);
        EXPECT_EQ(f.boxes.PlainMessages(), std::vector<std::string>{"Could not excute roll foward - error 2"});

        // A directory under the list's name makes writing the file fail. The calls then hold no
        // Start entry, and box 24 reports the failure.
        std::filesystem::remove(folder / "rollfwd.lst");
        std::filesystem::create_directory(folder / "rollfwd.lst");
        f.services.calls.clear();
        f.Trigger(commands::kFileRollForward);
        EXPECT_EQ(f.services.calls, std::vector<std::string>{"RollForward"});
        // The failed start before this showed a plain message, which the host records apart from
        // the numbered boxes, so the count here is 1 without a Clear in between.
        ASSERT_EQ(f.boxes.Boxes().size(), 1u);
        EXPECT_EQ(f.boxes.Boxes()[0].index, 24);

        // The list names clients' files: a new one is the user's alone, and a
        // link planted in its place is refused, its target left as it was.
        std::filesystem::remove(folder / "rollfwd.lst");
        f.boxes.Clear();
        f.Trigger(commands::kFileRollForward);
        // The start error is still set, but the list is written before the start, so the file is
        // there to examine. The mask limits the comparison to the permission bits.
        EXPECT_EQ(std::filesystem::status(folder / "rollfwd.lst").permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::remove(folder / "rollfwd.lst");
        const auto planted = folder.Write("elsewhere.txt", "not the list");
        std::filesystem::create_symlink(planted, folder / "rollfwd.lst");
        f.services.calls.clear();
        f.Trigger(commands::kFileRollForward);
        EXPECT_EQ(f.services.calls, std::vector<std::string>{"RollForward"});
        ASSERT_EQ(f.boxes.Boxes().size(), 1u);
        EXPECT_EQ(f.boxes.Boxes()[0].index, 24);
        EXPECT_EQ(folder.ReadBack("elsewhere.txt"), "not the list");

        // Removes the link itself and not its target, so that the loop below can check that no
        // list was created.
        std::filesystem::remove(folder / "rollfwd.lst");
        // Covers the three forms of a line end: CR LF, LF alone and CR alone.
        for (const char* name : {"/old/Smith.94\r\n/etc/other.94", "/old/Two\nLines.94", "/old/Cr\rOnly.94"}) {
            // The first entry is a proper name. One bad name must refuse the whole list, so not
            // even this entry is written.
            f.services.rollForwardFiles = std::vector<std::string>{"/old/Jones.94", name};
            f.services.calls.clear();
            f.boxes.Clear();
            f.Trigger(commands::kFileRollForward);
            EXPECT_EQ(f.services.calls, std::vector<std::string>{"RollForward"}) << name;
            ASSERT_EQ(f.boxes.Boxes().size(), 1u) << name;
            EXPECT_EQ(f.boxes.Boxes()[0].index, 87);
            EXPECT_NE(f.boxes.Boxes()[0].text.find(name), std::string::npos) << name;
            EXPECT_FALSE(std::filesystem::exists(folder / "rollfwd.lst")) << name;
        }
    }
    std::filesystem::current_path(previous);
    SetUserIniName(previousUser);
}

// The language is switched directly, without rebuilding the menus, which shows that the text is
// chosen when the box appears. The boxes are not cleared in between, so the French one is at index
// 1.
TEST(UnbuiltFunctions, SayPlainlyInTheUsersLanguageThatTheyAreNotAvailable)
{
    AppFixture f;
    f.Trigger(commands::kFilePrintSetup);
    ASSERT_EQ(f.boxes.Boxes().size(), 1u);
    EXPECT_NE(f.boxes.Boxes()[0].text.find("not available yet"), std::string::npos);
    SetProgramUsesFrench(true);
    f.Trigger(commands::kFilePrintSetup);
    EXPECT_NE(f.boxes.Boxes()[1].text.find("pas encore offerte"), std::string::npos);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The fake adds "uninterruptible" to its log entry if interruption is off at the moment the
// recalculation message arrives. The exact log therefore proves both the order, pending first, and
// the state during the call.
TEST(ReturnCommands, ReCalculateRunsWithoutInterruption)
{
    testing::AppFixture f;
    f.Trigger(commands::kFileNew);
    f.factory.log.clear();
    f.Trigger(commands::kReturnReCalculate);
    EXPECT_EQ(f.factory.log, (std::vector<std::string>{"R1:Pending", "R1:Message210 uninterruptible"}));
    EXPECT_TRUE(InterruptionEnabled()) << "interruption is on again afterwards";
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Uses AppServices itself, because the recording services of the fixture replace LoadColourScheme.
// The ini files are written for the test: scheme 3 has a file of its own and scheme 5 has none.
TEST(LoadColourScheme, ReadsTheSchemesFileAndReportsWhatIsMissingOnce)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (testing::Numbered("quillon-colours-", ::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "system.ini") << "[CustomColors]\n3=" << (folder / "mine.ini").string()
                                         << "\n[DefaultColors]\nMenu_Bg=0x00ABCDEF\n";
    std::ofstream(folder / "mine.ini") << "[Graph_Colors]\nMenu_Bg=0x00123456\nMenu_Fg=0x00FFFFFF\n";
    std::ofstream(folder / "user.ini") << "";
    SetSystemIniName((folder / "system.ini").string());
    SetUserIniName((folder / "user.ini").string());
    // The host is not passed to the services; being alive during the calls is enough for it to
    // receive their boxes.
    testing::ScriptedMessageHost boxes;
    AppServices services;

    // Filled with 7, a value neither file contains, so an entry that was not read can be
    // recognised.
    std::vector<std::uint32_t> table(47, 7);
    services.LoadColourScheme(3, table);
    EXPECT_EQ(table[0], 0x123456u);
    EXPECT_EQ(table[1], 0xFFFFFFu);
    EXPECT_EQ(table[2], 7u) << "a missing key keeps its entry";
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "one message for all the missing keys";
    EXPECT_EQ(boxes.Boxes()[0].index, 21);

    boxes.Clear();
    // The default section defines Menu_Bg alone, so entry 0 changes to 0xABCDEF and the missing
    // keys again give a single message.
    services.LoadColourScheme(5, table);  // no file for scheme 5: the defaults
    EXPECT_EQ(table[0], 0xABCDEFu);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].index, 21);

    // The ini names outlive this test, so they are reset before the folder they point into is
    // removed.
    SetSystemIniName("");
    SetUserIniName("");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quillon
