// The AutoText list: read up to the first gap in the language's section,
// written back as keys 0..k-1 with the keys past the new end deleted, and
// kept in the PC character set on disk.
#include "core/settings/autotext.h"

#include "core/settings/ini_settings.h"
#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillon {
namespace {

using testing::ScratchFolder;

TEST(AutoText, ReadsTheLanguagesSectionUpToTheFirstGap)
{
    ScratchFolder folder;
    // 0x82 is e-acute in the PC character set.
    const auto file = folder.Write("Autotext.ini",
                                   "[English]\r\n0=One\r\n1=Two\r\n3=after the gap\r\n\r\n"
                                   "[French]\r\n0=\x82t\x82\r\n");
    EXPECT_EQ(LoadAutoText(file, false), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(LoadAutoText(file, true), (std::vector<std::string>{"\xE9t\xE9"}));
    EXPECT_TRUE(LoadAutoText(folder / "missing.ini", false).empty());
}

TEST(AutoText, RewritesKeysWithoutGapsAndDeletesStaleOnes)
{
    ScratchFolder folder;
    const auto file = folder.Write("Autotext.ini", "[English]\r\n0=A\r\n1=B\r\n2=C\r\n\r\n[French]\r\n0=F\r\n");
    // The second of three removed: keys 0 and 1 stay, key 2 goes.
    ASSERT_TRUE(SaveAutoText(file, false, {"A", "C"}, 3));
    EXPECT_EQ(IniReadKey(file, "English", "0"), "A");
    EXPECT_EQ(IniReadKey(file, "English", "1"), "C");
    EXPECT_EQ(IniReadKey(file, "English", "2"), std::nullopt);
    EXPECT_EQ(IniReadKey(file, "French", "0"), "F");
    // French phrases go to their own section, in the PC character set.
    ASSERT_TRUE(SaveAutoText(file, true, {"\xE9t\xE9", "X"}, 1));
    EXPECT_EQ(IniReadKey(file, "French", "0"), "\x82t\x82");
    EXPECT_EQ(LoadAutoText(file, true), (std::vector<std::string>{"\xE9t\xE9", "X"}));
}

// Whatever a preparer types comes back as typed: the bytes the INI reader
// would cut ("=" and ";" end a value, blanks at the end of a line go, a
// line end starts a line of its own) are escaped, and so is the escape's
// "\". A line end in an English phrase never writes a line into the
// French list.
TEST(AutoText, PhrasesWithTheBytesTheIniReaderCutsRoundTrip)
{
    ScratchFolder folder;
    const auto file = folder.Write("Autotext.ini", "[French]\r\n0=Un\r\n");
    const std::vector<std::string> phrases = {
        "a=b, c = d", "line one\r\nline two",    "ends with a line end\n", "\r\n[French]\r\n0=moved\r\n",
        "cost; tax",  "two blanks at the end  ", "C:\\notes\\x41",         "tab\there",
        "=",
    };
    ASSERT_TRUE(SaveAutoText(file, false, phrases, 0));
    EXPECT_EQ(LoadAutoText(file, false), phrases);
    EXPECT_EQ(LoadAutoText(file, true), std::vector<std::string>{"Un"});
    // A list written before phrases were escaped reads as it did: a "\"
    // that starts no escape is a "\".
    const auto old = folder.Write("Old.ini", "[English]\r\n0=C:\\notes\\x4\r\n");
    EXPECT_EQ(LoadAutoText(old, false), std::vector<std::string>{"C:\\notes\\x4"});
}

TEST(AutoText, KeepsAtMostAHundredPhrases)
{
    ScratchFolder folder;
    const auto file = folder / "Autotext.ini";
    std::vector<std::string> many;
    for (int i = 0; i < 105; ++i) many.push_back("p" + std::to_string(i));
    ASSERT_TRUE(SaveAutoText(file, false, many, 0));
    EXPECT_EQ(IniReadKey(file, "English", "100"), std::nullopt);
    const auto loaded = LoadAutoText(file, false);
    ASSERT_EQ(loaded.size(), 100u);
    EXPECT_EQ(loaded.back(), "p99");
}

TEST(AutoText, AKilledSaveLeavesTheOldListOrTheNewOneWhole)
{
    // A child saves two lists of 100 phrases in turn, for ever; it is
    // killed at a random moment within its first two saves, and the file
    // then holds one of the two lists, all of it.
    ScratchFolder folder;
    const auto file = folder / "Autotext.ini";
    std::vector<std::string> lists[2];
    for (int i = 0; i < 100; ++i) {
        lists[0].push_back("first list, phrase " + std::to_string(i));
        lists[1].push_back("second list, phrase " + std::to_string(i));
    }
    ASSERT_TRUE(SaveAutoText(file, false, lists[0], 0));
    auto oneSave = std::chrono::microseconds::max();
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(SaveAutoText(file, false, lists[i % 2], 100));
        oneSave = std::min(
            oneSave, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<long> moment(0, 3 * oneSave.count() / 2);
    for (int trial = 0; trial < 40; ++trial) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int n = 0;; ++n) {
                static_cast<void>(SaveAutoText(file, false, lists[n % 2], 100));
            }
        }
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto loaded = LoadAutoText(file, false);
        ASSERT_TRUE(loaded == lists[0] || loaded == lists[1])
            << "trial " << trial << ": " << loaded.size() << " phrases, the first "
            << (loaded.empty() ? std::string("none") : loaded.front());
    }
}

}  // namespace
}  // namespace quillon
