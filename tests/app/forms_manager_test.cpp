// The forms manager on the real frame with scripted keys and clicks: the
// search rules and the status icons as tables of cases, collapsing and
// expanding headings, opening forms from the tree, the idle recalculation,
// the properties and display dialogs, the status and button bars, and
// pictures of the manager beside an open form in English and French.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "assembly/install_program.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/menu_commands.h"
#include "engine/calc_table.h"
#include "platform/window_controls.h"
#include "tests/app/app_fixture.h"
#include "views/form_view.h"
#include "views/form_views.h"
#include "views/forms_manager.h"
#include "views/forms_manager_dialogs.h"
#include "views/navigation_tables.h"
#include "views/picture_button_bar.h"
#include "views/status_bar.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Each case fills a print format entry with raw values and compares the whole icon set that
// StatusIconsOf returns, so a change to one rule shows up in the row that uses it.
TEST(FormsManagerStatus, TheFiveCellsFollowThePrintFormatEntry)
{
    struct Case {
        std::uint8_t choice;
        std::uint16_t computed;
        std::uint8_t print, copies, output;
        // The icons stand in the order applies, print, copies, output, willPrint, and -1 stands
        // for a cell that shows nothing.
        RowStatusIcons icons;
    };
    // Read across the cases, a chosen output of 1, 2, 4, 8 or 16 gives 96, 112, 128, 144 or 160,
    // one step of 16 for each bit, while 3 has two bits set and gives -1. The copies cell holds
    // the digit's character, so 3 copies give '3'. The last cell is 176 only when the form applies
    // or is always printed, is not set to never print, and has at least one copy.
    const Case cases[] = {
        // choice Yes, printed when it applies, one copy on output 1
        {2, 0, 0, 1, 1, {48, -1, '1', 96, 176}},
        // Default with a computed default, always printed, output 16
        {1, 1, 2, 2, 16, {32, 64, '2', 160, 176}},
        // Default without a computed default: does not apply, not printed
        {1, 0, 0, 1, 4, {-1, -1, '1', 128, -1}},
        // No, but always printed
        {0, 0, 2, 1, 8, {-1, 64, '1', 144, 176}},
        // Yes, never printed; an output that is not one bit shows nothing
        {2, 0, 1, 3, 3, {48, 80, '3', -1, -1}},
        // no copies: never printed
        {2, 0, 2, 0, 2, {48, 64, '0', 112, -1}},
    };
    for (const Case& c : cases) {
        PrintFormatEntry e;
        e.applicableChoice = c.choice;
        e.computedDefault = c.computed;
        e.printChoice = c.print;
        e.copies = c.copies;
        e.chosenOutput = c.output;
        // 31 is 1 + 2 + 4 + 8 + 16, so each single-bit output used in the cases is also a possible
        // one.
        e.possibleOutputs = 31;
        const RowStatusIcons got = StatusIconsOf(e);
        // The message lists the inputs and the five icons received, so a failing case can be told
        // from its neighbours.
        EXPECT_EQ(got, c.icons) << int(c.choice) << "/" << c.computed << "/" << int(c.print) << " gives " << got.applies
                                << " " << got.print << " " << got.copies << " " << got.output << " " << got.willPrint;
    }
}

TEST(FormsManagerStatus, SearchTextsSkipDashesAndBlanksOfTheListedText)
{
    struct Case {
        const char* text;
        const char* search;
        bool matches;
    };
    // The search must be a prefix of the listed text once its dashes and blanks are dropped, with
    // no regard to case: "- T 1" becomes "T1" and matches "t1". "T4" is shorter than "T4A" and
    // fails, and "T183" parts from "T4" at its second character. An empty search matches.
    const Case cases[] = {
        {"Sch 1", "SCH1", true},
        {"T4A-NR", "t4anr", true},
        {"T4", "T4A", false},
        {"T183", "T4", false},
        {"anything", "", true},
        {"- T 1", "t1", true},
        {"Federal tax calculation", "federaltax", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesSearch(c.text, c.search), c.matches) << c.text << " / " << c.search;
}

// Keys and clicks are sent straight to the list's widget, so the tests depend neither on the
// keyboard focus nor on the real mouse. The fixture keeps a plain pointer to the manager and does
// not delete it.
class FormsManagerTest : public testing::ProgramFrameTest {
protected:
    // The frame is shown first because the manager is created on it. A failed assertion here makes
    // GoogleTest skip the test body but still run TearDown.
    void SetUp() override
    {
        ShowFrame(1100, 760);
        manager_ = FormsManager::Create(*f_->application, *f_->frame);
        ASSERT_NE(manager_, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override { CloseFrame(Document()); }

    // Returns null when the manager was never created, which lets TearDown call it after a failed
    // SetUp, and also when no return is open.
    ReturnDocument* Document() const { return manager_ ? manager_->ActiveReturn() : nullptr; }
    // After the command the three user events are handed to the manager directly, in rising order,
    // so the return's windows do not depend on when the events would arrive by themselves.
    void NewReturn()
    {
        f_->Trigger(commands::kFileNew);
        for (int e : {400, 410, 420}) manager_->OnUser(e, 0);
        QApplication::processEvents();
    }
    QWidget* List() const { return f_->system.WidgetOf(manager_->ListWindow()); }
    // sendEvent delivers the press before it returns; processEvents then lets posted work such as
    // repaints finish, so a test can check the result on its next line. No key release is sent.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(List(), &press);
        QApplication::processEvents();
    }
    void Type(const QString& text)
    {
        // The character's own code serves as the key number, which for small letters is not Qt's
        // key constant: 's' is 115 and Qt::Key_S is 83. The text passed along carries the
        // character as typed.
        for (const QChar c : text) Key(c.unicode(), Qt::NoModifier, QString(c));
    }
    // Selects the cell by a click on it.
    void Click(std::size_t row, int column, bool dbl = false)
    {
        // The point lies 3 pixels inside the cell's left and top edges. The row is counted from
        // the first shown row: with topRow 5, row 7 gives a y of 2 * rowHeight + 3. The helper
        // does not scroll, so the row must not lie above topRow.
        const QPoint at(manager_->ColumnLeft(column) + 3,
                        static_cast<int>(row - manager_->topRow()) * manager_->rowHeight() + 3);
        // A double click is sent as its own event alone, without the press and release that Qt
        // delivers before it for a real mouse.
        QMouseEvent press(dbl ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, List()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List(), &press);
        QApplication::processEvents();
    }
    // The result is an index into the rows now visible, so a form under a collapsed heading gives
    // nullopt, and an index kept across a toggle above it no longer fits.
    std::optional<std::size_t> RowOf(int form) const
    {
        for (std::size_t r = 0; r < manager_->visibleRows().size(); ++r)
            if (manager_->RowEntry(r).form == form) return r;
        return std::nullopt;
    }
    // The whole title must be equal, in the language now shown; the first such row wins.
    std::optional<std::size_t> RowTitled(const std::string& title) const
    {
        for (std::size_t r = 0; r < manager_->visibleRows().size(); ++r)
            if (manager_->RowEntry(r).title == title) return r;
        return std::nullopt;
    }
    // Looks only in the active return and gives the first view of the form, whichever copy it
    // shows. The cast passes over views that are not form views.
    FormView* ViewOf(std::uint16_t form) const
    {
        if (!Document()) return nullptr;
        for (DocumentView* view : Document()->views())
            if (auto* v = dynamic_cast<FormView*>(view); v && v->location.form == form) return v;
        return nullptr;
    }
    void Picture(const std::string& name)
    {
        QApplication::processEvents();
        const auto path = testing::TestOutputFolder() / name;
        // A failed assertion leaves only this helper, not the calling test, which goes on with its
        // next step.
        ASSERT_TRUE(f_->frame->grab().save(QString::fromStdString(path.string())));
        // The lower bound on the size catches a file that was written but holds next to nothing.
        EXPECT_GT(fs::file_size(path), 4000u);
    }

    FormsManager* manager_ = nullptr;
};

TEST_F(FormsManagerTest, TypingSearchesTheSelectedColumn)
{
    // The label, title and status columns must be shown, since the cases below select columns 2
    // and 3.
    manager_->SetDisplay(true, true, true);
    // The row numbers are looked up once; they stay right because nothing in this test collapses a
    // heading.
    const std::size_t t4 = *RowOf(FindFormNumber("toatsc"));
    const std::size_t schedule1 = *RowOf(FindFormNumber("towone"));
    const std::size_t business = *RowOf(24);
    struct Case {
        int column;
        QString keys;  // typed in order; "\b" Backspace, "\x1b" Escape
        const char* search;
        std::size_t row;  // selected and first shown
    };
    const Case cases[] = {
        {1, "T4", "T4", t4},
        {1, "T4Q", "T4", t4},                        // a character that matches no row is dropped
        {1, "sch1", "sch1", schedule1},              // no regard to case; the blank of "Sch 1" is skipped
        {1, "T4\b\b", "", 0},                        // emptied by Backspace: row 0, scrolled to the top
        {1, "T4-", "", t4},                          // "-" never extends the search: it clears it
        {1, "T4 ", "", t4},                          // nor does a blank
        {1, "T4\x1b", "", t4},                       // Escape clears it
        {2, "t2124", "t2124", business},             // the label column
        {3, "federaltax", "federaltax", schedule1},  // the title, its blank skipped
    };
    for (const Case& c : cases) {
        // Going back to row 0 keeps the row selected by the previous case from passing as this
        // one's result.
        Key(Qt::Key_Home);
        manager_->OnChar(kKeyHome, false, false);
        // One step at a time towards the wanted column. The loop ends only when that column can be
        // reached, so a hidden column here would hang the test.
        while (manager_->selectedColumn() != c.column)
            Key(manager_->selectedColumn() < c.column ? Qt::Key_Right : Qt::Key_Left);
        for (const QChar k : c.keys) {
            if (k == '\b')
                Key(Qt::Key_Backspace);
            else if (k == '\x1b')
                Key(Qt::Key_Escape);
            else
                Key(k.unicode(), Qt::NoModifier, QString(k));
        }
        const std::string keys = c.keys.toStdString();
        // For "T4Q" the search grows to "T", then "T4", and stays there because the Q is dropped;
        // the selection stays on the T4 row and pane 0 shows the same "T4".
        EXPECT_EQ(manager_->searchText(), c.search) << keys;
        EXPECT_EQ(manager_->selectedRow(), c.row) << keys;
        EXPECT_EQ(*manager_->statusBar()->PaneText(0), c.search) << keys;
        // The first shown row is checked only while a search text is left; in the cases that end
        // with an empty search just the selection counts.
        if (std::string(c.search).size() > 0) {
            EXPECT_EQ(manager_->topRow(), c.row) << keys;
        }
        // Clears the search, or the next case's keys would be added to this one's text.
        Key(Qt::Key_Escape);
    }
    // A text that no row of the selected column starts with is looked for
    // in the other shown columns: a form's label typed in its number column.
    const std::size_t identification = *RowOf(FindFormNumber("towidt"));
    Key(Qt::Key_Home);
    while (manager_->selectedColumn() != 1) Key(manager_->selectedColumn() < 1 ? Qt::Key_Right : Qt::Key_Left);
    Type("Identif");
    EXPECT_EQ(manager_->searchText(), "Identif");
    EXPECT_EQ(manager_->selectedRow(), identification);
    // The selection moves to the label column, where the match was found, and does not stay in
    // column 1 where the typing began.
    EXPECT_EQ(manager_->selectedColumn(), 2);
    Key(Qt::Key_Escape);
    // Column 0 and the status column do not search.
    Key(Qt::Key_Home);
    while (manager_->selectedColumn() != 0) Key(Qt::Key_Left);
    // The same keys that found the T4 row from column 1 leave both the search and the selection
    // alone here.
    Type("T4");
    EXPECT_EQ(manager_->searchText(), "");
    EXPECT_EQ(manager_->selectedRow(), 0u);
}

TEST_F(FormsManagerTest, KeysMoveTheSelectionToEveryRowAndColumnShown)
{
    // A new manager starts on the number column with only columns 0 and 1 shown, so Right has
    // nowhere to go.
    EXPECT_EQ(manager_->selectedColumn(), 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(manager_->selectedColumn(), 1) << "the label, title and status columns are hidden";
    Key(Qt::Key_Left);
    EXPECT_EQ(manager_->selectedColumn(), 0);
    EXPECT_EQ(*manager_->statusBar()->PaneText(3), "Tree");
    // The three flags stand for columns 2, 3 and 4. With only the last one shown, the first Tab
    // goes from 0 to 1 and the second passes over 2 and 3 to reach 4.
    manager_->SetDisplay(false, false, true);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(manager_->selectedColumn(), 4);
    EXPECT_EQ(*manager_->statusBar()->PaneText(3), "Status");
    manager_->SetDisplay(false, false, false);
    EXPECT_EQ(manager_->selectedColumn(), 1) << "a hidden column gives the selection to the number";
    Key(Qt::Key_End);
    const std::size_t last = manager_->visibleRows().size() - 1;
    EXPECT_EQ(manager_->selectedRow(), last) << "End reaches the last row";
    // Down on the last row must stay there and neither wrap round nor run past the end.
    Key(Qt::Key_Down);
    EXPECT_EQ(manager_->selectedRow(), last);
    Key(Qt::Key_Up);
    EXPECT_EQ(manager_->selectedRow(), last - 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(manager_->selectedRow(), 0u);
    EXPECT_EQ(manager_->topRow(), 0u);
    Key(Qt::Key_PageDown);
    // Only a lower bound is checked because the length of a page depends on the height of the
    // list.
    EXPECT_GT(manager_->selectedRow(), 5u);
    // After Up, row + 1 is the row that PageDown had reached, so the click aims at a row that
    // exists and is not the selected one.
    Key(Qt::Key_Up);
    const std::size_t row = manager_->selectedRow();
    Click(row + 1, 1);
    EXPECT_EQ(manager_->selectedRow(), row + 1);
    // The row's form by its label, never by its internal code.
    const int form = manager_->RowEntry(row + 1).form;
    EXPECT_EQ(*manager_->statusBar()->PaneText(1), GetFormLabel(form));
    EXPECT_NE(*manager_->statusBar()->PaneText(1), std::string(GetFormCode(static_cast<std::uint32_t>(form))));
}

TEST_F(FormsManagerTest, CollapsingAHeadingHidesAllItsDescendants)
{
    const std::size_t all = manager_->visibleRows().size();
    const std::size_t slips = *RowTitled("Slips");
    const std::size_t t4Slips = *RowTitled("T4 slips");
    const std::size_t t4 = *RowOf(FindFormNumber("toatsc"));
    // The order matters for the indices kept above: collapsing "T4 slips" removes rows below it
    // only, so the index of "Slips" still holds when it is clicked afterwards.
    ASSERT_LT(slips, t4Slips);
    ASSERT_LT(t4Slips, t4);
    // The sub-heading first, then its heading.
    Click(t4Slips, 0, true);
    const std::size_t withoutT4 = manager_->visibleRows().size();
    EXPECT_LT(withoutT4, all);
    EXPECT_FALSE(RowOf(FindFormNumber("toatsc")));
    // A single click only selects the heading and Return toggles it; the double click above does
    // both in one step.
    Click(slips, 0);
    Key(Qt::Key_Return);
    EXPECT_FALSE(RowTitled("T4 slips"));
    EXPECT_FALSE(RowTitled("Investment slips"));
    // Expanding the heading again shows the collapsed sub-heading closed.
    Key(Qt::Key_Return);
    // The count must return to withoutT4 and not to all, which shows that each heading keeps its
    // own state while a heading above it is closed.
    EXPECT_EQ(manager_->visibleRows().size(), withoutT4);
    EXPECT_TRUE(RowTitled("T4 slips"));
    EXPECT_FALSE(RowOf(FindFormNumber("toatsc")));
    Click(*RowTitled("T4 slips"), 0, true);
    // Reaching the full count again shows that no other heading was left closed on the way.
    EXPECT_EQ(manager_->visibleRows().size(), all);
    // A row without children does not toggle.
    Click(*RowOf(FindFormNumber("toatsc")), 0, true);
    EXPECT_EQ(manager_->visibleRows().size(), all);
}

TEST_F(FormsManagerTest, OpeningAFormFromTheTree)
{
    // Without a return the question offers New, Open and Cancel.
    f_->boxes.Answer(kButtonCancel);
    // Column 1 is selected from the start, so the typed text selects the T4 row that Return then
    // acts on.
    Type("T4");
    Key(Qt::Key_Return);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_EQ(f_->boxes.Boxes()[0].index, 12);
    // Cancel must leave the program without a return.
    EXPECT_EQ(f_->application->GetActiveDocument(), nullptr);

    NewReturn();
    ASSERT_NE(Document(), nullptr);
    Key(Qt::Key_Return);  // the T4 row is still selected
    FormView* slip = ViewOf(FindFormNumber("toatsc"));
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(Document()->activeView(), slip);

    // A statement's second copy opens through the navigation tables.
    Key(Qt::Key_Escape);
    manager_->OpenFormFromManager(500);
    QApplication::processEvents();
    // The expected place is asked of FormOpenLocation, from the return's own position. The test
    // thus checks that the manager goes where the navigation tables send it and does not fix which
    // form 500 leads to.
    Location expected{0, 0, 0, -1};
    ASSERT_EQ(FormOpenLocation(expected, Document()->position(), 0, 500), 1);
    ASSERT_NE(Document()->activeView(), nullptr);
    EXPECT_EQ(Document()->activeView()->location.form, expected.form);
    EXPECT_EQ(Document()->activeView()->location.copy, expected.copy);

    // A heading opens nothing; a form that cannot be opened says so.
    const std::size_t views = Document()->views().size();
    manager_->OpenFormFromManager(kHeadingForm);
    manager_->OpenFormFromManager(kNotOpenableForm);
    // Neither call may add a view; the last box, index 34, then shows that the refusal was
    // reported.
    EXPECT_EQ(Document()->views().size(), views);
    EXPECT_EQ(f_->boxes.Boxes().back().index, 34);

    // The button bar lists the returns and the sides; the window title names the side.
    EXPECT_EQ(DropDownLines(manager_->buttonBar()->Window(), kReturnList),
              std::vector<std::string>{Document()->GetClientFileName(0)});
    EXPECT_EQ(DropDownLines(manager_->buttonBar()->Window(), kSideList).size(), 1u);
    EXPECT_NE(f_->system.WidgetOf(manager_->Window())->windowTitle().toStdString().find(" - "), std::string::npos);
}

TEST_F(FormsManagerTest, TheTimerRecalculatesAfterTwoQuietTicksWithAutomaticCalculation)
{
    NewReturn();
    struct Case {
        bool automatic, allowed;
        bool recalculated;
    };
    // Recalculation needs both switches; each of the last two cases turns one off and must leave
    // the return pending.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        *f_->application->AutomaticCalculationSwitch() = c.automatic;
        f_->services.SetIdleRecalcAllowed(c.allowed);
        Document()->SetRecalculationPending(true);
        // Without this, ticks counted in the previous case would shorten the quiet time of this
        // one.
        SetIdleCounter(0);
        manager_->OnTimer(1);
        EXPECT_TRUE(Document()->IsRecalculationPending()) << "one quiet second is not enough";
        manager_->OnTimer(1);
        EXPECT_EQ(!Document()->IsRecalculationPending(), c.recalculated) << c.automatic << c.allowed;
        if (c.recalculated) {
            // The count starts over after a recalculation, so the next one again needs two quiet
            // ticks.
            EXPECT_EQ(IdleCounter(), 0);
        }
    }
    // The last case left this off, and the check below would then pass whether or not the key
    // press had any effect.
    f_->services.SetIdleRecalcAllowed(true);
    // A key press in between starts the count again.
    *f_->application->AutomaticCalculationSwitch() = true;
    Document()->SetRecalculationPending(true);
    SetIdleCounter(0);
    manager_->OnTimer(1);
    // The key sets the count back, so the next tick is the first quiet one again and the return
    // stays pending.
    Key(Qt::Key_Down);
    manager_->OnTimer(1);
    EXPECT_TRUE(Document()->IsRecalculationPending());
}

TEST_F(FormsManagerTest, ThePropertiesDialogStoresEachChangeAtOnce)
{
    NewReturn();
    manager_->SetDisplay(true, true, true);
    const int form = FindFormNumber("toatsc");
    Click(*RowOf(form), 4);
    // A reference into the return's own table: the dialog writes to this same entry, so each
    // change can be read through it while the dialog is still open. The values below are set
    // before the dialog opens, since it fills its controls from them.
    PrintFormatEntry& e = (*Document()->printFormatTable(0))[static_cast<std::size_t>(form)];
    e.possibleOutputs = 2 | 8;
    e.chosenOutput = 2;
    e.copies = 3;
    manager_->OnCommand(commands::kOptionsFormProperties, false, false);
    FormPropertiesDialog* dialog = manager_->propertiesDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Window(), nullptr);
    auto* copies = qobject_cast<QLineEdit*>(f_->system.Control(dialog->Window(), 26));
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->text().toStdString(), "3");
    EXPECT_EQ(f_->system.WidgetOf(dialog->Window())->windowTitle().toStdString(), "Form properties: T4");

    // The outputs are the possible ones; the second is output 8.
    ASSERT_EQ(DropDownLines(dialog->Window(), 27).size(), 2u);
    auto* outputs = qobject_cast<QComboBox*>(f_->system.Control(dialog->Window(), 27));
    outputs->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    outputs->activated(1);
    EXPECT_EQ(e.chosenOutput, 8);

    // Copies: "0" or a second digit put the previous digit back; empty stores 1.
    struct Typed {
        const char* text;
        const char* shown;
        int stored;
    };
    // The order counts, since each case starts from the digit left by the one before: "0" and "57"
    // both fall back to the "5" of the first case. The empty text stays empty on screen while 1 is
    // stored.
    const Typed typed[] = {{"5", "5", 5}, {"0", "5", 5}, {"57", "5", 5}, {"", "", 1}, {"9", "9", 9}};
    for (const Typed& t : typed) {
        copies->setText(t.text);
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is raised by hand.
        copies->textEdited(t.text);
        EXPECT_EQ(copies->text().toStdString(), t.shown) << t.text;
        EXPECT_EQ(e.copies, t.stored) << t.text;
    }
    // The radio buttons store the choice.
    qobject_cast<QAbstractButton*>(f_->system.Control(dialog->Window(), 17))->click();
    EXPECT_EQ(e.applicableChoice, 0);
    qobject_cast<QAbstractButton*>(f_->system.Control(dialog->Window(), 16))->click();
    EXPECT_EQ(e.applicableChoice, 2);

    // UP moves the manager's selection; a heading empties the dialog.
    const std::size_t row = manager_->selectedRow();
    qobject_cast<QAbstractButton*>(f_->system.Control(dialog->Window(), 10))->click();
    // The dialog has no selection of its own; its button moves the manager's selected row.
    EXPECT_EQ(manager_->selectedRow(), row - 1);
    Click(*RowTitled("T4 slips"), 4);
    EXPECT_EQ(f_->system.WidgetOf(dialog->Window())->windowTitle().toStdString(), "Form properties:");
    EXPECT_TRUE(DropDownLines(dialog->Window(), 25).empty());
    EXPECT_FALSE(f_->system.Control(dialog->Window(), 16)->isEnabled());

    // Opened again it comes to the front: still one dialog.
    manager_->OnCommand(commands::kOptionsFormProperties, false, false);
    EXPECT_EQ(manager_->propertiesDialog(), dialog);
    // A form outside the print format is reported.
    Click(*RowOf(form), 4);
    const std::uint8_t saved = e.applicableChoice;
    e.applicableChoice = kFormNotAvailable;
    dialog->Refresh();
    EXPECT_EQ(f_->boxes.Boxes().back().index, 36);
    EXPECT_NE(f_->boxes.Boxes().back().text.find("form " + std::to_string(form) + " is not in print format"),
              std::string::npos);
    // Puts the valid choice back before the return is closed.
    e.applicableChoice = saved;
}

TEST_F(FormsManagerTest, TheDisplayDialogChoosesTheColumnsAndMarksTheOptions)
{
    CurrentOptions().Set(ProgramOptions::kChanged, false);
    struct Case {
        // The ids of the check boxes to click, then in end the button that closes the dialog: 1
        // for OK, 2 for Cancel.
        std::vector<int> clicks;
        int end;
        std::array<bool, 3> display;
        bool changed;
    };
    // The cases build on each other. All three columns start hidden; box 10 switches the first and
    // box 12 the third, and the last case finds the columns as the second left them.
    const Case cases[] = {
        {{10, 12}, 2, {false, false, false}, false},  // Cancel changes nothing
        {{10, 12}, 1, {true, false, true}, true},
        {{}, 1, {true, false, true}, true},  // OK without a change still marks the options
    };
    for (const Case& c : cases) {
        CurrentOptions().Set(ProgramOptions::kChanged, false);
        // The command below does not return until the modal dialog closes, so the clicks are
        // queued first and run inside the dialog's own event loop. Capturing the case by reference
        // is fine because the loop body cannot end before that.
        QTimer::singleShot(0, [&] {
            WindowHandle dialog = f_->system.ActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            for (int id : c.clicks) qobject_cast<QAbstractButton*>(f_->system.Control(dialog, id))->click();
            qobject_cast<QAbstractButton*>(f_->system.Control(dialog, c.end))->click();
        });
        manager_->OnCommand(commands::kOptionsDisplayOptions, false, false);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(manager_->display(i), c.display[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(CurrentOptions().Has(ProgramOptions::kChanged), c.changed);
    }
    EXPECT_TRUE(manager_->ColumnShown(2));
    EXPECT_FALSE(manager_->ColumnShown(3));
    // A hidden column takes no room: the status column begins right after the label column, with a
    // gap of 2 pixels.
    EXPECT_EQ(manager_->ColumnLeft(4), manager_->ColumnLeft(2) + manager_->ColumnWidth(2) + 2);
}

TEST_F(FormsManagerTest, TheStatusBarKeepsItsPanes)
{
    StatusBar& bar = *manager_->statusBar();
    const std::string long_(100, 'x');
    bar.SetStatusPaneText(1, &long_);
    EXPECT_EQ(bar.PaneText(1)->size(), 80u) << "a free text is cut at 80";
    bar.SetStatusPaneText(99, &long_);
    EXPECT_FALSE(bar.PaneText(99)) << "an unknown pane changes nothing";
    bar.SelectStatusPaneText(3, 4);
    EXPECT_EQ(*bar.PaneText(3), "Title");
    // The pane must keep its former text, so "Title" is set just before.
    bar.SelectStatusPaneText(3, 77);
    EXPECT_EQ(*bar.PaneText(3), "Title") << "an unknown text id changes nothing";
    bar.SetStatusPaneText(1, nullptr);
    // A null text empties the pane.
    EXPECT_EQ(*bar.PaneText(1), "");
    // The search pane fills the width; the others keep theirs.
    const EventRect search = *bar.PaneRect(0), code = *bar.PaneRect(1);
    QWidget* window = f_->system.WidgetOf(manager_->Window())->parentWidget();
    window->resize(window->width() + 120, window->height());
    QApplication::processEvents();
    // All 120 added pixels go to pane 0, which still begins at 8.
    EXPECT_EQ(bar.PaneRect(0)->Width(), search.Width() + 120);
    EXPECT_EQ(bar.PaneRect(1)->Width(), code.Width());
    EXPECT_EQ(bar.PaneRect(0)->left, 8);
}

TEST_F(FormsManagerTest, AButtonClickReachesTheManagerOnlyWhenReleasedOnIt)
{
    ASSERT_EQ(manager_->buttonBar()->buttons().size(), 1u);
    PictureButton* button = manager_->buttonBar()->buttons()[0];
    QWidget* widget = f_->system.WidgetOf(button->Window());
    // As in Qt's own events, a release names the left button as the one that changed but no longer
    // counts it among the buttons held down.
    const auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
        QApplication::processEvents();
    };
    mouse(QEvent::MouseButtonPress, {5, 5});
    EXPECT_TRUE(button->pressed());
    // The point lies outside the button, which must come up again although the mouse is still
    // held.
    mouse(QEvent::MouseMove, {200, 5});
    EXPECT_FALSE(button->pressed());
    mouse(QEvent::MouseButtonRelease, {200, 5});
    EXPECT_EQ(manager_->propertiesDialog(), nullptr) << "released outside: no click";
    // The same press released inside must open the dialog, so the check above did not pass merely
    // because the button does nothing.
    mouse(QEvent::MouseButtonPress, {5, 5});
    mouse(QEvent::MouseButtonRelease, {5, 5});
    EXPECT_NE(manager_->propertiesDialog(), nullptr) << "button 16 opens the form properties";
    EXPECT_NE(manager_->buttonBar()->Picture(), nullptr);
}

// The manager beside an open T4 slip, in English and in French.
TEST_F(FormsManagerTest, ARedrawShowsTheNewStatusesAsAFullRepaintWould)
{
    NewReturn();
    manager_->SetDisplay(true, true, true);
    QWidget* managerFrame = f_->system.WidgetOf(manager_->Window())->parentWidget();
    managerFrame->setGeometry(0, 0, 900, 640);
    QApplication::processEvents();
    // What the screen shows of the list, from the window's backing store.
    const auto shown = [this] {
        // Reads the pixels already on the screen. QWidget::grab would paint the list afresh and so
        // hide any part that the manager failed to redraw.
        QApplication::processEvents();
        QWidget* list = List();
        // grabWindow counts its offset from the top-level window, so the list's corner is mapped
        // to that window first.
        const QPoint at = list->mapTo(list->window(), QPoint(0, 0));
        return list->screen()
            ->grabWindow(list->window()->winId(), at.x(), at.y(), list->width(), list->height())
            .toImage();
    };
    const QImage before = shown();
    PrintFormatTable& table = *Document()->printFormatTable(0);
    for (std::size_t row = 0; row < manager_->visibleRows().size(); ++row) {
        const int form = manager_->RowEntry(row).form;
        // Headings and other rows without an entry in the print format table are passed over; the
        // form number is the index into the table.
        if (form <= 0 || static_cast<std::size_t>(form) >= table.size()) continue;
        table[static_cast<std::size_t>(form)].applicableChoice = 2;
        table[static_cast<std::size_t>(form)].printChoice = 2;
    }
    manager_->RedrawFormsManager();
    const QImage redrawn = shown();
    EXPECT_NE(redrawn, before) << "the statuses changed on the screen";
    // Paints the whole list at once. A cell that RedrawFormsManager had left stale would change
    // now and make the two pictures differ.
    List()->repaint();
    EXPECT_EQ(shown(), redrawn) << "a full repaint shows nothing more";
}

TEST_F(FormsManagerTest, PicturesOfTheManagerBesideAnOpenForm)
{
    NewReturn();
    manager_->SetDisplay(false, true, true);
    PrintFormatTable& table = *Document()->printFormatTable(0);
    // Rows with each kind of status: applies and will print, never printed,
    // always printed on output 4.
    PrintFormatEntry& t4 = table[static_cast<std::size_t>(FindFormNumber("toatsc"))];
    t4.applicableChoice = 2;
    t4.chosenOutput = 1;
    table[static_cast<std::size_t>(FindFormNumber("toatsb"))].printChoice = 1;
    PrintFormatEntry& cpp = table[static_cast<std::size_t>(FindFormNumber("toatsd"))];
    cpp.printChoice = 2;
    cpp.chosenOutput = 4;
    cpp.copies = 2;
    Type("T4");
    Key(Qt::Key_Return);
    FormView* slip = ViewOf(FindFormNumber("toatsc"));
    ASSERT_NE(slip, nullptr);
    // Captures by reference, so the second call places the slip view found again after the change
    // of language.
    const auto place = [&] {
        QWidget* managerFrame = f_->system.WidgetOf(manager_->Window())->parentWidget();
        QWidget* slipFrame = f_->system.WidgetOf(slip->Window())->parentWidget();
        managerFrame->setGeometry(0, 0, 560, 640);
        slipFrame->setGeometry(565, 0, 500, 640);
        QApplication::processEvents();
    };
    place();
    Picture("forms_manager_en.png");

    // Kept so that the options can be put back at the end.
    const auto flags = CurrentOptions().flags;
    f_->services.featuresFlags = static_cast<std::uint16_t>(flags | ProgramOptions::kUseFrench);
    f_->Trigger(commands::kOptionsChangeFeatures);
    // processEvents does not carry out deleteLater requests made at this loop level, so the
    // pending deletions are sent explicitly; widgets waiting for deletion are then gone before the
    // views are looked up.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(UiText(200, 2), "Gestionnaire de formulaires");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // would otherwise become part of it. E9 is the accented e in Latin-1.
    EXPECT_EQ(manager_->RowEntry(0).title,
              "D\xE9"
              "claration");
    // The view is looked up again, since the old pointer may not outlast the change of language.
    slip = ViewOf(FindFormNumber("toatsc"));
    ASSERT_NE(slip, nullptr);
    for (int e : {410, 420}) manager_->OnUser(e, 0);
    place();
    Picture("forms_manager_fr.png");
    // Goes back to English so that what runs afterwards does not start in French.
    f_->services.featuresFlags = static_cast<std::uint16_t>(flags & ~ProgramOptions::kUseFrench);
    f_->Trigger(commands::kOptionsChangeFeatures);
    QApplication::processEvents();
}

}  // namespace
}  // namespace quillon
