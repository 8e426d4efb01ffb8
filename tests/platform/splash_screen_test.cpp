// The splash: its language from the user settings file, else the system
// file; hidden when the window settings say so; the start-up animation and
// the still picture.
#include "platform/splash_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/settings/ini_settings.h"
#include "core/ui/program_ui_resources.h"
#include "core/ui/resource_ui.h"
#include "core/ui/window_object.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/script_tool.h"

namespace quillon {
namespace {

// Gives each test a fresh folder of settings files and points the three settings names at it. A
// test writes its files first and then builds the splash or asks for the language.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its QApplication before a widget can be built, and the splash is a widget.
        testing::TestWindowSystem();
        // The process id keeps test programs that run side by side out of each other's folder.
        // Tests of one process reuse the name, which works because TearDown removes the folder.
        folder_ = std::filesystem::temp_directory_path() / (testing::Numbered("quillon-splash-", ::getpid()));
        std::filesystem::create_directories(folder_);
        SetUserIniName((folder_ / "user.ini").string());
        SetSystemIniName((folder_ / "system.ini").string());
        SetWindowSettingsFile(folder_ / "window.ini");
    }
    void TearDown() override
    {
        // These names are shared by the whole process, so they are reset before the folder goes.
        // Otherwise later tests would still point at removed files.
        SetUserIniName("");
        SetSystemIniName("");
        SetWindowSettingsFile({});
        std::filesystem::remove_all(folder_);
    }
    // The temporary stream replaces the old content and closes at the end of the statement, so the
    // text can be read as soon as Write returns.
    void Write(const char* file, const char* text) { std::ofstream(folder_ / file) << text; }
    std::filesystem::path folder_;
};

TEST_F(SplashTest, LanguageComesFromTheUserFileThenTheSystemFile)
{
    // The second row has the section but not the key in the user file, so the system file is
    // asked. In the third row an explicit 0 is an answer, and the system file's 1 no longer
    // counts.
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

std::filesystem::path ProgramAnimation()
{
    return std::filesystem::path(QUILLON_RUNTIME_DIR) / "res" / "K5R.flc";
}

TEST_F(SplashTest, ShowsAtOnceUnlessTheSettingsHideIt)
{
    Write("window.ini", "[QuillonApp]\nNo256Color=1\n");
    {
        SplashScreen splash(ProgramAnimation(), false);
        EXPECT_TRUE(splash.isVisible());
        EXPECT_FALSE(splash.IsWaiting()) << "a still splash holds nothing up";
        EXPECT_EQ(splash.size(), QSize(590, 370));
    }
    // Hidden, the start-up still waits for the animation.
    Write("window.ini", "[QuillonApp]\nSplash=0\n");
    SplashScreen hidden(ProgramAnimation(), false);
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_TRUE(hidden.IsWaiting());
}

// The animation plays in the panel (28 ticks), then the picture cell keeps
// its last frame beside the title and the text; the start-up waits only
// while it plays, and a key ends the wait without stopping it. Without
// the animation (the setting, or a damaged file) nothing waits.
TEST_F(SplashTest, PlaysTheAnimationThenShowsTheTexts)
{
    testing::LoadProgramResources();
    // The resources are registered by address, so the last line of the test must take them out
    // before this local ends.
    ProgramUiResources ui;
    SetUiResources(&ui);
    const auto output = quillon::testing::OutputFolder();
    std::filesystem::create_directories(output);
    const auto picture = [&output](QWidget& w, const std::string& name) {
        EXPECT_TRUE(w.grab().save(QString::fromStdString((output / name).string())));
    };
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "fr" : "en");
        SetProgramUsesFrench(french);
        const std::string language = french ? "fr" : "en";
        // The pass before ended with No256Color=1 in this file. Without the reset the French pass
        // would start with a still splash.
        Write("window.ini", "");
        SplashScreen splash(ProgramAnimation(), false);
        EXPECT_TRUE(splash.IsWaiting());
        EXPECT_TRUE(splash.IsAnimating());
        int ticks = 0;
        for (; ticks < 12; ++ticks) splash.AdvanceAnimation();
        picture(splash, "splash_animating_" + language + ".png");
        // The count goes on from the 12 ticks above, so 16 more make 28. The bound of 100 turns an
        // endless animation into a failed count instead of a hang.
        while (splash.IsAnimating() && ticks < 100) {
            splash.AdvanceAnimation();
            ++ticks;
        }
        EXPECT_EQ(ticks, 28);
        EXPECT_FALSE(splash.IsWaiting());
        picture(splash, "splash_" + language + ".png");

        // The first splash has finished by now, so the key needs one that still plays. sendEvent
        // delivers at once, and the result can be checked without an event loop.
        SplashScreen pressed(ProgramAnimation(), false);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(&pressed, &key);
        EXPECT_FALSE(pressed.IsWaiting());
        EXPECT_TRUE(pressed.IsAnimating());

        Write("window.ini", "[QuillonApp]\nNo256Color=1\n");
        SplashScreen still(ProgramAnimation(), false);
        EXPECT_FALSE(still.IsWaiting());
        EXPECT_FALSE(still.IsAnimating());
        picture(still, "splash_still_" + language + ".png");
    }
    Write("window.ini", "");
    // The settings are empty here, so the missing wait comes from the file's content alone.
    Write("damaged.flc", "not an animation");
    SplashScreen damaged(folder_ / "damaged.flc", false);
    EXPECT_FALSE(damaged.IsWaiting());
    SetProgramUsesFrench(false);
    SetUiResources(nullptr);
}

}  // namespace
}  // namespace quillon
