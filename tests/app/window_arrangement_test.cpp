// The frame's windows as a preparer arranges them, in English and in
// French: Window > Cascade keeps each form large enough to use, the mouse
// wheel scrolls the form under it, Escape from a maximised slip goes back
// to the table it was opened from, and the review fills the frame when
// maximised. Leaves a picture of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include "core/model/form_registry.h"
#include "core/ui/menu_commands.h"
#include "platform/report_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"
#include "views/report_views.h"
#include "views/table_form_view.h"

namespace quillon {
namespace {

class WindowArrangementTest : public testing::BilingualFormViewFixture {
protected:
    WindowArrangementTest() { InstallReportViews(); }
    QMdiSubWindow* FrameOf(const WindowObject& view) const
    {
        return qobject_cast<QMdiSubWindow*>(f_->system.WidgetOf(view.Window())->parentWidget());
    }
    void Snap(const std::string& name)
    {
        Settle();
        ASSERT_TRUE(f_->frame->grab().save(
            QString::fromStdString((testing::TestOutputFolder() / (name + "_" + Language() + ".png")).string())));
    }
};

TEST_P(WindowArrangementTest, CascadeKeepsEachFormLargeEnoughToUse)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    FormView* identification = Open("towidt");
    FormView* jacket = Open("towjac");
    FormView* slip = Open("toatsc");
    ASSERT_TRUE(identification && jacket && slip);
    // Window > Cascade, the menu's first item.
    QMenu* window = f_->frame->WindowMenu();
    Q_EMIT window->aboutToShow();
    ASSERT_FALSE(window->actions().isEmpty());
    window->actions().front()->trigger();
    Settle();
    const QSize area = f_->frame->MdiArea()->viewport()->size();
    for (const FormView* view : {identification, jacket, slip}) {
        const QMdiSubWindow* frame = FrameOf(*view);
        ASSERT_NE(frame, nullptr);
        // More than a title bar: at least half the area's height, and as
        // wide as a form's fields need (the T4 slip's boxes reach 570 pixels).
        EXPECT_GE(frame->height(), area.height() / 2) << view->location.form;
        EXPECT_GE(frame->width(), std::min(area.width() - 60, 580)) << view->location.form;
    }
    Snap("window_cascade");
}

TEST_P(WindowArrangementTest, TheWheelScrollsTheFormUnderThePointer)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    FormView* jacket = Open("towjac");  // the return: four pages, far longer than the window
    ASSERT_NE(jacket, nullptr);
    QWidget* widget = f_->system.WidgetOf(jacket->Window());
    ASSERT_EQ(jacket->verticalPosition(), 0);
    const QPointF at(200, 200);
    // One notch down, then two more; back up one.
    const auto wheel = [&](int notches) {
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
        Settle();
    };
    wheel(1);
    const int one = jacket->verticalPosition();
    EXPECT_GT(one, 0) << "a notch down scrolls the form";
    wheel(2);
    EXPECT_GT(jacket->verticalPosition(), one);
    const int three = jacket->verticalPosition();
    wheel(-1);
    EXPECT_LT(jacket->verticalPosition(), three);
    Snap("window_wheel");
}

TEST_P(WindowArrangementTest, EscapeFromAMaximisedSlipGoesBackToItsTable)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    f_->frame->activateWindow();
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    GoTo(*jacket, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);  // line 101: the T4 slips
    Settle();
    auto* table = dynamic_cast<TableFormView*>(document_->activeView());
    ASSERT_NE(table, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    auto* slip = dynamic_cast<FormView*>(document_->activeView());
    ASSERT_NE(slip, nullptr);
    ASSERT_EQ(slip->location.form, FindFormNumber("toatsc"));
    FrameOf(*slip)->showMaximized();
    Settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    EXPECT_EQ(document_->activeView(), table) << "back in the table of T4 slips";
    Snap("window_escape_from_slip");
}

TEST_P(WindowArrangementTest, TheReviewFillsTheFrameWhenMaximised)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    f_->Trigger(commands::kFormsShowDiagnostics);
    Settle();
    ReportWindow* review = ViewOfKind<ReportWindow>();
    ASSERT_NE(review, nullptr);
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(review->Widget()->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    Settle();
    const QSize area = f_->frame->MdiArea()->viewport()->size();
    EXPECT_GE(review->TextEdit()->width(), area.width() - 20);
    EXPECT_GE(review->TextEdit()->height(), area.height() - 40);
    Snap("window_review_maximised");
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowArrangementTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "French" : "English"; });

}  // namespace
}  // namespace quillon
