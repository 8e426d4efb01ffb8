// Tests of the goods and services tax credit worksheet: the claim decision
// by age, status and province code, the family income of a couple from both
// returns around the reduction threshold, the supplement of a single
// person, and a credit under 1.00.
#include "calc/tax/gst_credit.h"

#include "tests/support/year_return_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::CoupleReturnTest;
using testing::SingleReturnTest;

constexpr std::uint16_t kGst = 235;
constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kJac = 242;

class SingleGstTest : public SingleReturnTest {
protected:
    void SetUp() override
    {
        SingleReturnTest::SetUp();
        SetAge(0, 30);
        r.setLong(0, kIdt, 26, 5);
        r.setLong(0, kIdt, 31, 5);
    }
};

TEST_F(SingleGstTest, ClaimByAgeAndProvinceCode)
{
    struct Case {
        const char* name;
        std::int32_t age;
        std::int32_t province;
        std::int32_t children;  // towdep 340
        const char* claim;
    };
    const Case cases[] = {
        {"18 without children", 18, 5, 0, "N"},    {"18 with a child", 18, 5, 1, "Y"}, {"19", 19, 5, 0, "Y"},
        {"Northwest Territories", 30, 12, 0, "Y"}, {"code 13", 30, 13, 0, "N"},        {"code 14", 30, 14, 0, "N"},
        {"code 15 as a province", 30, 15, 0, "Y"}, {"code 16", 30, 16, 0, "N"},
    };
    r.setAmount(0, kJac, 107, 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAge(0, c.age);
        r.setLong(0, kIdt, 31, c.province);
        r.setLong(0, kDep, 340, c.children);
        Calc_towgst(p);
        EXPECT_EQ(r.text(0, kGst, 18), c.claim);
        if (std::string_view(c.claim) == "N") {
            // Nothing left on the worksheet or the central worksheet.
            EXPECT_DOUBLE_EQ(r.amount(0, kGst, 33), 0.0);
            EXPECT_DOUBLE_EQ(r.amount(0, kGst, 19), 0.0);
            EXPECT_EQ(r.cell(0, kJac, 216).longValue, 0);
            EXPECT_EQ(r.text(0, kJac, 252), "X");
            EXPECT_EQ(r.text(0, kJac, 251), "");
        } else {
            EXPECT_EQ(r.text(0, kJac, 251), "X");
            EXPECT_EQ(r.cell(0, kJac, 216).longValue, c.children);
        }
    }
}

TEST_F(SingleGstTest, SupplementReductionAndTheOneDollarFloor)
{
    struct Case {
        const char* name;
        double income;  // towjac 107
        double supplement;
        double credit;
        const char* claim;
    };
    const Case cases[] = {
        // 2 % of (10,000 - 6,456) = 70.88; 199 + 70.88.
        {"supplement", 10000, 70.88, 269.88, "Y"},
        // 2 % of 5,250 reaches the 105.00 ceiling.
        {"supplement at its ceiling", 11706, 105.0, 304.0, "Y"},
        // 304 less 5 % of (31,981 - 25,921) = 303.00.
        {"credit of 1.00", 31981, 105.0, 1.0, "Y"},
        // 304 less 5 % of 6,060.20 = 303.01 leaves 0.99: no credit.
        {"credit of 0.99", 31981.20, 105.0, 0.0, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setAmount(0, kJac, 107, c.income);
        Calc_towgst(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 16), c.income);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 33), c.credit);
        EXPECT_EQ(r.text(0, kGst, 18), c.claim);
        EXPECT_EQ(r.text(0, kGst, 6), c.credit > 0.0 ? "" : "X");
        if (c.credit > 0.0) {
            EXPECT_DOUBLE_EQ(r.amount(0, kGst, 27), c.supplement);
        }
    }
    // A "y" typed over the claim computes the credit but does not tick the
    // central worksheet's box.
    r.setAmount(0, kJac, 107, 10000);
    r.setText(0, kGst, 18, "y");
    r.override(0, kGst, 18);
    Calc_towgst(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kGst, 33), 269.88);
    EXPECT_EQ(r.text(0, kJac, 252), "X");
}

class CoupleGstTest : public CoupleReturnTest {
protected:
    void SetUp() override
    {
        CoupleReturnTest::SetUp();
        for (int side : {0, 1}) {
            SetAge(side, 35);
            r.setLong(side, kIdt, 26, 1);
            r.setLong(side, kIdt, 31, 5);
        }
        r.setLong(0, kDep, 340, 2);
    }
};

TEST_F(CoupleGstTest, FamilyIncomeOfBothReturnsAroundTheThreshold)
{
    struct Case {
        const char* name;
        double taxpayer;
        double spouse;
        double reduction;
        double credit;
    };
    // 199 for each spouse and 105 for each of two children: 608, with no
    // supplement for a couple.
    const Case cases[] = {
        {"below", 15000, 10000, 0.0, 608.0},
        {"at the threshold", 15921, 10000, 0.0, 608.0},
        // 5 % of (32,000 - 25,921).
        {"above", 24000, 8000, 303.95, 304.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setAmount(0, kJac, 107, c.taxpayer);
        r.setAmount(1, kJac, 107, c.spouse);
        Calc_towgst(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 12), c.taxpayer);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 13), c.spouse);
        EXPECT_DOUBLE_EQ(r.amount(1, kGst, 13), c.taxpayer);  // the partner's line too
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 16), c.taxpayer + c.spouse);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 20), 199.0);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 23), 210.0);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 27), 0.0);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 32), c.reduction);
        EXPECT_DOUBLE_EQ(r.amount(0, kGst, 33), c.credit);
        EXPECT_EQ(r.text(0, kGst, 9), "");
        EXPECT_EQ(r.text(0, kGst, 10), "X");
    }
}

TEST_F(CoupleGstTest, SpouseSideAndAnEndDate)
{
    r.setAmount(0, kJac, 107, 24000);
    r.setAmount(1, kJac, 107, 8000);
    // The spouse who leaves the credit to the taxpayer.
    r.setText(1, kDep, 237, "X");
    OnSide(1);
    Calc_towgst(p);
    EXPECT_EQ(IsSpouseCurrent(p), 1);  // the side is restored
    EXPECT_EQ(r.text(1, kGst, 18), "N");
    EXPECT_DOUBLE_EQ(r.amount(1, kGst, 16), 32000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kGst, 13), 8000.0);

    // With an end date on the spouse's return, the taxpayer counts no
    // partner's income and the spouse's box no longer stops the claim.
    r.setLong(1, kIdt, 36, 1);
    Calc_towgst(p);
    EXPECT_DOUBLE_EQ(r.amount(1, kGst, 13), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(1, kGst, 16), 8000.0);
    OnSide(0);
    Calc_towgst(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kGst, 13), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kGst, 16), 24000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kGst, 33), 608.0);
}

}  // namespace
}  // namespace quillon
