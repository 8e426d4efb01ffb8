// Tests of the New Brunswick, Nova Scotia, Prince Edward Island,
// Newfoundland, Yukon and Northwest Territories worksheets (the tax and its
// surtax at the thresholds, the credits held to the tax left, the rate and
// credit tables by income), of the other provinces' credits on a return of
// several jurisdictions, of the worksheet towtre, and of where every
// provincial worksheet takes its tax or base on such returns.
#include "calc/provincial/alberta.h"
#include "calc/provincial/atlantic.h"
#include "calc/provincial/british_columbia.h"
#include "calc/provincial/manitoba.h"
#include "calc/provincial/other_provinces.h"
#include "calc/provincial/saskatchewan.h"
#include "calc/provincial/territories.h"
#include "calc/income/towtre.h"

#include "tests/support/province_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Form numbers, passed as the first argument of Set and Get. Forms without a constant here appear
// as bare numbers further down: 230 is towfat, 251 towmin, 252 towmla and 253 towmlf.
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kOne = 259;
constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kMlt = 254;
constexpr std::uint16_t kStc = 361;
constexpr std::uint16_t kFac = 229;
constexpr std::uint16_t kCrg = 207;
constexpr std::uint16_t kTcn = 366;
constexpr std::uint16_t kCrh = 208;
constexpr std::uint16_t kCri = 209;
constexpr std::uint16_t kCrj = 210;
constexpr std::uint16_t kCrk = 211;
constexpr std::uint16_t kCrl = 212;
constexpr std::uint16_t kTre = 374;
constexpr std::uint16_t kLos = 245;

using EasternProvincesTest = testing::ProvinceTest;

// A tax worksheet's basic tax, surtax and tax at a federal base.
struct TaxCase {
    double base;
    double tax;
    double surtax;
    double total;
};

// Says which worksheet to run for a province code and on which lines its results stand. The
// members are plain line numbers, so a test may point them elsewhere: the foreign income test uses
// `surtax` for the line of the foreign amount, not for a surtax.
struct TaxLines {
    std::int32_t code;
    long (*body)(FormPosition&);
    std::uint16_t form;
    std::uint16_t tax;
    std::uint16_t surtax;
    std::uint16_t total;
};

// The first row of each province puts the tax exactly on the threshold, where the surtax must
// still be 0; the second goes above it and is taxed on the excess alone.
TEST_F(EasternProvincesTest, TaxAndSurtaxAtTheirThresholds)
{
    struct Province {
        TaxLines lines;
        TaxCase cases[2];
    };
    // New Brunswick at a base of 25,000: 64 % is 16,000, which is 2,500 above 13,500, and 8 % of
    // that is 200, so the total is 16,200. The odd bases are chosen to land on the threshold after
    // rounding to cents: 59.5 % of 16,806.72 is 9,999.9984, which becomes 10,000.00.
    const Province provinces[] = {
        // New Brunswick: 64 %, 8 % above 13500.
        {{7, Calc_towcrg, kCrg, 36, 37, 40}, {{21093.75, 13500.00, 0.00, 13500.00}, {25000, 16000, 200, 16200}}},
        // Nova Scotia: 59.5 %, 10 % above 10000.
        {{8, Calc_towtcn, kTcn, 1, 2, 7}, {{16806.72, 10000.00, 0.00, 10000.00}, {20000, 11900, 190, 12090}}},
        // Prince Edward Island: 59.5 %, 10 % above 12500.
        {{9, Calc_towcri, kCri, 14, 15, 20}, {{21008.40, 12500.00, 0.00, 12500.00}, {25000, 14875, 237.50, 15112.50}}},
        // The Yukon: 50 %, 5 % above 6000.
        {{11, Calc_towcrk, kCrk, 14, 15, 20}, {{12000, 6000, 0, 6000}, {13000, 6500, 25, 6525}}},
    };
    for (const Province& province : provinces) {
        // The residence has to be set before the worksheet runs, because some of its lines depend
        // on it, as the foreign income test below shows.
        Resident(province.lines.code);
        for (const TaxCase& c : province.cases) {
            SCOPED_TRACE(::testing::Message() << "code " << province.lines.code << " base " << c.base);
            Set(kOne, 88, c.base);
            province.lines.body(p);
            EXPECT_DOUBLE_EQ(Get(province.lines.form, province.lines.tax), c.tax);
            EXPECT_DOUBLE_EQ(Get(province.lines.form, province.lines.surtax), c.surtax);
            EXPECT_DOUBLE_EQ(Get(province.lines.form, province.lines.total), c.total);
        }
    }
    // No surtax in Newfoundland (69 %) and the Northwest Territories (45 %).
    Set(kOne, 88, 30000.00);
    // The same base serves both worksheets, and it is well above the bases that bring a surtax
    // elsewhere, so an added surtax would show in the totals 20,700.00 and 13,500.00.
    Resident(10);
    Calc_towcrj(p);
    EXPECT_DOUBLE_EQ(Get(kCrj, 26), 20700.00);
    Resident(12);
    Calc_towcrl(p);
    EXPECT_DOUBLE_EQ(Get(kCrl, 25), 13500.00);
}

// Each worksheet runs twice on the same base, first for a resident of its province and then for a
// resident of code 5. Only the first run may subtract the 100.00 of towstc 47.
TEST_F(EasternProvincesTest, ForeignIncomeAmountOnlyForResidentsAndTheAllocatedTax)
{
    const TaxLines provinces[] = {
        {7, Calc_towcrg, kCrg, 36, 39, 40},  {8, Calc_towtcn, kTcn, 1, 6, 7},     {9, Calc_towcri, kCri, 14, 17, 20},
        {10, Calc_towcrj, kCrj, 24, 25, 26}, {11, Calc_towcrk, kCrk, 14, 17, 20}, {12, Calc_towcrl, kCrl, 23, 24, 25},
    };
    // A small base keeps the tax below every surtax threshold (at most 690.00, at 69 %), so the
    // total differs from the basic tax by the foreign amount alone. New Brunswick: 640.00 less
    // 100.00 is 540.00.
    Set(kOne, 88, 1000.00);
    Set(kStc, 47, 100.00);
    for (const TaxLines& province : provinces) {
        SCOPED_TRACE(::testing::Message() << "code " << province.code);
        Resident(province.code);
        province.body(p);
        const double tax = Get(province.form, province.tax);
        EXPECT_DOUBLE_EQ(Get(province.form, province.surtax), 100.00);
        EXPECT_DOUBLE_EQ(Get(province.form, province.total), tax - 100.00);
        // Calling the worksheet directly for a resident of another province still computes its
        // tax. The value read before stays valid for comparison because the base has not changed.
        Resident(5);
        province.body(p);
        EXPECT_DOUBLE_EQ(Get(province.form, province.surtax), 0.00);
        EXPECT_DOUBLE_EQ(Get(province.form, province.total), tax);
    }
    // An allocated amount takes the tax of towfac, the computed lines stay 0.
    Resident(7);
    Set(kFac, 9, 10.00);
    Set(kFac, 98, 777.00);
    Calc_towcrg(p);
    EXPECT_DOUBLE_EQ(Get(kCrg, 38), 777.00);
    EXPECT_DOUBLE_EQ(Get(kCrg, 36), 0.00);
    // Several jurisdictions with an allocated amount: towmlf.
    SetText(kMlt, 153, "Y");
    Set(253, 119, 555.00);
    Calc_towcrg(p);
    EXPECT_DOUBLE_EQ(Get(kCrg, 38), 555.00);
}

// The credits use up the tax in a fixed order: the tiered credit, the entered one, then the
// labour-sponsored one. At a base of 5,000 the tax is 3,200: 450 is taken first, the entered 3,000
// gets only the 2,750 left, and the labour credit gets nothing.
TEST_F(EasternProvincesTest, NewBrunswickCreditsAreHeldToTheTaxLeft)
{
    struct Case {
        double base;     // towone 88
        double tax;      // 40
        double tiered;   // 9
        double entered;  // 14
        double labour;   // 22
        double total;    // 8
    };
    const Case cases[] = {
        {.base = 500, .tax = 320, .tiered = 320, .entered = 0, .labour = 0, .total = 320},
        {.base = 5000, .tax = 3200, .tiered = 450, .entered = 2750, .labour = 0, .total = 3200},
        {.base = 10000, .tax = 6400, .tiered = 450, .entered = 3000, .labour = 400, .total = 3850},
    };
    Resident(7);
    Set(kCrg, 2, 1000.00);
    // The labour-sponsored credit is 20 % of this amount, 400 before it is held to the tax left.
    // Only the last case has enough tax for it: 450 + 3,000 + 400 = 3,850 out of 6,400.
    Set(kJac, 430, 2000.00);
    for (const Case& c : cases) {
        Set(kCrg, 10, 5000.00);  // lowered to 3000
        Set(kOne, 88, c.base);
        Calc_towcrg(p);
        EXPECT_DOUBLE_EQ(Get(kCrg, 10), 3000.00) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrg, 40), c.tax) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrg, 9), c.tiered) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrg, 14), c.entered) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrg, 22), c.labour) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrg, 8), c.total) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrg, 20), 3000.00 - c.entered) << c.base;
        EXPECT_LE(Get(kCrg, 8), Get(kCrg, 40)) << c.base;
    }
}

TEST_F(EasternProvincesTest, NovaScotiaReductionByPersonLessFivePercentAboveFifteenThousand)
{
    struct Case {
        double income;     // towcrh 15
        double reduction;  // 21: 200 + 200 + 200 + 2 x 105, less 5 % above 15000
    };
    const Case cases[] = {
        {.income = 15000.00, .reduction = 810.00},
        {.income = 20000.00, .reduction = 560.00},
        {.income = 31200.00, .reduction = 0.00},
        {.income = 40000.00, .reduction = 0.00},
    };
    Resident(8);
    SetLong(kIdt, 26, 1);
    Set(kJac, 66, 100.00);
    SetLong(kDep, 42, 2);
    SetText(kDep, 430, "Y");
    Set(kOne, 88, 20000.00);
    for (const Case& c : cases) {
        Set(kCrh, 15, c.income);
        Calc_towtcn(p);
        EXPECT_EQ(r.text(0, kTcn, 8), "Y");
        EXPECT_DOUBLE_EQ(Get(kTcn, 14), 810.00) << c.income;
        EXPECT_DOUBLE_EQ(Get(kTcn, 21), c.reduction) << c.income;
        EXPECT_DOUBLE_EQ(Get(kTcn, 22), 12090.00 - c.reduction) << c.income;
    }
    // Without the answer of towdep 430, no reduction.
    SetText(kDep, 430, "");
    Calc_towtcn(p);
    EXPECT_EQ(r.text(0, kTcn, 8), "N");
    EXPECT_DOUBLE_EQ(Get(kTcn, 21), 0.00);
    EXPECT_DOUBLE_EQ(Get(kTcn, 22), 12090.00);
}

// The rate falls by 1.5 points for each step begun above the threshold. Steps are 1,000 wide from
// 50,000 for status 1 and 500 wide from 29,500 for status 2. One cent over the threshold already
// costs a full step, and 15 steps leave 25 - 22.5 = 2.5. One cent more gives 0, not the 1.0 that a
// sixteenth step would leave.
TEST_F(EasternProvincesTest, NovaScotiaCreditRateFallsByStepsOfIncome)
{
    struct Case {
        std::int32_t status;  // towidt 26
        double income;        // towcrh 18
        double rate;          // 23
    };
    const Case cases[] = {
        {1, 50000.00, 25.0}, {1, 50000.01, 23.5}, {1, 51000.00, 23.5}, {1, 65000.00, 2.5}, {1, 65000.01, 0.0},
        {2, 29500.00, 25.0}, {2, 29500.01, 23.5}, {2, 37000.00, 2.5},  {2, 37000.01, 0.0},
    };
    Resident(8);
    Set(kCrh, 34, 2500.00);  // 20: at most 2000
    Set(kCrh, 36, 500.00);
    for (const Case& c : cases) {
        SetLong(kIdt, 26, c.status);
        Set(kJac, 107, c.income);
        Calc_towcrh(p);
        EXPECT_DOUBLE_EQ(Get(kCrh, 18), c.income) << c.status << " " << c.income;
        EXPECT_DOUBLE_EQ(Get(kCrh, 23), c.rate) << c.status << " " << c.income;
        EXPECT_NEAR(Get(kCrh, 24), c.rate * 25.0, 0.001) << c.status << " " << c.income;
    }
    // Only an upper-case "N" refuses the credit.
    SetLong(kIdt, 26, 2);
    Set(kJac, 107, 20000.00);
    SetText(kCrh, 27, "n");
    Calc_towcrh(p);
    EXPECT_DOUBLE_EQ(Get(kCrh, 24), 625.00);
    SetText(kCrh, 27, "N");
    Calc_towcrh(p);
    EXPECT_DOUBLE_EQ(Get(kCrh, 24), 0.00);
}

TEST_F(EasternProvincesTest, NovaScotiaCreditsTogetherNeverExceedTheTax)
{
    Resident(8);
    Set(kTcn, 22, 300.00);
    Set(kCrh, 2, 1000.00);    // 450
    Set(kJac, 430, 1000.00);  // 200
    Set(kCrh, 10, 100.00);
    Set(kCrh, 3, 500.00);
    Calc_towcrh(p);
    EXPECT_DOUBLE_EQ(Get(kCrh, 49), 650.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 8), 300.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 25), 0.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 19), 0.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 31), 500.00);
    Set(kTcn, 22, 1000.00);
    Calc_towcrh(p);
    EXPECT_DOUBLE_EQ(Get(kCrh, 8), 650.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 25), 100.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 19), 250.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 31), 250.00);
    EXPECT_DOUBLE_EQ(Get(kCrh, 14), 1000.00);
}

// Each section picks a base so low that the tax, not the credit's own ceiling, decides the result.
// The provinces keep separate forms, so entries of an earlier section do not disturb a later one,
// apart from towjac 430 and towone 88, which they share.
TEST_F(EasternProvincesTest, IslandNewfoundlandAndYukonCreditsAreHeldToTheTax)
{
    // Prince Edward Island: the tiered credit, then 20 % of the labour-sponsored amounts.
    Resident(9);
    Set(kCri, 2, 1000.00);
    Set(kJac, 430, 2000.00);
    Set(kOne, 88, 500.00);
    Calc_towcri(p);
    EXPECT_DOUBLE_EQ(Get(kCri, 20), 297.50);
    EXPECT_DOUBLE_EQ(Get(kCri, 9), 297.50);
    EXPECT_DOUBLE_EQ(Get(kCri, 10), 400.00);
    EXPECT_DOUBLE_EQ(Get(kCri, 12), 0.00);
    EXPECT_DOUBLE_EQ(Get(kCri, 8), 297.50);
    Set(kOne, 88, 2000.00);
    Calc_towcri(p);
    EXPECT_DOUBLE_EQ(Get(kCri, 8), 450.00 + 400.00);

    // Newfoundland: the tiered credit, then the entered credits (two of them
    // at most 3000 together, a negative one counted as 0).
    Resident(10);
    Set(kCrj, 13, 1000.00);
    Set(kCrj, 2, 2500.00);
    Set(kCrj, 3, 1500.00);
    Set(kCrj, 6, -5.00);
    Set(kOne, 88, 1000.00);
    Calc_towcrj(p);
    EXPECT_DOUBLE_EQ(Get(kCrj, 26), 690.00);
    EXPECT_DOUBLE_EQ(Get(kCrj, 18), 450.00);
    EXPECT_DOUBLE_EQ(Get(kCrj, 4), 3000.00);
    EXPECT_DOUBLE_EQ(Get(kCrj, 6), 0.00);
    EXPECT_DOUBLE_EQ(Get(kCrj, 20), 240.00);
    EXPECT_DOUBLE_EQ(Get(kCrj, 9), 690.00);
    EXPECT_DOUBLE_EQ(Get(kCrj, 12), 2760.00);

    // The Yukon: the tiered credit alone.
    Resident(11);
    Set(kCrk, 2, 1000.00);
    // The first base gives a tax of 250.00, which cuts the credit of 450.00; the second leaves
    // room for all of it.
    for (auto [base, credit] : {std::pair{500.00, 250.00}, std::pair{13000.00, 450.00}}) {
        Set(kOne, 88, base);
        Calc_towcrk(p);
        EXPECT_DOUBLE_EQ(Get(kCrk, 8), credit) << base;
    }
}

// The expected credits follow 1.25 % up to 12,000, 1 % up to 48,000 and 0.75 % up to 66,000, then
// stay at 645. At 60,000: 150 + 360 + 90 = 600. A negative income is not raised to 0 and gives a
// negative credit.
TEST_F(EasternProvincesTest, NorthwestTerritoriesCreditGrowsWithIncomeByBrackets)
{
    struct Case {
        double income;  // towjac 107, no deductions
        double credit;  // 20
    };
    const Case cases[] = {
        {-1000.00, -12.50}, {0.00, 0.00},       {11999.99, 150.00}, {12000.00, 150.00},  {30000.00, 330.00},
        {48000.00, 510.00}, {60000.00, 600.00}, {66000.00, 645.00}, {100000.00, 645.00},
    };
    Resident(12);
    for (const Case& c : cases) {
        Set(kJac, 107, c.income);
        Calc_towcrl(p);
        EXPECT_DOUBLE_EQ(Get(kCrl, 13), c.income);
        EXPECT_DOUBLE_EQ(Get(kCrl, 20), c.credit) << c.income;
    }
    // The income is still 100,000, worth 645.00 by the table, so the "X" in towidt 78 alone brings
    // the credit to 0.
    SetText(kIdt, 78, "X");
    Calc_towcrl(p);
    EXPECT_DOUBLE_EQ(Get(kCrl, 20), 0.00);
}

TEST_F(EasternProvincesTest, NorthwestTerritoriesEnteredCreditIsHeldToTheTax)
{
    struct Case {
        double entered;  // 2
        double base;     // towone 88
        double credit;   // 5
        double applied;  // 8
    };
    const Case cases[] = {
        {.entered = 80, .base = 1000, .credit = 80, .applied = 80},
        {.entered = 100, .base = 1000, .credit = 100, .applied = 100},
        {.entered = 500, .base = 1000, .credit = 300, .applied = 300},
        {.entered = 1000, .base = 1000, .credit = 500, .applied = 450},
        {.entered = 1000, .base = 0, .credit = 500, .applied = 0},
    };
    Resident(12);
    Set(kJac, 107, 100000.00);
    for (const Case& c : cases) {
        Set(kCrl, 2, c.entered);
        Set(kOne, 88, c.base);
        Calc_towcrl(p);
        EXPECT_DOUBLE_EQ(Get(kCrl, 5), c.credit) << c.entered;
        EXPECT_DOUBLE_EQ(Get(kCrl, 8), c.applied) << c.entered;
        EXPECT_DOUBLE_EQ(Get(kCrl, 7), 645.00 + c.applied) << c.entered;
    }
}

TEST_F(EasternProvincesTest, OtherProvincesAddedSkippingTheOwnQuebecAndSaskatchewan)
{
    // Ties a column of towmlt to the province code it belongs to and to the line of that
    // province's worksheet whose amount is added to towjac 97.
    struct Row {
        std::uint16_t column;  // towmlt
        std::int32_t code;
        std::uint16_t form;
        std::uint16_t line;
    };
    const Row rows[] = {
        {5, 9, 209, 6},   {4, 10, 210, 9},  {6, 8, 208, 6},   {7, 7, 207, 6},   {9, 5, 206, 29},
        {10, 4, 205, 23}, {12, 2, 203, 18}, {13, 1, 202, 21}, {14, 12, 212, 5}, {15, 11, 211, 6},
    };
    SetText(kMlt, 153, "Y");
    for (const Row& row : rows) Set(row.form, row.line, 10.00);
    for (const Row& row : rows) {
        // Each row runs once for a resident of the same province, whose amount must not be added,
        // and once for an outsider. Code 5 serves as the outsider except on its own row, where 4
        // takes its place.
        for (std::int32_t own : {row.code, row.code == 5 ? 4 : 5}) {
            SCOPED_TRACE(::testing::Message() << "column " << row.column << " own " << own);
            // All ten provincial lines hold 10.00 throughout, so every other column has to be
            // emptied; a column left from an earlier row would add its own 10.00.
            for (std::uint16_t column = 4; column <= 16; ++column) Set(kMlt, column, 0.00);
            Set(kMlt, row.column, -1.00);  // negative amounts count as in use
            Set(kMlt, 8, 50.00);           // Quebec
            Set(kMlt, 11, 50.00);          // Saskatchewan
            Resident(own);
            Set(kJac, 97, 1.00);
            AddOtherProvinceTaxes(p);
            EXPECT_DOUBLE_EQ(Get(kJac, 97), own == row.code ? 1.00 : 11.00);
        }
    }
    // A single jurisdiction keeps the copied result.
    SetText(kMlt, 153, "N");
    // The column of the last row is still in use and the resident is still an outsider, so only
    // the "N" keeps the 10.00 from being added.
    Set(kJac, 97, 1.00);
    AddOtherProvinceTaxes(p);
    EXPECT_DOUBLE_EQ(Get(kJac, 97), 1.00);
}

TEST_F(EasternProvincesTest, WorksheetTowtreSplitsItsAmountAndReducesItsTotals)
{
    struct Case {
        double entered;  // 210
        double held;     // 211
        double rest;     // 212
        double negated;  // 157
    };
    const Case cases[] = {
        {.entered = 5000.00, .held = 3000.00, .rest = 2000.00, .negated = 0.00},
        {.entered = 1000.00, .held = 1000.00, .rest = 0.00, .negated = 0.00},
        {.entered = 0.00, .held = 0.00, .rest = 0.00, .negated = 0.00},
        {.entered = -500.00, .held = 0.00, .rest = 0.00, .negated = 500.00},
    };
    Set(kLos, 5, 3000.00);
    Set(kTre, 9, 1000.00);
    Set(kTre, 17, 200.00);
    Set(kTre, 206, 400.00);
    for (const Case& c : cases) {
        Set(kTre, 210, c.entered);
        Calc_towtre(p);
        EXPECT_DOUBLE_EQ(Get(kTre, 211), c.held) << c.entered;
        EXPECT_DOUBLE_EQ(Get(kTre, 212), c.rest) << c.entered;
        EXPECT_DOUBLE_EQ(Get(kTre, 157), c.negated) << c.entered;
        // Three quarters of 1200, and of 400 plus the rest.
        EXPECT_DOUBLE_EQ(Get(kTre, 117), 900.00) << c.entered;
        EXPECT_DOUBLE_EQ(Get(kTre, 224), 0.75 * (400.00 + c.rest)) << c.entered;
        EXPECT_DOUBLE_EQ(Get(kTre, 227), 900.00 + 0.75 * (400.00 + c.rest)) << c.entered;
    }
    // A negative amount in 11 clears 121; otherwise the entry stays.
    Set(kTre, 121, 50.00);
    Calc_towtre(p);
    EXPECT_DOUBLE_EQ(Get(kTre, 121), 50.00);
    Set(kTre, 11, -1.00);
    Calc_towtre(p);
    EXPECT_DOUBLE_EQ(Get(kTre, 121), 0.00);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Where the worksheets take their tax or federal base on a return of
// several jurisdictions, in the minimum-tax case, with spread income and
// with an allocated amount; "y" and "Y" differ where the worksheets say so.
class TaxSourceTest : public testing::ProvinceTest {
protected:
    struct Flags {
        const char* several;  // towmlt 153
        double allocated;     // towfac 9
        bool minimumTax;      // towmin 107 below 108
        bool dated;           // towidt 36
        const char* spread;   // towfat 43
    };
    // Writes all the flags on each call, including those that are off, so that cases can follow
    // one another on the same return without inheriting a setting.
    void Apply(const Flags& f)
    {
        SetText(kMlt, 153, f.several);
        Set(kFac, 9, f.allocated);
        Set(251, 107, 0.00);
        Set(251, 108, f.minimumTax ? 1.00 : 0.00);
        SetLong(kIdt, 36, f.dated ? testing::Day(1995, 6, 30) : 0);
        SetText(230, 43, f.spread);
    }
};

TEST_F(TaxSourceTest, TaxTakenFromTheWorksheetThatApplies)
{
    struct Worksheet {
        long (*body)(FormPosition&);
        std::int32_t code;
        std::uint16_t form;
        std::uint16_t line;
        // The line that holds this province's tax in each of the five source worksheets.
        std::uint16_t mlf, mla, mlt, fat, fac;
    };
    const Worksheet worksheets[] = {
        {Calc_towcrg, 7, kCrg, 38, 119, 126, 156, 112, 98},
        {Calc_towtcn, 8, kTcn, 5, 87, 91, 120, 94, 86},
        {Calc_towcri, 9, kCri, 16, 69, 86, 115, 76, 34},
        {Calc_towcrk, 11, kCrk, 16, 127, 120, 149, 132, 60},
    };
    // For "Y" an allocated amount decides first, then towmla in the undated minimum-tax case
    // unless the spread answer is "Y"; otherwise towmlt is used. For other answers towfac goes
    // before towfat, which needs a lower-case "y", and without either the tax is computed.
    struct Case {
        Flags flags;
        double source;  // 1 towmlf, 2 towmla, 3 towmlt, 4 towfat, 5 towfac, 0 computed
    };
    const Case cases[] = {
        {{"Y", 1.0, false, false, ""}, 1}, {{"Y", 0.0, true, false, ""}, 2},   {{"Y", 0.0, true, false, "Y"}, 3},
        {{"Y", 0.0, true, false, "y"}, 2}, {{"Y", 0.0, true, true, ""}, 3},    {{"Y", 0.0, false, false, ""}, 3},
        {{"N", 0.0, false, true, "y"}, 4}, {{"N", 1.0, false, false, "y"}, 5}, {{"y", 0.0, false, false, ""}, 0},
        {{"N", 0.0, true, false, ""}, 0},
    };
    for (const Worksheet& w : worksheets) {
        Resident(w.code);
        // Every source gets its own number, so the amount found on the tax line tells which one
        // was read. No federal base is entered in this test, so a computed tax shows as 0.
        Set(253, w.mlf, 1.00);
        Set(252, w.mla, 2.00);
        Set(kMlt, w.mlt, 3.00);
        Set(230, w.fat, 4.00);
        Set(kFac, w.fac, 5.00);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "code " << w.code << " case " << c.flags.several << " " << c.flags.allocated << " "
                         << c.flags.minimumTax << " " << c.flags.dated << " '" << c.flags.spread << "'");
            Apply(c.flags);
            w.body(p);
            EXPECT_DOUBLE_EQ(Get(w.form, w.line), c.source);
        }
    }
}

TEST_F(TaxSourceTest, FederalBaseOfSeveralJurisdictionsInTheMinimumTaxCase)
{
    struct Worksheet {
        long (*body)(FormPosition&);
        std::int32_t code;
        std::uint16_t form;
        // Where the worksheet shows the base itself, `rate` is 100. Saskatchewan and Manitoba show
        // only the tax, so 2,000 from towmla is expected as 1,000 at 50 % and as 1,040 at 52 %.
        std::uint16_t line;  // the base, or the tax at `rate` % of it
        double rate;
        std::uint16_t mla, mlt;
        bool spreadCounts;  // towfat 43 of "Y" keeps towmlt
    };
    const Worksheet worksheets[] = {
        {Calc_towcrb, 2, 203, 23, 100, 68, 68, false},   {Calc_towbct, 1, 191, 22, 100, 69, 69, true},
        {Calc_towcrc, 3, 204, 1, 50, 67, 67, false},     {Calc_towtcm, 4, 365, 1, 52, 66, 66, false},
        {Calc_towcrj, 10, kCrj, 24, 100, 83, 112, true}, {Calc_towcrl, 12, kCrl, 23, 100, 119, 148, true},
    };
    for (const Worksheet& w : worksheets) {
        SCOPED_TRACE(::testing::Message() << "code " << w.code);
        Resident(w.code);
        Set(252, w.mla, 2000.00);
        Set(kMlt, w.mlt, 3000.00);
        const double fromMla = 2000.00 * w.rate / 100.0;
        const double fromMlt = 3000.00 * w.rate / 100.0;
        // towmla only without a date; "Y" of towfat keeps towmlt where it counts.
        Apply({"Y", 0.0, true, false, ""});
        w.body(p);
        EXPECT_DOUBLE_EQ(Get(w.form, w.line), fromMla);
        Apply({"Y", 0.0, true, true, ""});
        w.body(p);
        EXPECT_DOUBLE_EQ(Get(w.form, w.line), fromMlt);
        Apply({"Y", 0.0, true, false, "Y"});
        w.body(p);
        // The provinces differ here: four of them, counting Newfoundland and the Northwest
        // Territories, do not all treat the "Y" alike, so a change to one worksheet's rule must be
        // matched in its `spreadCounts`.
        EXPECT_DOUBLE_EQ(Get(w.form, w.line), w.spreadCounts ? fromMlt : fromMla);
        Apply({"Y", 0.0, false, false, ""});
        w.body(p);
        EXPECT_DOUBLE_EQ(Get(w.form, w.line), fromMlt);
    }
}

// Both flat taxes are 2 % of an income. "N" takes the 30,000 of towjac 107, giving 600; an empty
// answer or "n" takes the amounts of towmlt, 10,000 for Saskatchewan and 20,000 for Manitoba. The
// tax sources above work the other way round: there only "Y" counts as several jurisdictions.
TEST_F(TaxSourceTest, OnlyAnAnswerOfNoTakesNetIncomeForTheFlatTaxes)
{
    Set(kJac, 107, 30000.00);
    Set(kMlt, 39, 10000.00);
    Set(kMlt, 38, 20000.00);
    for (auto [several, saskatchewan, manitoba] :
         {std::tuple{"N", 600.00, 600.00}, std::tuple{"", 200.00, 400.00}, std::tuple{"n", 200.00, 400.00}}) {
        SetText(kMlt, 153, several);
        Resident(3);
        Calc_towcrc(p);
        EXPECT_DOUBLE_EQ(Get(204, 31), saskatchewan) << "'" << several << "'";
        Resident(4);
        Calc_towtcm(p);
        EXPECT_DOUBLE_EQ(Get(365, 2), manitoba) << "'" << several << "'";
    }
}

}  // namespace
}  // namespace quillon
