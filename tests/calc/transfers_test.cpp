// Tests of the amounts transferred from dependants and from the spouse: the
// dependant's own credits with the age amount and its capped reduction, the
// fees-and-months cap, the spouse's age amount, the caps of the spouse's
// entries and the proration for a late event.
#include "calc/tax/transfers.h"

#include "core/cells/cell_library.h"
#include "engine/engine_install.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::EngineReturn;
using testing::MainRoadTest;

constexpr std::uint16_t kTrn = 375;
constexpr std::uint16_t kTwo = 389;
constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kTab = 364;

class TransfersTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        InstallEngine();  // the hand-back to the dependant rows
        testing::WriteYearConstants(r);
        r.setAmount(0, kTab, 181, 4000.00);
    }
};

TEST_F(TransfersTest, DependantCredits)
{
    struct Case {
        int column;         // 0 to 9: towdep row
        std::int32_t born;  // year, 0: no date
        const char* code;
        double ageIncome;   // cell 26 + j
        double credits;     // cell 51 + j
        double disability;  // cell 71 + j
    };
    const Case cases[] = {
        {0, 1930, "", 30000.00, 9326.15, 0.00},                                     // 6,456 + 3,482 - 15 % of 4,079
        {1, 1930, "", 60000.00, 8197.00, 0.00},                                     // the reduction capped at 1,741
        {2, 1931, "", 60000.00, 6456.00, 0.00},                                     // 64: no age amount
        {3, 0, "1", 0.00, 6456.00, 4233.00},    {4, 0, "1 ", 0.00, 6456.00, 0.00},  // only the exact "1"
        {6, 0, "01", 0.00, 6456.00, 0.00},      {7, 1930, "1", 0.00, 9938.00, 4233.00},  // second block
    };
    for (const Case& c : cases) {
        const int block = c.column / 5;
        const auto cell = [&](std::uint16_t base) {
            return static_cast<std::uint16_t>(base + c.column % 5 + 135 * block);
        };
        r.setLong(0, kDep, static_cast<std::uint16_t>(50 + 18 * c.column), c.born == 0 ? 0 : Day(c.born, 3, 1));
        r.setText(0, kDep, static_cast<std::uint16_t>(46 + 18 * c.column), c.code);
        r.setAmount(0, kTrn, cell(26), c.ageIncome);
    }
    Calc_towtrn(p);
    for (const Case& c : cases) {
        const int block = c.column / 5;
        const auto cell = [&](std::uint16_t base) {
            return static_cast<std::uint16_t>(base + c.column % 5 + 135 * block);
        };
        SCOPED_TRACE(::testing::Message() << "column " << c.column);
        EXPECT_DOUBLE_EQ(r.amount(0, kTrn, cell(51)), c.credits);
        EXPECT_DOUBLE_EQ(r.amount(0, kTrn, cell(71)), c.disability);
        // Without other income than the age figure the credits cover it, so
        // the whole disability amount can be transferred.
        if (c.ageIncome <= c.credits) {
            EXPECT_DOUBLE_EQ(r.amount(0, kTrn, cell(121)), c.disability);
        }
    }
}

TEST_F(TransfersTest, FeesAndMonthsLeftAfterTheDependantsOwnIncome)
{
    struct Case {
        double income;  // cell 11
        double fees;    // cell 86
        double months;  // cell 91
        double capped;  // cell 96
        double uncovered;
        double transferred;  // cell 101, also towdep row cell +7
    };
    const Case cases[] = {
        {0.00, 3500.00, 960.00, 4000.00, 0.00, 4000.00},
        {3000.00, 2500.00, 640.00, 3140.00, 0.00, 3140.00},
        {8000.00, 2500.00, 640.00, 3140.00, 1544.00, 1596.00},
        {20000.00, 2500.00, 640.00, 3140.00, 13544.00, 0.00},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kTrn, 11, c.income);
        r.setAmount(0, kTrn, 86, c.fees);
        r.setAmount(0, kTrn, 91, c.months);
        Calc_towtrn(p);
        SCOPED_TRACE(::testing::Message() << "income " << c.income);
        EXPECT_DOUBLE_EQ(r.amount(0, kTrn, 96), c.capped);
        EXPECT_DOUBLE_EQ(r.amount(0, kTrn, 81), c.uncovered);
        EXPECT_DOUBLE_EQ(r.amount(0, kTrn, 101), c.transferred);
        EXPECT_DOUBLE_EQ(r.amount(0, kDep, 53), c.transferred);
        EXPECT_DOUBLE_EQ(r.amount(0, kTrn, 106), c.income);
    }
    // An overridden credits cell is kept and used by the later steps.
    r.setAmount(0, kTrn, 51, 10000.00);
    r.override(0, kTrn, 51);
    Calc_towtrn(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kTrn, 51), 10000.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kTrn, 116), 10000.00);
}

TEST_F(TransfersTest, SpouseAgeAmountWithoutASpouseReturn)
{
    struct Case {
        std::int32_t status;
        std::int32_t born;  // year of the spouse's birth
        double income;      // cell 1 becomes the spouse's net income (cell 6)
        double ageAmount;   // cell 16
    };
    const Case cases[] = {
        {1, 1930, 30000.00, 2870.15},  // 3,482 less 15 % of 4,079
        {1, 1930, 50000.00, 0.00},    {1, 1931, 30000.00, 0.00},
        {3, 1930, 30000.00, 0.00},  // no spouse for this status: no date
        {6, 1930, 20000.00, 3482.00},
    };
    for (const Case& c : cases) {
        r.setLong(0, kIdt, 26, c.status);
        r.setLong(0, kDep, 7, Day(c.born, 6, 1));
        r.setAmount(0, kTwo, 1, c.income);
        Calc_towtwo(p);
        SCOPED_TRACE(::testing::Message() << "status " << c.status << " born " << c.born);
        EXPECT_EQ(r.cell(0, kTwo, 40).longValue, c.status == 3 ? 0 : Day(c.born, 6, 1));
        EXPECT_DOUBLE_EQ(r.amount(0, kTwo, 6), c.income);
        EXPECT_DOUBLE_EQ(r.amount(0, kTwo, 16), c.ageAmount);
    }
}

TEST_F(TransfersTest, SpouseDateForAStatusOfTheYear)
{
    const std::int32_t last = Day(1995, 12, 31);
    struct Case {
        std::int32_t status;
        std::int32_t event;  // towidt cell 81
        bool dated;
    };
    const Case cases[] = {{4, last - 90, false}, {4, last - 89, true}, {2, 0, false}, {2, Day(1995, 3, 1), true}};
    for (const Case& c : cases) {
        r.setLong(0, kIdt, 26, c.status);
        r.setLong(0, kIdt, 81, c.event);
        r.setLong(0, kDep, 7, Day(1940, 1, 1));
        Calc_towtwo(p);
        EXPECT_EQ(r.cell(0, kTwo, 40).longValue, c.dated ? Day(1940, 1, 1) : 0) << c.status << " " << c.event;
    }
}

TEST_F(TransfersTest, SpouseEntriesAreCappedAndNothingGoesNegative)
{
    r.setLong(0, kIdt, 26, 3);
    r.setAmount(0, kTwo, 31, 2000.00);
    r.setAmount(0, kTwo, 32, 1320.30);
    r.setAmount(0, kTwo, 18, 5000.00);
    r.setAmount(0, kTwo, 1, 1000.00);
    r.setAmount(0, kTwo, 25, 3000.00);  // deductions above the income
    Calc_towtwo(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kTwo, 31), 1701.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kTwo, 32), 1320.30);
    EXPECT_DOUBLE_EQ(r.amount(0, kTwo, 18), 4000.00);
    for (std::uint16_t n : {6, 13, 15}) EXPECT_DOUBLE_EQ(r.amount(0, kTwo, n), 0.00) << n;
    EXPECT_DOUBLE_EQ(r.amount(0, kTwo, 22), 4000.00);
    // The answer defaults to "Y"; "n" turns the marks round.
    EXPECT_EQ(r.text(0, kTwo, 41), "Y");
    EXPECT_EQ(r.text(0, kTwo, 7), "X");
    EXPECT_EQ(r.text(0, kTwo, 8), "");
    r.setText(0, kTwo, 41, "n");
    Calc_towtwo(p);
    EXPECT_EQ(r.text(0, kTwo, 7), "");
    EXPECT_EQ(r.text(0, kTwo, 8), "X");
}

TEST_F(TransfersTest, SpouseTransferProratedForALateEventWhenTheSpousesReturnHasNone)
{
    struct Case {
        bool box78;
        std::int32_t event;        // this side's towidt cell 77
        std::int32_t spouseEvent;  // the spouse return's towidt cell 77
        double transferred;
    };
    const std::int32_t late = Day(1995, 7, 1);
    const Case cases[] = {
        {true, late, 0, 400.00},  // 730 x 200 / 365
        {false, late, 0, 730.00},
        {true, Day(1995, 4, 26), 0, 730.00},
        {true, late, late, 730.00},
    };
    for (const Case& c : cases) {
        EngineReturn couple{true};
        FormPosition& cp = couple.position();
        testing::WriteYearConstants(couple);
        couple.setLong(0, kTab, 3, 365);
        couple.setLong(0, kTab, 215, 200);
        couple.setText(0, kIdt, 78, c.box78 ? "X" : "");
        couple.setLong(0, kIdt, 77, c.event);
        couple.setLong(1, kIdt, 77, c.spouseEvent);
        couple.setAmount(0, kTwo, 17, 730.00);
        Calc_towtwo(cp);
        EXPECT_DOUBLE_EQ(couple.amount(0, kTwo, 22), c.transferred) << c.box78 << " " << c.spouseEvent;
    }
}

}  // namespace
}  // namespace quillon
