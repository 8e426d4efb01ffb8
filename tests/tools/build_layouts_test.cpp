// build_layouts on designed layouts that do not read as a form: a
// placeholder label, a French text that is the English one and a text that
// names an internal form code are each refused with the file and the text,
// nothing is written, and the counts of the wording are printed.
#include "tests/support/scratch_directory.h"
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class BuildLayoutsTest : public quillon::test_support::ScratchDirectory {};

// Runs the built tool with the catalogue of data/forms and the given layout
// files; the output of both streams and the exit status.
std::pair<std::string, int> RunBuildLayouts(const fs::path& out, const std::string& layouts)
{
    std::string command = "ASAN_OPTIONS=detect_leaks=0 '" +
                          (fs::path(QUILLON_RUNTIME_DIR).parent_path() / "tools" / "build_layouts").string() +
                          "' --out '" + out.string() + "' --name K5RLAYE";
    for (const auto& file : fs::directory_iterator(fs::path(QUILLON_SOURCE_DIR) / "data" / "forms"))
        command += " --catalogue '" + file.path().string() + "'";
    command += layouts;
    const quillon::testing::ScriptToolRun run = quillon::testing::RunCommand(command);
    return {run.out, run.status};
}

TEST_F(BuildLayoutsTest, ADesignedLayoutThatDoesNotReadAsAFormIsRefused)
{
    const struct {
        const char* code;
        const char* text;  // French, then English
        const char* problem;
    } cases[] = {
        {"toatsc", "\"Ligne 4\",\"Line 4\"", "toatsc.lay: placeholder \"Line 4\""},
        {"toatsd", "\"Employment income\",\"Employment income\"",
         "toatsd.lay: French text identical to the English \"Employment income\""},
        {"toatse", "\"Revenus (toatse)\",\"Income (toatse)\"", "toatse.lay: internal form code in \"Income (toatse)\""},
    };
    std::string layouts;
    for (const auto& c : cases) {
        const fs::path file = dir_ / (std::string(c.code) + ".lay");
        std::ofstream(file) << "HEAD WIDTH 80 LENGTH 10\n"
                            << "TEXT #1,X,a-,z0,c0,{7,2,55,2},{*},L,L,f0,f10," << c.text << ",\"*\",\"*\"\n"
                            << "ENTF #2,X,a-,z1,c0,{62,2,76,2},{*},L14," << c.code << "[4], dollar\n";
        layouts += " '" + file.string() + "'";
    }
    const auto [output, status] = RunBuildLayouts(dir_ / "out", layouts);
    EXPECT_EQ(status, 1) << output;
    for (const auto& c : cases) EXPECT_NE(output.find(c.problem), std::string::npos) << c.problem << "\n" << output;
    EXPECT_NE(output.find("build_layouts: designed layouts: 1 placeholder labels, 1 French texts identical to the "
                          "English, 1 texts naming an internal form code"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "K5RLAYE"));
}

}  // namespace
