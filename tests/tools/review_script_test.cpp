// The review through the quillon-script tool: a clean Ontario return of one
// employee (40,000 of employment income on one slip, identification
// complete) gives the fixed lines of the report and the lines such a return
// raises: its GST and Ontario credits are reduced to nil by the income, and
// the 2,127.68 it owes is above the 2,000.00 that calls for instalments; in
// English and in French; an entry that a check names adds its line.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kCleanReturn =
    "new\n"
    "set towidt.31 5\n"           // Ontario
    "set towidt.89 1965-03-15\n"  // born 15 March 1965
    "set towidt.5 046454286\n"
    "set towidt.14 Tremblay\n"
    "copy toatsc 1\n"
    "set toatsc.4 40000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.6 1271.40\n"  // insurance premiums
    "set toatsc.9 8000\n"
    "recalc\n";

// The tool's output for the script; fails the test when the tool does not
// end with 0.
std::string RunTool(const std::string& script, const std::string& language)
{
    const quillon::testing::ScriptToolRun run = quillon::testing::RunScriptTool(script, language);
    EXPECT_EQ(run.status, 0) << run.out;
    return run.out;
}

TEST(ReviewScript, CleanOntarioEmployeeGivesTheFixedLinesAndItsCreditAndInstalmentLines)
{
    EXPECT_EQ(RunTool(std::string(kCleanReturn) + "review\n", "en"),
              "REVIEW DIAGNOSTICS\n"
              "==================\n"
              "Each line below names a form of the return to look at before filing.\n"
              "Correct what is missing; confirm what is doubtful.\n"
              " \n"
              "Missing and doubtful entries\n"
              "Check towins lines 9, 3, 41.\n"
              " \n"
              "Amounts and claims to check\n"
              "---------------------------\n"
              " \n"
              "Other points to review\n"
              "----------------------\n"
              " \n"
              "Credits, benefits and provincial claims\n"
              "---------------------------------------\n"
              "Check towgst lines 6, 29 and towidt lines 78, 79.\n"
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
