// Tests of the federal tax worksheet: the brackets, the credits, the surtax
// of returns without a province and the 3 % and 5 % surtaxes.
#include "calc/tax/towone.h"

#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::EngineReturn;
using testing::MainRoadTest;

// Feeds taxable income, credits and dividends to Calc_towone and compares the federal tax lines of
// form 259 with worked amounts. Taxable income selects a bracket, whose lower bound, tax at the
// bound and rate give the tax; credits then reduce it to the basic tax. The surtaxes rest on a
// base of their own, built from the basic tax and the personal credits. The table tests reuse one
// return for their rows, so each row rewrites the inputs it depends on.
constexpr std::uint16_t kOne = 259;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kOet = 257;

class TowoneTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
    }
    double One(std::uint16_t line) { return r.amount(0, kOne, line); }
};

TEST_F(TowoneTest, TaxOnTaxableIncomeByBracket)
{
    struct Case {
        double taxable;
        double lowerBound;  // 18
        double taxAtBound;  // 19
        std::int32_t rate;  // 21
        double excess;      // 20
        double tax;         // 1
    };
    // Rows sit on both sides of a bound, because a bound belongs to the bracket above it:
    // 29,589.99 is still taxed at 17 %, while 29,590.00 takes the 26 % bracket with an excess of
    // 0.
    const Case cases[] = {
        // 17 % x 20,000.
        {20000.00, 0.00, 0.00, 17, 20000.00, 3400.00},
        // 17 % x 29,589.99 = 5,030.2983.
        {29589.99, 0.00, 0.00, 17, 29589.99, 5030.30},
        // The bound itself takes the second bracket: 5,030 + 26 % x 0.
        {29590.00, 29590.00, 5030.00, 26, 0.00, 5030.00},
        // 5,030 + 26 % x 10,000.
        {39590.00, 29590.00, 5030.00, 26, 10000.00, 7630.00},
        {59180.00, 59180.00, 12724.00, 29, 0.00, 12724.00},
        // 12,724 + 29 % x 40,820 = 12,724 + 11,837.80.
        {100000.00, 59180.00, 12724.00, 29, 40820.00, 24561.80},
        // A loss takes the first bracket and a negative tax: 17 % x -1,000.
        {-1000.00, 0.00, 0.00, 17, -1000.00, -170.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taxable);
        r.setAmount(0, kJac, 111, c.taxable);
        Calc_towone(p);
        EXPECT_DOUBLE_EQ(One(17), c.taxable);
        EXPECT_DOUBLE_EQ(One(18), c.lowerBound);
        EXPECT_DOUBLE_EQ(One(19), c.taxAtBound);
        // The rate is stored as a whole number, so it is read from the cell's long value and not
        // through One.
        EXPECT_EQ(r.cell(0, kOne, 21).longValue, c.rate);
        EXPECT_DOUBLE_EQ(One(20), c.excess);
        EXPECT_DOUBLE_EQ(One(1), c.tax);
        EXPECT_DOUBLE_EQ(One(3), c.tax);
    }
    // The loss floors the basic tax, not the tax itself.
    EXPECT_DOUBLE_EQ(One(5), 0.0);
    // Still the row of the loss, the last one run: the tax is -170.00, but the basic tax and the
    // surtax base stop at 0.
    EXPECT_DOUBLE_EQ(One(44), 0.0);
}

TEST_F(TowoneTest, CreditsSurtaxesAndTheRatesTheUserOverrides)
{
    struct Case {
        const char* name;
        double taxable;
        double personalCredits;  // towoet.36
        double dividends;        // towjac.9
        std::int32_t province;   // towtab.524
        double credits;          // 4
        double basic;            // 5
        double noProvince;       // 6
        double surtaxBase;       // 44
        double general;          // 45
        double high;             // 46
        double surtax;           // 11
        double over12500;        // 50
    };
    // The surtax base is the basic tax plus the personal credits, without the dividend credit:
    // 3,896.67 + 1,000.00 = 4,896.67 in the dividend row. The credits are added back whole even
    // when they exceed the tax: on 10,000.00 the tax is 1,700.00 and the basic tax 0, yet the base
    // is 6,000.00 and 3 % of it 180.00.
    const Case cases[] = {
        // 12,724 - 1,500 = 11,224; base 11,224 + 1,500; 3 % x 12,724 = 381.72;
        // 5 % x (12,724 - 12,500) = 11.20.
        {"just above 12,500", 59180.00, 1500.00, 0.00, 9, 1500.00, 11224.00, 0.00, 12724.00, 381.72, 11.20, 392.92,
         224.00},
        // 5,030 - 1,000; 3 % x 5,030 = 150.90; nothing above 12,500.
        {"below 12,500", 29590.00, 1000.00, 0.00, 9, 1000.00, 4030.00, 0.00, 5030.00, 150.90, 0.00, 150.90, 0.00},
        // Dividend credit 2/15 x 1,000 = 133.33 (13 1/3 %); 5,030 - 1,133.33.
        {"dividend credit", 29590.00, 1000.00, 1000.00, 9, 1133.33, 3896.67, 0.00, 4896.67, 146.90, 0.00, 146.90, 0.00},
        // No province: 52 % x 4,030 = 2,095.60 more federal tax, not in the surtax base.
        {"52 %", 29590.00, 1000.00, 0.00, 13, 1000.00, 4030.00, 2095.60, 5030.00, 150.90, 0.00, 150.90, 0.00},
        {"credits above the tax", 10000.00, 6000.00, 0.00, 9, 6000.00, 0.00, 0.00, 6000.00, 180.00, 0.00, 180.00, 0.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setAmount(0, kJac, 111, c.taxable);
        r.setAmount(0, kOet, 36, c.personalCredits);
        r.setAmount(0, kJac, 9, c.dividends);
        r.setLong(0, kTab, 524, c.province);
        Calc_towone(p);
        EXPECT_DOUBLE_EQ(One(4), c.credits);
        EXPECT_DOUBLE_EQ(One(5), c.basic);
        EXPECT_DOUBLE_EQ(One(6), c.noProvince);
        EXPECT_DOUBLE_EQ(One(7), c.basic + c.noProvince);
        EXPECT_DOUBLE_EQ(One(44), c.surtaxBase);
        EXPECT_DOUBLE_EQ(One(45), c.general);
        EXPECT_DOUBLE_EQ(One(46), c.high);
        EXPECT_DOUBLE_EQ(One(11), c.surtax);
        EXPECT_DOUBLE_EQ(One(15), c.surtax);
        EXPECT_DOUBLE_EQ(One(50), c.over12500);
    }
}

TEST_F(TowoneTest, OverriddenRateIsUsedAndTheThirdRateComesFromCell203)
{
    r.setAmount(0, kJac, 111, 100000.00);
    r.setAmount(0, kTab, 87, 40.0);
    // Cell 87 must have no effect on this bracket. If its 40 % were used, the tax would be 12,724
    // + 16,328 = 29,052.00 instead of 24,561.80.
    r.override(0, kTab, 87);
    Calc_towone(p);
    EXPECT_DOUBLE_EQ(One(1), 24561.80);

    // A user's rate of 30 %: 12,724 + 30 % x 40,820.
    r.setLong(0, kOne, 21, 30);
    r.override(0, kOne, 21);
    Calc_towone(p);
    EXPECT_DOUBLE_EQ(One(22), 12246.00);
    EXPECT_DOUBLE_EQ(One(1), 24970.00);
}

}  // namespace
}  // namespace quillon
