// Tests of the Alberta, British Columbia, Saskatchewan and Manitoba tax and
// credit worksheets: the tax and the credits at and around each threshold
// of the year, the credits held to the tax they reduce, the worksheets of a
// return of another province, and the sources of several jurisdictions.
#include "calc/provincial/alberta.h"
#include "calc/provincial/british_columbia.h"
#include "calc/provincial/manitoba.h"
#include "calc/provincial/saskatchewan.h"

#include "tests/support/province_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The first argument of Set, Get and their variants is one of these form numbers, the second a
// cell number. The case tables write the same cells with the form's name, so towone 88 is kOne
// with 88 and towjac 111 is kJac with 111.
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kOne = 259;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kMlt = 254;
constexpr std::uint16_t kMla = 252;
constexpr std::uint16_t kMin = 251;
constexpr std::uint16_t kStc = 361;
constexpr std::uint16_t kCrb = 203;
constexpr std::uint16_t kAlr = 185;
constexpr std::uint16_t kBct = 191;
constexpr std::uint16_t kBcr = 190;
constexpr std::uint16_t kCra = 202;
constexpr std::uint16_t kCrc = 204;
constexpr std::uint16_t kSar = 354;
constexpr std::uint16_t kTcm = 365;
constexpr std::uint16_t kMar = 248;
constexpr std::uint16_t kCrd = 205;
constexpr std::uint16_t kRes = 343;
constexpr std::uint16_t kRss = 353;

using WesternProvincesTest = testing::ProvinceTest;

// Each case sets both inputs of towcrb, recalculates and reads the single steps back, so a wrong
// result can be traced to its step. The result is tax plus surtax plus flat tax, less the
// reduction: 3,503.50 + 0.28 = 3,503.78.
TEST_F(WesternProvincesTest, AlbertaTaxSurtaxFlatTaxAndReduction)
{
    struct Case {
        double base;       // towone 88
        double taxable;    // towjac 111
        double tax;        // 1: 45.5 %
        double surtax;     // 2: 8 % above 3500
        double flat;       // 3: 0.5 % of taxable income
        double reduction;  // 7: 430 less half the tax, at most the tax
        double result;     // 10
    };
    // The bases land on turning points: 7,692.31 x 45.5 % rounds to 3,500.00, where no surtax is
    // due yet, and 1,890.11 gives 860.00, whose half uses up the 430. The tax that is halved
    // includes the flat tax: 430 - (455 + 100) / 2 = 152.50. A base of 200 would give a reduction
    // of 384.50, so it is held to the tax of 91.00.
    const Case cases[] = {
        {.base = 7692.31, .taxable = 0, .tax = 3500.00, .surtax = 0, .flat = 0, .reduction = 0, .result = 3500.00},
        {.base = 7700.00, .taxable = 0, .tax = 3503.50, .surtax = 0.28, .flat = 0, .reduction = 0, .result = 3503.78},
        {.base = 1000.00,
         .taxable = 20000,
         .tax = 455.00,
         .surtax = 0,
         .flat = 100.00,
         .reduction = 152.50,
         .result = 402.50},
        {.base = 1890.11, .taxable = 0, .tax = 860.00, .surtax = 0, .flat = 0, .reduction = 0, .result = 860.00},
        {.base = 200.00, .taxable = 0, .tax = 91.00, .surtax = 0, .flat = 0, .reduction = 91.00, .result = 0},
    };
    // The number is the province of the return: 1 goes with the British Columbia tests, 2 with
    // Alberta, 3 with Saskatchewan, 4 with Manitoba, and 5 stands for a province that is none of
    // these.
    Resident(2);
    for (const Case& c : cases) {
        // One return serves all the cases and is not cleared between them, so zero inputs must be
        // written too; otherwise the amount of the case before would still count.
        Set(kOne, 88, c.base);
        Set(kJac, 111, c.taxable);
        Calc_towcrb(p);
        EXPECT_DOUBLE_EQ(Get(kCrb, 1), c.tax) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrb, 2), c.surtax) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrb, 3), c.flat) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrb, 7), c.reduction) << c.base;
        EXPECT_DOUBLE_EQ(Get(kCrb, 10), c.result) << c.base;
    }
}

// The expected totals follow 75 % of the first 150, half of the next 675 and a third of the rest,
// up to 750. For 1,000 that is 112.50 + 337.50 + 58.33 = 508.33; for 2,000 the tiers would come to
// 841.67, so the cap applies.
TEST_F(WesternProvincesTest, AlbertaTieredCreditIsHeldToTheTax)
{
    struct Case {
        double entered;  // 20
        double total;    // 18
        double applied;  // 11
    };
    // A tax of 402.50 (as above) holds the larger credits.
    const Case cases[] = {
        {.entered = 0, .total = 0, .applied = 0},
        {.entered = 150, .total = 112.50, .applied = 112.50},
        {.entered = 825, .total = 450.00, .applied = 402.50},
        {.entered = 1000, .total = 508.33, .applied = 402.50},
        {.entered = 2000, .total = 750.00, .applied = 402.50},
    };
    // These inputs give 455 + 100 - 152.50 = 402.50 in cell 10 on every pass, because the loop
    // changes nothing but the entered amount.
    Resident(2);
    Set(kOne, 88, 1000.00);
    Set(kJac, 111, 20000.00);
    for (const Case& c : cases) {
        Set(kCrb, 20, c.entered);
        Calc_towcrb(p);
        EXPECT_DOUBLE_EQ(Get(kCrb, 18), c.total) << c.entered;
        EXPECT_DOUBLE_EQ(Get(kCrb, 11), c.applied) << c.entered;
        EXPECT_LE(Get(kCrb, 11), Get(kCrb, 10)) << c.entered;
    }
}

TEST_F(WesternProvincesTest, AlbertaWorksheetsOfAnotherProvinceAndOfSeveralJurisdictions)
{
    // Another province: complete cells, only the foreign-income amount is 0.
    Resident(5);
    Set(kOne, 88, 10000.00);
    Set(kStc, 47, 100.00);
    Calc_towcrb(p);
    EXPECT_DOUBLE_EQ(Get(kCrb, 1), 4550.00);
    EXPECT_DOUBLE_EQ(Get(kCrb, 9), 0.00);
    Resident(2);
    Calc_towcrb(p);
    EXPECT_DOUBLE_EQ(Get(kCrb, 9), 100.00);

    // A lower-case "y" is several jurisdictions for towalr's limit only.
    Set(kMlt, 68, 2000.00);
    // The possible sources hold different amounts, 10,000 in towone 88, 2,000 in towmlt 68 and
    // 3,000 in towmla 68, so the value in cell 23 tells which one was taken. With "y" it is still
    // the 10,000, while towalr 9 already takes the 123 from here.
    Set(kMlt, 140, 123.00);
    Set(kMla, 68, 3000.00);
    SetText(kMlt, 153, "y");
    Calc_towcrb(p);
    Calc_towalr(p);
    EXPECT_DOUBLE_EQ(Get(kCrb, 23), 10000.00);
    EXPECT_DOUBLE_EQ(Get(kAlr, 9), 123.00);
    // "Y" in the minimum-tax case takes towmla; with a date, towmlt again.
    SetText(kMlt, 153, "Y");
    Set(kMin, 108, 1.00);
    Calc_towcrb(p);
    EXPECT_DOUBLE_EQ(Get(kCrb, 23), 3000.00);
    // The "Y" and the minimum-tax amount stay set, so the change from 3,000 to 2,000 comes from
    // this date alone.
    SetLong(kIdt, 36, testing::Day(1995, 6, 30));
    Calc_towcrb(p);
    EXPECT_DOUBLE_EQ(Get(kCrb, 23), 2000.00);
}

// Follows the deduction round both forms: towcrb works out the tax, towalr derives the deduction,
// and a second run of towcrb subtracts it. The tax is 4,550, the surtax 8 % of 1,050 = 84 and the
// flat tax 0.5 % of 40,000 = 200.
TEST_F(WesternProvincesTest, AlbertaSideFormLimitsTheDeduction)
{
    Resident(2);
    Set(kOne, 88, 10000.00);
    Set(kJac, 111, 40000.00);
    Set(kMin, 39, 1200.00);
    Set(kAlr, 4, 10000.00);
    Set(kAlr, 7, 50.00);
    Calc_towcrb(p);
    Calc_towalr(p);
    // 8: 50 % of 10000; 10: 5000 x 45.5 x 1200 / 40000, then 1 %.
    EXPECT_DOUBLE_EQ(Get(kAlr, 8), 5000.00);
    EXPECT_DOUBLE_EQ(Get(kAlr, 10), 68.25);
    EXPECT_DOUBLE_EQ(Get(kAlr, 19), 25.00);
    // 17: 8 % of (4550 - 68.25 - 3500); 18: the surtax 84 less it.
    EXPECT_DOUBLE_EQ(Get(kAlr, 17), 78.54);
    EXPECT_DOUBLE_EQ(Get(kAlr, 18), 5.46);
    // The deduction is the sum of its three parts: 68.25 + 25.00 + 5.46.
    EXPECT_DOUBLE_EQ(Get(kAlr, 21), 98.71);
    // Cell 5 is checked after towcrb has run again, since the deduction did not exist at its first
    // run. Cell 6 is then 4,550 + 84 + 200 - 98.71 = 4,735.29.
    Calc_towcrb(p);
    EXPECT_DOUBLE_EQ(Get(kCrb, 5), 98.71);
    EXPECT_DOUBLE_EQ(Get(kCrb, 6), 4735.29);
    // No rate: nothing to deduct, and 25 copies 6.
    Set(kAlr, 7, 0.00);
    Calc_towalr(p);
    EXPECT_DOUBLE_EQ(Get(kAlr, 21), 0.00);
    EXPECT_DOUBLE_EQ(Get(kAlr, 25), Get(kAlr, 6));
}

// Both surtaxes are worked out on the basic tax and add up: a base of 20,000 gives 10,500, then 30
// % of 5,200 = 1,560 and 20 % of 1,500 = 300, together 12,360.
TEST_F(WesternProvincesTest, BritishColumbiaTaxSurtaxesAndReductions)
{
    struct Case {
        double base;            // towone 88
        std::int32_t children;  // towdep 43
        double tax;             // 1: 52.5 %
        double surtax30;        // 6: above 5300
        double surtax20;        // 19: above 9000
        double reduction;       // 7: 50 per person
        double result;          // 5
    };
    // The reduction is set against the surtaxes and cannot cut into the basic tax. With eight
    // children cell 7 still shows the full 400, but the result falls by the surtax of 300 and
    // stops at 6,300. With two children the whole 100 comes off.
    const Case cases[] = {
        {.base = 10095.24,
         .children = 0,
         .tax = 5300.00,
         .surtax30 = 0,
         .surtax20 = 0,
         .reduction = 0,
         .result = 5300.00},
        {.base = 12000.00,
         .children = 0,
         .tax = 6300.00,
         .surtax30 = 300.00,
         .surtax20 = 0,
         .reduction = 0,
         .result = 6600.00},
        {.base = 20000.00,
         .children = 0,
         .tax = 10500.00,
         .surtax30 = 1560.00,
         .surtax20 = 300.00,
         .reduction = 0,
         .result = 12360.00},
        {.base = 12000.00,
         .children = 2,
         .tax = 6300.00,
         .surtax30 = 300.00,
         .surtax20 = 0,
         .reduction = 100.00,
         .result = 6500.00},
        {.base = 12000.00,
         .children = 8,
         .tax = 6300.00,
         .surtax30 = 300.00,
         .surtax20 = 0,
         .reduction = 400.00,
         .result = 6300.00},
    };
    Resident(1);
    for (const Case& c : cases) {
        Set(kOne, 88, c.base);
        SetLong(kDep, 43, c.children);
        Calc_towbct(p);
        EXPECT_DOUBLE_EQ(Get(kBct, 1), c.tax) << c.base;
        EXPECT_DOUBLE_EQ(Get(kBct, 6), c.surtax30) << c.base;
        EXPECT_DOUBLE_EQ(Get(kBct, 19), c.surtax20) << c.base;
        EXPECT_DOUBLE_EQ(Get(kBct, 7), c.reduction) << c.base;
        EXPECT_DOUBLE_EQ(Get(kBct, 5), c.result) << c.base;
    }
}

// The surtax is taken before the dividend amount comes off: 6,300 + 300 - 500 = 6,100. Subtracting
// the 500 first would leave a surtax of 150 and a different result.
TEST_F(WesternProvincesTest, BritishColumbiaHalfTheDividendsIsAlwaysStored)
{
    Resident(1);
    Set(kOne, 88, 12000.00);
    Set(kOne, 9, 1000.00);
    Calc_towbct(p);
    EXPECT_DOUBLE_EQ(Get(kBct, 8), 500.00);
    EXPECT_DOUBLE_EQ(Get(kBct, 4), 500.00);
    EXPECT_DOUBLE_EQ(Get(kBct, 5), 6100.00);
    // Another province with dividends: 0, not the amount of the run before.
    Resident(5);
    // The dividends of 1,000 are still entered, so the zeros below come from the change of
    // province.
    Calc_towbct(p);
    EXPECT_DOUBLE_EQ(Get(kBct, 8), 0.00);
    EXPECT_DOUBLE_EQ(Get(kBct, 3), 0.00);
}

TEST_F(WesternProvincesTest, BritishColumbiaAlternativeTaxByTheFederalBrackets)
{
    struct Case {
        double income;  // towbcr 1
        double tax;     // 2
    };
    // The last two incomes are bracket thresholds and already belong to the upper bracket, which
    // starts from a rounded tax. At 29,590 that start is 5,030, giving 2,640.75, where 17 % of the
    // income would be 5,030.30 and give 2,640.91. At 59,180 the tax is 6,680.10 and the surtax 30
    // % of 1,380.10 = 414.03.
    const Case cases[] = {
        {.income = 0.00, .tax = 0.00},
        {.income = 10000.00, .tax = 892.50},   // 17 % x 10000 x 52.5 %
        {.income = 29590.00, .tax = 2640.75},  // 5030 x 52.5 %
        {.income = 59180.00, .tax = 7094.13},  // 12724 x 52.5 % and 30 % above 5300
    };
    Resident(1);
    // The tax of towbct is entered by hand and towbct is not run, so it stays at 1,000 for all the
    // cases. Incomes of 0 and 10,000 give an alternative tax below it, the other two above it; for
    // 10,000 the shortfall is 1,000 - 892.50 = 107.50.
    Set(kBct, 5, 1000.00);
    for (const Case& c : cases) {
        Set(kBcr, 1, c.income);
        Calc_towbcr(p);
        EXPECT_NEAR(Get(kBcr, 2), c.tax, 0.001) << c.income;
        EXPECT_DOUBLE_EQ(Get(kBcr, 3), 1000.00) << c.income;
        // The excess over the tax of towbct less the shortfall, on that tax:
        // the alternative tax itself, 0 without an entered income.
        EXPECT_NEAR(Get(kBcr, 4), c.tax < 1000.00 ? 1000.00 - c.tax : 0.0, 0.001) << c.income;
        EXPECT_NEAR(Get(kBcr, 6), c.tax, 0.001) << c.income;
    }
}

// The credit is 50 for each person claimed, and 2 % of the income above the threshold comes off,
// down to zero: with 16,000 it is 50 - 20 = 30, and for the family of four with 30,000 it is 200 -
// 120 = 80.
TEST_F(WesternProvincesTest, BritishColumbiaCreditByPersonLessTwoPercentOfFamilyIncome)
{
    struct Case {
        std::int32_t status;    // towidt 26
        const char* claims;     // towdep 240
        std::int32_t children;  // towdep 42
        double income;          // towjac 107
        double threshold;       // 28
        double credit;          // 17
        double applied;         // 34
    };
    // The last case has status 1 and children but no mark in towdep 240: it gets no credit at all
    // and keeps the lower threshold of 15,000, not the 24,000 of the marked cases.
    const Case cases[] = {
        {.status = 2, .claims = "", .children = 0, .income = 15000.00, .threshold = 15000, .credit = 50, .applied = 50},
        {.status = 2, .claims = "", .children = 0, .income = 16000.00, .threshold = 15000, .credit = 50, .applied = 30},
        {.status = 2, .claims = "", .children = 0, .income = 17500.00, .threshold = 15000, .credit = 50, .applied = 0},
        {.status = 1,
         .claims = "X",
         .children = 2,
         .income = 24000.00,
         .threshold = 24000,
         .credit = 200,
         .applied = 200},
        {.status = 1,
         .claims = "X",
         .children = 2,
         .income = 30000.00,
         .threshold = 24000,
         .credit = 200,
         .applied = 80},
        {.status = 1, .claims = "", .children = 2, .income = 15000.00, .threshold = 15000, .credit = 0, .applied = 0},
    };
    Resident(1);
    // A tax of 5,000 is far above the largest credit here, 200, so the amounts below show the
    // income test and not the limit by the tax.
    Set(kBct, 5, 5000.00);
    for (const Case& c : cases) {
        SetLong(kIdt, 26, c.status);
        SetText(kDep, 240, c.claims);
        SetLong(kDep, 42, c.children);
        Set(kJac, 107, c.income);
        Calc_towcra(p);
        EXPECT_DOUBLE_EQ(Get(kCra, 28), c.threshold) << c.income;
        EXPECT_DOUBLE_EQ(Get(kCra, 17), c.credit) << c.income;
        EXPECT_DOUBLE_EQ(Get(kCra, 34), c.applied) << c.income;
    }
    // Living elsewhere on the identification form: no credit by person.
    r.setLong(0, kIdt, 31, 2);
    Calc_towcra(p);
    EXPECT_DOUBLE_EQ(Get(kCra, 34), 0.00);
}

// The two credits share one tax in a fixed order: cell 10 is served first, up to the 500 entered,
// and cell 14 gets what is left, up to its 1,200. With a tax of 900 that is 500 and then 400.
TEST_F(WesternProvincesTest, BritishColumbiaCreditsAreHeldToTheTaxLeft)
{
    Resident(1);
    SetLong(kIdt, 26, 2);
    // This income is 25,000 above the threshold, so 2 % of the excess, 500, wipes out a single
    // person's 50 and leaves the whole tax to the other two credits.
    Set(kJac, 107, 40000.00);  // no credit by person
    Set(kJac, 430, 6000.00);   // 20 %, at most 2000
    Set(kCra, 21, 500.00);
    struct Case {
        double tax;     // towbct 5
        double first;   // 10
        double second;  // 14
    };
    const Case cases[] = {
        {.tax = 0.00, .first = 0, .second = 0},
        {.tax = 300.00, .first = 300, .second = 0},
        {.tax = 900.00, .first = 500, .second = 400},
        {.tax = 9000.00, .first = 500, .second = 1200},
    };
    for (const Case& c : cases) {
        Set(kBct, 5, c.tax);
        Calc_towcra(p);
        EXPECT_DOUBLE_EQ(Get(kCra, 8), 1200.00) << c.tax;
        EXPECT_DOUBLE_EQ(Get(kCra, 10), c.first) << c.tax;
        EXPECT_DOUBLE_EQ(Get(kCra, 14), c.second) << c.tax;
        EXPECT_LE(Get(kCra, 10) + Get(kCra, 14), Get(kCra, 35)) << c.tax;
        EXPECT_DOUBLE_EQ(Get(kCra, 40), c.first + c.second) << c.tax;
    }
    // A "y" on the alternative worksheet takes its tax.
    SetText(kBcr, 7, "y");
    // The loop left 9,000 in towbct 5, so finding 100 in cell 35 shows that the alternative
    // worksheet replaced it as the limit.
    Set(kBcr, 6, 100.00);
    Calc_towcra(p);
    EXPECT_DOUBLE_EQ(Get(kCra, 35), 100.00);
}

// The basic tax is 50 % of the base. The flat tax is added before the surtaxes are taken, so a
// base of 6,000 with a net income of 30,000 gives 3,000 + 600, then 10 % of 3,600 less 75 = 285,
// together 3,885.
TEST_F(WesternProvincesTest, SaskatchewanTaxFlatTaxSurtaxesAndReduction)
{
    struct Case {
        double base;       // towone 88
        double net;        // towjac 107
        double flat;       // 31: 2 % of net income
        double surtax10;   // 4: 10 % less 75
        double surtax15;   // 20: 15 % above 4000
        double reduction;  // 6
        double result;     // 11
    };
    // The reduction starts at 200 and loses 5 % of net income above 10,000, so 100 is left at
    // 12,000 and nothing at 30,000. In the last case 10 % of 250 is less than 75, and the surtax
    // stops at zero instead of turning negative.
    const Case cases[] = {
        {.base = 6000, .net = 30000, .flat = 600, .surtax10 = 285, .surtax15 = 0, .reduction = 0, .result = 3885},
        {.base = 6000, .net = 12000, .flat = 240, .surtax10 = 249, .surtax15 = 0, .reduction = 100, .result = 3389},
        {.base = 6000, .net = 10000, .flat = 200, .surtax10 = 245, .surtax15 = 0, .reduction = 200, .result = 3245},
        {.base = 10000, .net = 0, .flat = 0, .surtax10 = 425, .surtax15 = 150, .reduction = 200, .result = 5375},
        {.base = 500, .net = 0, .flat = 0, .surtax10 = 0, .surtax15 = 0, .reduction = 200, .result = 50},
    };
    Resident(3);
    for (const Case& c : cases) {
        Set(kOne, 88, c.base);
        Set(kJac, 107, c.net);
        Calc_towcrc(p);
        EXPECT_DOUBLE_EQ(Get(kCrc, 31), c.flat) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kCrc, 4), c.surtax10) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kCrc, 20), c.surtax15) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kCrc, 6), c.reduction) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kCrc, 11), c.result) << c.base << " " << c.net;
    }
}

// At 40,000 the formula still leaves 1,700 - 1,500 = 200, and one cent more drops the reduction to
// zero. The end is therefore a limit of its own, not the point where the 5 % has used the amount
// up.
TEST_F(WesternProvincesTest, SaskatchewanReductionByPersonEndsAboveFortyThousand)
{
    struct Case {
        double net;
        double reduction;  // 6
    };
    // 200 + 300 (spouse) + 1000 (five children, capped) + 200 (age 65) less
    // 5 % of the income above 10000.
    const Case cases[] = {
        {.net = 20000.00, .reduction = 1200.00},
        {.net = 40000.00, .reduction = 200.00},
        {.net = 40000.01, .reduction = 0.00},
    };
    Resident(3);
    r.setLong(0, kTab, 6, 65);
    Set(kJac, 57, 5380.00);
    SetLong(kDep, 340, 5);
    Set(kOne, 88, 6000.00);
    for (const Case& c : cases) {
        Set(kJac, 107, c.net);
        Calc_towcrc(p);
        EXPECT_DOUBLE_EQ(Get(kCrc, 15), 1000.00) << c.net;
        EXPECT_DOUBLE_EQ(Get(kCrc, 17), 1700.00) << c.net;
        EXPECT_DOUBLE_EQ(Get(kCrc, 6), c.reduction) << c.net;
    }
}

TEST_F(WesternProvincesTest, SaskatchewanWorksheetOfAnotherProvince)
{
    Resident(5);
    Set(kOne, 88, 6000.00);
    Set(kJac, 107, 30000.00);
    Calc_towcrc(p);
    // The base and net income are entered, yet the tax cells must be zero for this province. Cell
    // 34 is the exception and keeps its 75.
    for (std::uint16_t line : {1, 2, 3, 4, 5, 11, 20, 21, 30, 31, 33}) EXPECT_DOUBLE_EQ(Get(kCrc, line), 0.00) << line;
    EXPECT_DOUBLE_EQ(Get(kCrc, 34), 75.00);
    // Part of a return of several jurisdictions: the flat and surtaxes on
    // the share of net income, and the result is the tax before reductions.
    SetText(kMlt, 153, "Y");
    Set(kMlt, 11, 50.00);
    // The flat tax now comes from this amount, 2 % of 10,000 = 200, and the basic tax from the
    // 2,000 below, 50 % of it = 1,000. The return's own base of 6,000 and net income of 30,000
    // would have given 3,000 and 600.
    Set(kMlt, 39, 10000.00);
    Set(kMlt, 67, 2000.00);
    Calc_towcrc(p);
    EXPECT_DOUBLE_EQ(Get(kCrc, 1), 1000.00);
    EXPECT_DOUBLE_EQ(Get(kCrc, 31), 200.00);
    EXPECT_DOUBLE_EQ(Get(kCrc, 11), Get(kCrc, 5));
}

TEST_F(WesternProvincesTest, SaskatchewanSideFormTakesTheBracketRateAndIsHeldToTheTax)
{
    struct Case {
        double taxable;  // towjac 111 (the amount of 18 is 0)
        double rate;     // 21
    };
    // An income equal to a threshold takes the higher rate, so one cent separates 17 from 26.
    const Case cases[] = {
        {.taxable = 29589.99, .rate = 17},
        {.taxable = 29590.00, .rate = 26},
        {.taxable = 59180.00, .rate = 29},
    };
    for (const Case& c : cases) {
        Set(kJac, 111, c.taxable);
        Calc_towsar(p);
        EXPECT_DOUBLE_EQ(Get(kSar, 21), c.rate) << c.taxable;
    }
    // A reduction above the tax: all of the tax, the rest left over.
    Set(kCrc, 11, 100.00);
    Set(kSar, 24, 150.00);
    Calc_towsar(p);
    EXPECT_DOUBLE_EQ(Get(kSar, 27), 100.00);
    EXPECT_DOUBLE_EQ(Get(kSar, 28), 0.00);
    EXPECT_DOUBLE_EQ(Get(kSar, 29), 50.00);
    // A negative amount is added back, at most the entered amount.
    Set(kRss, 48, -300.00);
    Set(kSar, 12, 200.00);
    Calc_towsar(p);
    // The negative 300 counts by its size, and the smaller of 300 and the entered 200 is taken.
    EXPECT_DOUBLE_EQ(Get(kSar, 17), 200.00);
    EXPECT_DOUBLE_EQ(Get(kSar, 18), 200.00);
}

// The result is basic tax, flat tax and the part of the flat tax above its reductions, less the
// credit, and not below zero. For a net income of 40,000 that is 2,600 + 800 + 200 = 3,600.
TEST_F(WesternProvincesTest, ManitobaTaxFlatTaxAndCredit)
{
    struct Case {
        double base;        // towone 88
        double net;         // towjac 107
        double flat;        // 2
        double leftOfFlat;  // 4: flat tax less its reductions
        double credit;      // 9: 430 less the flat tax
        double result;      // 38
    };
    // The reduction against the flat tax is 600 here, so 30,000 of net income, with a flat tax of
    // exactly 600, leaves nothing in cell 4. At 20,000 the credit is 430 - 400 = 30 and the result
    // 2,600 + 400 - 30 = 2,970.
    const Case cases[] = {
        {.base = 5000, .net = 30000, .flat = 600, .leftOfFlat = 0, .credit = 0, .result = 3200},
        {.base = 5000, .net = 40000, .flat = 800, .leftOfFlat = 200, .credit = 0, .result = 3600},
        {.base = 5000, .net = 20000, .flat = 400, .leftOfFlat = 0, .credit = 30, .result = 2970},
        {.base = 0, .net = 10000, .flat = 200, .leftOfFlat = 0, .credit = 230, .result = 0},
    };
    Resident(4);
    for (const Case& c : cases) {
        Set(kOne, 88, c.base);
        Set(kJac, 107, c.net);
        Calc_towtcm(p);
        EXPECT_NEAR(Get(kTcm, 1), 0.52 * c.base, 0.001) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kTcm, 2), c.flat) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kTcm, 4), c.leftOfFlat) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kTcm, 9), c.credit) << c.base << " " << c.net;
        EXPECT_DOUBLE_EQ(Get(kTcm, 38), c.result) << c.base << " " << c.net;
    }
}

TEST_F(WesternProvincesTest, ManitobaAmountsBySpouseAgeAndPersons)
{
    Resident(4);
    Set(kOne, 88, 5000.00);
    Set(kJac, 107, 40000.00);
    Set(kJac, 57, 5380.00);
    r.setLong(0, kTab, 6, 65);
    SetLong(kDep, 42, 2);
    Calc_towtcm(p);
    // Against the flat tax: 600 + 100 + 50 + 2 x 25; credit: 430 + 370 + 270 + 2 x 250.
    EXPECT_DOUBLE_EQ(Get(kTcm, 12), 800.00);
    // The reductions of 800 equal the flat tax of 2 % of 40,000, so nothing is left. The same 800
    // is taken off the credit amounts: 1,570 - 800 = 770.
    EXPECT_DOUBLE_EQ(Get(kTcm, 4), 0.00);
    EXPECT_DOUBLE_EQ(Get(kTcm, 21), 1570.00);
    EXPECT_DOUBLE_EQ(Get(kTcm, 9), 770.00);
    EXPECT_EQ(GetLong(kTcm, 36), 2);
    // Dependants' income equal to net income without the box: no counts.
    Set(kDep, 37, 40000.00);
    Calc_towtcm(p);
    EXPECT_EQ(GetLong(kTcm, 36), 0);
    // The labour-sponsored credit, at most 1000, never below 0 of tax.
    Set(kJac, 430, 6000.00);
    Calc_towtcm(p);
    EXPECT_DOUBLE_EQ(Get(kTcm, 37), 1000.00);
    // Compared with cell 10 and not with a fixed number, because the loss of the counts above has
    // also changed the tax before this credit.
    EXPECT_DOUBLE_EQ(Get(kTcm, 38), Get(kTcm, 10) - 1000.00);
}

TEST_F(WesternProvincesTest, ManitobaAdjustmentKeepsAtLeastTheFlatTax)
{
    Resident(4);
    // The tax and the flat tax are entered by hand, so towmar is tested without a run of towtcm.
    Set(kTcm, 38, 3000.00);
    Set(kTcm, 2, 500.00);
    Set(kRes, 26, 10000.00);
    struct Case {
        double taxable;   // towjac 111
        double adjusted;  // 7: 3000 less rate x 10000 x 52 %
    };
    // The bracket is chosen on taxable income less the 10,000 entered above: 39,590 leaves 29,590,
    // which already takes 26 %, while one cent less stays at 17 %. The deductions are 10,000 x 52
    // % at 17, 26 and 29 %, that is 884, 1,352 and 1,508.
    const Case cases[] = {
        {.taxable = 39589.99, .adjusted = 3000.00 - 884.00},
        {.taxable = 39590.00, .adjusted = 3000.00 - 1352.00},
        {.taxable = 69180.00, .adjusted = 3000.00 - 1508.00},
        {.taxable = 12000.00, .adjusted = 3000.00 - 884.00},
    };
    for (const Case& c : cases) {
        Set(kJac, 111, c.taxable);
        Calc_towmar(p);
        EXPECT_DOUBLE_EQ(Get(kMar, 7), c.adjusted) << c.taxable;
    }
    // Even at the lowest rate the deduction is now 40,000 x 17 % x 52 % = 3,536, more than the tax
    // of 3,000, so the result stops at the flat tax of 500.
    Set(kRes, 26, 40000.00);
    Calc_towmar(p);
    EXPECT_DOUBLE_EQ(Get(kMar, 7), 500.00);
}

TEST_F(WesternProvincesTest, ManitobaAmountAtFiftyFiveFallsWithFamilyIncome)
{
    struct Case {
        std::int32_t age;
        double income;  // 46
        double amount;  // 61
    };
    // The amount is 175 less 2 for each full 100 of income above 15,000. An income of 23,799.99
    // holds 87 full hundreds and leaves 175 - 174 = 1; at 23,800 the formula would give -1, so 0
    // is expected. The last two cases show that age 55 itself qualifies.
    const Case cases[] = {
        {.age = 60, .income = 15099.99, .amount = 175}, {.age = 60, .income = 15100.00, .amount = 173},
        {.age = 60, .income = 15199.99, .amount = 173}, {.age = 60, .income = 15200.00, .amount = 171},
        {.age = 60, .income = 23799.99, .amount = 1},   {.age = 60, .income = 23800.00, .amount = 0},
        {.age = 54, .income = 10000.00, .amount = 0},   {.age = 55, .income = 10000.00, .amount = 175},
    };
    Resident(4);
    for (const Case& c : cases) {
        r.setLong(0, kTab, 6, c.age);
        Set(kJac, 107, c.income);
        Calc_towcrd(p);
        EXPECT_DOUBLE_EQ(Get(kCrd, 46), c.income) << c.age << " " << c.income;
        EXPECT_DOUBLE_EQ(Get(kCrd, 61), c.amount) << c.age << " " << c.income;
    }
}

TEST_F(WesternProvincesTest, ManitobaCreditsLessOnePercentAndTheTieredCreditHeldToTheTax)
{
    Resident(4);
    struct Case {
        double income;    // towjac 107
        double personal;  // 27: 190 less 1 %
        double home;      // 17: 525 less 1 %, at least 250
    };
    // At 19,000 the 1 % equals the whole 190, so the personal credit just reaches zero. At 40,000
    // the home credit would be 525 - 400 = 125, and the minimum of 250 takes its place.
    const Case cases[] = {
        {.income = 10000.00, .personal = 90.00, .home = 425.00},
        {.income = 19000.00, .personal = 0.00, .home = 335.00},
        {.income = 40000.00, .personal = 0.00, .home = 250.00},
    };
    for (const Case& c : cases) {
        Set(kJac, 107, c.income);
        Calc_towcrd(p);
        EXPECT_DOUBLE_EQ(Get(kCrd, 27), c.personal) << c.income;
        EXPECT_DOUBLE_EQ(Get(kCrd, 17), c.home) << c.income;
    }
    // Tiers of 1000: 75, 225, 150; of 2000 capped to 500; held to the tax.
    Set(kCrd, 43, 1000.00);
    Set(kTcm, 38, 5000.00);
    Calc_towcrd(p);
    // The tiers fit 75 % of the first 100, half of the next 450 and a third of the rest: 75 + 225
    // + 150 = 450 for an entry of 1,000.
    EXPECT_DOUBLE_EQ(Get(kCrd, 20), 75.00);
    EXPECT_DOUBLE_EQ(Get(kCrd, 21), 225.00);
    EXPECT_DOUBLE_EQ(Get(kCrd, 22), 150.00);
    EXPECT_DOUBLE_EQ(Get(kCrd, 30), 450.00);
    Set(kCrd, 43, 2000.00);
    Set(kTcm, 38, 100.00);
    Calc_towcrd(p);
    // Two limits follow each other: the tiers of 2,000 would come to 783.33 and are capped at 500
    // in cell 23, then cell 30 is held to the tax of 100.
    EXPECT_DOUBLE_EQ(Get(kCrd, 23), 500.00);
    EXPECT_DOUBLE_EQ(Get(kCrd, 30), 100.00);
    // Another province: no credits by person, only the tiered credit.
    r.setLong(0, kIdt, 31, 5);
    // With this income a Manitoba resident gets 90 in cell 27, so the zero below is due to the
    // province and not to the 1 %.
    Set(kJac, 107, 10000.00);
    Calc_towcrd(p);
    EXPECT_DOUBLE_EQ(Get(kCrd, 27), 0.00);
    EXPECT_DOUBLE_EQ(Get(kCrd, 31), 100.00);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The first index of the couple's calls is the side: 0 for this return, 1 for the partner's. This
// side first counts both dependants from towdep 42, then none once the partner's own count has
// been overridden.
TEST(BritishColumbiaCoupleTest, APartnersOverriddenCountLeavesThisReturnsAtZero)
{
    testing::EngineReturn couple(true);
    FormPosition& p = couple.position();
    couple.setLong(0, kTab, 524, 1);
    couple.setLong(0, kIdt, 31, 1);
    couple.setLong(0, kIdt, 26, 1);
    couple.setText(0, kDep, 240, "X");
    couple.setLong(0, kDep, 42, 2);
    Calc_towcra(p);
    EXPECT_EQ(couple.cell(0, kCra, 31).longValue, 2);
    couple.setLong(1, kCra, 31, 1);
    // The override marks the partner's count as entered by hand. That entry and its mark are all
    // that changes between the two runs, so they account for the fall from 2 to 0.
    couple.override(1, kCra, 31);
    Calc_towcra(p);
    EXPECT_EQ(couple.cell(0, kCra, 31).longValue, 0);
}

}  // namespace
}  // namespace quillon
