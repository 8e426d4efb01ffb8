// Lock files, untitled numbering and side file names.
// Real lock files in a scratch folder; no document windows, no Qt.
#include "core/document/side_files.h"

#include "core/files/file_utils.h"
#include "tests/support/document_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillon {
namespace {

// Checks how names are derived from literal inputs, and how the client lock behaves on real files
// in a temporary workspace. A lock name is built from a folder and a file name, and the lock test
// uses that same derivation to plant a leftover lock file and later to see that releasing removed
// it. The numbering and name checks work on plain strings alone.
TEST(SideFilesTest, LockFileNameCutsTheFileNameAtItsLastPeriod)
{
    struct Case {
        FileSpec spec;
        const char* lock;
    };
    const Case cases[] = {
        {{"/clients", "SMITH.95"}, "/clients/SMITH.LOK"},
        {{"/home/a.b/./x", "JONES.95"}, "/home/a.b/./x/JONES.LOK"},
        {{"/c", "A.B.95"}, "/c/A.B.LOK"},
        {{"/c", "a.x.95"}, "/c/a.x.LOK"},
        {{"/c", "a.y.95"}, "/c/a.y.LOK"},
        {{"/c", "NOEXT"}, "/c/NOEXT.LOK"},
        {{"/c", ""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LockFileName(c.spec), c.lock) << c.spec.name;
    }
}

TEST(SideFilesTest, LockIsExclusiveAndAStaleLockFileIsTakenOver)
{
    testing::DocumentWorkspace workspace;
    const FileSpec spec{workspace.dir(), "SMITH.95"};
    {
        std::ofstream stale(LockFileName(spec));  // left by a program that ended
    }
    // The planted file has no live holder, so its presence alone must not refuse the lock. Only
    // while `first` holds it is `second` turned away.
    ClientLock first;
    ASSERT_TRUE(first.Acquire(spec));
    ClientLock second;
    EXPECT_FALSE(second.Acquire(spec));
    first.Release();
    EXPECT_FALSE(FileExists(LockFileName(spec)));
    EXPECT_TRUE(second.Acquire(spec));
    ClientLock none;
    // With no file name there is nothing to lock, yet Acquire reports success. Ask IsHeld to learn
    // whether a lock is really held.
    EXPECT_TRUE(none.Acquire(FileSpec{workspace.dir(), ""}));
    EXPECT_FALSE(none.IsHeld());
}

TEST(SideFilesTest, UntitledNumberIsTheLowestFree)
{
    EXPECT_EQ(NextUntitledNumber({}), 1);
    EXPECT_EQ(NextUntitledNumber({"Untitled1", "Untitled2"}), 3);
    EXPECT_EQ(NextUntitledNumber({"UNTITLED2", "Smith.95"}), 1);
    // Case is ignored, so 1 is taken; 3 is taken too, and the gap at 2 is filled rather than going
    // on to 4.
    EXPECT_EQ(NextUntitledNumber({"untitled1", "Untitled3"}), 2);
    // The French word counts its own returns only.
    EXPECT_EQ(NextUntitledNumber({"SansTitre1", "Untitled2"}, "SansTitre"), 2);
}

TEST(SideFilesTest, SideFileNamesAreLettersDigitsUnderscoreAndHyphen)
{
    for (const char* good : {"SMITH", "a_b-9"}) {
        EXPECT_TRUE(IsValidSideFileName(good)) << good;
    }
    for (const char* bad : {"", "a.b", "a b", "a/b", "\xE9t\xE9"}) {
        EXPECT_FALSE(IsValidSideFileName(bad)) << bad;
    }
    EXPECT_TRUE(SameFileName("Smith.95", "SMITH.95"));
    EXPECT_FALSE(SameFileName("Smith.95", "Smith.96"));
}

}  // namespace
}  // namespace quillon
