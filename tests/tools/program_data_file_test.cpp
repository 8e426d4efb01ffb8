// The data files of the built tree are program data: every user of the
// machine who runs the program reads them (texts, layouts, fonts, print
// formats, printer definitions), so none may be kept to the builder alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(BuiltTree, EveryDataFileIsReadableByEveryUser)
{
    const fs::path run = QUILLON_RUNTIME_DIR;
    std::vector<fs::path> files = {
        "frms.db",    "K5R_SYS.ini", "fmts/default.fmt", "fmts/eprnserv.fmt", "sys_data/printdef.drv",
        "tovlet.let", "fovlet.let",  "tovins.let",       "fovins.let"};
    // Everything in the resource folder: texts, tables, layouts, fonts.
    for (const fs::directory_entry& entry : fs::directory_iterator(run / "res"))
        files.push_back(fs::relative(entry.path(), run));
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::is_regular_file(run / file));
        EXPECT_EQ(fs::status(run / file).permissions() & readable, readable);
    }
}

}  // namespace
}  // namespace quillon
