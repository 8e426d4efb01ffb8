// Tests of the year-parameter worksheet routine: the refusal of cell 519 and
// the rebuild that keeps the user's overrides.
#include "formroutines/year_parameter_routine.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Drives Form_towtab on a real form model and checks what it leaves in the cells. The fixture
// writes the year constants on top of the base setup; a test then sets cells, places the user on a
// cell with PlaceAt and calls the routine, whose answer is 1 for a refused entry and 0 otherwise.
// Message boxes land in the scripted host, and cell 3 of the tab shows whether a rebuild took
// place.
constexpr std::uint16_t kTab = 364;

class YearParameterRoutineTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
    }
    testing::ScriptedMessageHost host;
};

TEST_F(YearParameterRoutineTest, Cell519MustBeAboveZero)
{
    struct Case {
        double amount;
        std::int32_t result;
    };
    const Case cases[] = {{0.00, 1}, {-5.00, 1}, {0.01, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        host.Clear();
        r.setAmount(0, kTab, 519, c.amount);
        // Zeroed on each round, so that a 365 found afterwards can come from this call alone.
        r.setLong(0, kTab, 3, 0);
        PlaceAt(kTab, 519);
        EXPECT_EQ(Form_towtab(p), c.result);
        ASSERT_EQ(host.Boxes().size(), c.result == 1 ? 1u : 0u);
        if (c.result == 1) {
            EXPECT_EQ(host.Boxes()[0].index, 55);
        }
        // An accepted entry rebuilds the worksheet.
        EXPECT_EQ(r.cell(0, kTab, 3).longValue, c.result == 1 ? 0 : 365);
    }
}

TEST_F(YearParameterRoutineTest, RebuildKeepsAnOverriddenConstant)
{
    r.setAmount(0, kTab, 8, 7000.00);
    r.override(0, kTab, 8);
    r.setText(0, 237, 35, "Y");
    // July 1 to December 31 counts both ends: 31 + 31 + 30 + 31 + 30 + 31 = 184 days.
    r.setLong(0, 237, 33, testing::Day(1995, 7, 1));
    PlaceAt(kTab, 20);
    EXPECT_EQ(Form_towtab(p), 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 8), 7000.00);
    // 7,000 x 184 / 365.
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 162), 3528.77);
    EXPECT_EQ(r.cell(0, kTab, 4).longValue, 184);
}

}  // namespace
}  // namespace quillon
