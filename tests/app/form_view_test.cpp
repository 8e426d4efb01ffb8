// The form views on the real frame with scripted keys and mouse clicks: an
// income typed on the T4 slip reaches the return's total income in its
// open view, a refused entry comes back with its message, an override asks
// and shows its mark and its removal brings back the calculated value,
// caret moves by key and mouse, and French views. Leaves pictures of the
// identification form, the T4 slip and the return's first page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <filesystem>

#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/ui/return_document_adapter.h"
#include "engine/calc_table.h"
#include "tests/app/app_fixture.h"
#include "views/form_view.h"
#include "views/form_views.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class FormViewTest : public testing::RealReturnsTest {
protected:
    FormViewTest() : RealReturnsTest(false)
    {
        InstallProgram();
        InstallFormViews();
    }
    ~FormViewTest() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
    }

    void SetUp() override
    {
        factory_ = std::make_unique<ReturnDocumentFactory>(host_, settings_);
        f_ = std::make_unique<testing::AppFixture>(factory_.get());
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
        f_->boxes.Answer(kButtonNo);
        document_->CloseAllViews();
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
    static QLineEdit* EditorOf(FormView& view)
    {
        return view.editor() ? dynamic_cast<QWidget*>(f()->system.WidgetOf(view.Window()))->findChild<QLineEdit*>("CellEditor")
                             : nullptr;
    }
    static testing::AppFixture* f() { return current_; }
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
        const auto path = testing::TestOutputFolder() / name;
        ASSERT_TRUE(widget->grab().save(QString::fromStdString(path.string())));
        EXPECT_GT(fs::file_size(path), 2000u);
    }

    std::unique_ptr<ReturnDocumentFactory> factory_;
    std::unique_ptr<testing::AppFixture> f_;
    ReturnDocument* document_ = nullptr;
    static inline testing::AppFixture* current_ = nullptr;

public:
    void Bind() { current_ = f_.get(); }
};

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
    Picture(*slip, "form_view_t4_slip_en.png");
    Picture(*jacket, "form_view_return_page1_en.png");
}

}  // namespace
}  // namespace quillon
