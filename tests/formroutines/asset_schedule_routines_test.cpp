// The capital-cost schedule: years and months refused, rows inherited by a
// twin's schedule, the owner's mark, the rerun on the twin's schedule; and
// the asset-list total of toacon.
#include "formroutines/asset_schedule_routines.h"

#include "core/cells/cell_library.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

// Form numbers, used both to build the returns and to address their cells.
constexpr std::uint16_t kToacaa = 134, kToafra = 28, kToafrf = 395, kToacon = 287, kTowfa = 227, kTowitc = 241;

class AssetScheduleRoutinesTest : public testing::RoutineTest {};

TEST_F(AssetScheduleRoutinesTest, YearsAndMonthsAreChecked)
{
    struct Case {
        std::uint16_t line;
        std::int32_t value;
        std::int32_t expected;
    } const cases[] = {{61, 1971, 0}, {61, 1972, 1}, {73, -4, 0}, {80, 13, 1}, {80, -1, 1}, {86, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " " + std::to_string(c.value));
        // A new return for each case keeps message boxes and requested bytes from carrying over.
        RoutineReturn ret{{kToacaa}};
        ret.setLong(kToacaa, c.line, c.value);
        EXPECT_EQ(ret.commit(kToacaa, c.line), c.expected);
        if (c.expected) {
            // A refusal shows message 65 and stops before any byte is requested.
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 65);
            EXPECT_TRUE(ret.requestedBytes().empty());
        }
    }
}

// Schedule copies 1 (under toafra copy 2, line 390) and 2 (under toafrf copy 2).
struct FarmSchedules {
    // Each form starts with one copy, so the added ones below become copy 2.
    RoutineReturn ret{{kToacaa, kToafra, kToafrf}};
    FarmSchedules()
    {
        ret.addCopy(kToacaa);
        ret.addCopy(kToafra);
        ret.addCopy(kToafrf);
        ret.link(kToafra, 2, 390, kToacaa, 1);
        ret.link(kToafrf, 2, 390, kToacaa, 2);
        // Values go to the currently selected copy, so the selection has to come before the choice
        // is stored.
        ret.select(kToafra, 2);
        // Choice 3 lets the twin's schedule inherit rows; the test with choice 1 shows the
        // opposite.
        ret.setLong(kToafra, 502, 3);
        // Schedule 1 stays selected from here on, so a commit made by a test acts on it.
        ret.select(kToacaa, 1);
        ret.setLong(kToacaa, 76, 0);  // row 3: months 0, inherited
        ret.setAmount(kToacaa, 9, 100.00);
        ret.setAmount(kToacaa, 35, 10.00);
        ret.setAmount(kToacaa, 48, 5.00);
        ret.setText(kToacaa, 103, "Barn");
        ret.setLong(kToacaa, 63, 1960);
        ret.setLong(kToacaa, 77, 5);  // row 4: months 5, not inherited
        ret.setAmount(kToacaa, 10, 200.00);
    }
};

// The commit has to visit schedule 2 and then select copy 1 again. The current copy is therefore
// checked before the test itself selects copy 2.
TEST_F(AssetScheduleRoutinesTest, CommittingTheFirstScheduleFillsTheTwinsAndKeepsItsOwnCurrent)
{
    FarmSchedules f;
    RecordBody(CalcEntry::Calc_toacaa);
    EXPECT_EQ(f.ret.commit(kToacaa, 9), 0);
    EXPECT_EQ(CurrentFormCopyNumber(kToacaa, f.ret.set()), 1);
    // The calculation runs twice, once for each schedule; the recorder takes the place of the real
    // body, so only the routine's own copying changes the rows.
    EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{"Calc_toacaa(134)", "Calc_toacaa(134)"}));
    f.ret.select(kToacaa, 2);
    EXPECT_EQ(f.ret.amount(kToacaa, 9), 100.00);
    EXPECT_EQ(f.ret.amount(kToacaa, 48), 15.00);  // source 48 + source 35
    EXPECT_EQ(f.ret.text(kToacaa, 103), "Barn");
    EXPECT_EQ(f.ret.longValue(kToacaa, 63), 1960);
    EXPECT_EQ(f.ret.amount(kToacaa, 10), 0.00);  // row 4 has months
    // Both owners marked, copy 2 of each.
    EXPECT_EQ(LongOf(*CellAt(kToafra, 500, 2, f.ret.set())), 1);
    EXPECT_EQ(LongOf(*CellAt(kToafrf, 500, 2, f.ret.set())), 1);
    EXPECT_EQ(f.ret.requestedBytes(), (std::vector<int>{35, 56}));
}

// Only the choice differs from the test above: with 1 in place of 3, row 3 of the twin stays at
// 0.00 although its months are 0.
TEST_F(AssetScheduleRoutinesTest, WithAnotherChoiceTheTwinsScheduleKeepsItsRows)
{
    FarmSchedules f;
    f.ret.select(kToafra, 2);
    f.ret.setLong(kToafra, 502, 1);
    f.ret.commit(kToacaa, 9);
    f.ret.select(kToacaa, 2);
    EXPECT_EQ(f.ret.amount(kToacaa, 9), 0.00);
}

// No line links to this schedule, so the routine returns before recalculating or requesting
// anything.
TEST_F(AssetScheduleRoutinesTest, AScheduleWithoutOwnerDoesNothingMore)
{
    RoutineReturn ret{{kToacaa}};
    RecordBody(CalcEntry::Calc_toacaa);
    EXPECT_EQ(ret.run(kToacaa), 0);
    EXPECT_TRUE(RecordedBodies().empty());
    EXPECT_TRUE(ret.requestedBytes().empty());
}

// Bound in place of the real period lookup: it answers with a fixed period in the second and third
// operands and writes nothing when fewer than three are passed.
long FiscalYear1995(FormPosition&, const CalcArgs& args)
{
    if (args.cells.size() >= 3) {
        StoreLong(*args.cells[1], 728614);
        StoreLong(*args.cells[2], 728978);
    }
    return 0;
}

TEST_F(AssetScheduleRoutinesTest, ToaconAddsTheClassFactorOfAssetsBoughtInThePeriod)
{
    RoutineReturn ret{{kToacon, kTowfa, kTowitc}};
    BindCalcBody(CalcEntry::GetOwnerFiscalPeriod, FiscalYear1995);
    ret.addCopy(kTowfa);
    ret.link(kToacon, 1, 70, kTowfa, 1);
    ret.link(kToacon, 1, 70, kTowfa, 2);
    ret.select(kTowfa, 1);
    ret.setText(kTowfa, 5, "3B");
    ret.setAmount(kTowfa, 12, 1000.00);
    ret.setAmount(kTowfa, 14, 200.00);
    // Day 728700 lies between 728614 and 728978, so this asset counts.
    ret.setLong(kTowfa, 10, 728700);
    ret.select(kTowfa, 2);
    ret.setText(kTowfa, 5, "12");
    ret.setAmount(kTowfa, 12, 500.00);
    ret.setLong(kTowfa, 10, 729000);  // after the period
    ret.select(kTowfa, 2);
    EXPECT_EQ(ret.run(kToacon), 0);
    // Walking the assets changes the selection, so the copy that was current before must be
    // restored.
    EXPECT_EQ(CurrentFormCopyNumber(kTowfa, ret.set()), 2);
    EXPECT_EQ(ret.amount(kToacon, 67), 240.00);  // (1000 - 200) x 0.30
    EXPECT_EQ(ret.amount(kToacon, 2), 240.00);
    ret.setAmount(kTowitc, 48, 10.0);
    ret.run(kToacon);
    EXPECT_EQ(ret.amount(kToacon, 2), 24.00);
    // Read after both runs, the list still holds 42 only once.
    EXPECT_EQ(ret.requestedBytes(), std::vector<int>{42});
}

}  // namespace
}  // namespace quillon
