// The toaexp calculation on the offsetting of net results, the prorated
// amounts with their marker and the capped percentage line.
#include "engine/toaexp_calc.h"

#include "core/cells/cell_library.h"
#include "tests/support/couple_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

constexpr std::uint16_t kToaexp = 25;

class ToaexpCalcTest : public ::testing::Test {
protected:
    double At(std::uint16_t n) { return couple.cell(0, kToaexp, n).amount; }
    void Set(std::uint16_t n, double v) { couple.setAmount(0, kToaexp, n, v); }
    testing::CoupleReturns couple;
};

TEST_F(ToaexpCalcTest, NetResultsOffsetInOrder)
{
    struct Case {
        double a, b, c;              // net results (lines 204, 135, 42; nothing subtracted)
        double lineA, lineB, lineC;  // lines 207, 138, 45 afterwards (bases 10.00, 20.00, 30.00)
        double portionA;             // line 210
    };
    const Case cases[] = {
        // Pool 1,200; b's loss absorbed (pool 900); a keeps 900, c nothing.
        {1000.00, -300.00, 200.00, 10.00 + 900.00, 20.00, 30.00, 270.00},
        // Nothing to absorb: a stays -500 and its portion is the whole loss.
        {-500.00, 0.00, 0.00, 10.00 - 500.00, 20.00, 30.00, -500.00},
        // A loss larger than the gains keeps what they cannot absorb.
        {100.00, -250.00, 0.00, 10.00, 20.00 - 150.00, 30.00, 0.00},
    };
    for (const Case& c : cases) {
        testing::CoupleReturns fresh;
        fresh.setAmount(0, kToaexp, 208, 10.00);
        fresh.setAmount(0, kToaexp, 139, 20.00);
        fresh.setAmount(0, kToaexp, 46, 30.00);
        fresh.setAmount(0, kToaexp, 204, c.a + 10.00);
        fresh.setAmount(0, kToaexp, 135, c.b + 20.00);
        fresh.setAmount(0, kToaexp, 42, c.c + 30.00);
        Calc_toaexp(fresh.position());
        EXPECT_DOUBLE_EQ(fresh.cell(0, kToaexp, 207).amount, c.lineA) << c.a;
        EXPECT_DOUBLE_EQ(fresh.cell(0, kToaexp, 138).amount, c.lineB) << c.a;
        EXPECT_DOUBLE_EQ(fresh.cell(0, kToaexp, 45).amount, c.lineC) << c.a;
        EXPECT_DOUBLE_EQ(fresh.cell(0, kToaexp, 210).amount, c.portionA) << c.a;
    }
}

TEST_F(ToaexpCalcTest, ProratedAmountAndMarker)
{
    struct Case {
        std::int32_t factor, days;
        double prorated;
        const char* marker;
    };
    const Case cases[] = {
        {0, 0, 1000.00, "Y"},    // no days: the whole amount, marked
        {73, 365, 200.00, "N"},  // 1,000 x 73 / 365
        {73, -1, 1000.00, "Y"},  // a negative count takes the unprorated branch
    };
    for (const Case& c : cases) {
        testing::CoupleReturns fresh;
        fresh.setAmount(0, kToaexp, 178, 600.00);
        fresh.setAmount(0, kToaexp, 185, 400.00);
        fresh.setLong(0, kToaexp, 176, c.factor);
        fresh.setLong(0, kToaexp, 177, c.days);
        Calc_toaexp(fresh.position());
        EXPECT_DOUBLE_EQ(fresh.cell(0, kToaexp, 186).amount, 1000.00);
        EXPECT_DOUBLE_EQ(fresh.cell(0, kToaexp, 187).amount, c.prorated) << c.days;
        EXPECT_EQ(fresh.text(0, kToaexp, 195), c.marker) << c.days;
        EXPECT_DOUBLE_EQ(fresh.cell(0, kToaexp, 5).amount, c.prorated);
    }
}

TEST_F(ToaexpCalcTest, PercentageLineIsCappedAndKeptWithoutRate)
{
    Set(77, 1000.00);
    Set(86, 1500.00);  // left from before; line 231 is 0.00
    Calc_toaexp(couple.position());
    EXPECT_DOUBLE_EQ(At(85), 1000.00);
    EXPECT_DOUBLE_EQ(At(86), 1000.00);  // capped at line 85
    EXPECT_DOUBLE_EQ(At(87), 0.00);

    Set(231, 25.0);
    Calc_toaexp(couple.position());
    EXPECT_DOUBLE_EQ(At(86), 250.00);  // 1,000 x 25 %
    EXPECT_DOUBLE_EQ(At(87), 750.00);
}

TEST_F(ToaexpCalcTest, OverriddenLineIsKeptAndReadAsKept)
{
    Set(204, 1000.00);
    Set(207, 123.40);
    couple.override(0, kToaexp, 207);
    Calc_toaexp(couple.position());
    EXPECT_DOUBLE_EQ(At(207), 123.40);
    EXPECT_DOUBLE_EQ(At(209), 123.40);
    EXPECT_DOUBLE_EQ(At(210), 37.02);  // 0.3 x 123.40
}

TEST_F(ToaexpCalcTest, HalfDifferenceBlocks)
{
    // r = 1,000 - 200 + 600 = 1,400; h = (600 - 200) / 2 = 200; s = 1,200;
    // q = 1,200 x 10 % = 120; final = 1,280.
    Set(223, 1000.00);
    Set(225, 200.00);
    Set(224, 600.00);
    Set(221, 10.0);
    // Second block with a negative s: q takes s itself.
    Set(156, 500.00);
    Calc_toaexp(couple.position());
    EXPECT_DOUBLE_EQ(At(226), 1400.00);
    EXPECT_DOUBLE_EQ(At(227), 200.00);
    EXPECT_DOUBLE_EQ(At(228), 1200.00);
    EXPECT_DOUBLE_EQ(At(229), 120.00);
    EXPECT_DOUBLE_EQ(At(230), 1280.00);
    EXPECT_DOUBLE_EQ(At(157), -500.00);
    EXPECT_DOUBLE_EQ(At(158), 0.00);  // the negative half difference is floored
    EXPECT_DOUBLE_EQ(At(160), -500.00);
    EXPECT_DOUBLE_EQ(At(161), 0.00);
}

}  // namespace
}  // namespace quillon
