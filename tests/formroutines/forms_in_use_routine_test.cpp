// The forms-in-use summary routine: the statement columns it counts, its
// overridden counters, the profile fees copied only when the profile asks.
#include "formroutines/forms_in_use_routine.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

// Form numbers. Together with a cell number they address every value these tests set or read.
constexpr std::uint16_t kToadbl = 49, kTowdft = 217, kTowbus = 193, kTowrnt = 348;

class FormsInUseRoutineTest : public testing::RoutineTest {};

// Builds a fresh return at each call, so amounts entered by one test do not reach another.
RoutineReturn SummaryReturn()
{
    return RoutineReturn{{kToadbl, kTowdft, 242, 235, 267, kTowbus, 234, 231, 268, kTowrnt, 109}};
}

TEST_F(FormsInUseRoutineTest, StatementColumnsAreCounted)
{
    RoutineReturn ret = SummaryReturn();
    // Column 7: cell 7 filled; cells 81, 82 empty; cell 83 filled.
    ret.setAmount(kTowbus, 7, 100.00);
    ret.setAmount(kTowbus, 83, 50.00);
    ret.setAmount(kTowrnt, 12, 1.00);
    ret.setAmount(kTowrnt, 34, 1.00);  // column 21's second cell
    ret.addCopy(109);                  // copies that do not apply are not counted
    ret.run(kToadbl);
    // Both towbus amounts belong to one copy of the form, yet 413 and 396 each come out as 1.
    EXPECT_EQ(ret.longValue(kToadbl, 413), 1);
    EXPECT_EQ(ret.longValue(kToadbl, 393), 0);
    EXPECT_EQ(ret.longValue(kToadbl, 396), 1);
    EXPECT_EQ(ret.longValue(kToadbl, 445), 2);
    EXPECT_EQ(ret.longValue(kToadbl, 397), 0);
}

TEST_F(FormsInUseRoutineTest, AnOverriddenCounterKeepsItsValue)
{
    RoutineReturn ret = SummaryReturn();
    // One filled cell cannot count to 9, so finding 9 after the run shows that the override held.
    ret.setLong(kToadbl, 413, 9);
    ret.override(kToadbl, 413);
    ret.setAmount(kTowbus, 7, 100.00);
    ret.run(kToadbl);
    EXPECT_EQ(ret.longValue(kToadbl, 413), 9);
}

TEST_F(FormsInUseRoutineTest, ProfileFeesComeOnlyWhenTheProfileAsks)
{
    // Makes calls of these three bodies appear by name, in call order, in RecordedBodies().
    RecordBody(CalcEntry::Calc_toadblForms);
    RecordBody(CalcEntry::Calc_toadblRows);
    RecordBody(CalcEntry::Calc_toadblStatements);
    RoutineReturn ret = SummaryReturn();
    ret.setAmount(kTowdft, 218, 12.00);
    ret.setAmount(kTowdft, 225, 19.00);
    // A value already in the target: an unrequested copy of towdft.218 would turn it into 12.00.
    ret.setAmount(kToadbl, 336, 1.00);
    ret.run(kToadbl);
    EXPECT_EQ(ret.amount(kToadbl, 336), 1.00);
    EXPECT_EQ(RecordedBodies(), std::vector<std::string>{"Calc_toadblStatements()"});
    // Recorded names pile up across runs, so the first run's entry has to go before the second is
    // compared.
    RecordedBodies().clear();
    // This mark is the sole change between the two runs. With it, 218 goes to toadbl.336, over the
    // 1.00, and 225 goes to toadbl.343.
    ret.setText(kTowdft, 388, "X");
    ret.run(kToadbl);
    EXPECT_EQ(ret.amount(kToadbl, 336), 12.00);
    EXPECT_EQ(ret.amount(kToadbl, 343), 19.00);
    const std::vector<std::string> expected = {"Calc_toadblForms()", "Calc_toadblRows()", "Calc_toadblStatements()"};
    EXPECT_EQ(RecordedBodies(), expected);
}

}  // namespace
}  // namespace quillon
