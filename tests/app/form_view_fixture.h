// The form views on the real frame: the program bound, a new return open,
// views opened by form code, keys and text sent to widgets, the shown
// texts read back and pictures saved in the test output folder; clicks on
// fields, keys where the focus is, and lines chosen from popup lists.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/ui/return_document_adapter.h"
#include "engine/calc_table.h"
#include "tests/app/app_fixture.h"
#include "views/form_view.h"
#include "views/form_views.h"

namespace quillon::testing {

class FormViewFixture : public RealReturnsTest {
protected:
    FormViewFixture() : RealReturnsTest(false)
    {
        InstallProgram();
        InstallFormViews();
    }
    ~FormViewFixture() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
    }

    void SetUp() override { StartProgram(); }
    // The frame over the document settings with a new return open in it.
    void StartProgram()
    {
        factory_ = std::make_unique<ReturnDocumentFactory>(host_, settings_);
        f_ = std::make_unique<AppFixture>(factory_.get());
        host_.SetApplication(f_->application.get());
        host_.SetFrame(f_->frame.get());
        *f_->application->AutomaticCalculationSwitch() = true;
        f_->frame->resize(1000, 760);
        f_->frame->show();
        f_->Trigger(1101);
        auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
        ASSERT_NE(adapter, nullptr);
        document_ = &adapter->Document();
    }
    void TearDown() override
    {
        if (!f_) return;
        f_->boxes.Answer(kButtonNo);
        if (document_) document_->CloseAllViews();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f_.reset();
        factory_.reset();
    }

    FormView* Open(std::string_view code)
    {
        const Location at{FindFormNumber(code), 0, 0, 0};
        document_->DocumentMessage(kMsgOpenFormView, &at);
        QApplication::processEvents();
        for (DocumentView* view : document_->views())
            if (auto* form = dynamic_cast<FormView*>(view); form && form->location.form == at.form) return form;
        return nullptr;
    }
    // The open view of the form, or null.
    FormView* Find(std::string_view code)
    {
        for (DocumentView* view : document_->views())
            if (auto* form = dynamic_cast<FormView*>(view); form && form->location.form == FindFormNumber(code))
                return form;
        return nullptr;
    }
    static QLineEdit* EditorOf(FormView& view)
    {
        return view.editor()
                   ? dynamic_cast<QWidget*>(f()->system.WidgetOf(view.Window()))->findChild<QLineEdit*>("CellEditor")
                   : nullptr;
    }
    // The last open view of the return of type V (a letter, a report), or null.
    template <class V>
    V* ViewOfKind() const
    {
        V* found = nullptr;
        for (DocumentView* view : document_->views())
            if (auto* each = dynamic_cast<V*>(view)) found = each;
        return found;
    }
    static AppFixture* f() { return current_; }
    static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &press);
        QApplication::processEvents();
    }
    static void Type(QWidget* to, const QString& text)
    {
        for (const QChar c : text) Key(to, c.unicode(), Qt::NoModifier, QString(c));
    }
    // Moves the caret to the field of the cell by committing the way there.
    static void GoTo(FormView& view, std::uint16_t cell)
    {
        const auto field = view.FieldOfCell(cell);
        ASSERT_TRUE(field.has_value()) << cell;
        view.MoveToField(*field, true);
        QApplication::processEvents();
    }
    std::string Shown(FormView& view, std::uint16_t cell)
    {
        const auto field = view.FieldOfCell(cell);
        if (!field) return "<none>";
        std::string text = view.DisplayText(*field);
        text.erase(0, text.find_first_not_of(' '));
        return text;
    }
    // Types the text into the cell's field and leaves it with Tab.
    void Enter(FormView& view, std::uint16_t cell, const char* text)
    {
        GoTo(view, cell);
        QLineEdit* edit = EditorOf(view);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        Type(edit, QString::fromUtf8(text));
        Key(edit, Qt::Key_Tab);
    }
    // Switches the program's language as the options' language command does.
    void SwitchLanguage(bool french)
    {
        const auto flags = CurrentOptions().flags;
        f_->services.featuresFlags = static_cast<std::uint16_t>(french ? flags | ProgramOptions::kUseFrench
                                                                       : flags & ~ProgramOptions::kUseFrench);
        f_->Trigger(1602);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Save As of the active return into `file` through the client-file
    // dialog, then File > Close: no return is left open.
    void SaveAsAndClose(const std::filesystem::path& file)
    {
        AnswerFileDialog(file);
        f_->Trigger(1104);
        ASSERT_TRUE(std::filesystem::exists(file));
        f_->Trigger(1103);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(f_->application->CountDocuments(), 0u);
    }
    void Picture(FormView& view, const std::string& name)
    {
        QWidget* widget = f_->system.WidgetOf(view.Window());
        ASSERT_NE(widget, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
        if (sub) {
            f_->frame->MdiArea()->setActiveSubWindow(sub);
            sub->showMaximized();
        }
        QApplication::processEvents();
        const auto path = TestOutputFolder() / name;
        ASSERT_TRUE(widget->grab().save(QString::fromStdString(path.string())));
        EXPECT_GT(std::filesystem::file_size(path), 2000u);
    }

    // What the screen shows of the view now: the pixels it last painted,
    // not a new rendering.
    static QImage OnScreen(QWidget* widget)
    {
        const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
        return widget->screen()
            ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The rows of pixels where the screen differs from a whole new painting
    // of the view (the editor's own box left out: its caret blinks).
    static std::vector<int> StaleRows(QWidget* widget, const QRect& editor = {})
    {
        const QImage shown = OnScreen(widget);
        const QImage fresh = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<int> rows;
        for (int y = 0; y < std::min(shown.height(), fresh.height()); ++y)
            for (int x = 0; x < std::min(shown.width(), fresh.width()); ++x)
                if (!editor.contains(x, y) && shown.pixel(x, y) != fresh.pixel(x, y)) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    // The screen's pixels of the view saved as a picture in the test output.
    static void SaveOnScreen(QWidget* widget, const std::string& name)
    {
        OnScreen(widget).save(QString::fromStdString((TestOutputFolder() / name).string()));
    }
    // The queued events handled, a few rounds.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // A click on the field of the cell, where the preparer then types.
    void ClickOn(FormView& view, std::uint16_t cell)
    {
        const auto field = view.FieldOfCell(cell);
        ASSERT_TRUE(field.has_value()) << cell;
        QWidget* widget = f_->system.WidgetOf(view.Window());
        // A click makes the frame the active window, as the desktop does.
        f_->frame->activateWindow();
        Settle();
        Rect r = view.FieldRectOnWindow(*field);
        if (r.top < 0 || r.bottom > widget->height()) {
            // Out of sight: scrolled there first, as with the scroll bar.
            view.MoveToField(*field, true);
            Settle();
            r = view.FieldRectOnWindow(*field);
        }
        const QPointF at(r.left + 3, (r.top + r.bottom) / 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &click);
        }
        Settle();
        EXPECT_EQ(view.fields()[*view.caretField()].cell.cell, cell);
    }
    // Keys go where the keyboard's focus is.
    static QWidget* Typed()
    {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr) << "a widget takes the keys";
        return focus;
    }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QWidget* to = Typed()) Key(to, key, modifiers);
    }
    static void TypeText(const char* text)
    {
        if (QWidget* to = Typed()) Type(to, QString::fromUtf8(text));
    }
    // Keys go where the keyboard's focus is, through the shortcuts first, as
    // on the desktop. A Ctrl+letter comes with the control character the X
    // server gives it (Ctrl+Z is "\x1a"), an Alt+letter with its letter.
    static void PressAsTyped(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "a widget takes the keys";
        if (key >= Qt::Key_A && key <= Qt::Key_Z && modifiers != Qt::NoModifier) {
            const QString text = (modifiers & Qt::ControlModifier) ? QString(QChar(key - Qt::Key_A + 1))
                                                                   : QString(QChar(key - Qt::Key_A + 'a'));
            QTest::sendKeyEvent(QTest::Press, focus, static_cast<Qt::Key>(key), text, modifiers);
            QTest::sendKeyEvent(QTest::Release, focus, static_cast<Qt::Key>(key), text, modifiers);
        } else {
            QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
        }
        Settle();
    }

    // The next popup list: its line of `row` chosen by a double click.
    void ChooseFromList(int row, const char* expected)
    {
        QTimer::singleShot(0, f_->frame.get(), [this, row, expected] {
            WindowHandle dialog = f_->system.ActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            auto* list = qobject_cast<QListWidget*>(f_->system.Control(dialog, 3));
            ASSERT_NE(list, nullptr);
            ASSERT_LT(row, list->count());
            EXPECT_NE(list->item(row)->text().toStdString().find(expected), std::string::npos)
                << list->item(row)->text().toStdString();
            list->setCurrentRow(row);
            Q_EMIT list->itemDoubleClicked(list->item(row));
        });
    }

    std::unique_ptr<ReturnDocumentFactory> factory_;
    std::unique_ptr<AppFixture> f_;
    ReturnDocument* document_ = nullptr;  // null once the test closed it
    static inline AppFixture* current_ = nullptr;

public:
    void Bind() { current_ = f_.get(); }
};

// The fixture run once in English and once in French (the parameter):
// French is switched on by the test, and off again at its end.
class BilingualFormViewFixture : public FormViewFixture, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        if (GetParam()) SwitchLanguage(false);
        FormViewFixture::TearDown();
    }
    [[nodiscard]] static std::string Language() { return GetParam() ? "fr" : "en"; }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
};

}  // namespace quillon::testing
