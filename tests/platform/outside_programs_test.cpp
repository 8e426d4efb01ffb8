// Outside programs start from an argument vector in their folder, never
// through a shell; a program that cannot start is reported.
#include "platform/outside_programs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/qt_test_app.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(SpawnProgram, PassesArgumentsLiterallyInTheGivenFolder)
{
    const fs::path folder = fs::temp_directory_path() / (testing::Numbered("quillon-spawn-", ::getpid()));
    fs::create_directories(folder);
    pid_t pid = 0;
    // A shell would run "touch a" and then "rm -rf b" here.
    ASSERT_EQ(SpawnProgram("touch", {"a; rm -rf b", "$(echo c)"}, folder.string(), &pid), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(folder / "a; rm -rf b"));
    EXPECT_TRUE(fs::exists(folder / "$(echo c)"));
    fs::remove_all(folder);
}

TEST(SpawnProgram, AProgramThatCannotStartGivesItsError)
{
    EXPECT_EQ(SpawnProgram("/nonexistent/calc.exe", {}, "", nullptr), ENOENT);
    EXPECT_NE(SpawnProgram("no-such-program-quillon", {}, "", nullptr), 0);
    EXPECT_EQ(SpawnProgram("", {}, "", nullptr), ENOENT);
}

}  // namespace
}  // namespace quillon
