// The script driver in process: the commands on the real document and
// engine, the commit road of an entry with a routine that refuses it, the
// routine contract during a recalculation, and script errors.
#include "assembly/script_runner.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "engine/calc_table.h"
#include "engine/form_numbers.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using Outcome = test_support::ScriptOutcome;

class ScriptRunnerTest : public test_support::ScratchDirectory {
protected:
    void SetUp() override
    {
        ScratchDirectory::SetUp();
        ResetCalcTable();
        UninstallFormRoutines();
    }
    void TearDown() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
        ScratchDirectory::TearDown();
    }

    Outcome Run(const std::string& script) { return test_support::RunScriptText(script, dir_.string()); }
};

// Edit check n as the script records it with one argument (on one line).
std::string MessageText(int n, const std::string& argument)
{
    const MessageArg args[] = {MessageArg(argument)};
    std::string text = FormatMessageText(Text(800, static_cast<std::uint16_t>(n)), args);
    for (char& c : text) {
        if (c == '\n')
            c = ' ';
    }
    return text;
}

// A routine of the dependant worksheet that follows the contract: the check
// first (line 6 may not be below line 18), then a copy and a request.
int g_routineRuns = 0;
std::int32_t CheckedDependants(FormPosition& position)
{
    ++g_routineRuns;
    FormCell* count = CellOf(forms::kTowdep, 6, *position.currentSet);
    FormCell* least = CellOf(forms::kTowdep, 18, *position.currentSet);
    if (!count || !least)
        return 0;
    if (IsCurrentCell(position, count) && LongOf(*count) < LongOf(*least))
        return ShowEditCheck(4, LongOf(*least));
    if (FormCell* copy = CellOf(forms::kTowdep, 7, *position.currentSet))
        CopyLong(*count, *copy);
    position.currentFlags->Set(97);
    return 0;
}

TEST_F(ScriptRunnerTest, RefusedEntryPutsTheValueBackAndLeavesNothingBehind)
{
    ASSERT_TRUE(BindCalcRoutine("Form_towdep", CheckedDependants));
    const Outcome outcome = Run(
        "new\n"
        "set towdep.18 1\n"
        "set towdep.6 2\n"
        "get towdep.7\n"
        "set towdep.6 0\n"  // below line 18: refused
        "get towdep.6\n"
        "get towdep.7\n"
        "messages\n");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out,
              "towdep.7 = 2\n"
              "refused towdep.6\n"
              "towdep.6 = 2\n"
              "towdep.7 = 2\n"
              "800/4: " + MessageText(4, "1") + "\n");
}

TEST_F(ScriptRunnerTest, RecalculationRunsRoutinesWithoutEditChecks)
{
    ASSERT_TRUE(BindCalcRoutine("Form_towdep", CheckedDependants));
    g_routineRuns = 0;
    const Outcome outcome = Run(
        "new\n"
        "expect-refusal\n"
        "set towdep.6 -1\n"  // below line 18 (0): refused, as expected
        "set towdep.6 5\n"
        "set towdep.18 9\n"  // line 6 now holds what a commit of it would refuse
        "messages\n"
        "recalc\n"           // the scheduler runs the routine with no current cell
        "messages\n"
        "get towdep.6\n"
        "get towdep.7\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "refused towdep.6\n"
              "800/4: " + MessageText(4, "0") + "\n"
              "towdep.6 = 5\n"
              "towdep.7 = 5\n");
    EXPECT_EQ(g_routineRuns, 4);  // three commits and phase 8 of the recalculation
}

TEST_F(ScriptRunnerTest, ScriptErrorsNameTheirLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& c : {Case{"new\nfrobnicate\n", "<stdin>:2: unknown command frobnicate"},
                          Case{"get towjac.1\n", "<stdin>:1: no return is open"},
                          Case{"new\n# comment\nset towjac.1 12x\n", "<stdin>:3: not an amount: 12x"},
                          Case{"new\nset nosuch.1 1\n", "<stdin>:2: no form has the code nosuch"},
                          Case{"new\nset towjac.99999 1\n", "<stdin>:2: not a cell number"},
                          Case{"new\nset towidt.6 1995-02-30\n", "<stdin>:2: not a date: 1995-02-30"},
                          Case{"new\nset towjac.1 \"12\n", "<stdin>:2: a double quote is not closed"},
                          Case{"new\nanswer maybe\n", "<stdin>:2: answer is yes, no, cancel or ok"}}) {
        const Outcome outcome = Run(c.script);
        EXPECT_EQ(outcome.status, 2) << c.script;
        EXPECT_EQ(outcome.err.rfind(c.error, 0), 0u) << outcome.err;
    }
}

}  // namespace
}  // namespace quillon
