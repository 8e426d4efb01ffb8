// The form views worked by the keyboard alone, in English and in French:
// a view opened without a click takes Tab and Shift+Tab, its Edit menu
// follows the caret, Ctrl+U removes an override (its mark goes with it),
// Ctrl+Z brings back the shown value, an Alt+letter that opens no menu
// types nothing, and every menu of the bar has its own letter. A click on
// the field that already has the caret leaves it ready for typing. Tab
// below the window's last line scrolls the page as a whole: what the
// screen shows keeps values beside their labels and the editor over the
// caret's field, also when the commit on the way drew the values again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QImage>
#include <QScreen>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <set>

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/ui/menu_commands.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"

namespace quillon {
namespace {

class KeyboardPathTest : public testing::BilingualFormViewFixture {
protected:
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressAsTyped(key, modifiers); }
    static void TypeText(const char* text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, QString::fromUtf8(text));
        Settle();
    }
    // Whether the strip right of the cell's field, where its mark is drawn,
    // shows the red of the overridden mark, as the window shows it now.
    static bool ShowsOverriddenMark(FormView& view, std::uint16_t cell)
    {
        // The screen's pixels (what the window last painted), not a new
        // rendering of the window.
        const Rect r = view.FieldRectOnWindow(*view.FieldOfCell(cell));
        QWidget* widget = f()->system.WidgetOf(view.Window());
        const QPoint at = widget->mapTo(widget->window(), QPoint(r.right, r.top));
        const QImage shown =
            widget->screen()->grabWindow(widget->window()->winId(), at.x(), at.y(), 10, r.bottom - r.top + 4).toImage();
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                if (const QColor c = shown.pixelColor(x, y); c.red() > 150 && c.green() < 80 && c.blue() < 80)
                    return true;
        return false;
    }
    static std::uint16_t CaretCell(const FormView& view) { return view.fields()[*view.caretField()].cell.cell; }
    // Tab until the caret is on the cell's field (at most one round of the form).
    static void TabTo(FormView& view, std::uint16_t cell)
    {
        for (std::size_t i = 0; i < view.fields().size() && CaretCell(view) != cell; ++i) Press(Qt::Key_Tab);
        ASSERT_EQ(CaretCell(view), cell);
    }
    // The form's view opened as the forms manager opens it (no click), in
    // the test's language.
    FormView* OpenInLanguage(std::string_view code)
    {
        Bind();
        if (GetParam()) SwitchLanguage(true);
        f_->frame->activateWindow();
        Settle();
        return Open(code);
    }
};

TEST_P(KeyboardPathTest, AnOverrideIsTypedAndRemovedWithoutTheMouse)
{
    // The return's first page, opened as the forms manager opens it: no click.
    FormView* jacket = OpenInLanguage("towjac");
    ASSERT_NE(jacket, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), EditorOf(*jacket)) << "the new view takes the keys";
    const FormCell& line101 = *CellOf(FindFormNumber("towjac"), 1, *document_->formSet(0));

    // Line 101 is calculated (0.00 without a slip): 45000 typed over it asks,
    // Yes overrides it.
    TabTo(*jacket, 1);
    f_->boxes.Answer(kButtonYes);
    TypeText("45000");
    Press(Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    ASSERT_TRUE(IsOverridden(line101));
    EXPECT_EQ(Shown(*jacket, 1), "45,000.00");

    // Back by Shift+Tab: the Edit menu acts on the caret field.
    Press(Qt::Key_Backtab);
    ASSERT_EQ(CaretCell(*jacket), 1);
    for (const int command : {commands::kEditUndo, commands::kEditCut, commands::kEditCopy, commands::kEditPaste,
                              commands::kEditClear, commands::kEditRemoveOverride})
        EXPECT_TRUE(f_->Enabled(command)) << command;
    EXPECT_TRUE(ShowsOverriddenMark(*jacket, 1));
    jacket->RepaintValues();
    Picture(*jacket, "keyboard_override_" + Language() + ".png");

    // Ctrl+U removes the override; the slip-less calculation gives 0.00 again
    // and the field's mark is the overridable one again.
    Press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(IsOverridden(line101));
    EXPECT_EQ(Shown(*jacket, 1), "0.00");
    EXPECT_FALSE(f_->Enabled(commands::kEditRemoveOverride));
    EXPECT_FALSE(ShowsOverriddenMark(*jacket, 1)) << "the mark goes with the override";
    Picture(*jacket, "keyboard_override_removed_" + Language() + ".png");

    // Ctrl+Z: what was typed and not yet committed gives way to the shown
    // value. (Undo does nothing after a copy of selected cells: Ctrl+C of
    // the field first makes the last copy a field's.)
    Press(Qt::Key_C, Qt::ControlModifier);
    TypeText("777");
    EXPECT_EQ(EditorOf(*jacket)->text().trimmed().toStdString(), "777");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EditorOf(*jacket)->text().trimmed().toStdString(), "0.00");

    // An Alt+letter that opens no menu types nothing into the amount.
    Press(Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(EditorOf(*jacket)->text().trimmed().toStdString(), "0.00");
    Press(Qt::Key_Tab);
    EXPECT_FALSE(IsOverridden(line101));
    EXPECT_EQ(f_->boxes.Boxes().size(), 1u) << "only the first override asked";
}

TEST_P(KeyboardPathTest, EveryMenuOfTheBarHasItsOwnLetter)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    std::set<QChar> letters;
    for (QAction* menu : f_->frame->menuBar()->actions()) {
        const QString text = menu->text();
        const int amp = static_cast<int>(text.indexOf(QLatin1Char('&')));
        ASSERT_GE(amp, 0) << text.toStdString();
        ASSERT_LT(amp + 1, text.size()) << text.toStdString();
        EXPECT_TRUE(letters.insert(text.at(amp + 1).toLower()).second) << "shared letter: " << text.toStdString();
    }
    EXPECT_GE(letters.size(), 9u) << "File, Edit, Forms, Return, View, Options, Tools, Window, Help";
}

TEST_P(KeyboardPathTest, AClickOnTheCaretFieldLeavesItReadyForTyping)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    f_->frame->activateWindow();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    GoTo(*slip, 4);
    QLineEdit* edit = EditorOf(*slip);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // The editor lies over the caret field: the click lands in "0.00", after
    // its point. Typed digits then replace the shown amount.
    const int point = static_cast<int>(edit->text().indexOf(QLatin1Char('.')));
    QTest::mouseClick(
        edit, Qt::LeftButton, Qt::NoModifier,
        QPoint(edit->fontMetrics().horizontalAdvance(edit->text().left(point + 1)) + 2, edit->height() / 2));
    Settle();
    TypeText("250");
    EXPECT_EQ(edit->text().trimmed().toStdString(), "250");
    Press(Qt::Key_Tab);
    // Box 14, employment income: 250 typed is 250.00.
    EXPECT_EQ(AmountOf(*CellOf(slip->location.form, 4, *document_->formSet(0))), 250.0);
    EXPECT_EQ(Shown(*slip, 4), "250.00");
    Picture(*slip, "keyboard_click_caret_field_" + Language() + ".png");
}

TEST_P(KeyboardPathTest, TabBelowTheLastLineMovesThePageTheValuesAndTheEditorTogether)
{
    // The T1's first page in a window a few lines shorter than the page's
    // part above line 101, so that line 101 is below its last line.
    FormView* jacket = OpenInLanguage("towjac");
    ASSERT_NE(jacket, nullptr);
    QWidget* widget = f()->system.WidgetOf(jacket->Window());
    ASSERT_EQ(jacket->verticalPosition(), 0);
    const int above101 = jacket->FieldRectOnWindow(*jacket->FieldOfCell(1)).top;
    widget->resize(widget->width(), above101 - 3 * jacket->lineHeight());
    Settle();
    const auto editorBox = [&] { return EditorOf(*jacket)->geometry().adjusted(-2, -2, 2, 2); };

    // Tab, field after field, down to line 101: the page scrolls so that
    // the caret's line is its last one.
    TabTo(*jacket, 1);
    const int scrolled = jacket->verticalPosition();
    ASSERT_GT(scrolled, 0) << "Tab scrolled the page";
    EXPECT_EQ(StaleRows(widget, editorBox()), std::vector<int>{});
    const Rect field101 = jacket->FieldRectOnWindow(*jacket->caretField());
    EXPECT_EQ(EditorOf(*jacket)->geometry().top(), field101.top) << "the editor lies over line 101's field";

    // 45000 typed over the calculated line 101 (Yes to the override
    // question) and Tab: line 104 is one line below the last one shown, so
    // the page moves by one line while the commit recalculates the return
    // and draws its values again.
    f_->boxes.Answer(kButtonYes);
    TypeText("45000");
    Press(Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u) << "the override question";
    EXPECT_EQ(Shown(*jacket, 1), "45,000.00");
    EXPECT_EQ(jacket->verticalPosition(), scrolled + 1);
    SaveOnScreen(widget, "scrolled_by_tab_" + Language() + ".png");
    EXPECT_EQ(StaleRows(widget, editorBox()), std::vector<int>{}) << "the screen shows one whole page";
    const Rect field104 = jacket->FieldRectOnWindow(*jacket->caretField());
    EXPECT_EQ(EditorOf(*jacket)->geometry().top(), field104.top) << "the editor lies over line 104's field";
    // Line 101's field is now one line higher than it was.
    EXPECT_EQ(jacket->FieldRectOnWindow(*jacket->FieldOfCell(1)).top, field101.top - jacket->lineHeight());
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardPathTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "French" : "English"; });

}  // namespace
}  // namespace quillon
