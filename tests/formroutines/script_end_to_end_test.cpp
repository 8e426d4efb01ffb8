// End to end through the script driver: slip and statement entries
// committed on the real document run their routines from the registry,
// refused entries are put back with their message, and the totals the
// routines feed are read back.
#include "formroutines/install_form_routines.h"

#include "assembly/script_runner.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using Outcome = test_support::ScriptOutcome;

// The calc table and the registered routines outlive a single test, so both are reset before and
// after each one.
class ScriptEndToEndTest : public test_support::ScratchDirectory {
protected:
    void SetUp() override
    {
        ScratchDirectory::SetUp();
        ResetCalcTable();
        // Uninstalling before installing gives a fresh registry even if an earlier test in the
        // same process left routines behind.
        UninstallFormRoutines();
        InstallFormRoutines();
    }
    void TearDown() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
        ScratchDirectory::TearDown();
    }

    // Runs a script text with the scratch directory as its directory, and returns the status, the
    // printed output and the error text that the tests compare.
    Outcome Run(const std::string& script) { return test_support::RunScriptText(script, dir_.string()); }
};

TEST_F(ScriptEndToEndTest, SlipEntriesFeedTheirTotalsAndShares)
{
    const Outcome outcome =
        Run("new\n"
            "copy toatsb 1\n"
            "set toatsb.35 100\n"
            "set toatsb.9 50\n"
            "set toatsb.11 25\n"
            "get toatsb.71\n"
            "get toatsb.77\n"
            "copy toatsf 1\n"
            "set toatsf.34 50\n"
            "set toatsf.4 201\n"
            "get toatsf.37\n"
            "copy toatsn 1\n"
            "set toatsn.7 300\n"
            "set toatsn.75 728614\n"
            "get toatsn.76\n"
            "get towcom.31\n"
            "get toatsn.80\n");
    // The error text is printed on failure, and the output is not compared when the script itself
    // did not run through.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "toatsb.71 = 75.00\n"   // 35 + 33: box 11 into 35, box 9 into 33
              "toatsb.77 = 75.00\n"   // 11 + 9
              "toatsf.37 = 100.50\n"  // 50 % of 201.00
              "toatsn.76 = 728978\n"  // 1995-01-01 to 1995-12-31
              "towcom.31 = 728978\n"
              "toatsn.80 = 300.00\n");
}

// Reading toatsb.77 gives 20.00 because copy 2 is the current one. The summary still holds the
// 75.00 of copy 1 (25 + 50), so 95.00 shows that no copy was lost when the second was totalled.
TEST_F(ScriptEndToEndTest, EverySlipCopyReachesTheSlipsSummary)
{
    const Outcome outcome =
        Run("new\n"
            "copy toatsb 1\n"
            "set toatsb.9 50\n"
            "set toatsb.11 25\n"
            "copy toatsb 2\n"
            "set toatsb.9 20\n"
            "get toatsb.77\n"
            "get tortsb.5\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Line 77 of each copy (11 + 9) is totalled over the copies: 75 + 20.
    EXPECT_EQ(outcome.out, "toatsb.77 = 20.00\ntortsb.5 = 95.00\n");
}

TEST_F(ScriptEndToEndTest, ARefusedSlipEntryIsPutBackWithItsMessage)
{
    const Outcome outcome =
        Run("new\n"
            "copy toatsn 1\n"
            "set toatsn.5 100\n"
            "expect-refusal\n"
            "set toatsn.6 500\n"
            "get toatsn.6\n"
            "get toatsn.80\n"
            "messages\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "refused toatsn.6\n"
              "toatsn.6 = 0.00\n"
              "toatsn.80 = 100.00\n"
              "800/16: Only one amount may be entered in this group of lines.\n");
}

TEST_F(ScriptEndToEndTest, DependantEntriesTypedOnScheduleFiveAreCheckedAndCoded)
{
    // Row 2 of Schedule 5 starts at cell 62: its disability code is cell 64
    // ("", "1" or "2"), its relationship word cell 63 with its code in cell
    // 356 (DAUGHTER is code 1, BROTHER code 6). Cell 187 counts 0 to 10.
    const Outcome outcome =
        Run("new\n"
            "expect-refusal\n"
            "set towdep.64 3\n"
            "set towdep.64 1\n"
            "set towdep.63 DAUGHTER\n"
            "get towdep.64\n"
            "get towdep.356\n"
            "set towdep.63 brother\n"
            "get towdep.356\n"
            "expect-refusal\n"
            "set towdep.187 11\n"
            "get towdep.187\n"
            "messages\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "refused towdep.64\n"
              "towdep.64 = \"1\"\n"
              "towdep.356 = 1\n"
              "towdep.356 = 6\n"
              "refused towdep.187\n"
              "towdep.187 = 0\n"
              "800/11: Enter 1 or 2, or leave the entry empty.\n"
              "800/8: The value must be from 0 to 10.\n");
}

TEST_F(ScriptEndToEndTest, StatementEntriesAreCheckedAndTheRentalSplitIsRead)
{
    const Outcome outcome =
        Run("new\n"
            "copy toabua 1\n"
            "expect-refusal\n"
            "set toabua.112 6\n"
            "set toabua.112 5\n"
            "get toabua.112\n"
            "copy toasra 1\n"
            "set toasra.20 25\n"
            "set toasra.60 1000\n"
            "get toasra.100\n"
            "get toasra.115\n"
            "get toasra.89\n"
            "messages\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "refused toabua.112\n"
              "toabua.112 = 5\n"
              "toasra.100 = 250.00\n"
              "toasra.115 = 750.00\n"
              "toasra.89 = \"N\"\n"
              "800/1: The value must be from 0 to 5.\n");
}

TEST_F(ScriptEndToEndTest, ACommissionBoxBringsTheCommissionStatement)
{
    const Outcome outcome =
        Run("new\n"
            "copy toatsb 1\n"
            "set toatsb.5 100\n"
            "set toatsb.5 200\n"
            "get toacoa.108\n"
            "get toatsb.29\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "toacoa.108 = 0\ntoatsb.29 = 200.00\n");
}

}  // namespace
}  // namespace quillon
