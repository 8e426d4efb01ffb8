// build_resources on sources of numbered texts: a text that names an internal
// form code, in English or in French, is refused with the source and the
// text and nothing is written; texts that name forms by their labels build.
#include "tests/support/scratch_directory.h"
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class BuildResourcesTest : public quillon::test_support::ScratchDirectory {};

// Runs the built tool on one source of the given text; the output of both
// streams and the exit status.
std::pair<std::string, int> RunBuildResources(const fs::path& source, const fs::path& out)
{
    const quillon::testing::ScriptToolRun run = quillon::testing::RunCommand(
        "ASAN_OPTIONS=detect_leaks=0 '" +
        (fs::path(QUILLON_RUNTIME_DIR).parent_path() / "tools" / "build_resources").string() + "' --out '" +
        out.string() + "' --name K5RTSTE '" + source.string() + "'");
    return {run.out, run.status};
}

TEST_F(BuildResourcesTest, ATextNamingAnInternalFormCodeIsRefused)
{
    const struct {
        const char* english;
        const char* french;
        int status;
        const char* shown;  // in the output
    } cases[] = {
        // Forms named by their labels: built, no text counted.
        {"Check Identification, Province or status (code).", "V\u00e9rifiez Identification, Province ou statut (code).",
         0, ""},
        {"Check towidt line 31.", "V\u00e9rifiez Identification, Province ou statut (code).", 1,
         "a text names an internal form code: 1 en Check towidt line 31."},
        {"Check Identification, Province or status (code).", "V\u00e9rifiez towjac ligne 51.", 1,
         "a text names an internal form code: 1 fr V\u00e9rifiez towjac ligne 51."},
        // A code in capitals, as a worksheet's title once read; words in
        // capitals that are no code (TOTAL, TORONTO) are not counted.
        {"Amount replaced by hand: TOWRRS, line 3.", "Montant remplac\u00e9 \u00e0 la main : TOTAL, TORONTO.", 1,
         "a text names an internal form code: 1 en Amount replaced by hand: TOWRRS, line 3."},
        {"TOTAL for TORONTO.", "TOTAL pour TORONTO.", 0, ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        const fs::path source = dir_ / ("texts" + std::to_string(index) + ".txt");
        const fs::path out = dir_ / ("out" + std::to_string(index++));
        std::ofstream(source) << "@texts 9001\n1 en " << c.english << "\n1 fr " << c.french << "\n";
        const auto [output, status] = RunBuildResources(source, out);
        EXPECT_EQ(status, c.status) << c.english << "\n" << output;
        if (c.status == 0) {
            EXPECT_NE(output.find("2 texts, 0 naming an internal form code"), std::string::npos) << output;
            EXPECT_TRUE(fs::exists(out / "K5RTSTE"));
        } else {
            EXPECT_NE(output.find(c.shown), std::string::npos) << c.shown << "\n" << output;
            EXPECT_FALSE(fs::exists(out / "K5RTSTE"));
        }
    }
}

}  // namespace
