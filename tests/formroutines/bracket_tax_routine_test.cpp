// The bracket tax worksheet: the three brackets at several income bases,
// the province's share, the reduction threshold, the owed boxes and the
// largest income line.
#include "formroutines/bracket_tax_routine.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::RoutineReturn;

// Fills a return's input cells, runs the routine of kToaoht over it and compares the cells it
// leaves there and in kTowpip. BracketReturn supplies the two inputs the tests start from, the
// province and one income amount, and a test adds further cells before it calls run(). The
// exclusive boxes are checked through commit() instead, because the outcome depends on which cell
// was entered.
constexpr std::uint16_t kToaoht = 42, kTowjac = 242, kTowidt = 237, kTowtab = 364, kTowmlt = 254, kTowpip = 267;

class BracketTaxRoutineTest : public testing::RoutineTest {};

struct BracketReturn {
    RoutineReturn ret{{kToaoht, kTowjac, kTowidt, kTowtab, kTowmlt, kTowpip}};
    // Province 5 is the default because these tests expect tax for it; with province 2 the same
    // 450,000 gives zeros.
    explicit BracketReturn(double income, std::int32_t province = 5)
    {
        ret.setLong(kTowidt, 31, province);
        ret.setAmount(kTowjac, 20, income);
    }
};

TEST_F(BracketTaxRoutineTest, TheIncomeIsTaxedInThreeBrackets)
{
    struct Case {
        double income;
        // b7 to b9 hold the income at which each bracket ends, counted from zero: 450,000 gives
        // 200,000, 400,000 and 450,000, and a bracket that is not reached holds 0. At 30,000,
        // below the 40,000 left out of the first bracket, the tax is 0 and not negative.
        double b7, b8, b9, t10, t11, t12;
    } const cases[] = {
        // 0.98 % of (150,000 - 40,000)
        {150000.00, 150000.00, 0.00, 0.00, 1078.00, 0.00, 0.00},
        // 0.98 % of 160,000; 2.726 % of 200,000; 1.95 % of 50,000
        {450000.00, 200000.00, 400000.00, 450000.00, 1568.00, 5452.00, 975.00},
        {30000.00, 30000.00, 0.00, 0.00, 0.00, 0.00, 0.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.income);
        BracketReturn b(c.income);
        b.ret.run(kToaoht);
        EXPECT_EQ(b.ret.amount(kToaoht, 1), c.income);
        EXPECT_EQ(b.ret.amount(kToaoht, 19), 100.00);
        EXPECT_EQ(b.ret.amount(kToaoht, 7), c.b7);
        EXPECT_EQ(b.ret.amount(kToaoht, 8), c.b8);
        EXPECT_EQ(b.ret.amount(kToaoht, 9), c.b9);
        EXPECT_DOUBLE_EQ(b.ret.amount(kToaoht, 10), c.t10);
        EXPECT_DOUBLE_EQ(b.ret.amount(kToaoht, 11), c.t11);
        EXPECT_DOUBLE_EQ(b.ret.amount(kToaoht, 12), c.t12);
    }
}

TEST_F(BracketTaxRoutineTest, AnotherProvinceHasNoShareAndNoTax)
{
    BracketReturn b(450000.00, 2);
    b.ret.run(kToaoht);
    EXPECT_EQ(b.ret.amount(kToaoht, 2), 0.00);
    EXPECT_EQ(b.ret.amount(kToaoht, 19), 0.00);
    EXPECT_EQ(b.ret.amount(kToaoht, 17), 0.00);
    EXPECT_EQ(b.ret.amount(kTowpip, 108), 0.00);
    EXPECT_EQ(b.ret.text(kToaoht, 94), "");
}

TEST_F(BracketTaxRoutineTest, TheReductionStartsAboveOneHundredDollars)
{
    // 150,000: tax 1,078.00, less 22 % = 840.84, whole dollars 841; the
    // reduction is the smaller half of 841 and of line 24.
    BracketReturn b(150000.00);
    // Half of 500 is 250, less than 420.50, the half of 841, so the reduction is 250 and 841 - 250
    // = 591 remains.
    b.ret.setAmount(kToaoht, 24, 500.00);
    b.ret.run(kToaoht);
    EXPECT_EQ(b.ret.amount(kToaoht, 15), 841.00);
    EXPECT_EQ(b.ret.amount(kToaoht, 16), 250.00);
    EXPECT_EQ(b.ret.amount(kToaoht, 17), 591.00);
    EXPECT_EQ(b.ret.amount(kTowpip, 108), 591.00);
    EXPECT_EQ(b.ret.text(kToaoht, 94), "X");
    // At 100.00 exactly there is no reduction: 0.98 % of x less 22 % = 100
    // needs a line 15 of 100.00; set it through an override.
    BracketReturn low(50000.00);
    low.ret.setAmount(kToaoht, 15, 100.00);
    low.ret.override(kToaoht, 15);
    low.ret.setAmount(kToaoht, 24, 500.00);
    low.ret.run(kToaoht);
    EXPECT_EQ(low.ret.amount(kToaoht, 16), 0.00);
}

TEST_F(BracketTaxRoutineTest, TheLargestIncomeLineIsNamed)
{
    BracketReturn b(100.00);
    b.ret.setAmount(kTowjac, 17, 50.00);
    b.ret.setAmount(kTowjac, 21, 900.00);
    // With the 100 from the constructor in cell 20, the largest of the four amounts is the 900 in
    // cell 21. Cell 47 receives a number for that line, not the amount.
    b.ret.setAmount(kTowjac, 22, 300.00);
    b.ret.run(kToaoht);
    EXPECT_EQ(b.ret.longValue(kToaoht, 47), 3);
}

TEST_F(BracketTaxRoutineTest, BoxesNinetyNineAndOneHundredSevenExcludeEachOther)
{
    BracketReturn b(0.0);
    b.ret.setText(kToaoht, 107, "X");
    b.ret.setText(kToaoht, 99, "x");
    // The committed box wins and the other one is emptied. A lower-case mark is enough here.
    b.ret.commit(kToaoht, 99);
    EXPECT_EQ(b.ret.text(kToaoht, 107), "");
    EXPECT_EQ(b.ret.text(kToaoht, 77), "X");
}

}  // namespace
}  // namespace quillon
