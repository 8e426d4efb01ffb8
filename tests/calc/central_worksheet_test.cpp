// Tests of the central return worksheet's totals and tax lines, the Ontario
// tax and credit worksheets, the contribution worksheets and the benefit
// repayment, each against the year's rules and their worked examples.
#include "calc/deductions/contributions.h"
#include "calc/provincial/ontario.h"
#include "calc/tax/towdon.h"
#include "calc/tax/towjac.h"
#include "calc/tax/towmin.h"

#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Checks tax worksheet calculations by writing input cells, running a Calc_ function on the
// position of r and reading the result cells back. A cell is addressed by a form number, which the
// constants here name, and a line on that form. The fixture first loads the year's rates and
// limits and a default Ontario case, and a test then writes only what it varies. Cells keep their
// values between calculations, so a loop over cases works on one set of cells, and checks after a
// loop still see the inputs of its last case. A second fixture at the end reuses the same set-up
// for the minimum tax.
constexpr std::uint16_t kJac = 242;
// Besides the year's rates and limits, this form holds facts of the case that tests change: cell
// 6, set to 71 for a person past 70, and cell 524, the province.
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kOne = 259;
constexpr std::uint16_t kOnt = 260;
constexpr std::uint16_t kCre = 206;
constexpr std::uint16_t kOvr = 264;
constexpr std::uint16_t kEgt = 224;
constexpr std::uint16_t kEgq = 223;
constexpr std::uint16_t kTsc = 378;
constexpr std::uint16_t kCla = 196;
constexpr std::uint16_t kMlt = 254;
constexpr std::uint16_t kMin = 251;
constexpr std::uint16_t kFat = 230;
constexpr std::uint16_t kDep = 216;

// One amount for SetUp to write into the year's table. Percentages are stored as whole figures, so
// 2.7 stands for 2.7 % and not for 0.027.
struct YearValue {
    std::uint16_t cell;
    double value;
};

// The year's values of the second half of the road beyond the fixture's.
constexpr YearValue kMoreYearValues[] = {
    {.cell = 7, .value = 17},      {.cell = 17, .value = 2.7},    {.cell = 18, .value = 5.4},
    {.cell = 32, .value = 63570},  {.cell = 37, .value = 1614},   {.cell = 39, .value = 10},
    {.cell = 42, .value = 53215},  {.cell = 101, .value = 58},    {.cell = 102, .value = 20},
    {.cell = 162, .value = 6456},  {.cell = 171, .value = 850.5}, {.cell = 173, .value = 3400},
    {.cell = 174, .value = 31500}, {.cell = 175, .value = 34900}, {.cell = 178, .value = 42380},
    {.cell = 182, .value = 8000},  {.cell = 496, .value = 395},   {.cell = 497, .value = 205},
    {.cell = 500, .value = 5500},
};

// GoogleTest builds a new fixture object for each test, so overrides and amounts set through r in
// one test body are set up afresh for the next. Within a body they stay until written again.
class CentralWorksheetTest : public MainRoadTest {
protected:
    // The order matters: the base set-up comes first, then the shared year constants, then the
    // amounts of this file, so that a cell written twice ends with the value given here.
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
        for (const YearValue& value : kMoreYearValues) r.setAmount(0, kTab, value.cell, value.value);
        r.setLong(0, kTab, 206, 12);
        r.setLong(0, kTab, 6, 40);
        r.setLong(0, kTab, 524, 5);
        r.setLong(0, kIdt, 31, 5);
        // With "N" the federal tax is taken from towone, which is why tests that only fill towone
        // 10 get a tax at all. Other values, a blank included, lead to the towmlt amounts.
        r.setText(0, kMlt, 153, "N");
    }
    // Reads with the same leading 0 as the writes in SetUp and the tests, so it sees the cells
    // they filled.
    double Get(std::uint16_t form, std::uint16_t line) { return r.amount(0, form, line); }
};

TEST_F(CentralWorksheetTest, OntarioTaxIsTheRateOfTheFederalBaseWithItsSurtaxes)
{
    struct Case {
        double base;  // towone 88
        double tax;   // 1
        double surtax20;
        double surtax10;
        double total;  // 3
    };
    // For a base of 15,000.00 the tax is 58 % = 8,700.00. The first surtax is 20 % of the 3,200.00
    // above 5,500.00 = 640.00, the second 10 % of the 700.00 above 8,000.00 = 70.00. The 9,000.00
    // case gives 5,220.00, which stays below both thresholds.
    const Case cases[] = {
        {.base = 10000.00, .tax = 5800.00, .surtax20 = 60.00, .surtax10 = 0.00, .total = 5860.00},
        {.base = 9000.00, .tax = 5220.00, .surtax20 = 0.00, .surtax10 = 0.00, .total = 5220.00},
        {.base = 15000.00, .tax = 8700.00, .surtax20 = 640.00, .surtax10 = 70.00, .total = 9410.00},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kOne, 88, c.base);
        Calc_towont(r.position());
        EXPECT_DOUBLE_EQ(Get(kOnt, 1), c.tax) << c.base;
        EXPECT_DOUBLE_EQ(Get(kOnt, 2), c.surtax20) << c.base;
        EXPECT_DOUBLE_EQ(Get(kOnt, 16), c.surtax10) << c.base;
        EXPECT_DOUBLE_EQ(Get(kOnt, 3), c.total) << c.base;
        EXPECT_DOUBLE_EQ(Get(kOnt, 7), c.total) << c.base;
    }
}

TEST_F(CentralWorksheetTest, OntarioReductionByPersonsAndOnlyForOntarians)
{
    // One counted person: 3 x (205 + 395) - 2 x 500 = 800, held to the tax of 500.
    r.setAmount(0, kOne, 88, 862.07);
    // The base of 862.07 at 58 % is 500.0006, which must come out as exactly 500.00. The checks
    // allow only floating-point noise, so a calculation that skipped rounding to the cent would
    // fail.
    r.setAmount(0, kJac, 107, 20000.00);
    r.setLong(0, kDep, 42, 1);
    Calc_towont(r.position());
    EXPECT_DOUBLE_EQ(Get(kOnt, 5), 500.00);
    EXPECT_DOUBLE_EQ(Get(kOnt, 11), 600.00);
    EXPECT_DOUBLE_EQ(Get(kOnt, 6), 500.00);
    EXPECT_DOUBLE_EQ(Get(kOnt, 20), 0.00);

    // Living in another province: no reduction.
    r.setLong(0, kIdt, 31, 2);
    Calc_towont(r.position());
    EXPECT_DOUBLE_EQ(Get(kOnt, 6), 0.00);
    EXPECT_DOUBLE_EQ(Get(kOnt, 7), 500.00);
}

// The rate starts at 25 and loses one point for each 800.00 of income above 20,000.00, down to a
// floor of zero: 20,080.00 gives 25 - 80 / 800 = 24.9, and 40,000.00 gives 25 - 25 = 0.
TEST_F(CentralWorksheetTest, OntarioCreditRateFallsWithIncomeAndTiersAreCapped)
{
    struct Case {
        double income;  // towjac 107, the combined income without a dependant
        double rate;    // towcre 40
    };
    const Case cases[] = {
        {.income = 20000.00, .rate = 25.0}, {.income = 20080.00, .rate = 24.9}, {.income = 30000.00, .rate = 12.5},
        {.income = 40000.00, .rate = 0.0},  {.income = 55000.00, .rate = 0.0},
    };
    r.setAmount(0, kCre, 46, 1000.00);
    for (const Case& c : cases) {
        r.setAmount(0, kJac, 107, c.income);
        Calc_towcre(r.position());
        EXPECT_DOUBLE_EQ(Get(kCre, 35), c.income) << c.income;
        EXPECT_DOUBLE_EQ(Get(kCre, 40), c.rate) << c.income;
    }
    EXPECT_DOUBLE_EQ(Get(kCre, 26), 150.00);
    EXPECT_DOUBLE_EQ(Get(kCre, 27), 300.00);
    EXPECT_DOUBLE_EQ(Get(kCre, 28), 66.67);
    EXPECT_DOUBLE_EQ(Get(kCre, 29), 516.67);
}

// Earnings are cut to the ceiling of 34,900.00 before the 3,400.00 exemption comes off, which
// leaves at most 31,500.00 at 2.7 % = 850.50. For 20,000.00 it is 16,600.00 x 2.7 % = 448.20, and
// earnings below the exemption give zero, not a negative base.
TEST_F(CentralWorksheetTest, PensionContributionDueIsCappedAtTheYearsMaximum)
{
    struct Case {
        double earnings;  // pensionable earnings of the slips
        double pensionable;
        double due;
    };
    const Case cases[] = {
        {.earnings = 40000.00, .pensionable = 31500.00, .due = 850.50},
        {.earnings = 34900.00, .pensionable = 31500.00, .due = 850.50},
        {.earnings = 20000.00, .pensionable = 16600.00, .due = 448.20},
        {.earnings = 3000.00, .pensionable = 0.00, .due = 0.00},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kTsc, 11, c.earnings);
        r.setAmount(0, kTsc, 5, 850.50);
        Calc_towovr(r.position());
        EXPECT_DOUBLE_EQ(Get(kOvr, 2), c.pensionable) << c.earnings;
        EXPECT_DOUBLE_EQ(Get(kOvr, 10), c.due) << c.earnings;
        // What was deducted beyond the amount due comes back, so at 20,000.00 of earnings the
        // result is 850.50 - 448.20 = 402.30.
        EXPECT_DOUBLE_EQ(Get(kOvr, 3), 850.50 - c.due) << c.earnings;
    }
    // Past 70 nothing is due and the whole deduction comes back.
    r.setLong(0, kTab, 6, 71);
    Calc_towovr(r.position());
    EXPECT_DOUBLE_EQ(Get(kOvr, 10), 0.00);
    EXPECT_DOUBLE_EQ(Get(kOvr, 3), 850.50);
}

// The 50,000.00 earned is cut to 42,380.00, and 3 % of that is 1,271.40. The 1,500.00 deducted
// therefore exceeds the premium due by 228.60. Unlike the pension contribution, no exemption is
// taken off first.
TEST_F(CentralWorksheetTest, InsurancePremiumIsDueOnAtMostTheMaximumInsurableEarnings)
{
    r.setAmount(0, kTsc, 10, 50000.00);
    r.setAmount(0, kTsc, 6, 1500.00);
    Calc_towovr(r.position());
    EXPECT_DOUBLE_EQ(Get(kOvr, 4), 42380.00);
    EXPECT_DOUBLE_EQ(Get(kOvr, 20), 1271.40);
    EXPECT_DOUBLE_EQ(Get(kOvr, 5), 228.60);
}

TEST_F(CentralWorksheetTest, SelfEmployedContributionIsTwiceTheRateUpToTheMaximum)
{
    struct Case {
        double earnings;      // towjac 20, self-employed
        double deducted;      // towtsc 5, already paid on a slip
        double contribution;  // towegt 25
        double payable;       // towegt 28
    };
    // The doubled rate is 5.4 %: 30,000.00 less 3,400.00 leaves 26,600.00, giving 1,436.40. With
    // 900.00 already deducted, plain subtraction from 1,701.00 would leave 801.00; the expected
    // 0.00 shows that the deduction weighs more than its face amount.
    const Case cases[] = {
        {.earnings = 40000.00, .deducted = 0.00, .contribution = 1701.00, .payable = 1701.00},
        {.earnings = 30000.00, .deducted = 0.00, .contribution = 1436.40, .payable = 1436.40},
        {.earnings = 40000.00, .deducted = 900.00, .contribution = 1701.00, .payable = 0.00},
        {.earnings = 0.00, .deducted = 0.00, .contribution = 0.00, .payable = 0.00},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kJac, 20, c.earnings);
        r.setAmount(0, kTsc, 5, c.deducted);
        Calc_towovr(r.position());
        Calc_towegt(r.position());
        EXPECT_DOUBLE_EQ(Get(kEgt, 25), c.contribution) << c.earnings << " " << c.deducted;
        EXPECT_DOUBLE_EQ(Get(kEgt, 28), c.payable) << c.earnings << " " << c.deducted;
    }
}

// The first 200.00 earns 17 % and the rest 29 %, so 1,200.00 gives 34.00 + 290.00. One cent above
// the limit moves to the higher part, but its credit of 0.0029 rounds to 0.00.
TEST_F(CentralWorksheetTest, DonationsAboveTwoHundredEarnTheHigherRate)
{
    struct Case {
        double gifts;       // towjac 208
        double low;         // 210
        double high;        // 211
        double lowCredit;   // 114
        double highCredit;  // 115
    };
    const Case cases[] = {
        {.gifts = 200.00, .low = 200.00, .high = 0.00, .lowCredit = 34.00, .highCredit = 0.00},
        {.gifts = 200.01, .low = 200.00, .high = 0.01, .lowCredit = 34.00, .highCredit = 0.00},
        {.gifts = 1200.00, .low = 200.00, .high = 1000.00, .lowCredit = 34.00, .highCredit = 290.00},
        {.gifts = 50.00, .low = 50.00, .high = 0.00, .lowCredit = 8.50, .highCredit = 0.00},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kJac, 208, c.gifts);
        Calc_towjacPart(r.position());
        EXPECT_DOUBLE_EQ(Get(kJac, 210), c.low) << c.gifts;
        EXPECT_DOUBLE_EQ(Get(kJac, 211), c.high) << c.gifts;
        EXPECT_DOUBLE_EQ(Get(kJac, 114), c.lowCredit) << c.gifts;
        EXPECT_DOUBLE_EQ(Get(kJac, 115), c.highCredit) << c.gifts;
    }
}

TEST_F(CentralWorksheetTest, DonationClaimIsHeldToIncomeLeftBelowTheLowestBracket)
{
    constexpr std::uint16_t kDon = 219;
    struct Case {
        double income;         // towjac 107 and 109
        const char* multiple;  // towmlt 153
        double claimed;        // towdon 162
    };
    // The limit by income left applies for "N" in either case of the letter; "Y" and a blank leave
    // only the limit of a fifth of income. At 29,590.00 a fifth is 5,918.00, so the 5,000.00 of
    // gifts is what limits the claim.
    const Case cases[] = {
        // A fifth of 8000 is 1600, but only 8000 - 6456 is left after the credits.
        {.income = 8000.00, .multiple = "N", .claimed = 1544.00},
        {.income = 8000.00, .multiple = "n", .claimed = 1544.00},
        {.income = 8000.00, .multiple = "Y", .claimed = 1600.00},
        {.income = 8000.00, .multiple = "", .claimed = 1600.00},
        {.income = 29590.00, .multiple = "N", .claimed = 5000.00},
    };
    r.setAmount(0, kDon, 163, 5000.00);
    r.setAmount(0, kJac, 78, 6456.00);
    for (const Case& c : cases) {
        r.setAmount(0, kJac, 107, c.income);
        r.setAmount(0, kJac, 109, c.income);
        r.setText(0, kMlt, 153, c.multiple);
        Calc_towdon(r.position());
        EXPECT_DOUBLE_EQ(Get(kDon, 162), c.claimed) << c.income << " " << c.multiple;
        EXPECT_DOUBLE_EQ(Get(kDon, 165), c.claimed) << c.income << " " << c.multiple;
    }
}

// The threshold is 3 % of net income but not more than 1,614.00, and the two meet at 53,800.00.
// Only expenses above it count, so a net income of zero leaves the whole 2,000.00.
TEST_F(CentralWorksheetTest, MedicalThresholdIsThreePercentOrTheYearsAmount)
{
    struct Case {
        double net;
        double threshold;
    };
    const Case cases[] = {
        {.net = 40000.00, .threshold = 1200.00},
        {.net = 53800.00, .threshold = 1614.00},
        {.net = 60000.00, .threshold = 1614.00},
        {.net = 0.00, .threshold = 0.00},
    };
    r.setAmount(0, kJac, 204, 2000.00);
    for (const Case& c : cases) {
        r.setAmount(0, kJac, 107, c.net);
        Calc_towjacPart(r.position());
        EXPECT_DOUBLE_EQ(Get(kJac, 205), c.threshold) << c.net;
        EXPECT_DOUBLE_EQ(Get(kJac, 89), 2000.00 - c.threshold) << c.net;
    }
    // The user's threshold is used as entered.
    r.setAmount(0, kJac, 205, 100.00);
    // The mark keeps the calculation from replacing the 100.00. Net income is still zero from the
    // last case, so a computed threshold would be 0.00 and the claim 2,000.00 instead of 1,900.00.
    r.override(0, kJac, 205);
    Calc_towjacPart(r.position());
    EXPECT_DOUBLE_EQ(Get(kJac, 89), 1900.00);
}

TEST_F(CentralWorksheetTest, FederalTaxComesFromTheWorksheetOfTheCase)
{
    r.setAmount(0, kOne, 10, 1000.00);
    r.setAmount(0, kOne, 15, 10.00);
    r.setAmount(0, kMlt, 104, 2000.00);
    r.setAmount(0, kMlt, 111, 20.00);
    r.setAmount(0, kMin, 42, 3000.00);
    struct Case {
        const char* multiple;  // towmlt 153
        double minimumTax;     // towmin 107 against 108 = 10
        const char* spread;    // towfat 43
        double tax;            // towjac 126
    };
    // Here the comparison is exact: only a capital "N" selects the towone pair, 1,000.00 + 10.00,
    // and "n" or a blank goes to the towmlt pair, 2,000.00 + 20.00. The minimum tax takes over
    // when towmin 107 is below 108, not when they are equal, and only a capital "Y" in towfat 43
    // switches back to the ordinary tax.
    const Case cases[] = {
        {.multiple = "N", .minimumTax = 10.0, .spread = "", .tax = 1010.00},
        {.multiple = "", .minimumTax = 10.0, .spread = "", .tax = 2020.00},
        {.multiple = "Y", .minimumTax = 10.0, .spread = "", .tax = 2020.00},
        {.multiple = "n", .minimumTax = 10.0, .spread = "", .tax = 2020.00},
        {.multiple = "N", .minimumTax = 5.0, .spread = "", .tax = 3010.00},
        {.multiple = "N", .minimumTax = 5.0, .spread = "y", .tax = 3010.00},
        {.multiple = "N", .minimumTax = 5.0, .spread = "Y", .tax = 1010.00},
    };
    r.setAmount(0, kMin, 108, 10.0);
    for (const Case& c : cases) {
        r.setText(0, kMlt, 153, c.multiple);
        r.setAmount(0, kMin, 107, c.minimumTax);
        r.setText(0, kFat, 43, c.spread);
        Calc_towjacFederalTax(r.position());
        EXPECT_DOUBLE_EQ(Get(kJac, 126), c.tax) << c.multiple << " " << c.minimumTax << " " << c.spread;
    }
}

TEST_F(CentralWorksheetTest, MinimumTaxFloorLowersTheCreditOfLine86)
{
    r.setAmount(0, kOne, 10, 1000.00);
    r.setAmount(0, kJac, 86, 300.00);
    r.setAmount(0, kJac, 87, 300.00);
    r.setAmount(0, kJac, 123, 300.00);
    r.setAmount(0, kMin, 17, 900.00);
    Calc_towjacFederalTax(r.position());
    // 700 of tax falls 200 short of the floor: the credit gives up 200.
    EXPECT_DOUBLE_EQ(Get(kJac, 86), 100.00);
    EXPECT_DOUBLE_EQ(Get(kJac, 123), 100.00);
    EXPECT_DOUBLE_EQ(Get(kJac, 124), 900.00);
}

TEST_F(CentralWorksheetTest, BalanceMayBeARefund)
{
    r.setAmount(0, kJac, 99, 5000.00);
    r.setAmount(0, kOne, 10, 1000.00);
    Calc_towjacPart(r.position());
    EXPECT_DOUBLE_EQ(Get(kJac, 132), 1000.00);
    EXPECT_DOUBLE_EQ(Get(kJac, 103), 5000.00);
    // The balance is tax less payments, 1,000.00 - 5,000.00, and keeps its sign, unlike the lines
    // that stop at zero.
    EXPECT_DOUBLE_EQ(Get(kJac, 134), -4000.00);
}

TEST_F(CentralWorksheetTest, LineNinetyTwoIsAPaymentOutsideQuebec)
{
    struct Case {
        std::int32_t province;
        double payments;  // line 103: 5,000 of tax deducted, with line 92 outside Quebec
    };
    const Case cases[] = {{.province = 5, .payments = 5250.00}, {.province = 6, .payments = 5000.00}};
    for (const Case& c : cases) {
        r.setLong(0, kTab, 524, c.province);
        r.setAmount(0, kJac, 99, 5000.00);
        r.setAmount(0, kJac, 92, 250.00);
        Calc_towjacPart(r.position());
        EXPECT_DOUBLE_EQ(Get(kJac, 103), c.payments) << c.province;
    }
}

TEST_F(CentralWorksheetTest, PersonalAmountsOfAPartYear)
{
    // The education amount is held to 12 months at 80.00 (960.00); the basic
    // amount is prorated only for an arrival or departure after 26 April:
    // 7,300.00 / 365 x 200 days = 4,000.00, else the year's 6,456.00.
    struct Case {
        std::int32_t event;  // towidt 77, with box 78 ticked
        double education;    // towjac 74 entered
        double basic, educationKept;
    };
    const Case cases[] = {
        {.event = testing::Day(1995, 4, 26), .education = 1200.00, .basic = 6456.00, .educationKept = 960.00},
        {.event = testing::Day(1995, 4, 27), .education = 900.00, .basic = 4000.00, .educationKept = 900.00},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kTab, 8, 7300.00);
        r.setLong(0, kTab, 3, 365);
        r.setLong(0, kTab, 215, 200);
        r.setText(0, kIdt, 78, "X");
        r.setLong(0, kIdt, 77, c.event);
        r.setAmount(0, kJac, 74, c.education);
        Calc_towjac(r.position());
        EXPECT_DOUBLE_EQ(Get(kJac, 55), c.basic) << c.event;
        EXPECT_DOUBLE_EQ(Get(kJac, 74), c.educationKept) << c.event;
    }
}

TEST_F(CentralWorksheetTest, SelfEmployedQuebecContributionIsTwiceTheRate)
{
    // Earnings of 20,000 less the 3,400 exemption: 16,600 at 2 x 2.7 % =
    // 5.4 % gives 896.40.
    r.setAmount(0, kOvr, 7, 20000.00);
    // The earnings were put straight into towovr 7, so Calc_towovr does not have to run before
    // this.
    Calc_towegq(r.position());
    EXPECT_DOUBLE_EQ(Get(kEgq, 7), 16600.00);
    EXPECT_DOUBLE_EQ(Get(kEgq, 8), 896.40);
}

// The smaller of the 1,000.00 of benefits and the 6,430.00 of income above 63,570.00 is taken
// first, then 30 % of it. Taking 30 % of the excess alone first would give 1,929.00, and the
// smaller amount would be 1,000.00 instead of 300.00.
TEST_F(CentralWorksheetTest, BenefitRepaymentTakesTheSmallerAmountBeforeTheRate)
{
    r.setAmount(0, kJac, 8, 1000.00);
    r.setAmount(0, kJac, 38, 70000.00);
    Calc_towcla(r.position());
    EXPECT_DOUBLE_EQ(Get(kCla, 7), 6430.00);
    EXPECT_DOUBLE_EQ(Get(kCla, 8), 300.00);
    EXPECT_DOUBLE_EQ(Get(kCla, 19), 300.00);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The same form number as kMin, so both constants reach the same cells.
constexpr std::uint16_t kMinTax = 251;

class MinimumTaxTest : public CentralWorksheetTest {};

// The tax is 17 % of the income above the exemption, less the credits in towjac 116: 20,000.00 x
// 17 % = 3,400.00, less 170.00 = 3,230.00. When the tax is smaller than the credits the minimum
// stops at zero.
TEST_F(MinimumTaxTest, FlatRateAppliesAboveTheFortyThousandExemption)
{
    struct Case {
        double taxable;  // towjac 111
        double excess;   // 13
        double tax;      // 14
        double minimum;  // 17, less 17 % of the 1000.00 of credits
    };
    const Case cases[] = {
        {.taxable = 39999.99, .excess = 0.00, .tax = 0.00, .minimum = 0.00},
        {.taxable = 40000.00, .excess = 0.00, .tax = 0.00, .minimum = 0.00},
        {.taxable = 40000.01, .excess = 0.01, .tax = 0.00, .minimum = 0.00},
        {.taxable = 60000.00, .excess = 20000.00, .tax = 3400.00, .minimum = 3230.00},
    };
    r.setAmount(0, kJac, 116, 170.00);
    for (const Case& c : cases) {
        r.setAmount(0, kJac, 111, c.taxable);
        Calc_towmin(r.position());
        EXPECT_DOUBLE_EQ(Get(kMinTax, 12), 40000.00);
        EXPECT_DOUBLE_EQ(Get(kMinTax, 13), c.excess) << c.taxable;
        EXPECT_DOUBLE_EQ(Get(kMinTax, 14), c.tax) << c.taxable;
        EXPECT_DOUBLE_EQ(Get(kMinTax, 17), c.minimum) << c.taxable;
    }
    // The user's exemption takes the place of the fixed amount.
    r.setAmount(0, kMinTax, 12, 50000.00);
    r.override(0, kMinTax, 12);
    Calc_towmin(r.position());
    EXPECT_DOUBLE_EQ(Get(kMinTax, 13), 10000.00);
}

TEST_F(MinimumTaxTest, ForeignTaxCreditTakesTwoThirdsOfTheForeignIncome)
{
    // The foreign income of the foreign-income worksheet (line 83 less line
    // 23, its copies in use) counts at 0.6667: 3,000.00 x 0.6667 = 2,000.10.
    constexpr std::uint16_t kStc = 361;
    r.setAmount(0, kStc, 71, 1.00);
    r.setAmount(0, kStc, 83, 3500.00);
    r.setAmount(0, kStc, 23, 500.00);
    Calc_towmin2(r.position());
    EXPECT_DOUBLE_EQ(Get(kMinTax, 119), 3000.00);
    // The factor is the rounded 0.6667 and not an exact two thirds, which would give 2,000.00.
    EXPECT_DOUBLE_EQ(Get(kMinTax, 100), 2000.10);
}

TEST_F(MinimumTaxTest, AppliedCarryIsSpreadOverTheRowsInOrder)
{
    // Federal tax of 5000 above a minimum of 0 absorbs the 700 carried.
    r.setAmount(0, kOne, 3, 5000.00);
    r.setAmount(0, kMinTax, 162, 300.00);
    r.setAmount(0, kMinTax, 163, 200.00);
    r.setAmount(0, kMinTax, 164, 500.00);
    r.setAmount(0, kMinTax, 46, 700.00);
    Calc_towmin(r.position());
    EXPECT_DOUBLE_EQ(Get(kMinTax, 47), 700.00);
    EXPECT_DOUBLE_EQ(Get(kMinTax, 171), 300.00);
    EXPECT_DOUBLE_EQ(Get(kMinTax, 172), 200.00);
    EXPECT_DOUBLE_EQ(Get(kMinTax, 173), 200.00);
    EXPECT_DOUBLE_EQ(Get(kMinTax, 182), 300.00);
    EXPECT_DOUBLE_EQ(Get(kMinTax, 48), 0.00);
}

}  // namespace
}  // namespace quillon
