// Tests of the prorated income credit worksheet towoet (the brackets at their
// bounds, the share of the tax) and the cap of worksheet townor.
#include "calc/tax/prorated_credit.h"

#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Fills a few cells of a return by form and cell number, runs one worksheet routine on it and
// compares single result cells with figures worked out by hand. The fixture prepares the record r
// and writes the year's constants into it before each test. Inputs and results share that record,
// so a second run in the same test starts from what the first one left.
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kOet = 257;
constexpr std::uint16_t kNor = 255;

class ProratedCreditTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
    }
};

TEST_F(ProratedCreditTest, TaxIsRecomputedByTheBracketAtOrBelowTheIncome)
{
    struct Case {
        double taxable;
        double lowerBound;  // 27
        std::int32_t rate;  // 45
        double tax;         // 31
    };
    // An income on a bound belongs to the higher bracket. 17 % x 29,589.99 = 5,030.30, but
    // 29,590.00 starts from the fixed 5,030.00, so the tax falls by 0.30 there.
    const Case cases[] = {
        {.taxable = 29589.99, .lowerBound = 0.00, .rate = 17, .tax = 5030.30},
        {.taxable = 29590.00, .lowerBound = 29590.00, .rate = 26, .tax = 5030.00},
        {.taxable = 50000.00, .lowerBound = 29590.00, .rate = 26, .tax = 10336.60},
        {.taxable = 59180.00, .lowerBound = 59180.00, .rate = 29, .tax = 12724.00},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kJac, 111, c.taxable);
        Calc_towoet(r.position());
        EXPECT_DOUBLE_EQ(r.amount(0, kOet, 27), c.lowerBound) << c.taxable;
        EXPECT_EQ(r.cell(0, kOet, 45).longValue, c.rate) << c.taxable;
        EXPECT_DOUBLE_EQ(r.amount(0, kOet, 31), c.tax) << c.taxable;
    }
}

TEST_F(ProratedCreditTest, CreditIsTheShareOfTheProratedLimit)
{
    r.setAmount(0, kOet, 1, 50000.00);
    r.setLong(0, kOet, 46, 365);
    r.setAmount(0, kJac, 107, 50000.00);
    r.setAmount(0, kJac, 111, 50000.00);
    Calc_towoet(r.position());
    EXPECT_DOUBLE_EQ(r.amount(0, kOet, 14), 80000.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kOet, 15), 40000.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kOet, 42), 40000.00);
    // Tax of 10,336.60 x 40,000.00 / 50,000.00 = 8,269.28.
    EXPECT_DOUBLE_EQ(r.amount(0, kOet, 36), 8269.28);

    // No days: no limit and no credit.
    r.setLong(0, kOet, 46, 0);
    Calc_towoet(r.position());
    EXPECT_DOUBLE_EQ(r.amount(0, kOet, 14), 0.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kOet, 36), 0.00);
}

TEST_F(ProratedCreditTest, EnteredDifferencesAreCappedAtAFifthOfNetIncome)
{
    r.setAmount(0, kJac, 107, 10000.00);
    r.setAmount(0, kNor, 70, 3000.00);
    r.setAmount(0, kNor, 82, 100.00);
    Calc_townor(r.position());
    EXPECT_DOUBLE_EQ(r.amount(0, kNor, 77), 2000.00);
    // The 3,000.00 is cut to 20 % of 10,000.00; cell 86 is 50.00 more, half of cell 82.
    EXPECT_DOUBLE_EQ(r.amount(0, kNor, 86), 2050.00);
}

}  // namespace
}  // namespace quillon
