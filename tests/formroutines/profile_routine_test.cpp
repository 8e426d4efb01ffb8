// The preparer profile's routine: the committed cell's row in each of its
// three chains clears the cells it excludes, line 58 committed as 0 becomes
// 1 unless overridden, lines 82 and 83 never both hold an amount, and the
// profile's body runs after every commit.
#include "formroutines/profile_routine.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

constexpr std::uint16_t kTowdft = 217;

class ProfileRoutineTest : public testing::RoutineTest {};

TEST_F(ProfileRoutineTest, CommittedBoxClearsTheBoxesItExcludes)
{
    // The cleared list holds the boxes the commit must empty, and the kept list those of the same
    // or another chain that must still be ticked.
    struct Case {
        const char* name;
        std::uint16_t committed;
        const char* value;
        std::vector<std::uint16_t> cleared;
        std::vector<std::uint16_t> kept;
    };
    // The rows show how far each chain reaches: 60 empties 59 but leaves 70, 71 and 73 alone. The
    // ticks of 70 are case-sensitive and those of 392 are not, while 79 acts on being filled, here
    // with "95".
    const Case cases[] = {
        {"70 ticked", 70, "X", {71, 73}, {59, 60}},
        {"70 in lower case counts for nothing", 70, "x", {}, {71, 73}},
        {"60 ticked", 60, "X", {59}, {70, 71, 73}},
        {"390 ticked", 390, "X", {383}, {}},
        {"392 ticked in lower case", 392, "x", {391}, {}},
        {"79 filled", 79, "95", {393, 80}, {391}},
        {"386 ticked", 386, "X", {401, 402}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names recorded for the previous case would otherwise add to the single call expected
        // at the end.
        RecordedBodies().clear();
        RoutineReturn ret{{kTowdft}};
        RecordBody(CalcEntry::Calc_towdft);
        for (std::uint16_t n : {59, 60, 70, 71, 73, 80, 383, 390, 391, 392, 393, 401, 402, 386})
            ret.setText(kTowdft, n, "X");
        // Written after the loop has ticked all the boxes, because the committed cell is among
        // them and needs its own value, such as the lower-case "x".
        ret.setText(kTowdft, c.committed, c.value);
        EXPECT_EQ(ret.commit(kTowdft, c.committed), 0);
        for (std::uint16_t n : c.cleared)
            EXPECT_EQ(ret.text(kTowdft, n), "") << n;
        for (std::uint16_t n : c.kept)
            EXPECT_EQ(ret.text(kTowdft, n), "X") << n;
        // The body runs once per commit, even in the lower-case row where nothing is cleared.
        EXPECT_EQ(RecordedBodies(), std::vector<std::string>{"Calc_towdft()"});
    }
}

TEST_F(ProfileRoutineTest, ProvinceDefaultAndTheTwoExclusiveAmounts)
{
    RoutineReturn ret{{kTowdft}};
    ret.setLong(kTowdft, 58, 0);
    EXPECT_EQ(ret.commit(kTowdft, 58), 0);
    EXPECT_EQ(ret.longValue(kTowdft, 58), 1);
    ret.setLong(kTowdft, 58, 0);
    // The override makes the difference between the two commits of 0: the first became 1, this one
    // stays.
    ret.override(kTowdft, 58);
    ret.commit(kTowdft, 58);
    EXPECT_EQ(ret.longValue(kTowdft, 58), 0);

    ret.setAmount(kTowdft, 82, 50.00);
    ret.setAmount(kTowdft, 83, 20.00);
    ret.commit(kTowdft, 83);
    EXPECT_EQ(ret.amount(kTowdft, 82), 0.00);
    EXPECT_EQ(ret.amount(kTowdft, 83), 20.00);
    // The commit of 83 emptied 82, so it is filled again to try the opposite direction while 83
    // still holds 20.00.
    ret.setAmount(kTowdft, 82, 50.00);
    ret.commit(kTowdft, 82);
    EXPECT_EQ(ret.amount(kTowdft, 83), 0.00);
}

}  // namespace
}  // namespace quillon
