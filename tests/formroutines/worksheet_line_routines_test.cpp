// The worksheet line routines: toaadj's answer pairs and difference rows,
// toabon's caps, toaflm's thirty-percent lines and toaown's count.
#include "formroutines/worksheet_line_routines.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

using testing::RoutineReturn;

constexpr std::uint16_t kToaadj = 357, kToabon = 89, kToaflm = 27, kToaown = 43, kTowpip = 267;

class WorksheetLineRoutinesTest : public testing::RoutineTest {};

TEST_F(WorksheetLineRoutinesTest, AdjustmentRowsHoldTheDifferenceAndItsSign)
{
    RoutineReturn ret{{kToaadj}};
    ret.setAmount(kToaadj, 38, 500.00);
    ret.setAmount(kToaadj, 65, 200.00);
    ret.commit(kToaadj, 65);
    EXPECT_EQ(ret.amount(kToaadj, 56), 300.00);
    EXPECT_EQ(ret.text(kToaadj, 47), "-");
    ret.setAmount(kToaadj, 66, 80.00);
    ret.commit(kToaadj, 66);
    EXPECT_EQ(ret.amount(kToaadj, 57), 80.00);
    EXPECT_EQ(ret.text(kToaadj, 48), "+");
    // Both answers of a pair empty: the second is marked.
    EXPECT_EQ(ret.text(kToaadj, 17), "X");
    EXPECT_EQ(ret.text(kToaadj, 19), "X");
    ret.setText(kToaadj, 16, "X");
    // Ticking the first answer of a pair takes the mark off the second, which the earlier commits
    // had set by default.
    ret.commit(kToaadj, 16);
    EXPECT_EQ(ret.text(kToaadj, 17), "");
}

TEST_F(WorksheetLineRoutinesTest, BondLinesAreCapped)
{
    RoutineReturn ret{{kToabon}};
    ret.setAmount(kToabon, 13, 25000.00);
    ret.setAmount(kToabon, 12, 1000.00);
    ret.setAmount(kToabon, 34, 50.00);
    ret.setAmount(kToabon, 30, 100.00);
    ret.setAmount(kToabon, 32, 900.00);
    EXPECT_EQ(ret.commit(kToabon, 32), 0);
    EXPECT_EQ(ret.amount(kToabon, 13), 20000.00);
    EXPECT_EQ(ret.amount(kToabon, 32), 850.00);  // 1,000 - 50 - 100
    ret.setAmount(kToabon, 32, 2000.00);
    ret.setAmount(kToabon, 12, 0.00);
    ret.commit(kToabon, 32);
    EXPECT_EQ(ret.amount(kToabon, 32), 0.00);  // limit -150, floored
    // Both commits ask for the same byte, yet it is listed once.
    EXPECT_EQ(ret.requestedBytes(), std::vector<int>{53});
}

TEST_F(WorksheetLineRoutinesTest, TheFilmLinesTakeThirtyPercent)
{
    RoutineReturn ret{{kToaflm}};
    ret.setAmount(kToaflm, 11, 1000.00);
    ret.setAmount(kToaflm, 8, 900.00);
    ret.run(kToaflm);
    EXPECT_EQ(ret.amount(kToaflm, 12), 1000.00);
    EXPECT_EQ(ret.amount(kToaflm, 15), 300.00);
    EXPECT_EQ(ret.amount(kToaflm, 16), 300.00);
    EXPECT_EQ(ret.amount(kToaflm, 6), 1000.00);  // 1,200 capped at a
    EXPECT_EQ(ret.amount(kToaflm, 17), 0.00);
    EXPECT_EQ(ret.amount(kToaflm, 7), 300.00);
    EXPECT_EQ(ret.amount(kToaflm, 18), 700.00);
}

TEST_F(WorksheetLineRoutinesTest, TheFilledPropertyLinesAreCounted)
{
    RoutineReturn ret{{kToaown, kTowpip}};
    ret.setAmount(kToaown, 1, 5.00);
    ret.setAmount(kToaown, 31, -2.00);
    ret.setAmount(kToaown, 32, 9.00);  // not a property line
    ret.run(kToaown);
    EXPECT_EQ(ret.longValue(kTowpip, 13), 2);
    EXPECT_EQ(ret.requestedBytes(), std::vector<int>{37});
}

}  // namespace
}  // namespace quillon
