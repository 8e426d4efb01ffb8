// The frame window: its placement rule and stored placement, the
// status-bar clock, the Window menu, and no idle recalculation while a
// menu is open.
#include "platform/frame_window.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMdiArea>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/settings/ini_settings.h"
#include "core/ui/program_ui_resources.h"
#include "tests/platform/qt_test_app.h"

namespace quillon {
namespace {

TEST(PlacementFromSettings, KeepsTheFrameOnTheScreen)
{
    // The corners become a size by subtraction: 600 - 50 = 550 wide and 420 - 50 = 370 high. An
    // edge past the screen is drawn in to 10 pixels short of it, so on a 640-wide screen the width
    // is 640 - 10 - 50 = 580. Corners given the wrong way round yield 200 x 150 at the first
    // corner.
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        QSize screen;
        QRect expected;
    } cases[] = {
        {"defaults", 50, 50, 600, 420, {1024, 768}, {50, 50, 550, 370}},
        {"right edge past a 640 x 480 screen", 50, 50, 700, 420, {640, 480}, {50, 50, 580, 370}},
        {"bottom edge past the screen", 10, 10, 600, 500, {640, 480}, {10, 10, 590, 460}},
        {"inside out", 400, 400, 100, 100, {1024, 768}, {400, 400, 200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlacementFromSettings(c.x1, c.y1, c.x2, c.y2, c.screen), c.expected);
    }
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::TestWindowSystem();
        // The process id in the name keeps test processes running at the same time off each
        // other's settings.
        file_ = std::filesystem::temp_directory_path() / (testing::Numbered("quillon-frame-", ::getpid()) + ".ini");
        std::filesystem::remove(file_);
        SetWindowSettingsFile(file_);
        testing::LoadProgramResources();
        SetUiResources(&resources_);
    }
    void TearDown() override
    {
        // The pointer set in SetUp goes to a member of this fixture, so it is cleared before that
        // member is destroyed.
        SetUiResources(nullptr);
        SetWindowSettingsFile({});
        std::filesystem::remove(file_);
    }
    std::filesystem::path file_;
    ProgramUiResources resources_;
};

TEST_F(FrameTest, StoresItsPlacementAndMaximizedStateForTheNextStart)
{
    {
        // The inner scope destroys the first frame before the second is built, so the placement
        // has to travel through the settings.
        FrameWindow frame(testing::TestWindowSystem());
        frame.RestorePlacement();
        EXPECT_EQ(frame.geometry(), QRect(50, 50, 550, 370)) << "no stored placement";
        frame.setGeometry(60, 70, 500, 300);
        frame.SavePlacement();
    }
    // The far corner is stored, not the size: 60 + 500 = 560 and 70 + 300 = 370.
    EXPECT_EQ(WindowSettingGetInt("Window_X1", 0), 60);
    EXPECT_EQ(WindowSettingGetInt("Window_y1", 0), 70);
    EXPECT_EQ(WindowSettingGetInt("Window_X2", 0), 560);
    EXPECT_EQ(WindowSettingGetInt("Window_y2", 0), 370);
    // The fallback of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(WindowSettingGetInt("Maximized", -1), 0);
    FrameWindow again(testing::TestWindowSystem());
    again.RestorePlacement();
    EXPECT_EQ(again.geometry(), QRect(60, 70, 500, 300));
}

// The frame in French shows Qt's own dialogs in French.
TEST_F(FrameTest, QtsOwnButtonsFollowTheFramesLanguage)
{
    FrameWindow frame(testing::TestWindowSystem());
    // A new box is built on each call, so its caption is taken in the language in force at that
    // moment. The mnemonic mark is removed before comparing.
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).toStdString();
    };
    frame.SetToolbarLanguage(true);
    EXPECT_EQ(cancelText(), "Annuler");
    frame.SetToolbarLanguage(false);
    EXPECT_EQ(cancelText(), "Cancel");
}

TEST_F(FrameTest, TheClockShowsTheTimeInItsPane)
{
    FrameWindow frame(testing::TestWindowSystem());
    // Just the shape is checked, because the time itself differs on each run.
    const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(clock.match(frame.StatusPaneText(kPaneClock)).hasMatch())
        << frame.StatusPaneText(kPaneClock).toStdString();
}

TEST_F(FrameTest, AnOpenMenuSuspendsIdleRecalculation)
{
    FrameWindow frame(testing::TestWindowSystem());
    std::vector<bool> reports;
    // The handler's argument is true when the menu has closed, so opening and then closing reports
    // false, true.
    frame.SetMenuOpenHandler([&reports](bool closed) { reports.push_back(closed); });
    frame.SetMenuBar(*resources_.Menu(1000));
    QMenu* file = frame.menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    // Sending the signals by hand avoids a real popup, which would need user input to close.
    Q_EMIT file->aboutToShow();
    Q_EMIT file->aboutToHide();
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

// At the first start's size every menu of the bar shows, in English and in
// French, whose titles are longer.
TEST_F(FrameTest, EveryMenuShowsInTheFirstStartsFrame)
{
    FrameWindow frame(testing::TestWindowSystem());
    frame.show();
    for (const int menus : {1000, 2000}) {
        SCOPED_TRACE(menus);
        SetProgramUsesFrench(menus == 2000);
        frame.SetMenuBar(*resources_.Menu(menus));
        frame.LocalizeWindowMenu();
        frame.resize(550, 370);
        // The resize has to reach the menu bar's layout before the rectangles below are read.
        QApplication::processEvents();
        for (QAction* menu : frame.menuBar()->actions()) {
            const QRect at = frame.menuBar()->actionGeometry(menu);
            // A title that does not fit has an empty rectangle or one that ends beyond the bar.
            EXPECT_TRUE(!at.isEmpty() && at.right() < frame.menuBar()->width()) << menu->text().toStdString();
        }
    }
    // The language is a program-wide switch and would carry over into later tests.
    SetProgramUsesFrench(false);
}

TEST_F(FrameTest, TheWindowMenuStandsBeforeHelpAndListsTheDocumentWindows)
{
    FrameWindow frame(testing::TestWindowSystem());
    frame.SetMenuBar(*resources_.Menu(1000));
    frame.LocalizeWindowMenu();
    const QList<QAction*> bar = frame.menuBar()->actions();
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(bar[bar.size() - 2]->menu(), frame.WindowMenu());
    EXPECT_EQ(frame.WindowMenu()->title().toStdString(), "&Window");
    auto* child = new QWidget;
    child->setWindowTitle(QStringLiteral("R1 - Taxpayer"));
    // The area takes ownership of the child, so the test does not delete it.
    frame.MdiArea()->addSubWindow(child)->show();
    // The items are read after this signal, which a real opening would also send, so the list
    // includes the window just added.
    Q_EMIT frame.WindowMenu()->aboutToShow();
    const QList<QAction*> items = frame.WindowMenu()->actions();
    ASSERT_GE(items.size(), 5);
    EXPECT_EQ(items[0]->text().toStdString(), "&Cascade");
    EXPECT_EQ(items[1]->text().toStdString(), "&Tile");
    EXPECT_EQ(items.back()->text().toStdString(), "&1 R1 - Taxpayer");
}

}  // namespace
}  // namespace quillon
