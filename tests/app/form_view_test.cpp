// The form views on the real frame with scripted keys and mouse clicks: an
// income typed on the T4 slip reaches the return's total income in its
// open view, a refused entry comes back with its message, an override asks
// and shows its mark and its removal brings back the calculated value,
// caret moves by key and mouse (Up and Down between fields that overlap
// alike), the commit of an empty check box, titles with and without cell
// numbers, Last Form, Cut and Clear in the selection modes, the preparer
// profile saved at Exit, and French views. Leaves pictures of the
// identification form, the T4 slip, the return's four pages and Schedule 1
// with the reference employee's figures, a title with cell numbers and the
// profile read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QAbstractButton>
#include <QListWidget>
#include <QTimer>
#include <QFileDialog>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/ui/menu_commands.h"
#include "core/ui/return_document_adapter.h"
#include "engine/calc_table.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"
#include "views/form_views.h"
#include "views/table_form_view.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class FormViewTest : public testing::FormViewFixture {};

TEST_F(FormViewTest, AnIncomeTypedOnTheSlipReachesTheTotalIncomeOfTheOpenReturn)
{
    Bind();
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    ASSERT_FALSE(slip->layout().cells.empty()) << slip->layout().problem;
    EXPECT_EQ(document_->activeView(), slip);
    EXPECT_EQ(Shown(*jacket, 104), "0.00");
    GoTo(*slip, 4);
    QLineEdit* edit = EditorOf(*slip);
    ASSERT_NE(edit, nullptr);
    Type(edit, "40000");
    EXPECT_EQ(edit->text().toStdString(), "40000");
    Key(edit, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(Shown(*slip, 4), "40,000.00");
    EXPECT_EQ(Shown(*jacket, 104), "40,000.00");
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

TEST_F(FormViewTest, AnEntryTheFormRoutineRefusesShowsItsMessageAndComesBack)
{
    Bind();
    FormView* view = Open("towtsa");
    ASSERT_NE(view, nullptr);
    GoTo(*view, 18);
    const auto field = view->caretField();
    ASSERT_EQ(view->fields()[*field].cell.cell, 18);
    const std::string before = view->DisplayText(*field);
    QLineEdit* edit = EditorOf(*view);
    Type(edit, "13");
    Key(edit, Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_NE(f_->boxes.Boxes()[0].text.find("month"), std::string::npos) << f_->boxes.Boxes()[0].text;
    EXPECT_EQ(view->caretField(), field);
    EXPECT_EQ(view->DisplayText(*field), before);
    EXPECT_EQ(edit->text().toStdString(), before);
    EXPECT_EQ(LongOf(*CellOf(FindFormNumber("towtsa"), 18, *document_->formSet(0))), 0);
    // Closing the view commits first: a refused entry keeps it open.
    Type(edit, "13");
    Key(edit, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f_->boxes.Boxes().size(), 2u);
    ASSERT_EQ(document_->views().size(), 1u);
    // An accepted value is kept without a message, and Escape closes.
    Type(edit, "12");
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(f_->boxes.Boxes().size(), 2u);
    EXPECT_EQ(LongOf(*CellOf(FindFormNumber("towtsa"), 18, *document_->formSet(0))), 12);
    Key(edit, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(document_->views().empty());
}

TEST_F(FormViewTest, AnOverrideAsksShowsItsMarkAndItsRemovalBringsTheCalculatedValueBack)
{
    Bind();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    GoTo(*slip, 4);
    Type(EditorOf(*slip), "40000");
    Key(EditorOf(*slip), Qt::Key_Tab);
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    EXPECT_EQ(Shown(*jacket, 1), "40,000.00");
    GoTo(*jacket, 1);
    QLineEdit* edit = EditorOf(*jacket);
    FormCell& line101 = *CellOf(FindFormNumber("towjac"), 1, *document_->formSet(0));

    // No keeps the calculated value and moves on.
    Type(edit, "45000");
    f_->boxes.Answer(kButtonNo);
    Key(edit, Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_FALSE(IsOverridden(line101));
    EXPECT_EQ(Shown(*jacket, 1), "40,000.00");

    GoTo(*jacket, 1);
    Type(edit, "45000");
    f_->boxes.Answer(kButtonYes);
    Key(edit, Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), 2u);
    EXPECT_TRUE(IsOverridden(line101));
    EXPECT_EQ(Shown(*jacket, 1), "45,000.00");
    EXPECT_EQ(Shown(*jacket, 104), "45,000.00");
    Picture(*jacket, "form_view_override_en.png");

    GoTo(*jacket, 1);
    jacket->OnCommand(1205, 1);
    QApplication::processEvents();
    EXPECT_FALSE(IsOverridden(line101));
    EXPECT_EQ(Shown(*jacket, 1), "40,000.00");
    EXPECT_EQ(Shown(*jacket, 104), "40,000.00");
}

// The slip's insurable earnings are computed from its income (the lesser
// of 40,000.00 and the year's 42,380.00); 36,000.00 typed over them asks
// before it overrides, and is kept through the recalculation: premium
// payable 3.0 % x 36,000.00 = 1,080.00, so 120.00 of the 1,200.00 deducted
// is overpaid.
TEST_F(FormViewTest, InsurableEarningsTypedOnTheSlipAskAndAreKept)
{
    Bind();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    Enter(*slip, 4, "40000");  // the caret goes on to the insurable earnings
    Enter(*slip, 6, "1200");   // and leaves them as they are: no question
    EXPECT_TRUE(f_->boxes.Boxes().empty());
    EXPECT_EQ(Shown(*slip, 10), "40,000.00");
    const FormCell& insurable = *CellOf(FindFormNumber("toatsc"), 10, *document_->formSet(0));
    GoTo(*slip, 10);
    Type(EditorOf(*slip), "36000");
    f_->boxes.Answer(kButtonYes);
    Key(EditorOf(*slip), Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_TRUE(IsOverridden(insurable));
    EXPECT_EQ(Shown(*slip, 10), "36,000.00");
    Picture(*slip, "form_view_slip_override_en.png");
    EXPECT_DOUBLE_EQ(AmountOf(*CellOf(FindFormNumber("towovr"), 20, *document_->formSet(0))), 1080.00);
    EXPECT_DOUBLE_EQ(AmountOf(*CellOf(FindFormNumber("towovr"), 5, *document_->formSet(0))), 120.00);
}

// A form of the Quebec return is not saved in the client file: what is
// typed there is refused with the message that says so, and the line keeps
// its value, rather than being lost at the next save.
TEST_F(FormViewTest, AnEntryOfAQuebecFormIsRefusedWithItsReason)
{
    Bind();
    FormView* view = Open("tobrba");
    ASSERT_NE(view, nullptr);
    GoTo(*view, 5);
    QLineEdit* edit = EditorOf(*view);
    ASSERT_NE(edit, nullptr);
    Type(edit, "500");
    Key(edit, Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_EQ(f_->boxes.Boxes()[0].index, 74);
    EXPECT_NE(f_->boxes.Boxes()[0].text.find(Text(900, 81)), std::string::npos) << f_->boxes.Boxes()[0].text;
    EXPECT_EQ(view->fields()[*view->caretField()].cell.cell, 5);
    const FormCell* line5 = CellOf(FindFormNumber("tobrba"), 5, *document_->formSet(0));
    ASSERT_NE(line5, nullptr);
    EXPECT_EQ(AmountOf(*line5), 0.0);
    // The shown value put back leaves the line without a further message.
    edit->setText(QString::fromStdString(view->DisplayText(*view->caretField())));
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(f_->boxes.Boxes().size(), 1u);
}

// A client file holds at most 1,000 copies of a form: New Copy on a T4
// slip with 999 copies adds the 1,000th, and the next is refused with the
// message that names the slip by its label and says how many a file holds.
TEST_F(FormViewTest, ACopyPastWhatAClientFileHoldsIsRefusedWithItsMessage)
{
    Bind();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    const std::uint16_t form = FindFormNumber("toatsc");
    FormSet& set = *document_->formSet(0);
    while (CountFormCopies(form, set) < 999) ASSERT_NE(AddFormCopy(form, set), 0);
    f_->Trigger(commands::kReturnNewCopy);
    EXPECT_EQ(CountFormCopies(form, set), 1000);
    EXPECT_TRUE(f_->boxes.Boxes().empty());
    f_->Trigger(commands::kReturnNewCopy);
    EXPECT_EQ(CountFormCopies(form, set), 1000);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_EQ(f_->boxes.Boxes()[0].index, 140);
    const std::string& text = f_->boxes.Boxes()[0].text;
    EXPECT_NE(text.find(GetFormLabel(form)), std::string::npos) << text;
    EXPECT_NE(text.find("1000"), std::string::npos) << text;
}

TEST_F(FormViewTest, TheEditMenuActsOnTheCellInFocus)
{
    Bind();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    const std::uint16_t form = FindFormNumber("toatsc");
    const auto cell = [&](std::uint16_t n) -> FormCell& { return *CellOf(form, n, *document_->formSet(0)); };
    GoTo(*slip, 4);
    Type(EditorOf(*slip), "1234.5");
    Key(EditorOf(*slip), Qt::Key_Tab);
    GoTo(*slip, 4);
    f_->Trigger(1203);  // Copy
    GoTo(*slip, 5);
    f_->Trigger(1204);  // Paste: nothing is stored until the caret leaves
    EXPECT_EQ(EditorOf(*slip)->text().trimmed().toStdString(), "1,234.50");
    EXPECT_EQ(AmountOf(cell(5)), 0.0);
    Key(EditorOf(*slip), Qt::Key_Tab);
    EXPECT_EQ(AmountOf(cell(5)), 1234.50);

    GoTo(*slip, 5);
    f_->Trigger(1215);  // Estimate
    EXPECT_TRUE(cell(5).flags & kCellEstimate);
    f_->Trigger(1215);
    EXPECT_FALSE(cell(5).flags & kCellEstimate);
    f_->Trigger(1201);  // Undo brings back the shown value
    EXPECT_EQ(EditorOf(*slip)->text().trimmed().toStdString(), "1,234.50");
    f_->Trigger(1202);  // Cut empties the editor
    EXPECT_EQ(EditorOf(*slip)->text().toStdString(), "");
    f_->Trigger(1204);
    EXPECT_EQ(EditorOf(*slip)->text().trimmed().toStdString(), "1,234.50");

    // A slip is a form of numbered copies: it takes no attachment.
    f_->Trigger(1212);
    EXPECT_TRUE(f_->boxes.Boxes().empty());
    EXPECT_FALSE(cell(5).flags & kCellAttachment);
}

TEST_F(FormViewTest, AutoTextReplacesTheEditorTextWhichTheCaretThenCommits)
{
    Bind();
    // With a return but no form view the list is only maintained.
    f_->Trigger(1314);
    ASSERT_FALSE(services_.calls.empty());
    EXPECT_EQ(services_.calls.back(), "AutoText");
    FormView* view = Open("towidt");
    ASSERT_NE(view, nullptr);
    GoTo(*view, 97);
    Type(EditorOf(*view), "typed");
    f_->services.autoTextPhrase = "12 Harbour Road";
    f_->Trigger(1314);
    EXPECT_EQ(f_->services.calls.back(), "AutoText to paste");
    EXPECT_EQ(EditorOf(*view)->text().toStdString(), "12 Harbour Road");
    Key(EditorOf(*view), Qt::Key_Tab);
    EXPECT_EQ(Shown(*view, 97), "12 Harbour Road");
    // Closed without a phrase: the editor keeps its text.
    GoTo(*view, 97);
    f_->services.autoTextPhrase.reset();
    f_->Trigger(1314);
    EXPECT_EQ(EditorOf(*view)->text().toStdString(), "12 Harbour Road");
}

TEST_F(FormViewTest, ThePopupListStoresTheChosenCode)
{
    Bind();
    FormView* view = Open("towidt");
    ASSERT_NE(view, nullptr);
    GoTo(*view, 26);
    const auto choose = [this](int row, bool doubleClick) {
        QTimer::singleShot(0, [this, row, doubleClick] {
            WindowHandle dialog = f_->system.ActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            auto* list = qobject_cast<QListWidget*>(f_->system.Control(dialog, 3));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 6);
            EXPECT_EQ(list->item(0)->text().toStdString(), " 1:  Married");
            list->setCurrentRow(row);
            if (doubleClick) {
                Q_EMIT list->itemDoubleClicked(list->item(row));
            } else {
                auto* ok = qobject_cast<QAbstractButton*>(f_->system.Control(dialog, 1));
                ASSERT_NE(ok, nullptr);
                ok->click();
            }
        });
    };
    choose(3, false);
    f_->Trigger(1305);
    QApplication::processEvents();
    const FormCell& status = *CellOf(FindFormNumber("towidt"), 26, *document_->formSet(0));
    EXPECT_EQ(LongOf(status), 4);
    EXPECT_EQ(Shown(*view, 26), "Separated");
    // F3 opens it too, and a double click on a line chooses it.
    choose(5, true);
    Key(EditorOf(*view), Qt::Key_F3);
    EXPECT_EQ(LongOf(status), 6);
    EXPECT_EQ(Shown(*view, 26), "Living common-law");
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

// The province or status code takes a code from its list, which names the
// twelve provinces and territories in the order of the province codes and
// the three residence statuses; the field shows the chosen one's name.
TEST_F(FormViewTest, TheProvinceCodeIsChosenFromItsListAndShowsItsName)
{
    Bind();
    FormView* view = Open("towidt");
    ASSERT_NE(view, nullptr);
    const FormCell& province = *CellOf(FindFormNumber("towidt"), 31, *document_->formSet(0));
    // A new return starts from the preparer's profile: British Columbia.
    EXPECT_EQ(LongOf(province), 1);
    EXPECT_EQ(Shown(*view, 31), "British Columbia");
    GoTo(*view, 31);
    QTimer::singleShot(0, [this] {
        WindowHandle dialog = f_->system.ActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        auto* list = qobject_cast<QListWidget*>(f_->system.Control(dialog, 3));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 15);
        struct Row {
            int row;
            const char* text;
        };
        for (const Row& r :
             {Row{0, " 1:  British Columbia"}, Row{4, " 5:  Ontario"}, Row{5, " 6:  Quebec"},
              Row{11, "12:  Northwest Territories"}, Row{12, "13:  Non-resident"}, Row{14, "15:  Emigrant"}})
            EXPECT_EQ(list->item(r.row)->text().toStdString(), r.text);
        list->setCurrentRow(4);
        Q_EMIT list->itemDoubleClicked(list->item(4));
    });
    Key(EditorOf(*view), Qt::Key_F3);
    EXPECT_EQ(LongOf(province), 5);
    EXPECT_EQ(Shown(*view, 31), "Ontario");
    // A typed code is taken too; a code outside the list is refused.
    Enter(*view, 31, "6");
    EXPECT_EQ(LongOf(province), 6);
    EXPECT_EQ(Shown(*view, 31), "Quebec");
    EXPECT_TRUE(f_->boxes.Boxes().empty());
    Enter(*view, 31, "16");
    EXPECT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_EQ(LongOf(province), 6);
    Enter(*view, 31, "5");
    EXPECT_EQ(Shown(*view, 31), "Ontario");
}

// A ticked check box comes back ticked when its return is saved, closed
// and opened again.
TEST_F(FormViewTest, ATickedCheckBoxIsShownTickedAfterReopening)
{
    Bind();
    FormView* view = Open("towidt");
    ASSERT_NE(view, nullptr);
    // A new return has it ticked from the preparer's profile.
    EXPECT_EQ(Shown(*view, 72), "X");
    Enter(*view, 97, "12 Harbour Road");
    const fs::path file = folder_ / "CHECKBOX.95";
    ASSERT_NO_FATAL_FAILURE(SaveAsAndClose(file));
    // Opened at the next start of the program, before any new return, by a
    // preparer without a profile.
    f_.reset();
    factory_.reset();
    fs::remove(settings_.preparerProfilePath);
    static SharedFormTable sharedForms;
    sharedForms = SharedFormTable{};
    settings_.sharedForms = &sharedForms;
    factory_ = std::make_unique<ReturnDocumentFactory>(host_, settings_);
    f_ = std::make_unique<testing::AppFixture>(factory_.get());
    Bind();
    host_.SetApplication(f_->application.get());
    host_.SetFrame(f_->frame.get());
    *f_->application->AutomaticCalculationSwitch() = true;
    f_->frame->resize(1000, 760);
    f_->frame->show();
    testing::AnswerFileDialog(file);
    f_->Trigger(1102);
    auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
    ASSERT_NE(adapter, nullptr);
    document_ = &adapter->Document();
    view = Open("towidt");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(*view, 97), "12 Harbour Road");
    EXPECT_EQ(Shown(*view, 72), "X");
}

// A name as long as its field shows whole in the editor: its first letter
// is not cut at the editor's left edge.
TEST_F(FormViewTest, TheEditorShowsTheFirstLetterOfAFullFieldWhole)
{
    Bind();
    FormView* view = Open("towidt");
    ASSERT_NE(view, nullptr);
    GoTo(*view, 8);
    QLineEdit* edit = EditorOf(*view);
    ASSERT_NE(edit, nullptr);
    Type(edit, "Wxyzabcdefghijklmnopqrstuv");  // the field's 26 characters
    QApplication::processEvents();
    const QImage image = edit->grab().toImage();
    const auto darkIn = [&](int column) {
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(column, y)) < 128) return true;
        return false;
    };
    EXPECT_FALSE(darkIn(0));
    EXPECT_FALSE(darkIn(1));
    bool letter = false;
    for (int x = 2; x < 10; ++x) letter = letter || darkIn(x);
    EXPECT_TRUE(letter) << "the W begins just inside the editor";
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(Shown(*view, 8), "Wxyzabcdefghijklmnopqrstuv");
}

TEST_F(FormViewTest, TheCaretMovesByKeysAndTheMouseAsAPreparerExpects)
{
    Bind();
    FormView* view = Open("towjac");
    ASSERT_NE(view, nullptr);
    QLineEdit* edit = EditorOf(*view);
    const auto cellAtCaret = [&] { return view->fields()[*view->caretField()].cell.cell; };
    // Cells of the return's first page: 8 last name, 9 first name, 5 the
    // insurance number (the mailing address, the dates and the residence
    // above and below it are the print's, filled as the return prints, and
    // stay off the screen), 240 to 245 the marital status boxes, 1 and 2
    // lines 101 and 104.
    struct Step {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t cell;
    };
    const Step steps[] = {
        {"Tab to the next field", Qt::Key_Tab, Qt::NoModifier, 9},
        {"Enter to the next field", Qt::Key_Return, Qt::NoModifier, 5},
        {"Shift+Tab back", Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {"Down to the line below", Qt::Key_Down, Qt::NoModifier, 5},
        {"Down again", Qt::Key_Down, Qt::NoModifier, 240},
        {"Up", Qt::Key_Up, Qt::NoModifier, 5},
        {"Ctrl+Home to the first field", Qt::Key_Home, Qt::ControlModifier, 8},
        {"Up from the first line stays", Qt::Key_Up, Qt::NoModifier, 8},
        {"Shift+Tab from the first field stays", Qt::Key_Backtab, Qt::ShiftModifier, 8},
    };
    ASSERT_EQ(cellAtCaret(), 8);
    for (const Step& step : steps) {
        Key(edit, step.key, step.modifiers);
        EXPECT_EQ(cellAtCaret(), step.cell) << step.what;
    }
    // A page down scrolls and puts the caret on the first field of the new
    // top line; Ctrl+End goes to the last editable field; Ctrl+Home back.
    Key(edit, Qt::Key_PageDown);
    EXPECT_GT(view->verticalPosition(), 0);
    EXPECT_GE(view->fields()[*view->caretField()].line, view->verticalPosition());
    Key(edit, Qt::Key_PageUp);
    EXPECT_EQ(view->verticalPosition(), 0);
    Key(edit, Qt::Key_End, Qt::ControlModifier);
    const auto last = view->caretField();
    EXPECT_GT(view->verticalPosition(), 0);
    for (std::size_t i = *last + 1; i + 1 < view->fields().size(); ++i)
        EXPECT_FALSE(view->fields()[i].IsEditable()) << i;
    Key(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(cellAtCaret(), 8);
    EXPECT_EQ(view->verticalPosition(), 0);

    // The mouse: scrolled down, a click on a field puts the caret there.
    QWidget* widget = f_->system.WidgetOf(view->Window());
    view->OnVScroll(4, 0);
    QApplication::processEvents();
    const int scrolled = view->verticalPosition();
    ASSERT_GT(scrolled, 0);
    std::optional<std::size_t> target;
    for (std::size_t i = 0; i + 1 < view->fields().size() && !target; ++i)
        if (view->fields()[i].IsEditable() && view->fields()[i].line > scrolled + 2) target = i;
    ASSERT_TRUE(target.has_value());
    const Rect r = view->FieldRectOnWindow(*target);
    const QPointF at(r.left + 3, (r.top + r.bottom) / 2);
    QMouseEvent click(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
    QApplication::processEvents();
    EXPECT_EQ(view->caretField(), target);
    EXPECT_EQ(view->verticalPosition(), scrolled);
}

TEST_F(FormViewTest, ATypoInAnAmountIsRefusedWithItsMessageAndTheAmountStays)
{
    Bind();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    Enter(*slip, 4, "4000");
    const FormCell& box14 = *CellOf(FindFormNumber("toatsc"), 4, *document_->formSet(0));
    ASSERT_EQ(AmountOf(box14), 4000.0);
    for (const char* typo : {"4o000", "abc12x", "40.000.00"}) {
        SCOPED_TRACE(typo);
        GoTo(*slip, 4);
        QLineEdit* edit = EditorOf(*slip);
        edit->selectAll();
        Type(edit, typo);
        const std::size_t boxes = f_->boxes.Boxes().size();
        Key(edit, Qt::Key_Tab);
        ASSERT_EQ(f_->boxes.Boxes().size(), boxes + 1);
        EXPECT_EQ(f_->boxes.Boxes().back().index, kMessageBadAmount);
        EXPECT_EQ(slip->fields()[*slip->caretField()].cell.cell, 4) << "the caret stays";
        EXPECT_EQ(edit->selectedText().toStdString(), typo) << "the typed text waits, selected";
        EXPECT_EQ(AmountOf(box14), 4000.0);
    }
    // Blanks, commas and a dollar sign are an amount's own.
    const std::size_t boxes = f_->boxes.Boxes().size();
    EditorOf(*slip)->selectAll();
    Type(EditorOf(*slip), "$40,000");
    Key(EditorOf(*slip), Qt::Key_Tab);
    EXPECT_EQ(f_->boxes.Boxes().size(), boxes);
    EXPECT_EQ(AmountOf(box14), 40000.0);
    EXPECT_EQ(Shown(*slip, 4), "40,000.00");
}

TEST_F(FormViewTest, TypingGoesWhereTheCaretIsAndTheMenusFollowIt)
{
    Bind();
    const std::uint16_t t1 = FindFormNumber("towjac");
    const auto cell = [&](std::uint16_t n) -> const FormCell& { return *CellOf(t1, n, *document_->formSet(0)); };
    const auto click = [](FormView& view, std::uint16_t n) {
        const auto field = view.FieldOfCell(n);
        ASSERT_TRUE(field.has_value());
        const Rect r = view.FieldRectOnWindow(*field);
        QTest::mouseClick(f()->system.WidgetOf(view.Window()), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 3, (r.top + r.bottom) / 2));
    };
    const auto typeAndTab = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };

    // A click on the identification's last name (cell 9) puts the caret
    // there, ready for typing.
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    f_->frame->activateWindow();
    QApplication::processEvents();
    click(*identification, 9);
    EXPECT_EQ(identification->fields()[*identification->caretField()].cell.cell, 9);
    EXPECT_EQ(QApplication::focusWidget(), EditorOf(*identification));
    typeAndTab("Tremblay");
    QApplication::processEvents();
    EXPECT_EQ(Shown(*identification, 9), "Tremblay");
    Picture(*identification, "form_view_click_typed_en.png");

    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    // Line 101 overridden by the mouse and the keyboard, then left.
    click(*jacket, 1);
    f_->boxes.Answer(kButtonYes);
    typeAndTab("45000");
    ASSERT_TRUE(IsOverridden(cell(1)));
    // Back on it with the keyboard, the Edit menu acts on it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(jacket->fields()[*jacket->caretField()].cell.cell, 1);
    for (const int command : {1202, 1203, 1204, 1205, 1213}) EXPECT_TRUE(f_->Enabled(command)) << command;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);  // Remove Override
    EXPECT_FALSE(IsOverridden(cell(1)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_FALSE(f_->Enabled(1213)) << "line 104 has no override";

    // The first field of a slip opened from the summary takes the typing.
    click(*jacket, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    ASSERT_NE(dynamic_cast<TableFormView*>(document_->activeView()), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);  // a new line
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);                  // opens its slip
    auto* slip = dynamic_cast<FormView*>(document_->activeView());
    ASSERT_NE(slip, nullptr);
    ASSERT_EQ(slip->location.form, FindFormNumber("toatsc"));
    EXPECT_EQ(QApplication::focusWidget(), EditorOf(*slip));
    typeAndTab("40000");
    EXPECT_EQ(AmountOf(*CellOf(slip->location.form, 4, *document_->formSet(0))), 40000.0);
    Picture(*slip, "form_view_new_slip_typed_en.png");
    EXPECT_EQ(f_->boxes.Boxes().size(), 1u) << "only the override asked";
}

// Whether the view's layout holds the text (in the program's language).
bool ShowsText(const FormView& view, std::string_view text)
{
    for (std::size_t i = 0; i < view.layout().texts.size(); ++i)
        if (view.layout().TextString(i) == text) return true;
    return false;
}

TEST_F(FormViewTest, TheRefundAndBalanceLinesFollowTheBalanceAsItChanges)
{
    Bind();
    // Line 484 shows while the balance (cell 134) is below zero, 485 from
    // zero up. An empty return is owed the 50.00 that the province gives
    // back; a 40,000 T4 with no tax deducted leaves a balance owing.
    f_->Trigger(1407);
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    const FormCell& balance = *CellOf(FindFormNumber("towjac"), 134, *document_->formSet(0));
    struct Step {
        const char* income;
        bool refund;
    };
    for (const Step& step : {Step{nullptr, true}, Step{"40000", false}, Step{"0", true}}) {
        SCOPED_TRACE(step.income ? step.income : "empty");
        if (step.income) {
            Enter(*Open("toatsc"), 4, step.income);
            jacket = Open("towjac");
        }
        ASSERT_EQ(AmountOf(balance) < 0.0, step.refund) << AmountOf(balance);
        EXPECT_EQ(ShowsText(*jacket, "Refund"), step.refund);
        EXPECT_EQ(ShowsText(*jacket, "Balance owing"), !step.refund);
        // One field shows the balance, on the line of the band shown.
        int fields = 0;
        for (std::size_t i = 0; i + 1 < jacket->fields().size(); ++i)
            fields += jacket->fields()[i].cell.cell == 134 ? 1 : 0;
        EXPECT_EQ(fields, 1);
    }
    // The caret and the screen stay where they were.
    GoTo(*jacket, 1);
    Enter(*Open("toatsc"), 4, "40000");
    jacket = Open("towjac");
    EXPECT_EQ(jacket->fields()[*jacket->caretField()].cell.cell, 1);
    GoTo(*jacket, 134);
    Picture(*jacket, "form_view_balance_owing_en.png");
}

// The form views alive in the program, whichever document they show.
int LiveFormViews()
{
    int n = 0;
    for (ObjectBase* object = ObjectBase::FirstObject(); object; object = object->NextObject())
        n += dynamic_cast<FormView*>(object) != nullptr ? 1 : 0;
    return n;
}

TEST_F(FormViewTest, AReturnClosedFromASlipOpenedThroughTheTotalIncomeTakesEveryViewWithIt)
{
    Bind();
    // The recalculations stop for waiting input, as in the program.
    SetUserInputWaitingPredicate([this] { return f_->system.IsUserInputWaiting(); });
    // Closed from the slip, or from the T4 summary (a table view, which
    // has no editor and nothing typed to commit).
    for (const bool fromSummary : {false, true}) {
        SCOPED_TRACE(fromSummary ? "from the summary" : "from the slip");
        if (!document_) {
            f_->Trigger(1101);
            auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
            ASSERT_NE(adapter, nullptr);
            document_ = &adapter->Document();
        }
        FormView* slip = Open("toatsc");
        ASSERT_NE(slip, nullptr);
        Enter(*slip, 4, "40000");
        Key(EditorOf(*slip), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FormView* jacket = Open("towjac");
        ASSERT_NE(jacket, nullptr);
        GoTo(*jacket, 1);
        f_->frame->activateWindow();
        QApplication::processEvents();
        // F9 on line 101 opens the summary of the T4 slips, Enter its slip.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        ASSERT_NE(dynamic_cast<TableFormView*>(document_->activeView()), nullptr);
        if (!fromSummary) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_NE(document_->activeView(), nullptr);
            EXPECT_EQ(document_->activeView()->location.form, FindFormNumber("toatsc"));
        }
        ASSERT_EQ(document_->views().size(), fromSummary ? 2u : 3u);
        f_->boxes.Answer(kButtonNo);
        f_->Trigger(1103);
        ASSERT_EQ(f_->application->GetActiveDocument(), nullptr) << "the return was closed";
        document_ = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(LiveFormViews(), 0);
    }
    SetUserInputWaitingPredicate(nullptr);
}

// Answers the next client-file dialog with the file.
void AnswerFileDialog(const fs::path& file)
{
    QTimer::singleShot(0, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "a client-file dialog is shown";
        dialog->selectFile(QString::fromStdString(file.string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST_F(FormViewTest, AValueTheRecalculationChangesUnderTheCaretIsNoEntryOfThePreparer)
{
    Bind();
    // Line 101 is calculated from the T4 slips and can be overridden. The
    // caret waits on it while the slip's box 14 changes; the preparer then
    // leaves it with a key or a command without typing. A false override
    // question would be answered Yes, its default.
    struct Case {
        const char* what;
        int key;  // 0: File > Save; else the key pressed in the T1
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier},   {"Page Up", Qt::Key_PageUp, Qt::NoModifier},
        {"F9, Expand", Qt::Key_F9, Qt::NoModifier},        {"Ctrl+S, Save", Qt::Key_S, Qt::ControlModifier},
        {"Escape, Close", Qt::Key_Escape, Qt::NoModifier},
    };
    const std::uint16_t t1 = FindFormNumber("towjac");
    const FormCell* line101 = nullptr;
    double income = 40000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormView* jacket = Open("towjac");
        ASSERT_NE(jacket, nullptr);
        GoTo(*jacket, 1);
        FormView* slip = Open("toatsc");
        ASSERT_NE(slip, nullptr);
        income += 1000.0;
        Enter(*slip, 4, QString::number(income).toStdString().c_str());
        jacket = Open("towjac");
        line101 = CellOf(t1, 1, *document_->formSet(0));
        ASSERT_EQ(AmountOf(*line101), income) << "the recalculation changed line 101";
        ASSERT_EQ(jacket->fields()[*jacket->caretField()].cell.cell, 1);
        const std::string shown = EditorOf(*jacket)->text().trimmed().toStdString();
        // 41,000.00 to 45,000.00: the new total of the slips.
        EXPECT_EQ(shown, QString("%1,000.00").arg(income / 1000).toStdString()) << "the editor shows the new value";
        f_->frame->activateWindow();
        QApplication::processEvents();
        const std::size_t boxes = f_->boxes.Boxes().size();
        for (int i = 0; i < 3; ++i) f_->boxes.Answer(kButtonYes);
        if (c.key == Qt::Key_S) AnswerFileDialog(folder_ / "TREMBLAY.95");
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(c.key), c.modifiers);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(f_->boxes.Boxes().size(), boxes) << "no question was asked";
        line101 = CellOf(t1, 1, *document_->formSet(0));
        EXPECT_FALSE(IsOverridden(*line101));
        EXPECT_EQ(AmountOf(*line101), income);
    }
    EXPECT_TRUE(fs::exists(folder_ / "TREMBLAY.95"));

    // What the preparer typed stays through a recalculation and is
    // committed: 45,000 overridden by 50,000 (Yes to the question).
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    GoTo(*jacket, 1);
    Type(EditorOf(*jacket), "50000");
    Enter(*Open("toatsc"), 4, "46000");
    jacket = Open("towjac");
    EXPECT_EQ(EditorOf(*jacket)->text().toStdString(), "50000");
    const std::size_t boxes = f_->boxes.Boxes().size();
    f_->boxes.Answer(kButtonYes);
    Key(EditorOf(*jacket), Qt::Key_Tab);
    EXPECT_EQ(f_->boxes.Boxes().size(), boxes + 1);
    line101 = CellOf(t1, 1, *document_->formSet(0));
    EXPECT_TRUE(IsOverridden(*line101));
    EXPECT_EQ(AmountOf(*line101), 50000.0);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

class FormViewPicturesTest : public FormViewTest {
protected:
    // Opens the form and types each entry into its cell, in order.
    FormView* OpenAndEnter(std::string_view code, std::initializer_list<std::pair<std::uint16_t, const char*>> entries)
    {
        FormView* view = Open(code);
        if (view)
            for (const auto& [cell, text] : entries) Enter(*view, cell, text);
        return view;
    }
};

TEST_F(FormViewPicturesTest, AFortyThousandSlipCaseInEnglishAndInFrench)
{
    Bind();
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    Enter(*identification, 8, "Tremblay");
    Enter(*identification, 9, "Marie");
    Enter(*identification, 5, "123456782");
    Enter(*identification, 11, "123 Main Street");
    Enter(*identification, 12, "Ottawa");
    Enter(*identification, 13, "Ontario");
    Enter(*identification, 14, "k1a0b1");
    Enter(*identification, 26, "5");
    Enter(*identification, 31, "5");
    EXPECT_EQ(Shown(*identification, 14), "K1A 0B1");
    EXPECT_EQ(Shown(*identification, 5), "123-456-782");
    ASSERT_NE(OpenAndEnter("toatsc", {{4, "40000"}, {5, "850.50"}, {6, "1200"}}), nullptr);
    ASSERT_NE(Open("towjac"), nullptr);
    EXPECT_TRUE(f_->boxes.Boxes().empty());

    // In French the views show the French texts, and the empty date of
    // birth its French template, which a typed date fills.
    SwitchLanguage(true);
    identification = Find("towidt");
    ASSERT_NE(identification, nullptr);
    EXPECT_EQ(std::string(identification->layout().TextString(0)).substr(0, 5), "Ident");
    GoTo(*identification, 89);
    QLineEdit* edit = EditorOf(*identification);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "jj-mm-aaaa");
    edit->selectAll();
    Type(edit, "01031965");
    EXPECT_EQ(edit->text().toStdString(), "01-03-1965");
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(Shown(*identification, 89), "01-03-1965");
    EXPECT_EQ(Find("towjac")->layout().TextString(0), std::string("T1 G\xC9N\xC9RALE 1995 - D\xE9"
                                                                  "claration de revenus et de prestations"));
    Picture(*Find("towjac"), "form_view_return_page1_fr.png");
    Picture(*Find("toatsc"), "form_view_t4_slip_fr.png");
    Picture(*Find("towidt"), "form_view_identification_fr.png");

    SwitchLanguage(false);
    ASSERT_NE(Find("towidt"), nullptr);
    EXPECT_EQ(Shown(*Find("towjac"), 104), "40,000.00");
    Picture(*Find("towjac"), "form_view_return_page1_en.png");
    Picture(*Find("toatsc"), "form_view_t4_slip_en.png");
    Picture(*Find("towidt"), "form_view_identification_en.png");
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

// The return's four pages and Schedule 1 of the reference employee, in
// each language: 40,000.00 of employment income, 850.50 of CPP and 1,200.00
// of UI premiums, 8,000.00 of tax deducted. Worked by hand: taxable income
// 40,000.00; credit amounts 6,456.00 + 850.50 + 1,200.00 = 8,506.50, at 17 %
// 1,446.11; Schedule 1 tax 5,030.00 + 26 % of 10,410.00 = 7,736.60, less
// 1,446.11 = 6,290.49 of basic federal tax; surtax 3 % = 188.71 (nothing
// above 12,500); net federal tax 6,479.20; Ontario 58 % of 6,290.49 =
// 3,648.48; total payable 10,127.68; balance owing 10,127.68 - 8,000.00 =
// 2,127.68.
TEST_F(FormViewPicturesTest, TheReturnsFourPagesAndScheduleOneShowTheLinesOfTheReferenceEmployee)
{
    Bind();
    ASSERT_NE(OpenAndEnter("towidt", {{8, "Tremblay"}, {9, "Marie"}, {5, "123456782"}, {26, "6"}, {31, "5"}}), nullptr);
    ASSERT_NE(OpenAndEnter("toatsc", {{4, "40000"}, {5, "850.50"}, {6, "1200"}, {9, "8000"}}), nullptr);
    ASSERT_NE(Open("towjac"), nullptr);
    ASSERT_NE(Open("towone"), nullptr);
    struct Line {
        std::string_view code;
        std::uint16_t cell;
        const char* shown;
    };
    const Line lines[] = {
        {"towjac", 1, "40,000.00"},   {"towjac", 104, "40,000.00"}, {"towjac", 107, "40,000.00"},
        {"towjac", 111, "40,000.00"}, {"towjac", 55, "6,456.00"},   {"towjac", 67, "850.50"},
        {"towjac", 69, "1,200.00"},   {"towjac", 78, "8,506.50"},   {"towjac", 116, "1,446.11"},
        {"towjac", 122, "6,290.49"},  {"towjac", 125, "188.71"},    {"towjac", 126, "6,479.20"},
        {"towjac", 88, "3,648.48"},   {"towjac", 132, "10,127.68"}, {"towjac", 229, "8,000.00"},
        {"towjac", 133, "8,000.00"},  {"towjac", 134, "2,127.68"},  {"towone", 1, "7,736.60"},
        {"towone", 25, "1,446.11"},   {"towone", 5, "6,290.49"},    {"towone", 10, "6,290.49"},
        {"towone", 11, "188.71"},     {"towone", 15, "188.71"},
    };
    // A field on each page, then the scroll bar dragged to the page's top.
    const std::uint16_t pages[] = {104, 215, 41, 122};
    for (bool french : {false, true}) {
        SwitchLanguage(french);
        const std::string language = french ? "fr" : "en";
        for (const Line& line : lines)
            EXPECT_EQ(Shown(*Find(line.code), line.cell), line.shown)
                << line.code << " " << line.cell << " " << language;
        FormView* jacket = Find("towjac");
        // A frame tall enough for a whole page in each picture.
        dynamic_cast<QWidget*>(f_->system.WidgetOf(jacket->Window()))->window()->resize(1000, 1250);
        for (int page = 1; page <= 4; ++page) {
            GoTo(*jacket, pages[page - 1]);
            auto* bar =
                dynamic_cast<QWidget*>(f_->system.WidgetOf(jacket->Window()))->findChild<QScrollBar*>("VerticalBar");
            ASSERT_NE(bar, nullptr);
            bar->setSliderPosition((page - 1) * (bar->maximum() + bar->pageStep()) / 4);
            bar->triggerAction(QAbstractSlider::SliderMove);
            QApplication::processEvents();
            Picture(*jacket, "form_view_return_page" + std::to_string(page) + "_lines_" + language + ".png");
        }
        Picture(*Find("towone"), "form_view_schedule1_" + language + ".png");
    }
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The identification form's view with four of its text fields moved onto a
// grid: a wide field (last name, columns 10-39) on one line, two narrow
// ones under it (first name at columns 10-19, city at 25-34) that it
// overlaps alike, by their whole width of 10, and a wide one (province,
// columns 10-39) on the line below.
class GridView : public FormView {
public:
    static GridView* Open(ReturnDocument& document, FrameHost* frame)
    {
        auto* view = new GridView(document, Location{FindFormNumber("towidt"), 0, 0, 0}, frame);
        return CreateViewWindow(view) ? view : nullptr;
    }

protected:
    using FormView::FormView;
    void LayoutPage() override
    {
        FormView::LayoutPage();
        struct Place {
            std::uint16_t cell;
            std::int16_t line, column, width;
        };
        const Place places[] = {{8, 2, 10, 30}, {9, 3, 10, 10}, {12, 3, 25, 10}, {13, 4, 10, 30}};
        std::vector<ScreenField> grid;
        for (const Place& p : places) {
            const auto field = FieldOfCell(p.cell);
            if (!field) continue;
            ScreenField moved = fields_[*field];
            moved.line = p.line;
            moved.column = p.column;
            moved.width = static_cast<std::uint16_t>(p.width);
            moved.device = Rect{static_cast<std::int16_t>(p.column * columnWidth_),
                                static_cast<std::int16_t>((p.line - 1) * lineHeight_),
                                static_cast<std::int16_t>((p.column + p.width) * columnWidth_),
                                static_cast<std::int16_t>(p.line * lineHeight_)};
            grid.push_back(moved);
        }
        grid.push_back(ScreenField{});
        fields_ = std::move(grid);
    }
};

class FormViewRulesTest : public testing::FormViewFixture {};

// The preparer profile in a table of shared forms and a file of the test's
// own, so that the program-wide profile is not touched.
class PreparerProfileTest : public testing::FormViewFixture {
protected:
    void SetUp() override
    {
        settings_.sharedForms = &profiles_;
        StartProgram();
        f_->services.SetPreparerProfile(settings_.preparerProfilePath, profiles_);
        f_->services.realProfile = true;
    }
    SharedFormTable profiles_;
    SharedFormTable reread_;
};

TEST_F(PreparerProfileTest, AnEditedProfileIsOfferedForSavingAtExitAndComesBackNextTime)
{
    Bind();
    f_->Trigger(1610);  // Preparer Profile
    QApplication::processEvents();
    ASSERT_NE(document_->activeView(), nullptr);
    FormView* profile = dynamic_cast<FormView*>(document_->activeView());
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->location.form, 217);
    Enter(*profile, 1, "Cabinet Roy");

    // Exit: the return is not saved (No), the profile is (Yes).
    f_->boxes.Answer(kButtonNo);
    f_->boxes.Answer(kButtonYes);
    f_->Trigger(1118);
    document_ = nullptr;
    ASSERT_TRUE(f_->application->HasEnded());
    std::vector<int> asked;
    for (const auto& box : f_->boxes.Boxes()) asked.push_back(box.index);
    EXPECT_EQ(asked, (std::vector<int>{27, 40}));
    EXPECT_TRUE(fs::exists(settings_.preparerProfilePath));
    EXPECT_FALSE(f_->services.ProfileChanged());

    // The next start reads the profile file into its own shared forms.
    f_.reset();
    settings_.sharedForms = &reread_;
    StartProgram();
    Bind();
    f_->Trigger(1610);
    QApplication::processEvents();
    profile = dynamic_cast<FormView*>(document_->activeView());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(Shown(*profile, 1), "Cabinet Roy");
    Picture(*profile, "form_view_preparer_profile_en.png");
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

TEST_F(PreparerProfileTest, OnlyEntriesInTheProfileCountAsChangingIt)
{
    Bind();
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    Enter(*identification, 8, "Roy");
    EXPECT_FALSE(f_->services.ProfileChanged()) << "an entry in the return";
    // The name copied as a cell selection and pasted into line 1 of the
    // profile.
    f_->Trigger(1206);
    GoTo(*identification, 8);
    Key(EditorOf(*identification), Qt::Key_Insert);
    f_->Trigger(1203);
    f_->Trigger(1610);
    QApplication::processEvents();
    auto* profile = dynamic_cast<FormView*>(document_->activeView());
    ASSERT_NE(profile, nullptr);
    GoTo(*profile, 1);
    f_->Trigger(1204);
    QApplication::processEvents();
    EXPECT_EQ(Shown(*profile, 1), "Roy");
    EXPECT_TRUE(f_->services.ProfileChanged()) << "a paste into the profile";
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

TEST_F(FormViewRulesTest, UpAndDownKeepTheFirstFieldFoundOfTwoThatOverlapAlike)
{
    Bind();
    GridView* view = GridView::Open(*document_, f_->frame.get());
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(view->fields().size(), 5u);
    QLineEdit* edit = EditorOf(*view);
    ASSERT_NE(edit, nullptr);
    const auto cellAtCaret = [&] { return view->fields()[*view->caretField()].cell.cell; };
    // Down scans forwards and meets the left one first; Up scans backwards
    // and meets the right one first. Only a strictly larger overlap would
    // take the other.
    struct Step {
        const char* what;
        int key;
        std::uint16_t cell;
    } const steps[] = {
        {"Down from the wide field to the left one", Qt::Key_Down, 9},
        {"Down to the wide field below", Qt::Key_Down, 13},
        {"Up from the wide field to the right one", Qt::Key_Up, 12},
        {"Up to the wide field above", Qt::Key_Up, 8},
    };
    ASSERT_EQ(cellAtCaret(), 8);
    for (const Step& step : steps) {
        Key(edit, step.key);
        EXPECT_EQ(cellAtCaret(), step.cell) << step.what;
    }
}

// The commit's comparison, on the editor of a T1 view laid over a field of
// the check box of line 240 (married) or of the last name: the text typed
// against the text the field showed before.
TEST_F(FormViewRulesTest, AnEmptyCheckBoxIsChangedOnlyByAnX)
{
    Bind();
    FormView* view = Open("towjac");
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* what;
        std::uint16_t cell;
        const char* shown;  // the field's text before
        const char* typed;
        bool changed;
        const char* stored;
    } const cases[] = {
        {"anything but X leaves an empty box alone", 240, "", "N", false, ""},
        {"X ticks it", 240, "", "X", true, "X"},
        {"emptying a ticked box is a change", 240, "X", "", true, ""},
        {"an empty text field takes the same letter", 8, "", "N", true, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto at = view->FieldOfCell(c.cell);
        ASSERT_TRUE(at.has_value());
        ScreenField field = view->fields()[*at];
        FormCell& cell = *CellAtLocation(field.cell, *document_->formSet(0));
        StoreText(cell, c.shown);
        document_->SetModified(false);
        CellEditor editor(view->Window(), *document_, 0, {});
        editor.PlaceEditorOnField(field, Rect{0, 0, 40, 20}, c.shown);
        editor.EnterText(c.typed);  // as the preparer types it
        char shown[100] = {};
        std::strncpy(shown, c.shown, sizeof shown - 1);
        bool changed = false;
        EXPECT_EQ(editor.CommitFieldEdit(changed, shown), 1);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(TextOf(cell), c.stored);
        EXPECT_EQ(document_->IsModified(), c.changed);
    }
}

TEST_F(FormViewRulesTest, TitlesNameTheFormAsTheFormsManagerDoesAndCellNumbersFollowTheCaret)
{
    Bind();
    ASSERT_EQ(LoadFormLists(), "");  // what the forms manager reads when it starts
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    const auto title = [&](FormView& view) { return f_->system.WidgetOf(view.Window())->windowTitle().toStdString(); };
    const std::string start = document_->GetClientFileName(0) + " - " + document_->GetSideTitle(0) + " : ";
    // The forms manager lists form 242 as "T1 General", not by the page's
    // heading.
    EXPECT_EQ(title(*jacket), start + "T1 General");
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(title(*slip), start + "T4");

    // Cell numbers shown: the caret field's form, by its forms-manager
    // label, and its cell number (the first field of the page is the last
    // name, cell 8 of the identification form), and they follow the caret.
    f_->Trigger(1501);
    const std::string identification = GetFormLabel(FindFormNumber("towidt"));
    ASSERT_FALSE(identification.empty());
    EXPECT_EQ(title(*jacket), start + "T1 General -- " + identification + " 8");
    Key(EditorOf(*jacket), Qt::Key_Tab);
    EXPECT_EQ(title(*jacket), start + "T1 General -- " + identification + " 9");
    QApplication::processEvents();
    const auto picture = testing::TestOutputFolder() / "form_view_titles_with_cell_numbers_en.png";
    ASSERT_TRUE(f_->frame->grab().save(QString::fromStdString(picture.string())));
    f_->Trigger(1501);
    EXPECT_EQ(title(*jacket), start + "T1 General");
}

TEST_F(FormViewRulesTest, LastFormGoesBackToTheFormLeftLast)
{
    Bind();
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    ASSERT_EQ(document_->activeView(), jacket);
    ASSERT_TRUE(f_->Enabled(1302));
    f_->Trigger(1302);
    QApplication::processEvents();
    EXPECT_EQ(document_->activeView(), identification);
    // And back again: the form left last is now the T1.
    f_->Trigger(1302);
    QApplication::processEvents();
    EXPECT_EQ(document_->activeView(), jacket);
}

TEST_F(FormViewRulesTest, CutAndClearAreOffWhileASelectionModeIsOn)
{
    Bind();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    const auto editing = [&](bool on) {
        EXPECT_EQ(f_->Enabled(1202), on);
        EXPECT_EQ(f_->Enabled(1205), on);
        EXPECT_EQ(f_->frame->ToolbarAction(1202)->isEnabled(), on);
        EXPECT_TRUE(f_->Enabled(1203));
    };
    editing(true);
    for (int mode : {1206, 1207}) {
        SCOPED_TRACE(mode);
        f_->Trigger(mode);
        editing(false);
        f_->Trigger(mode);
        editing(true);
    }
}

}  // namespace
}  // namespace quillon
