// Writes pictures of the frame window in English and in French into the
// build tree (test-output/), so that a person can look at them, and checks
// that the French frame shows French menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPixmap>
#include <filesystem>

#include "tests/app/app_fixture.h"
#include "core/ui/menu_commands.h"
#include "tests/support/script_tool.h"

namespace quillon {
namespace {

std::filesystem::path OutputFolder()
{
    const auto folder = quillon::testing::OutputFolder();
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(FrameScreenshot, WritesTheFrameInEnglishAndInFrench)
{
    testing::AppFixture f;
    f.frame->resize(800, 560);
    f.frame->show();
    QApplication::processEvents();
    const auto english = OutputFolder() / "frame_en.png";
    ASSERT_TRUE(f.frame->grab().save(QString::fromStdString(english.string())));
    EXPECT_GT(std::filesystem::file_size(english), 1000u);
    EXPECT_EQ(f.frame->menuBar()->actions().front()->text().toStdString(), "&File");

    f.services.featuresFlags = static_cast<std::uint16_t>(CurrentOptions().flags | ProgramOptions::kUseFrench);
    f.Trigger(commands::kOptionsChangeFeatures);
    QApplication::processEvents();
    const auto french = OutputFolder() / "frame_fr.png";
    ASSERT_TRUE(f.frame->grab().save(QString::fromStdString(french.string())));
    EXPECT_GT(std::filesystem::file_size(french), 1000u);
    EXPECT_EQ(f.frame->menuBar()->actions().front()->text().toStdString(), "&Fichier");
}

}  // namespace
}  // namespace quillon
