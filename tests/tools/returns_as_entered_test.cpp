// Whole returns entered through the script driver as a preparer enters them,
// with the program's own bindings: a new return takes the preparer profile's
// defaults, a province switched after a recalculation leaves nothing of the
// old province behind, and a child entered after the identification counts
// at the next Re-Calculate. The figures are worked by hand in the comments.
#include "assembly/install_program.h"

#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

class ReturnsAsEnteredTest : public test_support::ScratchDirectory {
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

    // The "CODE.CELL = VALUE" lines the script prints.
    std::vector<std::string> Run(const std::string& script)
    {
        const test_support::ScriptOutcome outcome = test_support::RunScriptText(script, dir_.string());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> lines;
        std::string line;
        for (char c : outcome.out) {
            if (c != '\n') {
                line += c;
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        return lines;
    }
};

TEST_F(ReturnsAsEnteredTest, NewReturnTakesTheProfileDefaults)
{
    // The profile's province (1 until the preparer chooses another) becomes
    // the return's, with its province code; the profile's answers fill the
    // identification's empty ones.
    EXPECT_EQ(Run("new\n"
                  "get towdft.58\n"
                  "get towidt.31\n"
                  "get towtab.524\n"
                  "get towidt.4\n"
                  "get towidt.101\n"),
              (std::vector<std::string>{"towdft.58 = 1", "towidt.31 = 1", "towtab.524 = 1", "towidt.4 = \"Y\"",
                                        "towidt.101 = \"N\""}));
}

// A resident born in 1960 with 50,000 of employment income and 10,000
// entered on the provincial amounts worksheet (its line 3 at 20,000 makes
// line 6 20,000, so the cap 20,000 x 100.6 % = 20,120 leaves the 10,000
// whole). Taxable income
// 60,000; federal tax 12,724 + 29 % x (60,000 - 59,180) = 12,961.80, less
// the basic credit 17 % x 6,456 = 1,097.52: basic federal tax 11,864.28.
constexpr const char* kProvincialAmountReturn =
    "set towidt.89 1960-03-15\n"
    "copy toatsc 1\n"
    "set toatsc.4 50000\n"
    "set towfac.3 20000\n"
    "set towfac.9 10000\n";

TEST_F(ReturnsAsEnteredTest, ProvinceSwitchedAfterARecalculationKeepsNothingOfTheOldOne)
{
    // Ontario: 58 % x 11,864.28 = 6,881.28, no surtax (6,881.28 less the
    // reduction 58 % x 2,900 = 1,682.00 stays under 5,500) and nothing of the
    // Ontario tax reduction (2 x 6,881.28 is above 3 x 205).
    // British Columbia: 52.5 % x 11,864.28 = 6,228.75; its surtaxes start
    // above 5,300 and 9,000 after the reduction 52.5 % x 2,900 = 1,522.50,
    // so none is due.
    const std::vector<std::string> got = Run(std::string("new\nset towidt.31 5\n") + kProvincialAmountReturn +
                                             "recalc\n"
                                             "get towjac.88\n"
                                             "set towidt.31 1\n"
                                             "recalc\n"
                                             "get towjac.88\n"
                                             "get towfac.43\n");
    EXPECT_EQ(got, (std::vector<std::string>{"towjac.88 = 6881.28", "towjac.88 = 6228.75", "towfac.43 = 0.00"}));
    // The same as a return of British Columbia from the start.
    EXPECT_EQ(Run(std::string("new\nset towidt.31 1\n") + kProvincialAmountReturn + "recalc\nget towjac.88\n"),
              (std::vector<std::string>{"towjac.88 = 6228.75"}));
}

TEST_F(ReturnsAsEnteredTest, ChildEnteredAfterTheIdentificationCountsAtTheNextRecalculation)
{
    // A single Ontario resident with 12,000 of employment income: federal
    // 17 % x 12,000 - 1,097.52 = 942.48; Ontario 58 % x 942.48 = 546.64.
    // Alone: the tax reduction 3 x 205 - 2 x 546.64 is below 0. With a child
    // under 18: 3 x (205 + 395) - 2 x 546.64 = 706.72, more than the tax,
    // which is then 0.
    const std::vector<std::string> got =
        Run("new\n"
            "set towidt.31 5\n"
            "set towidt.26 5\n"
            "set towidt.89 1960-03-15\n"
            "copy toatsc 1\n"
            "set toatsc.4 12000\n"
            "recalc\n"
            "get towjac.88\n"
            "set towdep.45 SON\n"
            "set towdep.50 1990-06-01\n"
            "recalc\n"
            "get towjac.88\n");
    EXPECT_EQ(got, (std::vector<std::string>{"towjac.88 = 546.64", "towjac.88 = 0.00"}));
}

}  // namespace
}  // namespace quillon
