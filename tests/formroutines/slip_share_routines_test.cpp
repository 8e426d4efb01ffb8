// The slips with a percentage share: the clamps, the shares of the boxes,
// the refusal of toatsg, its scaling count and the columns of toatso.
#include "formroutines/slip_share_routines.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

constexpr std::uint16_t kToatsf = 109, kToatsg = 110, kToatso = 114;

class SlipShareRoutinesTest : public testing::RoutineTest {};

TEST_F(SlipShareRoutinesTest, PercentagesAreClampedSilently)
{
    struct Case {
        double given;
        double kept;
    } const cases[] = {{150.0, 100.0}, {-5.0, 0.0}, {50.0, 50.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        RoutineReturn ret{{kToatsf}};
        ret.setAmount(kToatsf, 34, c.given);
        ret.setAmount(kToatsf, 33, c.given);
        ret.setAmount(kToatsf, 4, 200.00);
        ret.run(kToatsf);
        EXPECT_EQ(ret.amount(kToatsf, 34), c.kept);
        EXPECT_EQ(ret.amount(kToatsf, 33), c.kept);
        EXPECT_DOUBLE_EQ(ret.amount(kToatsf, 37), 2.0 * c.kept);  // share of line 4
        EXPECT_TRUE(ret.boxes.Boxes().empty());
    }
}

TEST_F(SlipShareRoutinesTest, ToatsfSharesItsBoxesAndBuildsItsNetLines)
{
    RoutineReturn ret{{kToatsf}};
    ret.setAmount(kToatsf, 34, 50.0);
    ret.setAmount(kToatsf, 4, 201.00);
    ret.setAmount(kToatsf, 6, 10.00);
    ret.setAmount(kToatsf, 17, 40.00);
    ret.setAmount(kToatsf, 44, 7.00);  // overridden share keeps its value
    ret.override(kToatsf, 44);
    ret.run(kToatsf);
    EXPECT_EQ(ret.amount(kToatsf, 37), 100.50);
    EXPECT_EQ(ret.amount(kToatsf, 39), 5.00);
    EXPECT_EQ(ret.amount(kToatsf, 21), 5.00);
    EXPECT_EQ(ret.amount(kToatsf, 44), 7.00);
    EXPECT_EQ(ret.amount(kToatsf, 49), 20.00);
    EXPECT_EQ(ret.amount(kToatsf, 20), 20.00);
    EXPECT_EQ(ret.amount(kToatsf, 31), 0.00);    // 38 - 20 floored
    EXPECT_EQ(ret.amount(kToatsf, 19), 100.50);  // 37 - 31
    EXPECT_EQ(ret.amount(kToatsf, 80), 7.00);    // 58 + 44
}

// Both ends of the range are tested from outside, and 100 itself is accepted. A new return per
// value makes sure that the box read is the one this value raised.
TEST_F(SlipShareRoutinesTest, ToatsgRefusesAPercentageOutsideZeroToHundred)
{
    for (double value : {120.0, -1.0}) {
        SCOPED_TRACE(value);
        RoutineReturn ret{{kToatsg}};
        ret.setAmount(kToatsg, 4, value);
        const auto before = ret.snapshot();
        EXPECT_EQ(ret.commit(kToatsg, 4), 1);
        EXPECT_EQ(ret.boxes.Boxes().at(0).index, 17);
        EXPECT_EQ(ret.snapshot(), before);
    }
    RoutineReturn ret{{kToatsg}};
    ret.setAmount(kToatsg, 4, 100.0);
    EXPECT_EQ(ret.commit(kToatsg, 4), 0);
}

TEST_F(SlipShareRoutinesTest, ToatsgDefaultsItsCountAndPassesItToEveryShare)
{
    RoutineReturn ret{{kToatsg}};
    RecordBody(CalcEntry::Calc_toatsgPart);
    ret.setAmount(kToatsg, 4, 40.0);
    ret.setAmount(kToatsg, 5, 100.00);
    ret.run(kToatsg);
    EXPECT_EQ(ret.longValue(kToatsg, 28), 10000);
    // Guards the access to the first entry; with an empty list the test stops here.
    ASSERT_FALSE(RecordedBodies().empty());
    // target 13, box 5, percentage 4, count 28
    EXPECT_EQ(RecordedBodies()[0], "Calc_toatsgPart(0.000000,100.000000,40.000000,10000)");
    EXPECT_EQ(RecordedBodies().size(), 24u);
}

TEST_F(SlipShareRoutinesTest, ToatsoFillsItsColumns)
{
    RoutineReturn ret{{kToatso}};
    ret.setAmount(kToatso, 7, 50.0);
    ret.setAmount(kToatso, 12, 100.00);
    ret.setAmount(kToatso, 16, 10.00);
    ret.setAmount(kToatso, 13, 20.00);
    ret.setAmount(kToatso, 26, 80.00);
    ret.override(kToatso, 26);
    ret.setAmount(kToatso, 27, 5.00);
    ret.override(kToatso, 27);
    ret.run(kToatso);
    EXPECT_EQ(ret.amount(kToatso, 22), 50.00);  // share of 12
    EXPECT_EQ(ret.amount(kToatso, 15), 0.00);
    EXPECT_EQ(ret.amount(kToatso, 25), 0.00);
    EXPECT_EQ(ret.amount(kToatso, 17), 80.00);  // 100 - 0 - 20
    EXPECT_EQ(ret.amount(kToatso, 39), 80.00);
    EXPECT_EQ(ret.amount(kToatso, 40), 0.00);
    EXPECT_EQ(ret.amount(kToatso, 46), 100.00);
}

}  // namespace
}  // namespace quillon
