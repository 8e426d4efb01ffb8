// Tests of the loss worksheets: the spread of claimed amounts over the rows
// of towlos, the signed split and the entered rows of towtia, the limits of
// towcap and towcil, and the converted rows of towlsc with the split of
// towdec.
#include "calc/deductions/towcap.h"
#include "calc/deductions/towlos.h"
#include "calc/deductions/towlsc.h"
#include "calc/income/towtia.h"

#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Checks how losses and deductions are limited and used up row by row in six worksheets. Each test
// enters the lines a worksheet reads, including results of other worksheets, runs one Calc routine
// and compares the lines it writes, so no test depends on another routine having run first. The
// common fixture supplies short accessors, and two derived fixtures add the starting amounts for
// towtia and for towcap and towcil. Several routines write their results over entered lines, so
// loops that run more than one case on the same return enter those lines again before each
// calculation.
constexpr std::uint16_t kCap = 194;
constexpr std::uint16_t kCil = 195;
constexpr std::uint16_t kDec = 215;
constexpr std::uint16_t kDis = 218;
constexpr std::uint16_t kFrm = 234;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kLos = 245;
constexpr std::uint16_t kLsc = 246;
constexpr std::uint16_t kOtd = 261;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kThe = 369;
constexpr std::uint16_t kTia = 372;
constexpr std::uint16_t kTre = 374;
constexpr std::uint16_t kTsf = 381;

class LossWorksheetsTest : public MainRoadTest {
protected:
    double Get(std::uint16_t form, std::uint16_t line) { return r.amount(0, form, line); }
    void Set(std::uint16_t form, std::uint16_t line, double value) { r.setAmount(0, form, line, value); }
};

TEST_F(LossWorksheetsTest, TowlosSpreadsTheClaimInRowOrderAndKeepsTheFirstRowOutOfTheBalance)
{
    Set(kLos, 52, 100.00);  // first row of group 1
    Set(kLos, 51, 50.00);   // second row
    Set(kLos, 26, 30.00);   // last row
    Set(kJac, 46, 120.00);
    Set(kTia, 38, 40.00);
    Set(kTia, 39, 10.00);
    Calc_towlos(p);
    // 120 takes all of row 52 and 20 of row 51; row 26 receives nothing.
    EXPECT_DOUBLE_EQ(Get(kLos, 62), 100.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 29), 0.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 61), 20.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 81), 30.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 27), 0.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 28), 30.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 82), 0.00);   // 100 - 0 - 100
    EXPECT_DOUBLE_EQ(Get(kLos, 43), 30.00);  // 40 - 10
    // Balance: lines 74..82 (30 in 81) + 28 (30) + 43 (30).
    EXPECT_DOUBLE_EQ(Get(kLos, 89), 90.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 6), 120.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 10), 0.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 14), 40.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 18), 10.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 22), 90.00);
}

TEST_F(LossWorksheetsTest, TowlosZeroClaimLeavesEveryRowAndExcessClaimTakesThemAll)
{
    // Group 2 claims nothing: the first row's remainder shows in line 11 only.
    Set(kLos, 101, 70.00);
    Set(kLos, 30, 15.00);
    Set(kTia, 27, 8.00);
    Set(kTia, 28, 3.00);
    // Group 3 claims more than its rows hold.
    Set(kLos, 147, 10.00);
    Set(kLos, 148, 20.00);
    Set(kJac, 48, 100.00);
    Set(kTia, 21, 5.00);
    // Group 4 claims towtre 211 + 106 against one row.
    Set(kLos, 196, 60.00);
    Set(kLos, 195, 40.00);
    Set(kTre, 211, 50.00);
    Set(kTre, 106, 25.00);
    Calc_towlos(p);

    EXPECT_DOUBLE_EQ(Get(kLos, 111), 0.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 33), 70.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 131), 0.00);  // 70 - 0 - 70
    EXPECT_DOUBLE_EQ(Get(kLos, 32), 15.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 138), 20.00);  // 0 + 92 (8 - 3) + 32 (15)
    EXPECT_DOUBLE_EQ(Get(kLos, 11), 70.00);

    EXPECT_DOUBLE_EQ(Get(kLos, 157), 10.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 158), 20.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 186), 0.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 178), 0.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 187), 5.00);  // only the towtia difference 5 - 0
    EXPECT_DOUBLE_EQ(Get(kLos, 24), 5.00);

    EXPECT_DOUBLE_EQ(Get(kLos, 9), 75.00);  // 50 + 25
    EXPECT_DOUBLE_EQ(Get(kLos, 206), 60.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 205), 15.00);  // 75 - 60
    EXPECT_DOUBLE_EQ(Get(kLos, 225), 25.00);  // 40 - 15
    EXPECT_DOUBLE_EQ(Get(kLos, 236), 25.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 13), 0.00);
}

TEST_F(LossWorksheetsTest, TowlosOverriddenTakenCellIsTakenFromTheClaimAndTheRow)
{
    Set(kLos, 52, 100.00);
    Set(kLos, 51, 50.00);
    Set(kLos, 62, 40.00);
    r.override(0, kLos, 62);
    Set(kJac, 46, 100.00);
    Calc_towlos(p);
    EXPECT_DOUBLE_EQ(Get(kLos, 62), 40.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 29), 60.00);  // 100 - 40
    EXPECT_DOUBLE_EQ(Get(kLos, 61), 50.00);  // 60 left of the claim takes all 50
    EXPECT_DOUBLE_EQ(Get(kLos, 81), 0.00);
    EXPECT_DOUBLE_EQ(Get(kLos, 82), 0.00);  // 100 - 60 - 40
    EXPECT_DOUBLE_EQ(Get(kLos, 10), 60.00);
}

// Supplies one set of signed amounts for the towtia tests. Positive and negative entries are both
// present so that each side of the split has something to add up, and each test changes only the
// lines it is about.
class TowtiaTest : public LossWorksheetsTest {
protected:
    void SetUp() override
    {
        LossWorksheetsTest::SetUp();
        Set(kOtd, 10, 50.00);   // M = 50, not above towjac 39
        Set(kJac, 39, 80.00);   // so R = 30 and N = 50
        Set(kJac, 2, 1000.00);  // line 42 = 1000
        Set(kJac, 10, 100.00);  // line 43 = 100 - N = 50
        Set(kJac, 11, -300.00);
        Set(kJac, 22, -200.00);
        Set(kJac, 31, 800.00);
        Set(kJac, 44, 30.00);
        // These three lines hold the amounts available before the calculation and the amounts
        // taken after it, since the routine writes its result over the entry.
        Set(kTia, 65, 150.00);
        Set(kTia, 66, 100.00);
        Set(kTia, 67, 10.00);
    }
};

TEST_F(TowtiaTest, SplitsSignedLinesAndDividesTheExcess)
{
    Calc_towtia(p);
    EXPECT_DOUBLE_EQ(Get(kTia, 42), 1000.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 1), 0.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 43), 50.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 44), 0.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 3), 300.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 8), 200.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 53), 1050.00);  // 1000 + 50
    EXPECT_DOUBLE_EQ(Get(kTia, 14), 500.00);   // 300 + 200
    EXPECT_DOUBLE_EQ(Get(kTia, 55), 830.00);   // 800 + R 30
    EXPECT_DOUBLE_EQ(Get(kTia, 16), 220.00);   // 1050 - 830
    EXPECT_DOUBLE_EQ(Get(kTia, 17), 280.00);   // 500 - 220
    EXPECT_DOUBLE_EQ(Get(kTia, 61), 200.00);   // 9 + 8 - (50 + 49)
    EXPECT_DOUBLE_EQ(Get(kTia, 18), 200.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 19), 80.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 21), 50.00);  // 80 - 30
    EXPECT_DOUBLE_EQ(Get(kTia, 23), 50.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 25), 0.00);  // 30 - 80 floored
    EXPECT_DOUBLE_EQ(Get(kTia, 27), 200.00);
    // The first row takes 150, then 50 of 100, then nothing.
    EXPECT_DOUBLE_EQ(Get(kTia, 65), 150.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 66), 50.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 67), 0.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 28), 200.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 29), 0.00);
}

TEST_F(TowtiaTest, SecondRowIsTakenInTheOrder68_70_69)
{
    Set(kTre, 227, -90.00);
    Set(kTia, 68, 50.00);
    Set(kTia, 69, 100.00);
    Set(kTia, 70, 30.00);
    Calc_towtia(p);
    EXPECT_DOUBLE_EQ(Get(kTia, 30), 90.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 68), 50.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 70), 30.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 69), 10.00);  // 90 - 50 - 30
    EXPECT_DOUBLE_EQ(Get(kTia, 32), 90.00);
    EXPECT_DOUBLE_EQ(Get(kTia, 34), 0.00);
}

TEST_F(TowtiaTest, FourthRowOnlyWithAnExactUpperCaseY)
{
    struct Case {
        const char* answer;
        double line38;
        double line74;
        double line75;
    };
    // towjac 22 is -200, so R = 149 - 22 = -250 + 200 = -50, negated 50.
    const Case cases[] = {
        {.answer = "Y", .line38 = 50.00, .line74 = 20.00, .line75 = 30.00},
        {.answer = "y", .line38 = 0.00, .line74 = 0.00, .line75 = 0.00},
    };
    for (const Case& c : cases) {
        Set(kJac, 149, -250.00);
        r.setText(0, kJac, 151, c.answer);
        Set(kTia, 74, 20.00);
        Set(kTia, 75, 100.00);
        Calc_towtia(p);
        EXPECT_DOUBLE_EQ(Get(kTia, 38), c.line38) << c.answer;
        EXPECT_DOUBLE_EQ(Get(kTia, 74), c.line74) << c.answer;
        EXPECT_DOUBLE_EQ(Get(kTia, 75), c.line75) << c.answer;
        EXPECT_DOUBLE_EQ(Get(kTia, 40), 0.00) << c.answer;
    }
}

// Supplies the ceilings and the ratio used by the limits. The towcil test uses this fixture as
// well, because it needs the 10,000 and the 3 over 4.
class TowcapTest : public LossWorksheetsTest {
protected:
    void SetUp() override
    {
        LossWorksheetsTest::SetUp();
        Set(kTab, 54, 75000.00);
        Set(kTab, 55, 375000.00);
        Set(kTab, 518, 3.0);
        Set(kTab, 519, 4.0);
        Set(kTre, 11, 10000.00);
        Set(kTre, 17, 4000.00);
    }
};

TEST_F(TowcapTest, LimitsOfLines10And24)
{
    struct Case {
        double line10;
        double line145;
        double line50, line22, line28, line29;
    };
    // Lines 5 and 8 are 10000; line 19 = 4000 x 3 / 4 = 3000.
    const Case cases[] = {
        // 50 = min(375000, 10000, 10000, 10000); nothing is left for 22 or 28.
        {.line10 = 0.0, .line145 = 0.0, .line50 = 10000.00, .line22 = 0.0, .line28 = 0.0, .line29 = 10000.00},
        // 11 = 0: 50 and 22 are 0, 28 = min(75000, 10000, 10000), 29 bounded by 11.
        {.line10 = 375000.0, .line145 = 0.0, .line50 = 0.0, .line22 = 0.0, .line28 = 10000.00, .line29 = 0.0},
        // 24 = 50000 + 0.5 x 50000 = 75000, so 25 and 28 are 0.
        {.line10 = 375000.0, .line145 = 50000.0, .line50 = 0.0, .line22 = 0.0, .line28 = 0.0, .line29 = 0.0},
        // 11 = 7000 bounds 50; 22 = min(7000, 3000, 10000 - 7000, 10000 - 7000).
        {.line10 = 368000.0, .line145 = 0.0, .line50 = 7000.00, .line22 = 3000.00, .line28 = 0.0, .line29 = 7000.00},
    };
    for (const Case& c : cases) {
        Set(kCap, 10, c.line10);
        Set(kCap, 145, c.line145);
        Calc_towcap(p);
        EXPECT_DOUBLE_EQ(Get(kCap, 5), 10000.00) << c.line10;
        EXPECT_DOUBLE_EQ(Get(kCap, 8), 10000.00) << c.line10;
        EXPECT_DOUBLE_EQ(Get(kCap, 19), 3000.00) << c.line10;
        EXPECT_DOUBLE_EQ(Get(kCap, 50), c.line50) << c.line10;
        EXPECT_DOUBLE_EQ(Get(kCap, 22), c.line22) << c.line10;
        EXPECT_DOUBLE_EQ(Get(kCap, 28), c.line28) << c.line10;
        EXPECT_DOUBLE_EQ(Get(kCap, 29), c.line29) << c.line10;
    }
}

TEST_F(TowcapTest, FlagOfLine180IsSetOnlyAboveTheFlooredDifference)
{
    struct Case {
        double line162, line164, line166, flag;
    };
    // The comparison is strict: with a difference of 100 - 30 = 70, an amount of 70.00 leaves the
    // flag at 0 and 70.01 sets it. In the last case an unfloored difference of -70 would lie below
    // 0.0 and set the flag.
    const Case cases[] = {
        {.line162 = 100.0, .line164 = 30.0, .line166 = 70.01, .flag = 1.0},
        {.line162 = 100.0, .line164 = 30.0, .line166 = 70.00, .flag = 0.0},
        {.line162 = 30.0, .line164 = 100.0, .line166 = 0.01, .flag = 1.0},  // difference floored at 0
        {.line162 = 30.0, .line164 = 100.0, .line166 = 0.0, .flag = 0.0},
    };
    for (const Case& c : cases) {
        Set(kCap, 162, c.line162);
        Set(kCap, 164, c.line164);
        Set(kCap, 166, c.line166);
        Calc_towcap(p);
        EXPECT_EQ(Get(kCap, 180), c.flag) << c.line166;
    }
}

TEST_F(TowcapTest, TowcilNegativeLine51RaisesLine43AndNegativeFrmAddsToLine8)
{
    Set(kTre, 225, 800.00);
    Set(kTsf, 37, 100.00);
    Set(kThe, 44, 300.00);
    Set(kFrm, 48, -40.00);
    Set(kJac, 12, 25.00);
    Calc_towcil(p);
    EXPECT_DOUBLE_EQ(Get(kCil, 33), 800.00);   // smaller of 10000 and 800
    EXPECT_DOUBLE_EQ(Get(kCil, 51), -200.00);  // 100 - 300, not floored
    EXPECT_DOUBLE_EQ(Get(kCil, 42), -150.00);  // 3 x -200 / 4
    EXPECT_DOUBLE_EQ(Get(kCil, 43), 950.00);
    EXPECT_DOUBLE_EQ(Get(kCil, 45), 950.00);
    EXPECT_DOUBLE_EQ(Get(kCil, 8), 40.00);
    EXPECT_DOUBLE_EQ(Get(kCil, 21), 0.00);
    EXPECT_DOUBLE_EQ(Get(kCil, 20), 25.00);
    EXPECT_DOUBLE_EQ(Get(kCil, 36), 40.00);
    EXPECT_DOUBLE_EQ(Get(kCil, 35), 975.00);  // 950 + 18..21 (25)
    EXPECT_DOUBLE_EQ(Get(kCil, 27), 975.00);
}

TEST_F(LossWorksheetsTest, TowlscConvertedRows)
{
    struct Case {
        double claim;
        double line7, line8, line12, line13, line18, line19, line21;
    };
    // Rows: 5 = 300 (6 = 450), 10 = 100 (11 = 150), 16 = 80 (17 = 90).
    const Case cases[] = {
        // 300 < 450: two thirds of 300.
        {.claim = 300.0,
         .line7 = 200.0,
         .line8 = 100.0,
         .line12 = 0.0,
         .line13 = 100.0,
         .line18 = 0.0,
         .line19 = 80.0,
         .line21 = 0.0},
        // Equal to line 6: the first row is fully covered.
        {.claim = 450.0,
         .line7 = 300.0,
         .line8 = 0.0,
         .line12 = 0.0,
         .line13 = 100.0,
         .line18 = 0.0,
         .line19 = 80.0,
         .line21 = 0.0},
        // 50 left for row 2: (2 x 50) x 1/3 = 33.33.
        {.claim = 500.0,
         .line7 = 300.0,
         .line8 = 0.0,
         .line12 = 33.33,
         .line13 = 66.67,
         .line18 = 0.0,
         .line19 = 80.0,
         .line21 = 0.0},
        // 45 left for row 3: (8 x 45) x 1/9 = 40.
        {.claim = 645.0,
         .line7 = 300.0,
         .line8 = 0.0,
         .line12 = 100.0,
         .line13 = 0.0,
         .line18 = 40.0,
         .line19 = 40.0,
         .line21 = 0.0},
        // Every row covered; 10 goes to line 21.
        {.claim = 700.0,
         .line7 = 300.0,
         .line8 = 0.0,
         .line12 = 100.0,
         .line13 = 0.0,
         .line18 = 80.0,
         .line19 = 0.0,
         .line21 = 10.0},
        // Negative claim: two thirds of it, line 8 above line 5.
        {.claim = -30.0,
         .line7 = -20.0,
         .line8 = 320.0,
         .line12 = 0.0,
         .line13 = 100.0,
         .line18 = 0.0,
         .line19 = 80.0,
         .line21 = 0.0},
    };
    for (const Case& c : cases) {
        // All rows are entered for every case so that each claim is spread over the same starting
        // amounts.
        Set(kLsc, 5, 300.0);
        Set(kLsc, 6, 450.0);
        Set(kLsc, 10, 100.0);
        Set(kLsc, 11, 150.0);
        Set(kLsc, 16, 80.0);
        Set(kLsc, 17, 90.0);
        Set(kLsc, 20, 50.0);
        Set(kJac, 49, c.claim);
        Calc_towlsc(p);
        EXPECT_DOUBLE_EQ(Get(kLsc, 7), c.line7) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 8), c.line8) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 12), c.line12) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 13), c.line13) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 18), c.line18) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 19), c.line19) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 21), c.line21) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 22), 50.0 - c.line21 > 0.0 ? 50.0 - c.line21 : 0.0) << c.claim;
        EXPECT_DOUBLE_EQ(Get(kLsc, 39), c.line21 + c.line18 + c.line12 + c.line7) << c.claim;
    }
}

TEST_F(LossWorksheetsTest, TowdecSplitsThePositiveBalance)
{
    struct Case {
        const char* answer;
        double entered9;
        double line8, line9, line10;
    };
    // Lines 1..5: 10 + 20 + (5 + 5) + 30 + 40 = 110; line 7 = 20 + 10; line 8 = 80.
    const Case cases[] = {
        {.answer = "Y", .entered9 = 100.0, .line8 = 80.0, .line9 = 80.0, .line10 = 0.0},
        {.answer = "Y", .entered9 = 30.0, .line8 = 80.0, .line9 = 30.0, .line10 = 50.0},
        {.answer = "y", .entered9 = 30.0, .line8 = 80.0, .line9 = 30.0, .line10 = 50.0},
        {.answer = "N", .entered9 = 30.0, .line8 = 0.0, .line9 = 0.0, .line10 = 0.0},
    };
    for (const Case& c : cases) {
        Set(kTia, 34, 10.0);
        Set(kLsc, 4, 20.0);
        Set(kLsc, 13, 5.0);
        Set(kLsc, 8, 5.0);
        Set(kLsc, 19, 30.0);
        Set(kLsc, 22, 40.0);
        Set(kJac, 51, 20.0);
        Set(kCap, 153, 10.0);
        // The entry has to be renewed for every case because the calculation replaces it, for
        // instance 100 with 80.
        Set(kDec, 9, c.entered9);
        r.setText(0, kIdt, 82, c.answer);
        Calc_towdec(p);
        EXPECT_DOUBLE_EQ(Get(kDec, 6), 110.0) << c.answer;
        EXPECT_DOUBLE_EQ(Get(kDec, 8), c.line8) << c.answer;
        EXPECT_DOUBLE_EQ(Get(kDec, 9), c.line9) << c.answer;
        EXPECT_DOUBLE_EQ(Get(kDec, 10), c.line10) << c.answer;
    }
}

}  // namespace
}  // namespace quillon
