// Tests of towadd, towama and towbil.
#include "calc/tax/small_worksheets.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::EngineReturn;
using testing::MainRoadTest;

// Form numbers for the accessors of r. Forms 242 and 263 are passed as bare numbers in the tests
// below.
constexpr std::uint16_t kAdd = 182;
constexpr std::uint16_t kAma = 184;
constexpr std::uint16_t kBil = 192;
constexpr std::uint16_t kDft = 217;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kIdt = 237;

class SmallWorksheetsTest : public MainRoadTest {
protected:
    // Adds the table values behind the figures of the towama tests: 365 days in the year, the full
    // amount of 3482, the income threshold of 25921 and the rate of 15 percent. The base fixture
    // is set up first, so these are written on the return it prepares.
    void SetUp() override
    {
        MainRoadTest::SetUp();
        r.setLong(0, kTab, 3, 365);
        r.setAmount(0, kTab, 163, 3482);
        r.setAmount(0, kTab, 205, 25921);
        r.setAmount(0, kTab, 219, 15);
    }
};

TEST_F(SmallWorksheetsTest, TowaddMarksOnlyATotalAboveHalf)
{
    r.setAmount(0, 263, 2, 1000);  // half: 500, which line 6 includes
    for (auto [line2, marker] : {std::pair{-0.01, ""}, std::pair{0.0, ""}, std::pair{0.01, "X"}}) {
        SCOPED_TRACE(line2);
        r.setAmount(0, kAdd, 2, line2);
        // The marker is ticked before each run, so the two cases that expect it empty also show
        // that the routine clears an old mark. A total of exactly 500 counts as not above half.
        r.setText(0, kAdd, 13, "X");
        Calc_towadd(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kAdd, 1), 500.0);
        // 500 + line 2.
        EXPECT_DOUBLE_EQ(r.amount(0, kAdd, 10), 500.0 + line2);
        EXPECT_EQ(r.text(0, kAdd, 13), marker);
    }
}

TEST_F(SmallWorksheetsTest, TowamaAgeAmountAndItsReduction)
{
    struct Case {
        const char* name;
        std::int32_t age;
        double income;  // towjac.107
        double amount;  // 1
        double excess;  // 4
        double cut;     // 6
        double result;  // 7
    };
    // The excess and the cut depend on income alone, so they are computed at 64 too, although the
    // amount is 0. The result is the amount less the cut and stops at 0: neither 0 - 611.85 nor
    // 3482 - 5111.85 shows as a negative figure.
    const Case cases[] = {
        {"64", 64, 30000, 0, 4079, 611.85, 0},
        // 30,000 - 25,921 = 4,079; 15 % x 4,079 = 611.85; 3,482 - 611.85.
        {"65", 65, 30000, 3482, 4079, 611.85, 2870.15},
        {"below the threshold", 70, 20000, 3482, 0, 0, 3482},
        // 15 % x (60,000 - 25,921) = 5,111.85, more than the amount: nothing left.
        {"all reduced", 70, 60000, 3482, 34079, 5111.85, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, kTab, 6, c.age);
        r.setAmount(0, 242, 107, c.income);
        Calc_towama(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kAma, 1), c.amount);
        EXPECT_DOUBLE_EQ(r.amount(0, kAma, 4), c.excess);
        EXPECT_DOUBLE_EQ(r.amount(0, kAma, 6), c.cut);
        EXPECT_DOUBLE_EQ(r.amount(0, kAma, 7), c.result);
    }
}

TEST_F(SmallWorksheetsTest, TowamaEventDateAndBirthday)
{
    r.setLong(0, kTab, 6, 65);
    r.setLong(0, kTab, 215, 100);
    // The lower-case x is enough to make the date in cell 77 count.
    r.setText(0, kIdt, 78, "x");
    // On 26 April itself the amount is whole; after it 3,482 x 100 / 365.
    r.setLong(0, kIdt, 77, Day(1995, 4, 26));
    Calc_towama(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kAma, 1), 3482.0);
    r.setLong(0, kIdt, 77, Day(1995, 4, 27));
    Calc_towama(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kAma, 1), 953.97);

    // Emptying cell 78 switches off the reduction by days, although the 100 days in towtab.215
    // remain; the amounts below are therefore whole or 0.
    r.setText(0, kIdt, 78, "");
    r.setText(0, kIdt, 82, "Y");
    r.setLong(0, kIdt, 6, Day(1930, 6, 10));
    struct Case {
        std::int32_t end;
        double amount;
    };
    // The 65th birthday is 10 June 1995, and the amount is due from that day on. 1 July has a
    // lower day number and 30 May a higher one, so the month must be compared before the day. The
    // age in towtab.6 stays 65 throughout and does not cause the zeros.
    const Case cases[] = {
        {Day(1995, 6, 9), 0}, {Day(1995, 6, 10), 3482}, {Day(1995, 7, 1), 3482}, {Day(1995, 5, 30), 0}};
    for (const Case& c : cases) {
        r.setLong(0, kIdt, 36, c.end);
        Calc_towama(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kAma, 1), c.amount) << c.end;
    }
}

TEST_F(SmallWorksheetsTest, TowbilFeesDiscountAndTaxes)
{
    r.setAmount(0, kBil, 42, 100);
    r.setAmount(0, kBil, 43, 50);
    // A rate and a fixed discount are both entered. The rate wins: 150 - 15 = 135, not 150 - 25 =
    // 125.
    r.setAmount(0, kDft, 82, 10);
    r.setAmount(0, kDft, 83, 25);
    r.setAmount(0, kDft, 15, 7);
    r.setAmount(0, kDft, 16, 8);
    Calc_towbil(p);
    // 150 less 10 %; 7 % x 135; 8 % x 135; 135 + 9.45 + 10.80.
    EXPECT_DOUBLE_EQ(r.amount(0, kBil, 33), 135.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kBil, 34), 9.45);
    EXPECT_DOUBLE_EQ(r.amount(0, kBil, 39), 10.80);
    EXPECT_DOUBLE_EQ(r.amount(0, kBil, 35), 155.25);
    // Lines: fee 42, the discount.
    EXPECT_EQ(r.cell(0, kBil, 53).longValue, 2);

    // Tax on tax: 8 % x 9.45 = 0.76 more.
    r.setText(0, kDft, 17, "Y");
    Calc_towbil(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kBil, 39), 11.56);

    // No discount rate: the fixed discount, 150 - 25.
    r.setAmount(0, kDft, 82, 0);
    Calc_towbil(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kBil, 33), 125.0);

    // No tax at all: one line.
    r.setAmount(0, kDft, 15, 0);
    r.setAmount(0, kDft, 16, 0);
    // The fees and the fixed discount are still entered from the steps above, yet the count of
    // lines falls from 2 to 1.
    r.setText(0, kBil, 14, "Preparation");
    Calc_towbil(p);
    EXPECT_EQ(r.cell(0, kBil, 53).longValue, 1);
}

TEST_F(SmallWorksheetsTest, TowbilAddressCopiedOrCleared)
{
    r.setText(0, kBil, 1, "Jane Doe");
    r.setText(0, kBil, 65, "K1A 0B1");
    r.setText(0, kBil, 40, "y");
    Calc_towbil(p);
    EXPECT_EQ(r.text(0, kBil, 59), "Jane Doe");
    EXPECT_EQ(r.text(0, kBil, 68), "K1A 0B1");
    // Any earlier copy must go when the answer is n: cells 59 and 68 still hold the text of the
    // first run, and the routine has to empty them rather than merely skip the copying.
    r.setText(0, kBil, 40, "n");
    Calc_towbil(p);
    EXPECT_EQ(r.text(0, kBil, 59), "");
    EXPECT_EQ(r.text(0, kBil, 68), "");
}

}  // namespace
}  // namespace quillon
