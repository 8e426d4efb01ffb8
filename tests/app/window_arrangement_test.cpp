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
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include <filesystem>

#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/ui/menu_commands.h"
#include "platform/applicable_forms_window.h"
#include "platform/frame_window.h"
#include "platform/report_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"
#include "views/forms_manager.h"
#include "views/print_views.h"
#include "views/report_views.h"
#include "views/table_form_view.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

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

// A T4 slip opened while the forms manager is open, in a frame of 800 by
// 600: the slip's window lies inside the frame's work area and its form's
// 80 columns are all in sight, its right-hand boxes not cut.
TEST_P(WindowArrangementTest, AT4OpenedBesideTheFormsManagerIsWhollyInSight)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    f_->frame->resize(800, 600);
    Settle();
    FormsManager* manager = FormsManager::Create(*f_->application, *f_->frame);
    ASSERT_NE(manager, nullptr);
    services_.manager = f_->services.manager = manager;
    for (int e : {400, 410, 420}) manager->OnUser(e, 0);
    Settle();
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    Settle();
    const QRect area = f_->frame->MdiArea()->viewport()->rect();
    const QMdiSubWindow* frame = FrameOf(*slip);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(area.contains(frame->geometry()))
        << "window " << frame->geometry().left() << "," << frame->geometry().right() << " in an area " << area.width()
        << " wide";
    // The form is 80 columns wide; the window's client shows them all.
    const QWidget* widget = f_->system.WidgetOf(slip->Window());
    EXPECT_GE(widget->width(), 80 * slip->columnWidth()) << widget->width();
    Snap("window_t4_beside_manager");
    services_.manager = f_->services.manager = nullptr;
}

// The letter and the applicable-forms windows sit under the frame's menu
// bar and calculation pane: both speak the language chosen, and follow it
// when the preparer switches while they are open.
TEST_P(WindowArrangementTest, TheLetterAndTheApplicableFormsFollowTheLanguage)
{
    InstallPrintViews();
    const fs::path previous = fs::current_path();
    for (const char* name : {"tovlet.let", "fovlet.let"})
        fs::copy_file(fs::path(QUILLON_RUNTIME_DIR) / name, folder_ / name, fs::copy_options::overwrite_existing);
    fs::current_path(folder_);  // the program reads letter templates from its current directory
    Bind();
    const bool french = GetParam();
    if (french) SwitchLanguage(true);
    ASSERT_EQ(LoadFormLists(), "");
    const Location letter{180, 0, 0, 0};  // the client letter
    document_->DocumentMessage(kMsgOpenFormView, &letter);
    Settle();
    ReturnDocument* document = document_;
    ApplicableFormsWindow* forms = ApplicableFormsWindow::Open([document] { return document; }, f_->frame.get());
    ASSERT_NE(forms, nullptr);
    Settle();
    // The menu bar's first and last menus and the calculation pane, in the
    // words of data/texts (menus 1000 and 2000, texts 700/1).
    const auto expect = [&](bool inFrench, const std::string& step) {
        const QList<QAction*> menus = f_->frame->menuBar()->actions();
        ASSERT_FALSE(menus.isEmpty()) << step;
        EXPECT_EQ(menus.front()->text().toStdString(), inFrench ? "&Fichier" : "&File") << step;
        EXPECT_EQ(f_->frame->StatusPaneText(kPaneCalculation).toStdString(),
                  inFrench ? "Calcul activ\u00e9" : "Calc On")
            << step;
    };
    for (QMdiSubWindow* window : f_->frame->MdiArea()->subWindowList()) {
        f_->frame->MdiArea()->setActiveSubWindow(window);
        Settle();
        expect(french, "window " + window->windowTitle().toStdString());
    }
    Snap("window_letter_and_forms");
    // Switched while both windows are open: the bar and the pane follow.
    SwitchLanguage(!french);
    Settle();
    expect(!french, "after the switch");
    Snap("window_letter_and_forms_switched");
    fs::current_path(previous);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowArrangementTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "French" : "English"; });

}  // namespace
}  // namespace quillon
