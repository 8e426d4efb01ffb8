// Temporary files and file utilities: private creation, size while open and
// closed, keeping under a new name, removal at the end; moving, copying
// blocks and joining paths.
#include "core/files/temp_files.h"

#include "core/files/file_utils.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillon {
namespace {

namespace fs = std::filesystem;

using TempDir = test_support::ScratchDirectory;

TEST_F(TempDir, LifecycleFromCreationToRemoval)
{
    // Declared outside the block because the last check needs the path after the registry and its
    // records are gone.
    std::string path;
    {
        TempFileRegistry registry(dir_.string());
        TempFile* record = registry.NewTempFile();
        EXPECT_EQ(registry.TempFileSize(record), 0);  // never opened
        std::FILE* file = registry.OpenTempFile(record);
        ASSERT_NE(file, nullptr);
        path = record->path;
        EXPECT_EQ(fs::path(path).parent_path(), dir_);
        EXPECT_EQ(fs::path(path).filename().string().rfind("tfm", 0), 0u);
        // The mask leaves out the set-id and sticky bits, so this compares plain access bits: read
        // and write for the owner, nothing for group or others.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

        std::fputs("hello", file);
        std::fseek(file, 2, SEEK_SET);
        // Measured with the position at 2, so the answer has to be the whole length, not the 3
        // bytes that remain.
        EXPECT_EQ(registry.TempFileSize(record), 5);
        EXPECT_EQ(std::ftell(file), 2);  // the position is kept
        registry.CloseTempFile(record);
        EXPECT_EQ(registry.TempFileSize(record), 5);
        EXPECT_EQ(record->file, nullptr);  // still closed after measuring

        // Reopening keeps the contents.
        file = registry.OpenTempFile(record);
        ASSERT_NE(file, nullptr);
        char text[6] = {};
        // Five bytes come back only if reopening neither truncates the file nor starts at its end;
        // the zeroed sixth byte of the array ends the string.
        EXPECT_EQ(std::fread(text, 1, 5, file), 5u);
        EXPECT_STREQ(text, "hello");
        EXPECT_EQ(registry.size(), 1u);
    }
    EXPECT_FALSE(fs::exists(path));  // removed with the registry
}

TEST_F(TempDir, KeptFilesOutliveTheRegistryAndDeletedOnesGo)
{
    const std::string kept = Path("settings.ini");
    std::string deletedPath;
    {
        TempFileRegistry registry(dir_.string());
        TempFile* keep = registry.NewTempFile();
        // The test never flushes or closes this stream, so the contents check after the block also
        // shows that the buffered text reached the kept file.
        std::fputs("[Path]\n", registry.OpenTempFile(keep));
        EXPECT_TRUE(registry.KeepTempFileAs(keep, kept));
        EXPECT_EQ(registry.size(), 0u);

        TempFile* gone = registry.NewTempFile();
        ASSERT_NE(registry.OpenTempFile(gone), nullptr);
        // Copied before the deletion, since the record leaves the registry there and is not read
        // again.
        deletedPath = gone->path;
        registry.DeleteTempFile(gone);
        EXPECT_FALSE(fs::exists(deletedPath));
        EXPECT_EQ(registry.size(), 0u);

        // A move that cannot happen keeps the record, so the file still goes at the end.
        TempFile* stuck = registry.NewTempFile();
        ASSERT_NE(registry.OpenTempFile(stuck), nullptr);
        // From here the variable names the stuck file, which is the one checked after the block.
        deletedPath = stuck->path;
        EXPECT_FALSE(registry.KeepTempFileAs(stuck, Path("no-such-dir/x")));
        EXPECT_EQ(registry.size(), 1u);
    }
    EXPECT_EQ(Contents(kept), "[Path]\n");
    EXPECT_FALSE(fs::exists(deletedPath));
}

TEST_F(TempDir, AnUnusableDirectoryGivesNoFile)
{
    TempFileRegistry registry(Path("missing"));
    TempFile* record = registry.NewTempFile();
    // The missing directory shows up only on opening; the record itself is handed out as usual.
    EXPECT_EQ(registry.OpenTempFile(record), nullptr);
    EXPECT_FALSE(record->created);
}

TEST_F(TempDir, FileUtilities)
{
    // The temporary stream closes at the end of this statement, so all ten bytes are on disk
    // before the size is read.
    std::ofstream(Path("a"), std::ios::binary) << "0123456789";
    EXPECT_TRUE(FileExists(Path("a")));
    EXPECT_FALSE(FileExists(Path("b")));
    EXPECT_EQ(GetFileSizeByName(Path("a")), 10);
    // A missing file gives -1, which keeps it apart from an empty one.
    EXPECT_EQ(GetFileSizeByName(Path("b")), -1);

    EXPECT_TRUE(MoveOrCopyFile(Path("a"), Path("b")));
    EXPECT_FALSE(FileExists(Path("a")));
    EXPECT_EQ(Contents(Path("b")), "0123456789");
    EXPECT_FALSE(MoveOrCopyFile(Path("a"), Path("c")));  // no source

    std::FILE* in = std::fopen(Path("b").c_str(), "rb");
    std::FILE* out = std::fopen(Path("c").c_str(), "w+b");
    std::fseek(in, 2, SEEK_SET);
    // Copying starts at the source's current position: from offset 2, three bytes are "234".
    EXPECT_TRUE(CopyFileBlock(out, in, 3));
    EXPECT_EQ(std::ftell(in), 0);  // both rewound
    EXPECT_EQ(std::ftell(out), 0);
    EXPECT_EQ(Contents(Path("c")), "234");
    // A negative count means everything; both files stand at 0 after the first copy, so the ten
    // digits replace "234" instead of following it.
    EXPECT_TRUE(CopyFileBlock(out, in, -1));  // all of it, over the start of the target
    EXPECT_EQ(Contents(Path("c")), "0123456789");
    EXPECT_FALSE(CopyFileBlock(out, in, 50));  // fewer bytes than asked
    std::fclose(in);
    std::fclose(out);
}

TEST(FileUtilities, Paths)
{
    std::string dir = "/data/clients/";
    // Backslashes become slashes and the trailing one is dropped, but ".." stays unresolved.
    EXPECT_TRUE(AppendToDirectory(dir, "..\\fmts\\"));
    EXPECT_EQ(dir, "/data/clients/../fmts");
    std::string empty;
    EXPECT_FALSE(AppendToDirectory(empty, ""));

    std::string set;
    EXPECT_TRUE(SetDirectoryFromPath(set, "\\abs\\dir"));
    EXPECT_EQ(set, "/abs/dir");
    // A relative path is put under the current directory and replaces the earlier value.
    EXPECT_TRUE(SetDirectoryFromPath(set, "rel"));
    EXPECT_EQ(set, (fs::current_path() / "rel").string());
    EXPECT_FALSE(SetDirectoryFromPath(set, ""));

    EXPECT_EQ(FullPathOf({"/a/b", "x.95"}), "/a/b/x.95");
    EXPECT_EQ(FullPathOf({"/a/b/", "x.95"}), "/a/b/x.95");
    // An empty directory adds no slash, which would otherwise turn the name into an absolute path.
    EXPECT_EQ(FullPathOf({"", "x.95"}), "x.95");
}

}  // namespace
}  // namespace quillon
