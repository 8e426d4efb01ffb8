// Tests of the child care expense worksheet: the claim boxes of a couple
// (equal income figures included), the weekly limits of the lower-income
// side, the limit the partner's claim leaves to the higher-income side, and
// the count of children with income.
#include "calc/deductions/child_care_claim.h"

#include "tests/support/main_road_fixture.h"
#include "tests/support/year_return_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::SingleReturnTest;

constexpr std::uint16_t kCld = 197;
constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kIdt = 237;

class ChildCareClaimTest : public SingleReturnTest {
protected:
    void SetUp() override
    {
        SingleReturnTest::SetUp();
        r.setLong(0, kIdt, 26, 1);
    }
    std::string Boxes() { return r.text(0, kCld, 1) + "|" + r.text(0, kCld, 2) + "|" + r.text(0, kCld, 3); }
};

TEST_F(ChildCareClaimTest, BoxesByStatusAndIncomeFigures)
{
    struct Case {
        const char* name;
        std::int32_t status;
        double own;       // towdep 306, so 406
        double partner;   // towdep 405
        double expenses;  // towcld 60
        const char* boxes;
        std::int32_t equal;  // line 137
    };
    const Case cases[] = {
        {"no spouse status", 5, 20000, 30000, 1000, "X||", 0},
        {"lower income", 1, 20000, 30000, 1000, "||X", 0},
        {"higher income", 1, 30000, 20000, 1000, "|X|", 0},
        {"equal incomes with expenses", 6, 20000, 20000, 1000, "||X", 1},
        {"equal incomes without expenses", 1, 20000, 20000, 0, "||", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, kIdt, 26, c.status);
        r.setAmount(0, kDep, 306, c.own);
        r.setAmount(0, kDep, 405, c.partner);
        r.setAmount(0, kCld, 60, c.expenses);
        Calc_towcld(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kDep, 406), c.own);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(r.cell(0, kCld, 137).longValue, c.equal);
    }
}

TEST_F(ChildCareClaimTest, EqualIncomesWithoutExpensesClaimNothing)
{
    r.setAmount(0, kDep, 306, 20000);
    r.setAmount(0, kDep, 405, 20000);
    r.setAmount(0, kCld, 118, 5000);
    r.setAmount(0, kCld, 125, 8000);
    r.setAmount(0, 242, 1, 30000);  // earned income, two thirds 20,000
    Calc_towcld(p);
    Calc_towcldWeekly(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 120), 20000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 133), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 135), 0.0);
}

TEST_F(ChildCareClaimTest, LowerIncomeSideTakesTheWeeklyLimits)
{
    r.setAmount(0, kDep, 306, 8000);
    r.setAmount(0, kDep, 405, 24000);
    r.setAmount(0, kCld, 60, 3000);
    r.setAmount(0, kCld, 118, 3000);
    r.setAmount(0, kCld, 125, 10000);
    r.setAmount(0, 242, 1, 8000);  // two thirds: 5,333.33
    r.setLong(0, kCld, 121, 4);    // weeks at 150.00
    r.setLong(0, kCld, 123, 2);    // weeks at 90.00
    r.setLong(0, kCld, 10, 2);     // children
    Calc_towcld(p);
    Calc_towcldWeekly(p);
    EXPECT_EQ(Boxes(), "||X");
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 120), 5333.33);
    // 4 x 150 + 2 x 90 = 780 a child, 1,560 for two.
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 130), 780.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 132), 1560.0);
    // The lowest of 3,000, 5,333.33 and 10,000, then of that and 1,560.
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 133), 3000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 139), 1560.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 135), 0.0);  // box 3 always ends at 0
}

TEST_F(ChildCareClaimTest, HigherIncomeSideLimitedByThePartnersClaim)
{
    r.setAmount(0, kDep, 306, 24000);
    r.setAmount(0, kDep, 405, 8000);
    r.setAmount(0, kDep, 308, 1000);  // the partner's claim, line 134 before the weekly step
    r.setAmount(0, kCld, 118, 3000);
    r.setAmount(0, kCld, 125, 10000);
    r.setAmount(0, 242, 1, 24000);
    Calc_towcld(p);
    EXPECT_EQ(Boxes(), "|X|");
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 134), 1000.0);

    // Without the partner's box 417 the claim keeps line 134: 3,000 - 1,000.
    Calc_towcldWeekly(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 135), 2000.0);

    // With it, and the partner on box 3 with two children: the lowest of
    // 3,000, the partner's two thirds 5,333.33, 10,000 and 2 x (3 x 150).
    r.setText(0, kDep, 417, "X");
    r.setText(0, kDep, 418, "X");
    r.setLong(0, kDep, 385, 2);
    r.setAmount(0, kDep, 407, 5333.33);
    r.setLong(0, kCld, 121, 3);
    Calc_towcldWeekly(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 134), 900.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 135), 2100.0);

    // No children counted on the partner's side: nothing held back.
    r.setLong(0, kDep, 385, 0);
    Calc_towcldWeekly(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 134), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 135), 3000.0);
}

TEST_F(ChildCareClaimTest, ChildrenWithIncomeAndOlderChildren)
{
    // Rows 1 to 3: incomes on towdep 51 + 18 (row - 1).
    r.setAmount(0, kDep, 51, 6457.01);
    r.setAmount(0, kDep, 69, 6457.00);
    r.setAmount(0, kDep, 87, 9000);
    const std::int32_t rows[] = {1, 2, 3, 0, 11};
    for (std::size_t i = 0; i < std::size(rows); ++i) r.setLong(0, kCld, static_cast<std::uint16_t>(178 + i), rows[i]);
    Calc_towcldCount(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 86), 2.0);

    // Expenses of a child of 18 with an amount and a name count apart.
    r.setLong(0, kDep, 50, Day(1977, 5, 1));
    r.setAmount(0, kDep, 52, 100);
    r.setText(0, kDep, 368, "Paul");
    r.setAmount(0, kCld, 60, 1200);
    r.setLong(0, kDep, 68, Day(1978, 5, 1));  // 17
    r.setAmount(0, kDep, 70, 100);
    r.setText(0, kDep, 369, "Anne");
    r.setAmount(0, kCld, 66, 800);
    Calc_towcld(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 138), 1200.0);
}

}  // namespace
}  // namespace quillon
