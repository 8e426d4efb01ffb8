// The print dialogs in the real window with scripted clicks: Cancel keeps
// the print settings and OK writes them (Print Form, Print Options), a
// date that does not parse keeps Print Options open, Print Setup's Cancel
// takes a slot changed in Printer Selection back and its OK keeps it, slot
// 0 is never offered "no printer", and a print format chosen in Print
// Entire Return stays on the return even after Cancel. Pictures of the
// dialogs go to the test output folder.
#include "printing/jobs/print_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "core/document/return_document.h"
#include "core/model/form_model.h"
#include "core/ui/window_object.h"
#include "platform/message_dialogs.h"
#include "platform/qt_printing.h"
#include "core/settings/resource_files.h"
#include "core/ui/program_ui_resources.h"
#include "core/ui/resource_ui.h"
#include "printing/devices/print_job_options.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/script_tool.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// A new return whose formats folder (the workspace) holds the shipped
// default print format.
struct NewReturn {
    // A failed expectation in a constructor is recorded but does not stop the test. Overwriting
    // lets the copy succeed even if the workspace already has a file of that name.
    NewReturn()
    {
        EXPECT_TRUE(document.New());
        fs::copy_file(fs::path(QUILLON_RUNTIME_DIR) / "fmts" / "default.fmt", fs::path(workspace.Path("default.fmt")),
                      fs::copy_options::overwrite_existing);
    }
    // Members are built in this order and destroyed in reverse: the document is built from the
    // host and the workspace's settings, so it has to come last.
    testing::DocumentWorkspace workspace;
    testing::ScriptedHost host;
    ReturnDocument document{host, workspace.Settings()};
};

// The print settings, printer slots, definition folder and UI resources are program-wide. Each
// test therefore starts from a known state and puts it back, or one test's OK would change what
// the next dialog shows.
class PrintDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::TestWindowSystem();
        testing::LoadProgramResources();
        ASSERT_TRUE(AddResourceUi(resources_, Resources()));
        SetUiResources(&resources_);
        // This is a copy, not a reference, so the tests can change the live settings and TearDown
        // can assign the old ones back.
        saved_ = DefaultPrintJobOptions();
        ResetPrinterSlots();
        SetPrinterDefinitionFolder(fs::path(QUILLON_RUNTIME_DIR) / "sys_data");
        SetUseWindowsDrivers(false);
    }
    void TearDown() override
    {
        DefaultPrintJobOptions() = saved_;
        ResetPrinterSlots();
        SetPrinterDefinitionFolder({});
        SetUiResources(nullptr);
    }
    // Runs the steps on the dialogs shown in turn (a nested dialog is the
    // next one).
    static void WhenShown(std::function<void(QtWindowSystem&, WindowHandle)> step)
    {
        // Run blocks in the dialog's event loop, so the step is queued first and fires from inside
        // that loop. For a nested dialog, the step of the outer one calls WhenShown again before
        // the click that opens the inner one; the active modal dialog is then the inner one.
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
        // A failed assertion returns from this helper alone, and the calling step goes on. The id
        // in the message shows which control was missing.
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static void Type(QtWindowSystem& system, WindowHandle dialog, int id, const char* text)
    {
        auto* edit = qobject_cast<QLineEdit*>(system.Control(dialog, id));
        ASSERT_NE(edit, nullptr) << id;
        // setText does not send textEdited, which Qt keeps for typing by the user. A test that
        // depends on that signal has to send it itself.
        edit->setText(QString::fromUtf8(text));
    }
    static void Picture(QtWindowSystem& system, WindowHandle dialog, const std::string& name)
    {
        const auto folder = quillon::testing::OutputFolder();
        fs::create_directories(folder);
        EXPECT_TRUE(system.WidgetOf(dialog)->grab().save(QString::fromStdString((folder / name).string())));
    }
    ProgramUiResources resources_;
    PrintJobOptions saved_;
};

TEST_F(PrintDialogsTest, PrintFormCancelKeepsAndOkWritesTheSettings)
{
    // This refers to the live settings, so the checks after each Run see what the dialog wrote.
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    // Every value that change alters starts out different from its result: English against French,
    // 1 copy against 3, fonts on against off. A write on Cancel would therefore show.
    defaults.english = 1;
    defaults.copies = 1;
    defaults.laserMode = 1;
    defaults.flags = print_flag::kDownloadFonts;
    SetAssumeLaserFonts(false);
    // The click on item 11 toggles the box. It turns the fonts off in both runs because Cancel
    // leaves the flag set for the second opening.
    const auto change = [](QtWindowSystem& system, WindowHandle dialog) {
        Click(system, dialog, 5);  // French
        Type(system, dialog, 10, "3");
        Click(system, dialog, 11);  // Download Fonts off
    };
    WhenShown([&](QtWindowSystem& system, WindowHandle dialog) {
        EXPECT_TRUE(system.IsControlChecked(dialog, 4));
        EXPECT_TRUE(system.IsControlChecked(dialog, 11));
        EXPECT_FALSE(system.Control(dialog, 7)->isVisible());  // the output stays as it is
        change(system, dialog);
        Click(system, dialog, 2);
    });
    // Run returns the id of the button that ended the dialog: 2 for Cancel and 1 for OK.
    EXPECT_EQ(PrintFormDialog(nullptr).Run(), 2);
    EXPECT_EQ(defaults.english, 1);
    EXPECT_EQ(defaults.copies, 1);
    EXPECT_NE(defaults.flags & print_flag::kDownloadFonts, 0);

    WhenShown([&](QtWindowSystem& system, WindowHandle dialog) {
        change(system, dialog);
        Picture(system, dialog, "print_form_dialog_en.png");
        Click(system, dialog, 1);
    });
    EXPECT_EQ(PrintFormDialog(nullptr).Run(), 1);
    EXPECT_EQ(defaults.english, 0);
    EXPECT_EQ(defaults.copies, 3);
    EXPECT_EQ(defaults.laserMode, 1);
    EXPECT_EQ(defaults.flags & print_flag::kDownloadFonts, 0);

    // The hidden output choice passes text mode through unchanged.
    defaults.laserMode = 0;
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) { Click(system, dialog, 1); });
    EXPECT_EQ(PrintFormDialog(nullptr).Run(), 1);
    EXPECT_EQ(defaults.laserMode, 0);
    // The run before stored 0 for French, and OK alone now gives 1, so the dialog does not open on
    // the language stored last.
    EXPECT_EQ(defaults.english, 1);
}

TEST_F(PrintDialogsTest, PrintOptionsWritesOnOkAndKeepsABadDateOpen)
{
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    ResetPrintJobDefaults();
    // The whole flag word is kept, so a change to any bit on Cancel is noticed, not just to the
    // three bits clicked here.
    const std::uint16_t before = defaults.flags;
    // These clicks toggle, so the result depends on the reset above: the first two boxes go on,
    // and the date on the letter, checked at the start, goes off.
    const auto change = [](QtWindowSystem& system, WindowHandle dialog) {
        Click(system, dialog, 5);  // the electronic-filing list
        Click(system, dialog, 6);  // cell numbers
        Click(system, dialog, 9);  // no date on the letter
    };
    WhenShown([&](QtWindowSystem& system, WindowHandle dialog) {
        EXPECT_TRUE(system.IsControlChecked(dialog, 9));
        // The date field, item 12, stays disabled until item 11 is checked.
        EXPECT_FALSE(system.Control(dialog, 12)->isEnabled());
        change(system, dialog);
        Click(system, dialog, 2);
    });
    EXPECT_EQ(PrintOptionsDialog().Run(), 2);
    EXPECT_EQ(defaults.flags, before);
    EXPECT_NE(defaults.overrideDate, 0);  // today, stored when the dialog opened

    WhenShown([&](QtWindowSystem& system, WindowHandle dialog) {
        change(system, dialog);
        Click(system, dialog, 11);
        EXPECT_TRUE(system.Control(dialog, 12)->isEnabled());
        Type(system, dialog, 12, "99/99/99");
        Click(system, dialog, 1);  // refused: the dialog stays
        // The same dialog is still the active one, so Run has not returned and the date can be
        // corrected in the same step.
        ASSERT_EQ(system.ActiveModalDialog(), dialog);
        // The focus should go to the refused field, but a window the desktop has not activated
        // cannot hold it, so focus is required just when the window is active.
        EXPECT_TRUE(system.Control(dialog, 12)->hasFocus() || !system.WidgetOf(dialog)->isActiveWindow());
        // The date is read day first, as 15 cannot be a month.
        Type(system, dialog, 12, "15/02/96");
        Picture(system, dialog, "print_options_dialog_en.png");
        Click(system, dialog, 1);
    });
    EXPECT_EQ(PrintOptionsDialog().Run(), 1);
    EXPECT_NE(defaults.flags & print_flag::kEfileList, 0);
    EXPECT_NE(defaults.flags & print_flag::kCellNumbers, 0);
    EXPECT_EQ(defaults.flags & print_flag::kDateOnLetter, 0);
    // Checking item 11 sets the lowest bit of the override word.
    EXPECT_EQ(defaults.override & 1, 1);
    EXPECT_EQ(defaults.returns, 3);
}

TEST_F(PrintDialogsTest, PrintSetupCancelTakesAChangedSlotBack)
{
    // A copy of the whole record, so that any field left changed by Cancel makes the comparison
    // fail.
    const PrinterSlot before = PrinterSlotRecord(4);
    // Change slot 4 to the character printer: the first entry is "no
    // printer", the rest sorted by name.
    const auto choose = [](QtWindowSystem& system, WindowHandle setup, bool ok) {
        // Three steps are chained. This one is queued before the click on item 16, because that
        // click opens the selection dialog and does not return until it is closed.
        WhenShown([setup, ok](QtWindowSystem& system, WindowHandle selection) {
            ASSERT_NE(selection, setup);
            auto* list = qobject_cast<QListWidget*>(system.Control(selection, 4));
            ASSERT_NE(list, nullptr);
            ASSERT_GE(list->count(), 2);
            EXPECT_EQ(list->item(0)->text().toStdString(), "(no printer)");
            // Setting the row does not send itemClicked, so the signal of a real click is sent by
            // hand. Row 1 is the first real printer, after the entry for none.
            list->setCurrentRow(1);
            Q_EMIT list->itemClicked(list->item(1));
            Picture(system, selection, "printer_selection_dialog_en.png");
            Click(system, selection, 1);
            // Queued once the selection is accepted, this step runs when Print Setup is the active
            // dialog again, and ends it with OK or Cancel.
            WhenShown([ok](QtWindowSystem& system, WindowHandle dialog) {
                Picture(system, dialog, "print_setup_dialog_en.png");
                Click(system, dialog, ok ? 1 : 2);
            });
        });
        Click(system, setup, 16);  // the laser printer slot (4)
    };
    WhenShown([&](QtWindowSystem& system, WindowHandle setup) { choose(system, setup, false); });
    EXPECT_EQ(PrintSetupDialog().Run(), 2);
    // The selection itself was accepted with OK, so it is the outer Cancel that takes the change
    // back.
    EXPECT_EQ(PrinterSlotRecord(4), before);

    WhenShown([&](QtWindowSystem& system, WindowHandle setup) { choose(system, setup, true); });
    EXPECT_EQ(PrintSetupDialog().Run(), 1);
    EXPECT_NE(PrinterSlotRecord(4).definition, before.definition);
    EXPECT_NE(PrinterSlotRecord(4).definition, 0);

    // Slot 0 lists the printers only.
    WhenShown([](QtWindowSystem& system, WindowHandle selection) {
        auto* list = qobject_cast<QListWidget*>(system.Control(selection, 4));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) EXPECT_NE(list->item(i)->text().toStdString(), "(no printer)");
        EXPECT_EQ(list->currentItem()->text().toStdString(), "PCL laser printer");  // its record's printer, 51
        Click(system, selection, 2);
    });
    // Cancelling the selection makes the function return false.
    EXPECT_FALSE(ChangeSlotPrinter(0));
}

TEST_F(PrintDialogsTest, AFormatChosenForTheReturnStaysAfterCancel)
{
    NewReturn r;
    ReturnDocument& document = r.document;
    // With the default format copied by NewReturn, this second file gives the list its two
    // entries.
    fs::copy_file(fs::path(QUILLON_RUNTIME_DIR) / "fmts" / "default.fmt", fs::path(r.workspace.Path("other.fmt")),
                  fs::copy_options::overwrite_existing);
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) {
        auto* combo = qobject_cast<QComboBox*>(system.Control(dialog, 15));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        // An entry is the file's name, then " : " and its title. The first 8 characters, "other :
        // ", cover the name and the separator but not the title.
        EXPECT_EQ(combo->itemText(1).left(8).toStdString(), "other : ");
        combo->setCurrentIndex(1);
        // setCurrentIndex does not send activated, which stands for a choice made by the user, so
        // it is sent here.
        Q_EMIT combo->activated(1);
        Picture(system, dialog, "print_return_dialog_en.png");
        Click(system, dialog, 2);
    });
    EXPECT_EQ(PrintFormDialog(&document).Run(), 2);
    // The choice is written to the return at the moment it is made, so the Cancel that follows
    // does not undo it.
    EXPECT_EQ(document.printFormatFile(0), "other.fmt");
}

TEST_F(PrintDialogsTest, LoadAndSavePrintFormatCheckTheName)
{
    testing::ScratchFolder folder;
    const fs::path shipped = fs::path(QUILLON_RUNTIME_DIR) / "fmts" / "default.fmt";
    fs::copy_file(shipped, folder / "default.fmt");
    // The lines are two English ones followed by two French ones. Item 7 of the dialog edits the
    // first.
    std::array<std::string, 4> titles = {"Mine", "My format", "Le mien", "Mon format"};
    std::string name = "start.fmt";
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) {
        // The name is passed with its extension and shown without it.
        EXPECT_EQ(system.ControlText(dialog, 5), "start");
        // Refused are an empty name and names holding a point, a blank, a slash, a semicolon or a
        // backslash. One dialog takes them all in turn, since a refusal leaves it open.
        for (const char* bad : {"", "a.b", "has blnk", "a/b", "a;b", "a\\\\b"}) {
            Type(system, dialog, 5, bad);
            Click(system, dialog, 1);
            ASSERT_EQ(system.ActiveModalDialog(), dialog) << bad;
        }
        Type(system, dialog, 5, "mine");
        Type(system, dialog, 7, "Client copies");
        Picture(system, dialog, "save_print_format_dialog_en.png");
        Click(system, dialog, 1);
    });
    ASSERT_TRUE(SavePrintFormatDialog(folder.Path(), name, titles));
    // The extension is put back on the accepted name: "mine" returns as "mine.fmt".
    EXPECT_EQ(name, "mine.fmt");
    EXPECT_EQ(titles[0], "Client copies");
    EXPECT_EQ(titles[1], "My format");
    EXPECT_EQ(titles[2], "Le mien");

    // Load offers the files of the folder and gives the chosen file's lines;
    // a name without a file keeps the dialog open.
    std::array<std::string, 4> read{};
    // The lines are read straight from the file first, to compare with what the dialog returns.
    ASSERT_TRUE(ReadPrintFormatTitles(folder.Path(), "default", read));
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) {
        // The name passed in is still "mine.fmt" from the save above, yet the field opens on
        // "default", the format file copied into this folder.
        EXPECT_EQ(system.ControlText(dialog, 5), "default");
        Picture(system, dialog, "load_print_format_dialog_en.png");
        Type(system, dialog, 5, "nofile");
        Click(system, dialog, 1);
        ASSERT_EQ(system.ActiveModalDialog(), dialog);
        Type(system, dialog, 5, "default");
        Click(system, dialog, 1);
    });
    std::array<std::string, 4> loaded{};
    ASSERT_TRUE(LoadPrintFormatDialog(folder.Path(), name, loaded));
    EXPECT_EQ(name, "default.fmt");
    EXPECT_EQ(loaded, read);
}

TEST_F(PrintDialogsTest, PrinterDefinitionPagesModifyAndRestore)
{
    testing::ScratchFolder folder;
    // The definitions are copied to a scratch folder because a modified one is stored beside them,
    // in printusr.drv, and must not land in the shipped folder.
    fs::copy_file(fs::path(QUILLON_RUNTIME_DIR) / "sys_data" / "printdef.drv", folder / "printdef.drv");
    SetPrinterDefinitionFolder(folder.Path());
    // Items 12 to 16 are the five edit rows of a page, and items 7 to 11 their labels. The result
    // has 1 for a visible row and 0 for a hidden one.
    const auto shown = [](QtWindowSystem& system, WindowHandle dialog) {
        std::vector<int> rows;
        for (int i = 0; i < 5; ++i) rows.push_back(system.Control(dialog, 12 + i)->isVisible() ? 1 : 0);
        return rows;
    };
    // Cancel after a change stores nothing.
    WhenShown([&](QtWindowSystem& system, WindowHandle dialog) {
        EXPECT_EQ(system.ControlText(dialog, 27), "Character printer");
        EXPECT_TRUE(system.IsControlChecked(dialog, 18));
        EXPECT_FALSE(system.Control(dialog, 4)->isEnabled());  // Back on page 0
        EXPECT_EQ(system.ControlText(dialog, 6), "Page 1 of 6");
        EXPECT_EQ(system.ControlText(dialog, 7), "Start of job");
        EXPECT_EQ(system.ControlText(dialog, 12), "ESC @ ");
        Click(system, dialog, 5);
        Click(system, dialog, 5);
        // Page 3: control strings 10 to 12, the row of 13 hidden, translation 0.
        EXPECT_EQ(system.ControlText(dialog, 6), "Page 3 of 6");
        // With five rows to a page, pages 1 and 2 hold control strings 0 to 9, and page 3 holds 10
        // to 12, a hidden row and translation 0. Pages 4 and 5 then take translations 1 to 5 and 6
        // to 10, which leaves 11 to 13 for page 6.
        EXPECT_EQ(shown(system, dialog), (std::vector<int>{1, 1, 1, 0, 1}));
        // Labels count from 1, so translation 0 is shown as "Translation 1".
        EXPECT_EQ(system.ControlText(dialog, 11), "Translation 1");
        for (int i = 0; i < 3; ++i) Click(system, dialog, 5);
        // The last page: translations 11 to 13 and two hidden rows.
        EXPECT_EQ(system.ControlText(dialog, 6), "Page 6 of 6");
        EXPECT_EQ(shown(system, dialog), (std::vector<int>{1, 1, 1, 0, 0}));
        EXPECT_FALSE(system.Control(dialog, 5)->isEnabled());
        Click(system, dialog, 2);
    });
    EXPECT_EQ(PrinterDefinitionDialog(60).Run(), 2);
    // The user's file is not even created when the dialog is cancelled.
    EXPECT_FALSE(fs::exists(folder / "printusr.drv"));

    // Modify stores the edited string in the user file.
    WhenShown([&](QtWindowSystem& system, WindowHandle dialog) {
        auto* edit = qobject_cast<QLineEdit*>(system.Control(dialog, 12));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("ESC @ CR"));
        // setText alone does not send textEdited, so the signal for typed input is sent by hand.
        Q_EMIT edit->textEdited(edit->text());
        Picture(system, dialog, "printer_definition_dialog_en.png");
        Click(system, dialog, 1);
    });
    EXPECT_EQ(PrinterDefinitionDialog(60).Run(), 1);
    PrinterDefinition stored;
    ASSERT_TRUE(FindPrinterDefinition(stored, 60, false, false));
    // The names of control characters turn into single bytes and the blanks between the parts are
    // dropped: "ESC @ CR" is stored as the three bytes 1B, 40 and 0D.
    EXPECT_EQ(stored.controls[0], "\x1B@\r");
    EXPECT_EQ(stored.name, "Character printer*");  // the user's copy, under the shipped name

    // Restore Defaults removes the user's copy.
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) { Click(system, dialog, 26); });
    // Restoring ends the dialog with 2, the same result as Cancel, although the stored definition
    // has changed. A caller cannot tell the two apart by this value.
    EXPECT_EQ(PrinterDefinitionDialog(60).Run(), 2);
    ASSERT_TRUE(FindPrinterDefinition(stored, 60, false, false));
    EXPECT_EQ(stored.name, "Character printer");
}

TEST_F(PrintDialogsTest, PrintFormRefusesCopiesOutsideOneToNinetyNine)
{
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    defaults.copies = 1;
    defaults.english = 1;
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) {
        Click(system, dialog, 5);  // French, not stored while the count is refused
        // The values sit on both sides of the range or are not plain numbers. 300 matters because
        // it would wrap to 300 - 256 = 44 in a byte, an allowed count, so it has to be refused
        // before it is stored.
        for (const char* bad : {"0", "100", "300", "-1", "", "2x"}) {
            Type(system, dialog, 10, bad);
            Click(system, dialog, 1);
            ASSERT_EQ(system.ActiveModalDialog(), dialog) << bad;
            // Checked inside the step, while the dialog is still open: a refused OK must not store
            // the other fields either.
            EXPECT_EQ(DefaultPrintJobOptions().english, 1) << bad;
        }
        Type(system, dialog, 10, "99");
        Click(system, dialog, 1);
    });
    EXPECT_EQ(PrintFormDialog(nullptr).Run(), 1);
    EXPECT_EQ(defaults.copies, 99);
    EXPECT_EQ(defaults.english, 0);
}

// What the print commands hand to the job: recorded by a runner that, for
// one form, also changes the current copy, as printing a form's copies does.
struct JobCall {
    // The starting value is neither of the modes the commands pass, 0 for the whole return and 1
    // for one form.
    int mode = -1;
    std::uint16_t form = 0;
    FormSet* set = nullptr;
    std::uint8_t copies = 0;
};
// RecordJob is a free function, so its records live outside the fixture and the test has to clear
// them itself.
std::vector<JobCall> g_jobs;
// Zero means that the runner leaves the current copy alone.
std::uint16_t g_copyMadeCurrent = 0;

void RecordJob(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options, bool& stop)
{
    // The set and the number of copies are taken at the time of the call, so later changes to the
    // options do not alter the record.
    g_jobs.push_back({mode, form, options.formSet, options.copies});
    if (mode == 1 && g_copyMadeCurrent != 0)
        (void)SelectFormCopy(testing::kTestMulti, g_copyMadeCurrent, *document.formSet(0));
    stop = false;
}

TEST_F(PrintDialogsTest, PrintCommandsRunTheJobOnOkOnly)
{
    NewReturn r;
    ReturnDocument& document = r.document;
    FormSet& set = *document.formSet(0);
    const std::uint16_t first = AddFormCopy(testing::kTestMulti, set);
    const std::uint16_t second = AddFormCopy(testing::kTestMulti, set);
    // The number must not be zero, because zero would tell the runner to change nothing and the
    // check at the end would prove nothing.
    ASSERT_NE(second, 0);
    // The first copy is made current explicitly, whatever adding the second one did to the
    // selection.
    ASSERT_EQ(SelectFormCopy(testing::kTestMulti, first, set), first);
    g_jobs.clear();
    // During the job for one form the runner switches to the second copy. Finding the first one
    // current afterwards shows that the command put it back.
    g_copyMadeCurrent = second;
    SetPrintJobRunner(&RecordJob);
    DefaultPrintJobOptions().copies = 1;

    // Each press queues a step for one dialog, so it has to come right before the command that
    // opens that dialog. The count is typed just for OK.
    const auto press = [](int button) {
        WhenShown([button](QtWindowSystem& system, WindowHandle dialog) {
            if (button == 1) Type(system, dialog, 10, "2");
            Click(system, dialog, button);
        });
    };
    press(2);
    PrintReturnCommand(document);
    press(2);
    PrintFormCommand(document, InitLocationCopy(testing::kTestMulti, first, 0), testing::kTestMulti);
    // Both commands were cancelled, so neither may have reached the runner.
    EXPECT_TRUE(g_jobs.empty());

    press(1);
    PrintReturnCommand(document);
    press(1);
    PrintFormCommand(document, InitLocationCopy(testing::kTestMulti, first, 0), testing::kTestMulti);
    ASSERT_EQ(g_jobs.size(), 2u);
    EXPECT_EQ(g_jobs[0].mode, 0);
    // For the whole return, 0xFFFF is passed in place of a form's number.
    EXPECT_EQ(g_jobs[0].form, 0xFFFF);
    EXPECT_EQ(g_jobs[0].set, document.position().currentSet);
    EXPECT_EQ(g_jobs[0].copies, 2);
    EXPECT_EQ(g_jobs[1].mode, 1);
    EXPECT_EQ(g_jobs[1].form, testing::kTestMulti);
    EXPECT_EQ(g_jobs[1].set, &set);
    // The copy shown before the job is current again.
    EXPECT_EQ(CurrentFormCopyNumber(testing::kTestMulti, set), first);
    // The runner and the copy number are not reset by the fixture, so they are reset here for the
    // tests that follow.
    SetPrintJobRunner(nullptr);
    g_copyMadeCurrent = 0;
}

TEST_F(PrintDialogsTest, WithDesktopDriversPrintSetupIsTheDesktopsDialog)
{
    SetUseWindowsDrivers(true);
    // The setup dialog is supplied as a callback, which PrintSetupCommand reaches when desktop
    // drivers are in use.
    SetDriverSetupDialog([] { (void)RunDesktopPrinterSetup(); });
    std::array<PrinterSlot, kPrinterSlots> before;
    for (int slot = 0; slot < kPrinterSlots; ++slot) before[static_cast<std::size_t>(slot)] = PrinterSlotRecord(slot);
    bool shown = false;
    // WhenShown is not used here: this dialog is looked up through Qt as the active modal widget
    // and recognised by its object name.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName().toStdString(), "DesktopPrinterSetup");
        // A failed assertion leaves just this lambda, so the flag tells the test that the right
        // dialog was really reached.
        shown = true;
        dialog->reject();
    });
    PrintSetupCommand();
    EXPECT_TRUE(shown);
    // Opening and rejecting the desktop's dialog must leave every printer slot as it was.
    for (int slot = 0; slot < kPrinterSlots; ++slot)
        EXPECT_EQ(PrinterSlotRecord(slot), before[static_cast<std::size_t>(slot)]) << slot;

    // Download Fonts is not offered.
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) {
        EXPECT_FALSE(system.Control(dialog, 11)->isVisible());
        Click(system, dialog, 2);
    });
    EXPECT_EQ(PrintFormDialog(nullptr).Run(), 2);
    // SetUp resets the driver switch but not this callback, so it is cleared here.
    SetDriverSetupDialog(nullptr);
    SetUseWindowsDrivers(false);
}

TEST_F(PrintDialogsTest, TheAlignmentQuestionsThreeButtons)
{
    QtMessageBoxHost boxes;
    // The box host is a local object, so the previous one is remembered and put back before this
    // one goes out of scope.
    MessageBoxHost* previous = CurrentMessageBoxHost();
    SetMessageBoxHost(&boxes);
    const struct {
        int button;  // 0: the close box
        AlignmentChoice choice;
    } cases[] = {
        {1, AlignmentChoice::kTestLine},
        {4, AlignmentChoice::kAligned},
        {2, AlignmentChoice::kStop},
        {0, AlignmentChoice::kStop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        WhenShown([button = c.button](QtWindowSystem& system, WindowHandle dialog) {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(system.Control(dialog, 1))->text().toStdString(), "&Test line");
            if (button == 1) Picture(system, dialog, "alignment_question_en.png");
            if (button == 0)
                system.WidgetOf(dialog)->close();
            else
                Click(system, dialog, button);
        });
        EXPECT_EQ(AskAlignmentQuestion(), c.choice);
    }
    SetMessageBoxHost(previous);
}

// Every print dialog in French, each left as a picture.
TEST_F(PrintDialogsTest, InFrenchEveryDialogShowsItsFrenchTexts)
{
    NewReturn r;
    ReturnDocument& document = r.document;
    ResetPrinterSlots();  // the slots of the program, not of the test's print format
    SetProgramUsesFrench(true);
    // The language is switched in the program and in the resources, and the cache is dropped so
    // that texts already loaded in English are not used again.
    Resources().SetFrench(true);
    Resources().DropCache();
    QtMessageBoxHost boxes;
    MessageBoxHost* previous = CurrentMessageBoxHost();
    SetMessageBoxHost(&boxes);
    // Queues one step that checks a single text, takes the picture and cancels. A text id of 0
    // skips the check, for dialogs where the picture alone is wanted.
    const auto shot = [](const char* file, int textId, const char* text) {
        WhenShown([=](QtWindowSystem& system, WindowHandle dialog) {
            if (textId != 0) {
                EXPECT_EQ(system.ControlText(dialog, textId), text) << file;
            }
            Picture(system, dialog, file);
            Click(system, dialog, 2);
        });
    };
    shot("print_form_dialog_fr.png", 4, "&Anglais");
    EXPECT_EQ(PrintFormDialog(nullptr).Run(), 2);
    shot("print_return_dialog_fr.png", 4, "&Anglais");
    EXPECT_EQ(PrintFormDialog(&document).Run(), 2);
    shot("print_options_dialog_fr.png", 0, "");
    EXPECT_EQ(PrintOptionsDialog().Run(), 2);
    shot("print_setup_dialog_fr.png", 0, "");
    EXPECT_EQ(PrintSetupDialog().Run(), 2);
    shot("printer_selection_dialog_fr.png", 0, "");
    EXPECT_FALSE(ChangeSlotPrinter(4));
    // The shipped printers are named in French: the character printer in its
    // definition, the laser printer of slot 1 in the slots' list.
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) {
        EXPECT_EQ(system.ControlText(dialog, 6), "Page 1 de 6");
        // The control's text comes back in a single-byte encoding, where E0 and E8 are the two
        // accented letters, and not in UTF-8.
        EXPECT_EQ(system.ControlText(dialog, 27), "Imprimante \xE0 caract\xE8res");
        Picture(system, dialog, "printer_definition_dialog_fr.png");
        Click(system, dialog, 2);
    });
    EXPECT_EQ(PrinterDefinitionDialog(60).Run(), 2);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the name and leaves the rest free.
    EXPECT_EQ(PrinterSlotName(0).rfind("Imprimante laser PCL sur LPT1:", 0), 0u) << PrinterSlotName(0);
    std::array<std::string, 4> titles{};
    std::string name = "default.fmt";
    shot("load_print_format_dialog_fr.png", 5, "default");
    // An empty name gives the workspace folder itself, where NewReturn put default.fmt.
    EXPECT_FALSE(LoadPrintFormatDialog(r.workspace.Path(""), name, titles));
    shot("save_print_format_dialog_fr.png", 5, "default");
    EXPECT_FALSE(SavePrintFormatDialog(r.workspace.Path(""), name, titles));
    WhenShown([](QtWindowSystem& system, WindowHandle dialog) {
        EXPECT_EQ(qobject_cast<QAbstractButton*>(system.Control(dialog, 1))->text().toStdString(), "&Essai");
        Picture(system, dialog, "alignment_question_fr.png");
        Click(system, dialog, 2);
    });
    EXPECT_EQ(AskAlignmentQuestion(), AlignmentChoice::kStop);
    SetMessageBoxHost(previous);
    Resources().SetFrench(false);
    // Without this, later tests could be given the French texts left in the cache.
    Resources().DropCache();
    SetProgramUsesFrench(false);
}

TEST(PrintCopies, OneToNinetyNine)
{
    // Blanks around the number and leading zeros are accepted, so " 12 " gives 12 and "007" gives
    // 7. A blank between digits, a trailing letter and a number too large for a 32-bit integer are
    // refused.
    const struct {
        const char* text;
        int copies;  // 0: refused
    } cases[] = {
        {"1", 1},  {"99", 99}, {" 12 ", 12}, {"007", 7}, {"0", 0},   {"100", 0},         {"300", 0},
        {"-1", 0}, {"", 0},    {"  ", 0},    {"2x", 0},  {"1 2", 0}, {"99999999999", 0},
    };
    for (const auto& c : cases) {
        const auto parsed = ParsePrintCopies(c.text);
        // A refusal comes back as an empty result. It can be written as 0 in the table because 0
        // is not a count that would be accepted.
        EXPECT_EQ(parsed ? *parsed : 0, c.copies) << '"' << c.text << '"';
    }
}

TEST(PrintFormats, FindByNameIgnoringCaseAndAfterThePoint)
{
    const std::vector<std::string> list = {"default : Standard", "other : Other one", "short"};
    // The name is cut at the point and compared without regard to case, so "OTHER.FMT" matches the
    // part before " : " in the entry at index 1.
    EXPECT_EQ(FindPrintFormatInList(list, "OTHER.FMT"), 1);
    // A semicolon ends the name as well, and an entry without a title can still be found.
    EXPECT_EQ(FindPrintFormatInList(list, "short;x"), 2);
    // The whole name has to match: "defaults" merely begins with "default", so the result is -1.
    EXPECT_EQ(FindPrintFormatInList(list, "defaults"), -1);
}

}  // namespace
}  // namespace quillon
