// Tests of the child tax benefit worksheet: the month and age-group counts,
// the amounts by province and number of children, the supplement and the
// reductions, with the year's amounts loaded into towtab.
#include "calc/tax/child_benefit.h"

#include "tests/support/main_road_fixture.h"
#include "tests/support/year_return_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::Day;
using testing::SingleReturnTest;

constexpr std::uint16_t kCtb = 213;
constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kPip = 267;

class ChildBenefitTest : public SingleReturnTest {
protected:
    void SetUp() override
    {
        SingleReturnTest::SetUp();
        r.setText(0, kDep, 38, "X");
        r.setLong(0, kIdt, 31, 5);
        for (int row = 0; row < 10; ++row)
            r.setLong(0, kDep, static_cast<std::uint16_t>(56 + 18 * row), 5);  // not a child
    }
    void AddChild(int row, std::int32_t birth, std::int32_t code = 0)
    {
        r.setLong(0, kDep, static_cast<std::uint16_t>(50 + 18 * row), birth);
        r.setLong(0, kDep, static_cast<std::uint16_t>(56 + 18 * row), code);
    }
    // The family lines the scheduler fills between the two bodies.
    void Run(double earned, double income, double childCare)
    {
        Calc_towctbIncome(p);
        r.setAmount(0, kCtb, 40, earned);
        r.setAmount(0, kCtb, 43, income);
        r.setAmount(0, kCtb, 46, childCare);
        Calc_towctb(p);
    }
    // Month by month: '0' not counted, else the age group counted in.
    std::string Groups()
    {
        std::string groups;
        for (std::uint16_t m = 1; m <= 12; ++m) {
            char group = '0';
            const std::pair<std::uint16_t, char> lines[] = {{12, '1'}, {46, '2'}, {58, '3'}, {70, '4'}};
            for (auto [base, name] : lines) {
                if (r.cell(0, kCtb, static_cast<std::uint16_t>(m + base)).longValue == 1) group = name;
            }
            if (r.cell(0, kCtb, m).longValue != (group == '0' ? 0 : 1)) group = '?';
            groups += group;
        }
        return groups;
    }
};

TEST_F(ChildBenefitTest, MonthsAndAgeGroupsOfOneChild)
{
    // Period months 1-6 are July to December, 7-12 January to June; in the
    // second half a child counts one year older. A child stays in the
    // younger group until the month after its birth month.
    struct Case {
        const char* name;
        std::int32_t birth;
        std::int32_t code;
        const char* groups;
    };
    const Case cases[] = {
        {"born in the year (age 1)", Day(1995, 6, 15), 0, "111111111111"},
        {"born after the year (age 0)", Day(1996, 2, 1), 3, "111111111111"},
        {"6, born in September", Day(1989, 9, 10), 0, "111222222222"},
        {"11, born in January", Day(1984, 1, 5), 4, "333333333333"},
        {"15, born in December", Day(1980, 12, 1), 0, "333333444444"},
        {"16, born in May", Day(1979, 5, 1), 0, "444444444440"},
        {"17, born in December", Day(1978, 12, 20), 0, "444444000000"},
        {"17, born in March", Day(1978, 3, 1), 0, "000000000000"},
        {"turns 18", Day(1977, 1, 1), 0, "000000000000"},
        {"not a child", Day(1990, 1, 1), 5, "000000000000"},
        {"no birth date", 0, 0, "000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddChild(0, c.birth, c.code);
        Run(0, 0, 0);
        EXPECT_EQ(Groups(), c.groups);
    }
}

TEST_F(ChildBenefitTest, MonthlyAmountsByProvinceAndChildren)
{
    struct Case {
        const char* name;
        std::int32_t province;
        std::vector<std::int32_t> births;
        double earned;   // line 40
        double income;   // line 43
        double care;     // line 46
        double monthly;  // line 25
        double total;    // line 37
    };
    const std::int32_t age3 = Day(1992, 1, 10);
    const std::int32_t age8 = Day(1987, 1, 10);
    const std::int32_t age9 = Day(1986, 1, 10);
    const std::int32_t age10 = Day(1985, 1, 15);
    const std::int32_t age12 = Day(1983, 1, 15);
    const std::int32_t age13 = Day(1982, 1, 10);
    const Case cases[] = {
        // 1,020 less 2.5 % of (30,000 - 25,921) = 101.98: 918.02 / 12.
        {"one child", 5, {age10}, 0, 30000, 0, 76.50, 918.00},
        // 2,040 less 5 % of 4,079 = 203.95: 1,836.05 / 12.
        {"two children", 5, {age10, age12}, 0, 30000, 0, 153.00, 1836.00},
        // 3,060 + 75 for the third, less 203.95: 2,931.05 / 12.
        {"three children", 5, {age10, age12, age13}, 0, 30000, 0, 244.25, 2931.00},
        // 1,020 + 213 under 7 less a quarter of 400 of child care: 1,133 / 12.
        {"under 7 with child care", 5, {age3}, 0, 0, 400, 94.42, 1133.04},
        // Supplement 8 % of (3,850 - 3,750) = 8.00: 1,028 / 12.
        {"supplement starts", 5, {age10}, 3850, 0, 0, 85.67, 1028.04},
        // 8 % of 6,250 is exactly the 500.00 ceiling: 1,520 / 12.
        {"supplement at its ceiling", 5, {age10}, 10000, 0, 0, 126.67, 1520.04},
        // 500 less 10 % of (22,000 - 20,921) = 107.90: 1,412.10 times the
        // twelfth 0.08333333333333333 is just under 117.675, so 117.67.
        {"supplement reduced", 5, {age10}, 10000, 22000, 0, 117.67, 1412.04},
        // Alberta by group: 933 (group 1) + 1,131 (group 3) + 213 under 7.
        {"Alberta", 2, {age3, age13}, 0, 0, 0, 189.75, 2277.00},
        // Quebec: 869 + 1,000 + 1,597 + 103 for the child in group 3, and 75
        // for the third child: 3,644 / 12.
        {"Quebec", 6, {age8, age9, age13}, 0, 0, 0, 303.67, 3644.04},
        // Province code 15 takes the general amounts; 13 gets nothing.
        {"code 15", 15, {age10}, 0, 30000, 0, 76.50, 918.00},
        {"code 13", 13, {age10}, 0, 30000, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int row = 0; row < 10; ++row) r.setLong(0, kDep, static_cast<std::uint16_t>(56 + 18 * row), 5);
        for (std::size_t i = 0; i < c.births.size(); ++i) AddChild(static_cast<int>(i), c.births[i]);
        r.setLong(0, kIdt, 31, c.province);
        Run(c.earned, c.income, c.care);
        EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 25), c.monthly);
        EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 36), c.monthly);
        EXPECT_NEAR(r.amount(0, kCtb, 37), c.total, 1e-9);
        EXPECT_NEAR(r.amount(0, kPip, 45), c.total, 1e-9);
        EXPECT_DOUBLE_EQ(r.amount(0, kPip, 46), c.monthly);
    }
}

TEST_F(ChildBenefitTest, BoxesThatStopTheBenefit)
{
    AddChild(0, Day(1985, 1, 15));
    r.setAmount(0, kPip, 45, 999);

    r.setText(0, kDep, 38, "");
    Run(0, 0, 0);
    EXPECT_EQ(r.cell(0, kCtb, 1).longValue, 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kPip, 45), 0.0);  // still copied

    r.setText(0, kDep, 38, "x");
    r.setText(0, kIdt, 78, "X");  // counted, nothing computed
    Run(0, 0, 0);
    EXPECT_EQ(r.cell(0, kCtb, 1).longValue, 1);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 37), 0.0);

    r.setText(0, kIdt, 78, "");
    r.setLong(0, kIdt, 34, 1);  // every month with a child gets 0
    Run(0, 0, 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 25), 0.0);

    // An overridden counter drives its month: two children in month 3.
    r.setLong(0, kIdt, 34, 0);
    r.setLong(0, kCtb, 3, 2);
    r.override(0, kCtb, 3);
    Run(0, 30000, 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 25), 76.50);
    // 2,040 less 203.95: 1,836.05 / 12.
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 27), 153.00);
}

TEST_F(ChildBenefitTest, IncomeLinesOfTheSide)
{
    r.setAmount(0, 242, 107, 30000);
    r.setAmount(0, 374, 121, 1000);
    r.setAmount(0, 374, 15, 200);
    r.setAmount(0, 242, 31, 1500);
    r.setAmount(0, kCtb, 39, 700);
    Calc_towctbIncome(p);
    // 30,000 less three quarters of 1,200.
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 41), 29100.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 44), 1500.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 39), 0.0);  // no spouse named on towdep 1

    // Income after a change on 27 April counts; on 26 April it does not.
    r.setText(0, kIdt, 79, "x");
    r.setAmount(0, kIdt, 24, 5000);
    r.setLong(0, kIdt, 77, Day(1995, 4, 26));
    Calc_towctbIncome(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 41), 29100.0);
    r.setLong(0, kIdt, 77, Day(1995, 4, 27));
    Calc_towctbIncome(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 41), 34100.0);

    r.setAmount(0, 242, 107, -500);
    r.setText(0, kIdt, 79, "");
    Calc_towctbIncome(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 41), 0.0);
    r.setLong(0, kIdt, 36, 1);
    r.setAmount(0, 242, 107, 30000);
    Calc_towctbIncome(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 38), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCtb, 41), 0.0);
}

}  // namespace
}  // namespace quillon
