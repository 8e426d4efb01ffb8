// The two-column worksheets: the refusal of small entries, the right column
// copied from the left, overridden lines kept, toathe's capped nets, and the
// twin's totals routine at the end.
#include "formroutines/two_column_routines.h"

#include "core/model/form_registry.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::RoutineReturn;

constexpr std::uint16_t kToatha = 101, kToathe = 95, kToathf = 96;

class TwoColumnRoutinesTest : public testing::RoutineTest {};

// Kept at file level because CountTwinRun receives only the position and has nowhere else to leave
// its count. A test that reads it has to set it back to 0 first.
int g_twinRuns = 0;
std::int32_t CountTwinRun(FormPosition&)
{
    ++g_twinRuns;
    return 0;
}

TEST_F(TwoColumnRoutinesTest, SmallEntriesAreRefused)
{
    // The refused band lies strictly between 0 and 1,000: 0.01 and 999.99 are refused, while 0,
    // 1,000 and a negative amount pass.
    struct Case {
        double value;
        std::int32_t expected;
    } const cases[] = {{999.99, 1}, {0.01, 1}, {1000.00, 0}, {0.00, 0}, {-5.00, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A new return for each case, so that the first box read below can only come from this
        // commit.
        RoutineReturn ret{{kToathf}};
        ret.setAmount(kToathf, 4, c.value);
        EXPECT_EQ(ret.commit(kToathf, 4), c.expected);
        if (c.expected) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 59);
        }
    }
}

TEST_F(TwoColumnRoutinesTest, TheRightColumnFollowsTheLeftAndBothNetsAreStored)
{
    RoutineReturn ret{{kToatha}};
    g_twinRuns = 0;
    // The counting routine takes the place of the twin's own, so the test sees that the twin is
    // run once without depending on what it computes.
    InstallFormRoutine("Form_tortha", CountTwinRun);
    ret.setAmount(kToatha, 3, 1000.00);
    ret.setAmount(kToatha, 5, 200.00);
    ret.setAmount(kToatha, 7, 300.00);
    ret.setAmount(kToatha, 6, 0.00);
    ret.override(kToatha, 6);
    ret.run(kToatha);
    EXPECT_EQ(ret.amount(kToatha, 4), 1000.00);
    EXPECT_EQ(ret.amount(kToatha, 8), 300.00);
    EXPECT_EQ(ret.amount(kToatha, 9), 500.00);
    EXPECT_EQ(ret.amount(kToatha, 10), 700.00);  // 4 - 8, line 6 kept at 0
    EXPECT_EQ(g_twinRuns, 1);
}

TEST_F(TwoColumnRoutinesTest, ToatheCapsItsNetsByLineThirteen)
{
    struct Case {
        double line13;
        double expected51;
        double expected26;
    } const cases[] = {{100.00, 100.00, 0.00}, {200.00, 120.00, 80.00}, {0.00, 0.00, 0.00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line13);
        RoutineReturn ret{{kToathe}};
        ret.setAmount(kToathe, 13, c.line13);
        ret.setAmount(kToathe, 45, 50.00);
        ret.setAmount(kToathe, 49, 40.00);
        ret.setAmount(kToathe, 16, 30.00);
        ret.run(kToathe);
        EXPECT_EQ(ret.amount(kToathe, 25), 30.00);
        EXPECT_EQ(ret.amount(kToathe, 51), c.expected51);
        EXPECT_EQ(ret.amount(kToathe, 26), c.expected26);
        EXPECT_EQ(ret.amount(kToathe, 48), c.expected51);  // the right column is the same
    }
}

}  // namespace
}  // namespace quillon
