// The review through the quillon-script tool: a clean Ontario return of one
// employee (40,000 of employment income on one slip, identification
// complete) gives the fixed lines of the report and the one Ontario credit
// line such a return raises (its credits are reduced to nil by the income),
// in English and in French; an entry that a check names adds its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kCleanReturn =
    "new\n"
    "set towidt.31 5\n"           // Ontario
    "set towidt.89 1965-03-15\n"  // born 15 March 1965
    "set towidt.5 046454286\n"
    "set towidt.14 Tremblay\n"
    "copy toatsc 1\n"
    "set toatsc.4 40000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.7 1271.40\n"
    "set toatsc.9 8000\n"
    "recalc\n";

// The tool's output for the script, run in a scratch folder; fails the
// test when the tool does not end with 0.
std::string RunTool(const std::string& script, const std::string& language)
{
    char pattern[] = "/tmp/quillon-review-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "script.txt") << script;
    const std::string tool = std::string(QUILLON_RUNTIME_DIR) + "/quillon-script";
    const std::string command =
        "cd '" + dir.string() + "' && '" + tool + "' --lang " + language + " script.txt > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    std::ifstream in(dir / "out.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << text.str();
    return text.str();
}

TEST(ReviewScript, CleanOntarioEmployeeGivesOnlyTheFixedLinesAndTheCreditLine)
{
    EXPECT_EQ(RunTool(std::string(kCleanReturn) + "review\n", "en"),
              "REVIEW DIAGNOSTICS\n"
              "==================\n"
              "Each line below names a form of the return to look at before filing.\n"
              "Correct what is missing; confirm what is doubtful.\n"
              " \n"
              "Missing and doubtful entries\n"
              " \n"
              "Amounts and claims to check\n"
              "---------------------------\n"
              " \n"
              "Other points to review\n"
              "----------------------\n"
              " \n"
              "Credits, benefits and provincial claims\n"
              "---------------------------------------\n"
              "Ontario tax credits: the claim on towcre is reduced to nil by the income; check towcre and towdep "
              "line 243.\n"
              " \n"
              "Amounts replaced by hand (overrides)\n"
              "------------------------------------\n"
              "End of the review diagnostics.\n");
}

TEST(ReviewScript, LinesComeInTheScriptsLanguageAndFollowTheReturn)
{
    const std::string french = RunTool(std::string(kCleanReturn) + "review\n", "fr");
    EXPECT_EQ(french.substr(0, french.find('\n')), "DIAGNOSTICS DE RÉVISION");
    EXPECT_NE(french.find("Crédits d'impôt de l'Ontario"), std::string::npos);
    EXPECT_NE(french.find("Fin des diagnostics de révision.\n"), std::string::npos);

    // Without the birth date, and with an override of the net income line.
    const std::string changed = RunTool(
        std::string(kCleanReturn) + "set towidt.89 0\noverride towjac.215 100\nreview\n", "en");
    EXPECT_NE(changed.find("The date of birth is missing (towidt).\n"), std::string::npos);
    EXPECT_NE(changed.find("Amount replaced by hand: towjac line 215.\n"), std::string::npos);

    // The review needs an open return.
    EXPECT_EQ(std::system(("echo review | '" + std::string(QUILLON_RUNTIME_DIR) +
                           "/quillon-script' > /dev/null 2>&1").c_str()) >> 8, 2);
}

}  // namespace
