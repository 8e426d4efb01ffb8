// Input files that are not regular files: a FIFO named as a client file,
// forms database, print format, INI or resource file is refused at once by
// every reader, never waited on.
#include "core/files/file_bytes.h"

#include "core/document/client_file.h"
#include "core/files/data_stream.h"
#include "core/files/file_utils.h"
#include "core/model/form_model.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace quillon {
namespace {

TEST(NonRegularFiles, AFifoIsRefusedAtOnceByEveryReader)
{
    testing::ScratchFolder folder;
    const std::string fifo = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* reader;
        std::function<bool()> refuses;
    } cases[] = {
        {"whole file", [&] { return ReadFileBytes(fifo, 1024).status == FileReadStatus::kCannotOpen; }},
        {"file head", [&] { return ReadFileHead(fifo, 16).status == FileReadStatus::kCannotOpen; }},
        {"open for reading", [&] { return OpenForReading(fifo) == nullptr; }},
        {"existence", [&] { return !FileExists(fifo); }},
        {"size", [&] { return GetFileSizeByName(fifo) == -1; }},
        {"stream",
         [&] {
             FileStream stream;
             return !stream.Open(fifo, kStreamRead);
         }},
        {"client file header", [&] { return !PeekClientFileHeader(fifo); }},
        {"forms database",
         [&] {
             SharedFormTable table;
             FormSet set;
             return !ReadFormsDatabase(fifo, set, table).ok();
         }},
        {"INI", [&] { return !IniReadKey(fifo, "Path", "Clients"); }},
        {"INI write", [&] { return !IniWriteKey(fifo, "Path", "Clients", std::string("x")); }},
        {"resource file", [&] { return !ReadResourceHeader(fifo).ok(); }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.refuses()) << c.reader;
    }
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));  // the INI writer left it alone
}

}  // namespace
}  // namespace quillon
