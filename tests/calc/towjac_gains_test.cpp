// Tests of the loss and deduction lines of the central return worksheet:
// the credits converted back into income at the year's bands, the balance
// kept apart from a true zero, the order of the carried-over losses and the
// allocation of lines 27, 49, 50 and 51 on both paths. The worksheets these
// bodies run are left pending, so that each expectation follows from the
// cells set here alone.
#include "calc/tax/towjac_gains.h"

#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kMlt = 254;
constexpr std::uint16_t kLos = 245;
constexpr std::uint16_t kLsc = 246;
constexpr std::uint16_t kCap = 194;
constexpr std::uint16_t kCil = 195;
constexpr std::uint16_t kDec = 215;

class TowjacGainsTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        for (CalcEntry entry : {CalcEntry::Calc_towcil, CalcEntry::Calc_towcap, CalcEntry::Calc_towtia,
                                CalcEntry::Calc_towlos, CalcEntry::Calc_towlsc, CalcEntry::Calc_towdec})
            BindCalcBody(entry, nullptr);
        testing::WriteYearConstants(r);
        r.setLong(0, kTab, 524, 5);
        r.setText(0, kMlt, 153, "N");
    }
    double J(std::uint16_t line) { return r.amount(0, kJac, line); }
    void SetJ(std::uint16_t line, double value) { r.setAmount(0, kJac, line, value); }
    bool Flag(int byte) { return IsUnitRequested(p, byte); }
};

TEST_F(TowjacGainsTest, CreditsComeOffAsTheIncomeTheyCancelBandByBand)
{
    // Year bands: 17% to 29590 (tax 5030), 26% to 59180 (tax 12724), 29% above.
    struct Case {
        double credits;
        double line24;
    };
    constexpr Case kCases[] = {
        {.credits = 1000.00, .line24 = 94117.65},   // 100000 - 100 x 1000 / 17 = 5882.35
        {.credits = 5030.00, .line24 = 70411.76},   // 100000 - 100 x 5030 / 17 = 29588.24
        {.credits = 12724.00, .line24 = 40817.69},  // 100000 - (7694 x 100 / 26 + 29590 = 59182.31)
        {.credits = 12724.01, .line24 = 40819.97},  // 100000 - (0.01 x 100 / 29 + 59180 = 59180.03)
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.credits);
        SetJ(109, 100000.00);
        SetJ(116, c.credits);
        Calc_towjacGains(p);
        EXPECT_DOUBLE_EQ(J(24), c.line24);
        EXPECT_DOUBLE_EQ(J(81), c.line24);
        EXPECT_DOUBLE_EQ(J(7), 100000.00);  // line 7 runs without the credits
        EXPECT_FALSE(Flag(43));
    }
}

TEST_F(TowjacGainsTest, AZeroBalanceIsOneUnlessTheCreditsExceedTheTax)
{
    // Credits of 5030 cancel 29588.24 of income, more than the 1000 there is.
    SetJ(109, 1000.00);
    SetJ(116, 5030.00);
    Calc_towjacGains(p);
    EXPECT_TRUE(Flag(43));
    EXPECT_DOUBLE_EQ(J(24), 0.00);
    EXPECT_DOUBLE_EQ(J(81), 0.00);

    // A loss of 1000 (line 22, towlos 2 of 5000) empties the balance alone.
    SetJ(116, 0.00);
    SetJ(22, 1000.00);
    r.setAmount(0, kLos, 2, 5000.00);
    Calc_towjacGains(p);
    EXPECT_FALSE(Flag(43));
    EXPECT_DOUBLE_EQ(J(46), 1000.00);
    EXPECT_DOUBLE_EQ(J(24), 1.00);
    EXPECT_DOUBLE_EQ(J(81), 1.00);
    EXPECT_DOUBLE_EQ(J(7), 0.00);
}

class TowjacLossesTest : public TowjacGainsTest {
protected:
    void SetUp() override
    {
        TowjacGainsTest::SetUp();
        SetJ(109, 20000.00);
        SetJ(22, 1000.00);
        r.setAmount(0, kLos, 148, 3000.00);
        r.setAmount(0, kLos, 4, 5000.00);
        r.setAmount(0, kLos, 30, 2000.00);
        r.setAmount(0, kLos, 3, 4000.00);
        r.setAmount(0, kLos, 2, 800.00);
    }
};

TEST_F(TowjacLossesTest, LossesAreTakenInOrderThenFilledUpToTheirLimits)
{
    Calc_towjacGains(p);
    // 48 = 3000 (towlos 148), 47 = 2000 (towlos 30), 46 = min(1000, 800):
    // line 7 = 20000 - 3000 - 2000 - 800 = 14200. Then 48 and 47 take the
    // rest of their limits 5000 and 4000 from line 24 only: 14200 - 4000.
    EXPECT_DOUBLE_EQ(J(48), 5000.00);
    EXPECT_DOUBLE_EQ(J(47), 4000.00);
    EXPECT_DOUBLE_EQ(J(46), 800.00);
    EXPECT_DOUBLE_EQ(J(7), 14200.00);
    EXPECT_DOUBLE_EQ(J(24), 10200.00);
    EXPECT_DOUBLE_EQ(J(135), 9800.00);  // 800 + 4000 + 5000
    EXPECT_DOUBLE_EQ(J(112), 0.00);
}

TEST_F(TowjacLossesTest, AnOverriddenLossIsDeductedFirstAndNotLimited)
{
    SetJ(47, 9000.00);
    r.override(0, kJac, 47);
    Calc_towjacGains(p);
    // 20000 - 9000 = 11000; 48 = 3000, 46 = 800: 7200; 48 filled to 5000.
    EXPECT_DOUBLE_EQ(J(47), 9000.00);
    EXPECT_DOUBLE_EQ(J(48), 5000.00);
    EXPECT_DOUBLE_EQ(J(7), 7200.00);
    EXPECT_DOUBLE_EQ(J(24), 5200.00);
}

TEST_F(TowjacLossesTest, AShortReturnSkipsTheFirstLossesAndTakesTheDeduction)
{
    r.setText(0, kIdt, 82, "Y");
    r.setAmount(0, kDec, 10, 300.00);
    Calc_towjacGains(p);
    // 46 = 800 only: line 7 = 19200; 48 and 47 start at 0 and take 5000 and
    // 4000 from line 24: 19200 - 9000.
    EXPECT_DOUBLE_EQ(J(7), 19200.00);
    EXPECT_DOUBLE_EQ(J(24), 10200.00);
    EXPECT_DOUBLE_EQ(J(48), 5000.00);
    EXPECT_DOUBLE_EQ(J(47), 4000.00);
    EXPECT_DOUBLE_EQ(J(112), 300.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kDec, 11), 300.00);
    EXPECT_DOUBLE_EQ(J(80), 300.00);
}

class TowjacAllocationTest : public TowjacGainsTest {
protected:
    void SetUp() override
    {
        TowjacGainsTest::SetUp();
        SetJ(24, 10000.00);
        SetJ(25, 6000.00);
        SetJ(7, 10000.00);
        SetJ(159, 4000.00);
        SetJ(156, 3000.00);
        r.setAmount(0, kCil, 45, 100000.00);
        r.setAmount(0, kCap, 29, 5000.00);
        r.setAmount(0, kCap, 5, 2000.00);
        r.setAmount(0, kCap, 8, 3000.00);
        r.setAmount(0, kLsc, 2, 4000.00);
    }
};

TEST_F(TowjacAllocationTest, OrdinaryPathTakesTheLinesInTurnWithinTheBalances)
{
    // 27 = min(4000, 10000, 6000) = 4000: 24 = 6000, 25 = 2000.
    // 49 = min(6000, 2000, 3000) = 2000: 24 = 4000, 25 = 0.
    // 51 = min(4000, 5000); its room 2000 - 4000 is none, so it comes off.
    Calc_towjacGains2(p);
    EXPECT_DOUBLE_EQ(J(27), 4000.00);
    EXPECT_DOUBLE_EQ(J(49), 2000.00);
    EXPECT_DOUBLE_EQ(J(50), 0.00);
    EXPECT_DOUBLE_EQ(J(51), 4000.00);
    EXPECT_DOUBLE_EQ(J(26), 5000.00);
    EXPECT_DOUBLE_EQ(J(24), 0.00);
    EXPECT_DOUBLE_EQ(J(7), 0.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 27), 2666.67);  // 4000 x 2 x 1/3
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 28), 0.00);     // towlsc 26 reached towlsc 2
    EXPECT_DOUBLE_EQ(r.amount(0, kCil, 28), 6000.00);  // 4000 + 2000
    EXPECT_FALSE(Flag(11));
}

TEST_F(TowjacAllocationTest, AnOverriddenLineKeepsItsValueAndTakesNoShare)
{
    SetJ(27, 1000.00);
    r.override(0, kJac, 27);
    Calc_towjacGains2(p);
    // 49 = min(10000, 6000, 3000) = 3000: 24 = 7000, 25 = 3000;
    // 51 = min(7000, 5000) = 5000 comes off: 24 = 2000.
    EXPECT_DOUBLE_EQ(J(27), 1000.00);
    EXPECT_DOUBLE_EQ(J(49), 3000.00);
    EXPECT_DOUBLE_EQ(J(51), 5000.00);
    EXPECT_DOUBLE_EQ(J(24), 2000.00);
    EXPECT_DOUBLE_EQ(J(7), 2000.00);
}

TEST_F(TowjacAllocationTest, ProvinceAndStatusCodesClearTheCapitalAmount)
{
    struct Case {
        std::int32_t province;
        std::int32_t status;
        double line26;
        double line51;
        double line24;
    };
    // Without line 26, line 51 is 0 and line 24 keeps 4000 after 27 and 49.
    // A status code of 13 clears line 26 only for the first line 51.
    constexpr Case kCases[] = {
        {.province = 5, .status = 0, .line26 = 5000.00, .line51 = 4000.00, .line24 = 0.00},
        {.province = 15, .status = 0, .line26 = 5000.00, .line51 = 4000.00, .line24 = 0.00},
        {.province = 13, .status = 0, .line26 = 0.00, .line51 = 0.00, .line24 = 4000.00},
        {.province = 5, .status = 13, .line26 = 5000.00, .line51 = 0.00, .line24 = 4000.00},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.province * 100 + c.status);
        SetJ(24, 10000.00);
        SetJ(25, 6000.00);
        SetJ(7, 10000.00);
        r.setLong(0, kTab, 524, c.province);
        r.setLong(0, kIdt, 31, c.status);
        Calc_towjacGains2(p);
        EXPECT_DOUBLE_EQ(J(26), c.line26);
        EXPECT_DOUBLE_EQ(J(51), c.line51);
        EXPECT_DOUBLE_EQ(J(24), c.line24);
    }
}

TEST_F(TowjacAllocationTest, TheCapitalLineWaitsForTheOthersWhenTheyNeedTheRoom)
{
    SetJ(24, 20000.00);
    SetJ(7, 20000.00);
    SetJ(25, 3000.00);
    r.setAmount(0, kCap, 29, 500.00);
    r.setAmount(0, kCap, 5, 600.00);
    r.setAmount(0, kCap, 8, 800.00);
    r.setAmount(0, kLsc, 1, 5000.00);
    r.setAmount(0, kLsc, 2, 6000.00);
    r.setAmount(0, kLsc, 34, 1000.00);
    Calc_towjacGains2(p);
    // 27 = min(4000, 3000) = 3000: 24 = 17000, 25 = 0; 49 = 0. First 51 =
    // 500, room 600 - 500 = 100 against the 4000 still wanted: 51 waits.
    // towlsc 27 = 2000, 28 = 5000 - 2000, 35 = 3000 - 1000; 157 = 2000;
    // 50 = 2000: 24 = 15000 = line 7. Then 51 = min(15000, 500) off line 24.
    EXPECT_TRUE(Flag(11));
    EXPECT_DOUBLE_EQ(J(27), 3000.00);
    EXPECT_DOUBLE_EQ(J(49), 0.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 27), 2000.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 35), 2000.00);
    EXPECT_DOUBLE_EQ(J(157), 2000.00);
    EXPECT_DOUBLE_EQ(J(50), 2000.00);
    EXPECT_DOUBLE_EQ(J(51), 500.00);
    EXPECT_DOUBLE_EQ(J(24), 14500.00);
    EXPECT_DOUBLE_EQ(J(7), 15000.00);
}

TEST_F(TowjacAllocationTest, ShortReturnLeavesLineSevenAndTakesFiftyBeforeFortyNine)
{
    r.setText(0, kIdt, 82, "Y");
    r.setAmount(0, kLsc, 1, 5000.00);
    r.setAmount(0, kLsc, 2, 6000.00);
    Calc_towjacGains2(p);
    // 27 = 4000: 24 = 6000, 25 = 2000; towlsc 28 = 5000 - 2666.67 caps
    // 157 at 2000; 50 = 2000: 24 = 4000; 49 = min(4000, 2000, 3000): 24 =
    // 2000, 25 = 0; 51 = min(2000, 5000): 24 = 0.
    EXPECT_DOUBLE_EQ(J(27), 4000.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 28), 2333.33);
    EXPECT_DOUBLE_EQ(J(157), 2000.00);
    EXPECT_DOUBLE_EQ(J(50), 2000.00);
    EXPECT_DOUBLE_EQ(J(49), 2000.00);
    EXPECT_DOUBLE_EQ(J(51), 2000.00);
    EXPECT_DOUBLE_EQ(J(24), 0.00);
    EXPECT_DOUBLE_EQ(J(25), 0.00);
    EXPECT_DOUBLE_EQ(J(7), 10000.00);
}

}  // namespace
}  // namespace quillon
