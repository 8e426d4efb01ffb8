// Tests of the worksheets on several jurisdictions and spread income
// (towmla, towmlf, towfat), of the investment credit worksheet towitc and
// of towpro: the residence column by province code, blocks whose total is
// 0, the takeover of towmlt by towmlf, the paths of towfat, the carry rows.
#include "calc/tax/towfat.h"
#include "calc/tax/towitc.h"
#include "calc/provincial/towmla.h"
#include "calc/provincial/towmlf.h"
#include "calc/provincial/towmlt.h"
#include "calc/deductions/towpro.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace quillon {
namespace {

using testing::MainRoadTest;

constexpr std::uint16_t kMla = 252;
constexpr std::uint16_t kMlf = 253;
constexpr std::uint16_t kMlt = 254;
constexpr std::uint16_t kMin = 251;
constexpr std::uint16_t kFat = 230;
constexpr std::uint16_t kFac = 229;
constexpr std::uint16_t kItc = 241;
constexpr std::uint16_t kOne = 259;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kTab = 364;

class SpreadWorksheetsTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
        const std::pair<std::uint16_t, double> year[] = {
            {113, 52},    {103, 16.5}, {101, 58}, {500, 5500},  {102, 20},   {182, 8000}, {39, 10},
            {301, 0},     {302, 0},    {303, 17}, {304, 29590}, {305, 5030}, {306, 26},   {307, 59180},
            {308, 12724}, {309, 29},   {99, 52},  {100, 2},     {66, 600},
        };
        for (const auto& [line, value] : year) r.setAmount(0, kTab, line, value);
        r.setLong(0, kTab, 524, 5);
    }
    double Get(std::uint16_t form, std::uint16_t line) { return r.amount(0, form, line); }
};

TEST_F(SpreadWorksheetsTest, ResidenceColumnOfEveryProvinceCode)
{
    // Codes 1 to 12 place the income not allocated in the province's column;
    // above 12 it goes to the unallocated column 30, except that towmlt
    // places nothing for code 14.
    constexpr std::uint16_t kColumns[] = {27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 29, 28, 30, 30, 30, 30};
    r.setAmount(0, kJac, 107, 40000.00);
    r.setAmount(0, kMin, 39, 1000.00);
    for (std::int32_t code = 1; code <= 16; ++code) {
        SCOPED_TRACE(code);
        r.setLong(0, kTab, 524, code);
        Calc_towmla(p);
        Calc_towmla(p);
        const std::uint16_t column = kColumns[code - 1];
        EXPECT_DOUBLE_EQ(Get(kMla, column), 40000.00);
        EXPECT_DOUBLE_EQ(Get(kMla, column + 42), 1000.00);  // its share of towmin 39
        // The additional 52 % falls on the unallocated share only.
        EXPECT_DOUBLE_EQ(Get(kMla, 75), column == 30 ? 520.00 : 0.00);
        Calc_towmlt(p);
        EXPECT_DOUBLE_EQ(Get(kMlt, 31), code == 14 ? 0.00 : 40000.00);
        if (code != 14) {
            EXPECT_DOUBLE_EQ(Get(kMlt, column), 40000.00);
        }
    }
}

TEST_F(SpreadWorksheetsTest, BlocksWithATotalOfZeroShareNothing)
{
    // Percentages from an earlier run are read by the first run and are 0
    // after it; the second run's additional tax and abatement are 0.
    r.setAmount(0, kMin, 39, 1000.00);
    r.setAmount(0, kMla, 58, 50.0);
    r.setAmount(0, kMla, 64, 50.0);
    Calc_towmla(p);
    EXPECT_DOUBLE_EQ(Get(kMla, 75), 260.00);
    Calc_towmla(p);
    EXPECT_DOUBLE_EQ(Get(kMla, 45), 0.00);
    for (std::uint16_t cell = 46; cell <= 72; ++cell) EXPECT_DOUBLE_EQ(Get(kMla, cell), 0.00) << cell;
    EXPECT_DOUBLE_EQ(Get(kMla, 75), 0.00);
    EXPECT_DOUBLE_EQ(Get(kMla, 76), 0.00);
    EXPECT_DOUBLE_EQ(Get(kMla, 123), 0.00);
    Calc_towmlt(p);
    Calc_towmlf(p);
    for (std::uint16_t cell = 11; cell <= 34; ++cell) EXPECT_DOUBLE_EQ(Get(kMlf, cell), 0.00) << cell;
}

TEST_F(SpreadWorksheetsTest, SharesOfTheSpreadAmountsTakeOverOntario)
{
    // 30,000 earned in Ontario, 10,000 in Manitoba: 75 % and 25 %. The
    // allocated 1,000 of towfac 14 falls 75 x 58 x 1000 x 0.0001 = 435.00 on
    // Ontario and lowers its surtax base; towmlt then takes Ontario's result
    // from towmlf. Net income is left at 0, so the residence block adds nothing.
    r.setAmount(0, kJac, 111, 40000.00);
    r.setAmount(0, kMlt, 9, 30000.00);
    r.setAmount(0, kMlt, 10, 10000.00);
    r.setAmount(0, kFac, 9, 100.00);
    r.setAmount(0, kFac, 14, 1000.00);
    for (int round = 0; round < 2; ++round) {
        Calc_towmlt(p);
        Calc_towmlf(p);
        Calc_towmlt(p);
    }
    EXPECT_EQ(r.text(0, kMlt, 153), "Y");
    EXPECT_DOUBLE_EQ(Get(kMlt, 51), 75.00);
    EXPECT_DOUBLE_EQ(Get(kMlf, 15), 435.00);
    EXPECT_DOUBLE_EQ(Get(kMlf, 16), 130.00);  // 25 x 52 x 1000 x 0.0001
    EXPECT_DOUBLE_EQ(Get(kMlf, 22), 565.00);
    EXPECT_DOUBLE_EQ(Get(kMlf, 51), Get(kMlf, 46) - 435.00);
    EXPECT_DOUBLE_EQ(Get(kMlt, 128), Get(kMlf, 59));
    EXPECT_DOUBLE_EQ(Get(kMlt, 125), 0.00);  // cleared by the takeover

    // Without an allocated amount towmlt keeps its own Ontario result.
    r.setAmount(0, kFac, 9, 0.00);
    r.setAmount(0, kFac, 14, 0.00);
    Calc_towmlf(p);
    Calc_towmlt(p);
    EXPECT_DOUBLE_EQ(Get(kMlt, 128), RoundToCents(Get(kMlt, 124) - Get(kMlt, 126) - Get(kMlt, 127) + Get(kMlt, 125) +
                                                  Get(kMlt, 175) - Get(kMlt, 167)));
}

TEST_F(SpreadWorksheetsTest, MinimumTaxPathOfTheSharesIsAnExactTest)
{
    r.setAmount(0, kMin, 108, 100.00);  // above towmin 107
    r.setAmount(0, kMla, 65, 1000.00);
    r.setAmount(0, kMlt, 65, 2000.00);
    struct Case {
        const char* fat43;
        double ontario;  // 58 % of the share used
    };
    for (const Case& c : {Case{"Y", 1160.00}, Case{"y", 580.00}, Case{"N", 580.00}}) {
        r.setText(0, kFat, 43, c.fat43);
        Calc_towmlf(p);
        EXPECT_DOUBLE_EQ(Get(kMlf, 46), c.ontario) << c.fat43;
        EXPECT_DOUBLE_EQ(Get(kMlf, 58), 0.00) << c.fat43;  // no reduction in the minimum-tax case
    }
}

TEST_F(SpreadWorksheetsTest, SpreadIncomeWorksheetActiveOrEmptied)
{
    // Active: 30,000 to spread gives a third of 10,000 on each of the three
    // amounts. With the spread: 5030 + 26 % of 410 = 5136.60 on 30,000 and
    // 1700.00 on each 10,000; without: 3400.00 on 20,000. Cell 40 is
    // 8536.60 - 3400.00 = 5136.60, Ontario's line 58 % of it, 2979.23.
    struct Case {
        const char* what;
        const char* entered;
        std::int32_t date;  // towidt 36
        double toSpread;    // towfac 7
        std::int32_t code;
        const char* after;
        double cell6, cell40, line, abatement;
    };
    const Case cases[] = {
        {"active", "Y", 1, 30000.00, 5, "Y", 10000.00, 5136.60, 2979.23, 0.00},
        {"lower-case answer", "y", 1, 30000.00, 5, "N", 0.00, 0.00, 0.00, 0.00},
        {"no date", "Y", 0, 30000.00, 5, "N", 0.00, 0.00, 0.00, 0.00},
        {"nothing to spread", "Y", 1, 0.00, 5, "Y", 0.00, 0.00, 0.00, 0.00},
        {"Quebec abatement", "Y", 1, 30000.00, 6, "Y", 10000.00, 5136.60, 0.00, 847.54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.setLong(0, kTab, 524, c.code);
        r.setText(0, kFat, 43, c.entered);
        r.setLong(0, kIdt, 36, c.date);
        r.setAmount(0, kFac, 7, c.toSpread);
        r.setAmount(0, kFat, 5, 20000.00);
        r.setAmount(0, kFat, 6, 999.00);  // an earlier third never lingers
        Calc_towfat(p);
        EXPECT_EQ(r.text(0, kFat, 43), c.after);
        EXPECT_DOUBLE_EQ(Get(kFat, 6), c.cell6);
        EXPECT_DOUBLE_EQ(Get(kFat, 40), c.cell40);
        EXPECT_DOUBLE_EQ(Get(kFat, 53), c.line);
        EXPECT_DOUBLE_EQ(Get(kFat, 88), c.line);  // Ontario's tax on a basic federal tax of 0
        EXPECT_DOUBLE_EQ(Get(kFat, 46), c.abatement);
        if (std::string(c.after) == "N") {
            EXPECT_DOUBLE_EQ(Get(kFat, 5), 0.00);  // emptied
        }
    }
}

TEST_F(SpreadWorksheetsTest, SpreadIncomeBracketUsesTheLowerRowAtTheThreshold)
{
    r.setText(0, kFat, 43, "Y");
    r.setLong(0, kIdt, 36, 1);
    r.setAmount(0, kFat, 5, 29590.00);
    Calc_towfat(p);
    EXPECT_DOUBLE_EQ(Get(kFat, 36), 5030.30);
}

TEST_F(SpreadWorksheetsTest, InvestmentCreditServesTheCarryRowsFromRowFive)
{
    // Available 1,000; the tax can absorb 600 (5,000 less the minimum amount
    // of 4,400), so 600 is used and 0.4 x 400 = 160.00 becomes line 72.
    r.setAmount(0, kItc, 54, 1000.00);
    r.setAmount(0, kOne, 3, 5000.00);
    r.setAmount(0, kMin, 38, 1.00);
    r.setAmount(0, kMin, 17, 4400.00);
    r.setText(0, kIdt, 82, "N");
    // Row 2: 500 less 100 plus 50; row 1: 300 plus 40; row 0 entered 25.
    r.setAmount(0, kItc, 112, 500.00);
    r.setAmount(0, kItc, 134, 100.00);
    r.setAmount(0, kItc, 123, 50.00);
    r.setAmount(0, kItc, 111, 300.00);
    r.setAmount(0, kItc, 122, 40.00);
    r.setAmount(0, kItc, 143, 25.00);
    Calc_towitc(p);
    EXPECT_DOUBLE_EQ(Get(kItc, 60), 600.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 51), 600.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 72), 160.00);
    // Row 2 takes 450 of the 600; row 1 the remaining 150 and, out of line
    // 72, at most its addition of 40.
    EXPECT_DOUBLE_EQ(Get(kItc, 145), 450.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 144), 190.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 143), 25.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 161), 665.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 52), 65.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 165), -25.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 166), 150.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 167), 0.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 172), 125.00);
    EXPECT_DOUBLE_EQ(Get(kItc, 56), 335.00);

    // Answered yes on towidt 82, the minimum amount does not limit it.
    r.setText(0, kIdt, 82, "Y");
    Calc_towitc(p);
    EXPECT_DOUBLE_EQ(Get(kItc, 51), 1000.00);
}

TEST_F(SpreadWorksheetsTest, TowproAllocatesTheLimitRowByRow)
{
    r.setAmount(0, kJac, 1, 500.00);
    r.setAmount(0, 423, 1, 1000.00);
    r.setAmount(0, 423, 6, 7.00);  // a cleared row between two amounts
    r.setAmount(0, 423, 9, 200.00);
    Calc_towpro(p);
    EXPECT_DOUBLE_EQ(Get(423, 241), 500.00);
    EXPECT_DOUBLE_EQ(Get(423, 2), 95.00);
    EXPECT_DOUBLE_EQ(Get(423, 3), 950.00);
    EXPECT_DOUBLE_EQ(Get(423, 4), 500.00);
    EXPECT_DOUBLE_EQ(Get(423, 6), 0.00);
    EXPECT_DOUBLE_EQ(Get(423, 11), 190.00);
    EXPECT_DOUBLE_EQ(Get(423, 12), 0.00);
    // A negative first row keeps its negative part; the limit is floored.
    r.setAmount(0, kJac, 1, -800.00);
    r.setAmount(0, 423, 1, -100.00);
    Calc_towpro(p);
    EXPECT_DOUBLE_EQ(Get(423, 241), 0.00);
    EXPECT_DOUBLE_EQ(Get(423, 4), -95.00);
    EXPECT_DOUBLE_EQ(Get(423, 12), 95.00);  // the limit less the negative part
}

}  // namespace
}  // namespace quillon
