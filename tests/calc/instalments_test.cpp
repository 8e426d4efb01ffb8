// Tests of the instalment worksheet: the 2,000.00 and Quebec 1,200.00
// thresholds, an entered base, the credit taken from the earliest
// instalments, and the redistribution after an overridden first or second
// instalment.
#include "calc/tax/instalments.h"

#include "tests/support/year_return_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace quillon {
namespace {

using testing::EngineReturn;
using testing::SingleReturnTest;

constexpr std::uint16_t kIns = 238;
constexpr std::uint16_t kJac = 242;

class InstalmentsTest : public SingleReturnTest {
protected:
    void SetUp() override
    {
        SingleReturnTest::SetUp();
        r.setLong(0, 364, 524, 5);
    }
    std::array<double, 4> Instalments()
    {
        return {r.amount(0, kIns, 4), r.amount(0, kIns, 6), r.amount(0, kIns, 7), r.amount(0, kIns, 8)};
    }
};

TEST_F(InstalmentsTest, ThresholdByProvince)
{
    struct Case {
        const char* name;
        std::int32_t province;
        double federal;  // towjac 126, the only source of line 14
        double base;
        std::array<double, 4> instalments;
    };
    const Case cases[] = {
        {"1,999.99 outside Quebec", 5, 1999.99, 0.0, {0, 0, 0, 0}},
        {"2,000.00 outside Quebec", 5, 2000.00, 0.0, {0, 0, 0, 0}},
        // Box 3 with no entered amount on line 41: nothing in the first half,
        // half of 2,000.01 (1,000.005) in each of the last two.
        {"2,000.01 outside Quebec", 5, 2000.01, 2000.01, {0, 0, 1000.01, 1000.01}},
        {"1,999.99 in Quebec", 6, 1999.99, 1999.99, {0, 0, 1000.00, 1000.00}},
        {"1,200.00 in Quebec", 6, 1200.00, 0.0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, 364, 524, c.province);
        r.setAmount(0, kJac, 126, c.federal);
        Calc_towins(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kIns, 14), c.federal);
        EXPECT_DOUBLE_EQ(r.amount(0, kIns, 1), c.base);
        EXPECT_EQ(r.text(0, kIns, 3), c.base > 0 ? "X" : "");
        EXPECT_EQ(Instalments(), c.instalments);
        EXPECT_DOUBLE_EQ(r.amount(0, kIns, 9),
                         c.instalments[0] + c.instalments[1] + c.instalments[2] + c.instalments[3]);
    }
}

TEST_F(InstalmentsTest, CreditTakenFromTheEarliestInstalments)
{
    r.setAmount(0, kIns, 35, 4000);  // entered base: four quarters of 1,000
    r.setText(0, 2, 66, "Y");
    struct Case {
        double overpaid;  // -towjac 134
        std::array<double, 4> instalments;
    };
    const Case cases[] = {
        {0, {1000, 1000, 1000, 1000}}, {400, {600, 1000, 1000, 1000}}, {1500, {0, 500, 1000, 1000}},
        {3500, {0, 0, 0, 500}},        {4500, {0, 0, 0, 0}},  // more than the base: lines 9 and 39 keep it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overpaid);
        r.setAmount(0, kJac, 134, -c.overpaid);
        Calc_towins(p);
        EXPECT_EQ(r.text(0, kIns, 37), "X");
        EXPECT_DOUBLE_EQ(r.amount(0, kIns, 39), c.overpaid);
        EXPECT_EQ(Instalments(), c.instalments);
        EXPECT_DOUBLE_EQ(r.amount(0, kIns, 9),
                         c.instalments[0] + c.instalments[1] + c.instalments[2] + c.instalments[3] + c.overpaid);
    }
}

TEST_F(InstalmentsTest, OverriddenInstalmentsMoveTheRest)
{
    struct Case {
        const char* name;
        std::uint16_t line;
        double entered;
        std::array<double, 4> instalments;
        double shortfall;  // line 5
    };
    const Case cases[] = {
        {"first 100 more", 4, 1100, {1100, 900, 1000, 1000}, 0},
        {"first beyond the second", 4, 2500, {2500, 0, 500, 1000}, 0},
        {"first beyond all", 4, 5000, {5000, 0, 0, 0}, 0},
        {"first less", 4, 900, {900, 1000, 1000, 1000}, 100},
        {"second more", 6, 1200, {1000, 1200, 800, 1000}, 0},
        {"second beyond the third", 6, 2500, {1000, 2500, 0, 500}, 0},
        // Less on the second: the difference goes to the third.
        {"second less", 6, 500, {1000, 500, 1500, 1000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReturn fresh(false);
        FormPosition& q = fresh.position();
        fresh.setLong(0, 364, 524, 5);
        fresh.setAmount(0, kIns, 35, 4000);
        fresh.setAmount(0, kIns, c.line, c.entered);
        fresh.override(0, kIns, c.line);
        Calc_towins(q);
        const std::array<double, 4> got = {fresh.amount(0, kIns, 4), fresh.amount(0, kIns, 6), fresh.amount(0, kIns, 7),
                                           fresh.amount(0, kIns, 8)};
        EXPECT_EQ(got, c.instalments);
        EXPECT_DOUBLE_EQ(fresh.amount(0, kIns, 5), c.shortfall);
    }
}

TEST_F(InstalmentsTest, SpecialRulesAndTheTwoThirdsAnswer)
{
    r.setAmount(0, kJac, 126, 6000);
    // Line 20 = 1: the first two instalments are 0 and towpip 87 is 1; half
    // of line 34 in each of the last two.
    r.setLong(0, kIns, 20, 1);
    Calc_towins(p);
    EXPECT_EQ(Instalments(), (std::array<double, 4>{0, 0, 3000, 3000}));
    EXPECT_EQ(r.cell(0, 267, 87).longValue, 1);

    // Line 42 yes: two thirds of the base in line 11, no quarters.
    r.setLong(0, kIns, 20, 0);
    r.setText(0, kIns, 42, "y");
    Calc_towins(p);
    EXPECT_EQ(r.cell(0, 267, 87).longValue, 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kIns, 11), 4000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kIns, 10), 0.0);
    EXPECT_EQ(Instalments(), (std::array<double, 4>{0, 0, 0, 0}));
    // With a credit of 1,000 the last instalment holds the rest of the base
    // and line 11 two thirds less the credit.
    r.setText(0, 2, 66, "Y");
    r.setAmount(0, kJac, 134, -1000);
    Calc_towins(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kIns, 11), 3000.0);
    EXPECT_EQ(Instalments(), (std::array<double, 4>{0, 0, 0, 5000}));

    // A date on towidt 36 clears the base.
    r.setLong(0, 237, 36, 1);
    Calc_towins(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kIns, 1), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kIns, 9), 0.0);
}

}  // namespace
}  // namespace quillon
