// Tests of the interest, dividend and retirement-income worksheets and of the
// scaled amount of an investment slip copy.
#include "calc/income/investment_income.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Writes amounts into slip cells and checks the worksheet cells that one calculation routine
// derives from them. Each fixture test sets its inputs through r, runs a single Calc routine on p
// and reads the results back, so forms that feed the routine hold what the test entered. Loops
// over cases reuse the same return, which means a later case also shows that earlier results are
// replaced. The last test needs no return and passes loose cells straight to Calc_toatsgPart.
constexpr std::uint16_t kInt = 239;
constexpr std::uint16_t kInv = 240;
constexpr std::uint16_t kRpi = 349;
constexpr std::uint16_t kTsg = 382;
constexpr std::uint16_t kTse = 380;
constexpr std::uint16_t kTsn = 387;
constexpr std::uint16_t kTab = 364;

class InvestmentIncomeTest : public MainRoadTest {};

TEST_F(InvestmentIncomeTest, DividendsAreGrossedUpAndInterestRoutedByAge)
{
    // The 10, 20 and 30 enter cell 4 as they stand, while the 100 enters as 125, a quarter more,
    // for a total of 185.
    r.setAmount(0, 381, 39, 10.00);
    r.setAmount(0, kTsg, 13, 20.00);
    r.setAmount(0, 383, 4, 30.00);
    r.setAmount(0, kTsn, 11, 100.00);
    r.setAmount(0, kTsg, 14, 50.00);
    r.setAmount(0, kTsg, 31, 20.00);
    struct Case {
        std::int32_t age;
        double interest;  // cell 5
    };
    for (const Case c : {Case{64, 70.00}, Case{65, 50.00}}) {
        r.setLong(0, kTab, 6, c.age);
        Calc_towinv(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kInv, 16), 125.00);
        EXPECT_DOUBLE_EQ(r.amount(0, kInv, 4), 10.00 + 20.00 + 30.00 + 125.00);
        EXPECT_DOUBLE_EQ(r.amount(0, kInv, 5), c.interest) << c.age;
        EXPECT_DOUBLE_EQ(r.amount(0, kInv, 9), c.interest) << c.age;
    }
}

TEST_F(InvestmentIncomeTest, GrossedUpAmountNeverExceedsTheTaxableDividends)
{
    struct Case {
        double entered;  // cell 62
        double grossedUp;
        double left;  // cell 28
    };
    const Case cases[] = {{400.00, 300.00, 0.00}, {100.00, 125.00, 175.00}, {0.00, 0.00, 300.00}};
    // The override pins cell 4 of form 240 at 300, which cell 24 picks up as the ceiling for cell
    // 63.
    r.setAmount(0, kInv, 4, 300.00);
    r.override(0, kInv, 4);
    for (const Case& c : cases) {
        // An entry of 400 would gross up to 500 and is cut to 300; 100 becomes 125 and leaves 300
        // - 125 = 175 in cell 28.
        r.setAmount(0, kInt, 62, c.entered);
        Calc_towint(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kInt, 24), 300.00);
        EXPECT_DOUBLE_EQ(r.amount(0, kInt, 63), c.grossedUp) << c.entered;
        EXPECT_DOUBLE_EQ(r.amount(0, kInt, 28), c.left) << c.entered;
    }
}

TEST_F(InvestmentIncomeTest, TextReferencesAndTheRoutinesLine)
{
    r.setLong(0, kInt, 2, 7);
    r.override(0, kInt, 2);
    r.setAmount(0, kInt, 67, 40.00);
    r.setAmount(0, kTsn, 66, 60.00);
    Calc_towint(p);
    EXPECT_EQ(r.cell(0, kInt, 2).longValue, 7);
    // The expected value packs two numbers into one long, 101 in the upper 16 bits and 5 in the
    // lower.
    for (std::uint16_t n : {6, 12, 14}) EXPECT_EQ(r.cell(0, kInt, n).longValue, 101 * 65536 + 5) << n;
    EXPECT_DOUBLE_EQ(r.amount(0, kInt, 53), 100.00);
}

TEST_F(InvestmentIncomeTest, RetirementIncomeAt64And65)
{
    r.setAmount(0, kTse, 4, 300.00);
    r.setAmount(0, kTse, 5, 200.00);
    r.setAmount(0, kTse, 6, 5.00);
    r.setAmount(0, kRpi, 4, 1000.00);  // does not enter cell 11
    struct Case {
        std::int32_t age;
        double first;
        double second;
    };
    // At 65 the 200 moves from cell 2 into cell 1, giving 300 + 200 = 500. Cell 11 is 300 + 200 +
    // 5 = 505 at both ages.
    for (const Case c : {Case{65, 500.00, 0.00}, Case{64, 300.00, 200.00}}) {
        r.setLong(0, kTab, 6, c.age);
        Calc_towrpi(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpi, 1), c.first) << c.age;
        EXPECT_DOUBLE_EQ(r.amount(0, kRpi, 2), c.second) << c.age;
        EXPECT_DOUBLE_EQ(r.amount(0, kRpi, 11), 505.00) << c.age;
    }
}

TEST(ScaledSlipAmount, ProductOfTwoAmountsAndACount)
{
    struct Case {
        double a;
        double b;
        std::int32_t n;
        double expected;
    };
    // The product is divided by 1,000,000, so a count of 10000 gives 250 x 10 / 100 = 25.00. The
    // last case yields 0.008, which rounds to 0.01.
    const Case cases[] = {
        {250.00, 10.00, 10000, 25.00}, {250.00, 10.00, 5000, 12.50}, {-250.00, 10.00, 5000, -12.50},
        {250.00, 10.00, 0, 0.00},      {0.00, 10.00, 5000, 0.00},    {250.00, 0.00, 5000, 0.00},
        {0.40, 1.00, 20000, 0.01},
    };
    FormPosition position;
    for (const Case& c : cases) {
        // Starting from 99 shows that a zero result is really written and not just left over from
        // an empty cell.
        FormCell target = MakeAmountCell(99.0);
        Calc_toatsgPart(position, target, MakeAmountCell(c.a), MakeAmountCell(c.b), c.n);
        EXPECT_DOUBLE_EQ(target.amount, c.expected) << c.a << " x " << c.b << " x " << c.n;
    }
    FormCell kept = MakeAmountCell(7.0);
    SetOverride(kept);
    Calc_toatsgPart(position, kept, MakeAmountCell(250.0), MakeAmountCell(10.0), 10000);
    EXPECT_DOUBLE_EQ(kept.amount, 7.0);
}

}  // namespace
}  // namespace quillon
