// The schedule totals: every attached schedule copy totalled and pushed,
// whichever copy is current, and the plain schedules' overridden totals.
#include "formroutines/schedule_total_routines.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

constexpr std::uint16_t kToaudf = 115, kToausa = 117, kTowjac = 242;

class ScheduleTotalRoutinesTest : public testing::RoutineTest {};

TEST_F(ScheduleTotalRoutinesTest, EveryAttachedScheduleIsTotalledAndPushed)
{
    RoutineReturn ret{{kToaudf, kTowjac}};
    RecordBody(CalcEntry::PushAttachmentTotal);
    ret.addCopy(kToaudf);
    ret.setAmount(kToaudf, 24, 100.00);
    ret.setAmount(kToaudf, 30, 50.25);
    ret.setAmount(kToaudf, 23, 9.00);  // outside the total
    ret.link(kTowjac, 1, 12, kToaudf, 1);
    // The amounts above went to copy 1, which stays current after addCopy. From here on the
    // entries belong to copy 2.
    ret.select(kToaudf, 2);
    ret.setAmount(kToaudf, 44, 7.00);
    ret.link(kTowjac, 1, 20, kToaudf, 2);
    EXPECT_EQ(ret.commit(kToaudf, 44), 0);
    // Read before any new select, so it also shows that the walk over the copies ended with copy 2
    // current again.
    EXPECT_EQ(ret.amount(kToaudf, 45), 7.00);
    ret.select(kToaudf, 1);
    EXPECT_EQ(ret.amount(kToaudf, 45), 150.25);
    // The pushes come in the order of the copies, not with the committed copy first. The last
    // argument names the form and the copy, so L115/2 is copy 2 of form 115.
    const std::vector<std::string> expected = {"PushAttachmentTotal(150.250000,L115/1)",
                                               "PushAttachmentTotal(7.000000,L115/2)"};
    EXPECT_EQ(RecordedBodies(), expected);
}

TEST_F(ScheduleTotalRoutinesTest, AnOverriddenTotalIsKept)
{
    RoutineReturn ret{{kToausa}};
    ret.setAmount(kToausa, 24, 10.00);
    ret.run(kToausa);
    EXPECT_EQ(ret.amount(kToausa, 45), 10.00);
    ret.setAmount(kToausa, 45, 3.00);
    ret.override(kToausa, 45);
    ret.run(kToausa);
    EXPECT_EQ(ret.amount(kToausa, 45), 3.00);
}

}  // namespace
}  // namespace quillon
