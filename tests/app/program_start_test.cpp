// The program as the run command starts it, from its built tree: in the
// language of the user settings file named by DER95, with a picture of
// each for a person to look at, ended by Exit.
#include "platform/program_main.h"

#include "core/files/temp_files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/settings/ini_settings.h"
#include "core/ui/application.h"
#include "core/ui/menu_commands.h"
#include "platform/frame_window.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/script_tool.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(ProgramStart, OpensTheFrameInTheLanguageOfTheUserSettings)
{
    testing::TestWindowSystem();  // the Qt application
    const fs::path previous = fs::current_path();
    const std::string previousTemp = TempFilesDirectory();  // the program sets its own
    const fs::path scratch = fs::temp_directory_path() / (testing::Numbered("quillon-start-", ::getpid()));
    fs::create_directories(scratch);
    const fs::path output = quillon::testing::OutputFolder();
    fs::create_directories(output);
    const struct {
        const char* language;
        const char* useFrench;
        const char* firstMenu;
    } cases[] = {{"en", "0", "&File"}, {"fr", "1", "&Fichier"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const fs::path user = scratch / (std::string("user_") + c.language + ".ini");
        std::ofstream(user) << "[Application]\nUse_French=" << c.useFrench << "\n";
        ::setenv("DER95", user.c_str(), 1);
        // The English start waits for the animation; the French one has it off.
        std::ofstream(scratch / "window.ini") << "[QuillonApp]\nNo256Color=" << c.useFrench << "\n";
        SetWindowSettingsFile(scratch / "window.ini");
        fs::current_path(QUILLON_RUNTIME_DIR);

        std::string firstMenu;
        ProgramHooks hooks;
        hooks.started = [&](FrameWindow& frame, ApplicationObject&) {
            firstMenu = frame.menuBar()->actions().front()->text().toStdString();
            frame.grab().save(
                QString::fromStdString((output / (std::string("program_") + c.language + ".png")).string()));
            frame.MenuAction(commands::kFileExit)->trigger();
        };
        EXPECT_EQ(RunProgram(hooks), 0);
        EndProgramServices();
        fs::current_path(previous);
        EXPECT_EQ(firstMenu, c.firstMenu);
        SetUserIniName("");
        CurrentOptions() = ProgramOptions{};
    }
    ::unsetenv("DER95");
    SetWindowSettingsFile({});
    SetTempFilesDirectory(previousTemp);
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace quillon
