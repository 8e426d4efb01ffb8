// The reference returns of tests/data/reference_returns, entered through the
// script driver, recalculated twice and saved, then opened, recalculated
// twice and saved again: every file must equal, byte for byte, the one kept
// beside its script. A faster lookup, cache or walk must not move a single
// stored cent. The kept files are remade only for an intended change of
// results (make_expected.sh there).
#include "assembly/install_program.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace quillon {
namespace {

namespace fs = std::filesystem;

const fs::path kReferenceDir = fs::path(QUILLON_SOURCE_DIR) / "tests" / "data" / "reference_returns";

std::set<std::string> FileNames(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".95") names.insert(entry.path().filename().string());
    return names;
}

class ReferenceReturnsTest : public test_support::ScratchDirectory {
protected:
    void SetUp() override
    {
        ScratchDirectory::SetUp();
        InstallProgram();
    }
    void TearDown() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
        ScratchDirectory::TearDown();
    }
};

TEST_F(ReferenceReturnsTest, RecalculatedReturnsKeepTheirBytes)
{
    for (const char* name : {"single_employee", "couple", "self_employed", "many_slips"}) {
        SCOPED_TRACE(name);
        const std::string entries = Contents((kReferenceDir / (std::string(name) + ".txt")).string());
        ASSERT_FALSE(entries.empty());
        const fs::path out = dir_ / name;
        fs::create_directories(out / "new");
        fs::create_directories(out / "reopened");
        const std::string first = (out / "new" / (std::string(name) + ".95")).string();
        const std::string second = (out / "reopened" / (std::string(name) + ".95")).string();
        const auto outcome = test_support::RunScriptText(
            entries + "recalc\nrecalc\nsave " + first + "\nopen " + first + "\nrecalc\nrecalc\nsave " + second + "\n",
            out.string());
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        for (const char* pass : {"new", "reopened"}) {
            const fs::path expected = kReferenceDir / name / pass;
            ASSERT_EQ(FileNames(out / pass), FileNames(expected)) << pass;
            for (const std::string& file : FileNames(expected)) {
                const std::string want = Contents((expected / file).string());
                const std::string got = Contents((out / pass / file).string());
                ASSERT_FALSE(want.empty()) << file;
                std::size_t at = 0;
                while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
                EXPECT_TRUE(got == want) << pass << "/" << file << " differs from byte " << at << " (sizes "
                                         << got.size() << " and " << want.size() << ")";
            }
        }
    }
}

}  // namespace
}  // namespace quillon
