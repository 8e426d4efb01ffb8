// The splash: its language from the user settings file, else the system
// file; hidden when the window settings say so.
#include "platform/splash_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/settings/ini_settings.h"
#include "core/ui/resource_ui.h"
#include "tests/platform/qt_test_app.h"

namespace quillon {
namespace {

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::TestWindowSystem();
        folder_ = std::filesystem::temp_directory_path() / (testing::Numbered("quillon-splash-", ::getpid()));
        std::filesystem::create_directories(folder_);
        SetUserIniName((folder_ / "user.ini").string());
        SetSystemIniName((folder_ / "system.ini").string());
        SetWindowSettingsFile(folder_ / "window.ini");
    }
    void TearDown() override
    {
        SetUserIniName("");
        SetSystemIniName("");
        SetWindowSettingsFile({});
        std::filesystem::remove_all(folder_);
    }
    void Write(const char* file, const char* text) { std::ofstream(folder_ / file) << text; }
    std::filesystem::path folder_;
};

TEST_F(SplashTest, LanguageComesFromTheUserFileThenTheSystemFile)
{
    const struct {
        const char* name;
        const char* user;
        const char* system;
        bool french;
    } cases[] = {
        {"neither file says", "", "", false},
        {"only the system file says French", "[Application]\nOther=1\n", "[Application]\nUse_French=1\n", true},
        {"the user file decides", "[Application]\nUse_French=0\n", "[Application]\nUse_French=1\n", false},
        {"the user file says French", "[Application]\nUse_French=1\n", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("user.ini", c.user);
        Write("system.ini", c.system);
        EXPECT_EQ(SplashScreen::SettingsAskForFrench(), c.french);
    }
}

TEST_F(SplashTest, ShowsAtOnceUnlessTheSettingsHideIt)
{
    {
        SplashScreen splash;
        EXPECT_TRUE(splash.isVisible());
        EXPECT_FALSE(splash.IsWaiting()) << "a still splash holds nothing up";
        EXPECT_EQ(splash.size(), QSize(590, 370));
    }
    Write("window.ini", "[QuillonApp]\nSplash=0\n");
    SplashScreen hidden;
    EXPECT_FALSE(hidden.isVisible());
}

}  // namespace
}  // namespace quillon
