// The rental capital-cost rows: balances and the half-year rule, the
// allowances against a limit consumed in row order, closed rows, the
// overridden allowances and the share form's scaled block.
#include "statements/rental_rows.h"

#include "core/cells/cell_library.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using namespace statements;
using testing::RoutineReturn;

class RentalRowsTest : public testing::RoutineTest {
protected:
    RoutineReturn ret{{92, 80}};
    // Row 1 (base 164, class 162, rate 163) and row 2 (base 81, class 79, rate 80).
    void Row(std::uint16_t form, int base, int classCell, int rateCell, double opening, double rate)
    {
        ret.setAmount(form, base, opening);
        ret.setLong(form, classCell, 1);
        ret.setAmount(form, rateCell, rate);
    }
    double Limit(double limit, std::uint16_t form = kToasra)
    {
        FormCell cell = MakeAmountCell(limit);
        SumRentalGroup(ret.position(), nullptr, kToasra);
        RentalAllowances(ret.position(), &cell, form);
        return cell.amount;
    }
};

TEST_F(RentalRowsTest, RowBalancesAndTheHalfYearRule)
{
    struct Case {
        std::int32_t cls;
        double opening, additions, reductions;
        double balance, half, base;
    } const cases[] = {
        {8, 1000, 400, 100, 1300, 150, 1150}, {13, 1000, 400, 100, 1300, 0, 1300}, {23, 1000, 400, 100, 1300, 0, 1300},
        {34, 1000, 400, 100, 1300, 0, 1300},  {8, 1000, 100, 400, 700, 0, 700},  // net reductions: no half adjustment
        {8, 100, 0, 400, -300, 0, 0},                                            // negative balance: base raised to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cls) + " " + std::to_string(c.reductions));
        ret.setLong(92, 173, c.cls);  // row 4 keeps its class away from n-2
        ret.setAmount(92, 144, c.opening);
        ret.setAmount(92, 145, c.additions);
        ret.setAmount(92, 146, c.reductions);
        RentalRowBalance(ret.position(), 92, 144);
        EXPECT_DOUBLE_EQ(ret.amount(92, 147), c.balance);
        EXPECT_DOUBLE_EQ(ret.amount(92, 148), c.half);
        EXPECT_DOUBLE_EQ(ret.amount(92, 149), c.base);
    }
    // A base cell that names no row writes nothing.
    RentalRowBalance(ret.position(), 92, 145);
    EXPECT_DOUBLE_EQ(ret.amount(92, 148), 0.0);
}

TEST_F(RentalRowsTest, LimitIsConsumedInRowOrder)
{
    Row(92, 164, 162, 163, 400, 20);  // 80.00 each
    Row(92, 81, 79, 80, 400, 20);
    Row(92, 31, 29, 30, 400, 20);

    EXPECT_DOUBLE_EQ(Limit(-1.0), -1.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 237), 80.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 239), 80.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 152), 240.0);

    EXPECT_DOUBLE_EQ(Limit(100.0), 0.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 237), 80.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 238), 20.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 239), 0.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 88), 380.0);  // row 2 closing balance
    EXPECT_DOUBLE_EQ(ret.amount(92, 152), 100.0);

    // An overridden allowance keeps its amount, takes nothing from the limit
    // and its closing balance follows it.
    ret.setAmount(92, 237, 50.0);
    ret.override(92, 237);
    EXPECT_DOUBLE_EQ(Limit(0.0), 0.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 237), 50.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 171), 350.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 238), 0.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 152), 50.0);
}

TEST_F(RentalRowsTest, ClosedAndNegativeRows)
{
    // Row 1 closed with a positive balance; row 2 closed, reductions capped
    // by M only in the test; row 3 negative.
    Row(92, 164, 162, 163, 1000, 10);
    ret.setText(92, 89, "Y");
    Row(92, 81, 79, 80, 1000, 10);
    ret.setAmount(92, 83, 1500);
    ret.setAmount(92, 127, 800);
    ret.setText(92, 7, "y");
    Row(92, 31, 29, 30, 100, 10);
    ret.setAmount(92, 33, 400);
    Limit(-1.0);
    for (int base : {164, 81, 31}) {
        SCOPED_TRACE(base);
        EXPECT_DOUBLE_EQ(ret.amount(92, base + 6), 0.0);
        EXPECT_DOUBLE_EQ(ret.amount(92, base + 7), 0.0);
    }
    EXPECT_DOUBLE_EQ(ret.amount(92, 84), -500.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 130), 1000.0);
}

TEST_F(RentalRowsTest, OneRowTakesTheGivenRateMarkAndCap)
{
    Row(92, 81, 79, 80, 1000, 0);
    ret.setAmount(92, 83, 1500);
    RentalRowBalance(ret.position(), 92, 81);
    FormCell rate = MakeAmountCell(10.0);
    FormCell limit = MakeAmountCell(-1.0);
    FormCell open = MakeAmountCell(0.0);
    ret.setText(92, 89, "Y");  // row 1's mark, given to row 2
    FormCell& yes = ret.cell(92, 89);
    FormCell cap = MakeAmountCell(800.0);
    // Balance -500: no allowance, whatever the rate.
    RentalRowAllowance(ret.position(), 92, &rate, 81, &limit, &open, &cap);
    EXPECT_DOUBLE_EQ(ret.amount(92, 238), 0.0);
    EXPECT_DOUBLE_EQ(ret.amount(92, 88), 0.0);

    ret.setAmount(92, 83, 0);
    RentalRowBalance(ret.position(), 92, 81);
    RentalRowAllowance(ret.position(), 92, &rate, 81, &limit, &open, &cap);
    EXPECT_DOUBLE_EQ(ret.amount(92, 238), 100.0);
    RentalRowAllowance(ret.position(), 92, &rate, 81, &limit, &yes, &cap);  // closed, w 1000
    EXPECT_DOUBLE_EQ(ret.amount(92, 238), 0.0);

    // A base that names no row is refused.
    RentalRowAllowance(ret.position(), 92, &rate, 82, &limit, &open, &cap);
    EXPECT_DOUBLE_EQ(ret.amount(92, 89), 0.0);
}

TEST_F(RentalRowsTest, OverriddenAllowancesSummed)
{
    ret.setAmount(92, 237, 50.0);
    ret.override(92, 237);
    ret.setAmount(92, 238, -10.0);
    ret.override(92, 238);
    ret.setAmount(92, 239, 30.0);
    FormCell result = MakeAmountCell(99.0);
    SumOverriddenAllowances(ret.position(), &result, 92);
    EXPECT_DOUBLE_EQ(result.amount, 50.0);
}

TEST_F(RentalRowsTest, ShareFormBlockScaledByTheShare)
{
    Row(80, 164, 162, 163, 400, 20);
    Row(80, 81, 79, 80, 1000, 10);
    RentalRowBalance(ret.position(), kRentalShare, 164);
    RentalRowBalance(ret.position(), kRentalShare, 81);
    FormCell limit = MakeAmountCell(-1.0);
    for (double percent : {50.0, 0.0}) {
        SCOPED_TRACE(percent);
        ret.setAmount(92, 77, percent);
        const double f = percent == 0.0 ? 1.0 : percent / 100;
        RentalAllowances(ret.position(), &limit, kRentalShare);
        EXPECT_DOUBLE_EQ(ret.amount(80, 250), 400.0 * f);
        EXPECT_DOUBLE_EQ(ret.amount(80, 257), 80.0 * f);
        EXPECT_DOUBLE_EQ(ret.amount(80, 258), 320.0 * f);
        EXPECT_DOUBLE_EQ(ret.amount(80, 267), 100.0 * f);
        EXPECT_DOUBLE_EQ(ret.amount(80, 152), 180.0 * f);
    }
}

}  // namespace
}  // namespace quillon
