// Tests of the multiple-jurisdiction worksheet towmlt: the switch of line
// 153, the residence column of the province code and the percent and share
// blocks.
#include "calc/provincial/towmlt.h"

#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Checks how Calc_towmlt divides the federal tax among provinces and how Calc_towmlt2 works out a
// provincial tax from such a share. SetUp gives 40,000.00 of income, credits of 1,446.11 and
// province code 5. Income entered for another province is added to that of the residence, and the
// percentages of the total then split the tax.
constexpr std::uint16_t kMlt = 254;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kTab = 364;

class TowmltTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
        r.setLong(0, kTab, 524, 5);
        r.setAmount(0, kJac, 107, 40000.00);
        r.setAmount(0, kJac, 111, 40000.00);
        r.setAmount(0, kJac, 116, 1446.11);
    }
    double Get(std::uint16_t line) { return r.amount(0, kMlt, line); }
};

TEST_F(TowmltTest, NothingEnteredPutsTheWholeTaxInTheProvinceOfResidence)
{
    Calc_towmlt(r.position());
    EXPECT_EQ(r.text(0, kMlt, 153), "N");
    EXPECT_DOUBLE_EQ(Get(80), 7736.60);
    EXPECT_DOUBLE_EQ(Get(89), 6290.49);
    EXPECT_DOUBLE_EQ(Get(23), 40000.00);
    EXPECT_DOUBLE_EQ(Get(51), 100.00);
    EXPECT_DOUBLE_EQ(Get(65), 6290.49);
    EXPECT_DOUBLE_EQ(Get(59), 100.00);
}

TEST_F(TowmltTest, EnteredIncomeSplitsTheTaxAndTurnsTheSwitchOn)
{
    r.setAmount(0, kMlt, 13, 10000.00);  // British Columbia
    Calc_towmlt(r.position());
    EXPECT_EQ(r.text(0, kMlt, 153), "Y");
    EXPECT_DOUBLE_EQ(Get(45), 50000.00);
    // 40,000.00 of 50,000.00 is 80 %, and 80 % of 6,290.49 is 5,032.39. The other 20 % is
    // 1,258.10, so the two rounded shares still add up to the whole.
    EXPECT_DOUBLE_EQ(Get(51), 80.00);
    EXPECT_DOUBLE_EQ(Get(55), 20.00);
    EXPECT_DOUBLE_EQ(Get(65), 5032.39);
    EXPECT_DOUBLE_EQ(Get(69), 1258.10);
}

TEST_F(TowmltTest, ResidenceColumnByProvinceCode)
{
    struct Case {
        std::int32_t code;
        std::uint16_t cell;  // 0: placed nowhere
    };
    const Case cases[] = {
        {.code = 1, .cell = 27},  {.code = 5, .cell = 23},  {.code = 10, .cell = 18}, {.code = 11, .cell = 29},
        {.code = 12, .cell = 28}, {.code = 13, .cell = 30}, {.code = 14, .cell = 0},  {.code = 0, .cell = 0},
    };
    for (const Case& c : cases) {
        r.setLong(0, kTab, 524, c.code);
        Calc_towmlt(r.position());
        // Code 14 comes right after 13, which placed 40,000.00, so its zero also shows that the
        // former amount is cleared.
        EXPECT_DOUBLE_EQ(Get(31), c.cell == 0 ? 0.0 : 40000.00) << c.code;
        if (c.cell != 0) {
            EXPECT_DOUBLE_EQ(Get(c.cell), 40000.00) << c.code;
        }
    }
}

TEST_F(TowmltTest, BritishColumbiaShareBearsBothSurtaxes)
{
    // The share of 20,000 at 52.5 % is 10,500.00: 30 % of what exceeds
    // 5,300 (1,560.00) and 20 % of what exceeds 9,000 (300.00), 1,860.00.
    struct YearValue {
        std::uint16_t cell;
        double value;
    };
    for (const YearValue& v : {YearValue{92, 52.5}, YearValue{512, 30}, YearValue{513, 5300}, YearValue{535, 50},
                               YearValue{536, 9000}, YearValue{537, 20}})
        r.setAmount(0, kTab, v.cell, v.value);
    r.setAmount(0, kMlt, 69, 20000.00);
    Calc_towmlt2(r.position());
    EXPECT_DOUBLE_EQ(Get(162), 10500.00);
    EXPECT_DOUBLE_EQ(Get(158), 1560.00);
    EXPECT_DOUBLE_EQ(Get(176), 300.00);
    EXPECT_DOUBLE_EQ(Get(161), 1860.00);
}

}  // namespace
}  // namespace quillon
