// Tests of the pooled, limited and other deduction worksheets, the
// grossed-up limit and percentage worksheets, the amount summaries and the
// name and address texts: each at the edges its steps decide on.
#include "calc/tax/amount_summaries.h"
#include "calc/deductions/deduction_summaries.h"
#include "calc/deductions/limited_claims.h"
#include "calc/deductions/pooled_deductions.h"

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "engine/rule_cells.h"
#include "tests/support/year_return_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::SingleReturnTest;

constexpr std::uint16_t kRss = 353;
constexpr std::uint16_t kRpt = 351;
constexpr std::uint16_t kRpp = 350;
constexpr std::uint16_t kOtd = 261;
constexpr std::uint16_t kAbl = 181;
constexpr std::uint16_t kAla = 183;
constexpr std::uint16_t kAmt = 186;
constexpr std::uint16_t kAut = 188;
constexpr std::uint16_t kAst = 187;
constexpr std::uint16_t kIdt = 237;

using DeductionWorksheetsTest = SingleReturnTest;

TEST_F(DeductionWorksheetsTest, PoolsAndTheirClaim)
{
    // A negative 10 % pool moves into the 30 % pool; the claim is 30 % of
    // 2,000 - 500 plus 100 % of 300.
    r.setAmount(0, kRss, 81, -500);
    r.setAmount(0, kRss, 70, 2000);
    r.setAmount(0, kRss, 61, 300);
    r.setAmount(0, kRss, 1, 0);
    r.setAmount(0, kRss, 29, 777);
    Calc_towrss2(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 88), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 74), -500.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 85), 500.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 78), 1500.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 79), 450.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 100), 750.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 39), 750.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 44), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 29), 0.0);  // no linked schedule
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 96), 0.0);  // line 1 of 0.00

    // A negative claim becomes income in line 44 and starts other income.
    r.setAmount(0, kRss, 61, -2000);
    Calc_towrss2(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 39), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 44), 1550.0);
    EXPECT_TRUE(r.flags(0).IsSet(44));

    // The entry: line 109 is 0 without line 115, and a non-zero line starts
    // unit 1.
    r.flags(0).Clear(1);
    r.setAmount(0, 242, 107, 40000);
    Calc_towrss(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 109), 0.0);
    EXPECT_FALSE(r.flags(0).IsSet(1));
    r.setAmount(0, kRss, 115, 3000);
    r.setAmount(0, kRss, 2, 100);
    Calc_towrss(p);
    // A quarter of 40,000 held to line 115.
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 109), 3000.0);
    EXPECT_TRUE(r.flags(0).IsSet(1));
}

using PooledDeductionLinkTest = testing::CoupleReturnTest;

TEST_F(PooledDeductionLinkTest, ScheduleOnThePartnersSide)
{
    // A capital cost schedule of the spouse's return linked from the
    // taxpayer's line 29.
    Location from = InitLocationCell(kRss, 1, 29, 0);
    Location to = InitLocationCopy(124, 0, 1);
    const auto target = CreateCopyLinkNumbered(p, from, to, 124);
    ASSERT_TRUE(target.has_value());
    FormCell* schedule = CellAt(124, 31, target->copy, r.set(1));
    ASSERT_NE(schedule, nullptr);
    StoreInto(schedule, 1234.56);
    r.setLong(0, kRss, 106, 1);
    Calc_towrss2(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kRss, 29), 1234.56);
    EXPECT_EQ(r.cell(0, kRss, 106).longValue, 0);
    EXPECT_EQ(IsSpouseCurrent(p), 0);
    // A claim turned into income starts the other-income unit of the side
    // being calculated, not of the side the link names.
    r.setAmount(0, kRss, 61, -100);
    Calc_towrss2(p);
    EXPECT_TRUE(r.flags(0).IsSet(44));
    EXPECT_FALSE(r.flags(1).IsSet(44));
}

TEST_F(DeductionWorksheetsTest, LimitedClaimsByAge)
{
    r.setAmount(0, 381, 65, 5000);  // line 16
    r.setAmount(0, 381, 66, 2000);  // line 17
    r.setAmount(0, kRpt, 25, 1500);
    r.setAmount(0, 346, 4, 4000);  // the limit of line 27
    struct Case {
        std::int32_t age;
        double first;   // line 1
        double second;  // line 2
        double total;   // line 10
    };
    // Line 1 takes 4,000 of line 27; line 2 takes the 1,500 of line 25 and
    // nothing more of line 27, which line 1 used up.
    const Case cases[] = {{71, 4000, 1500, 5500}, {72, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        SetAge(0, c.age);
        Calc_towrpt(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpt, 27), 4000.0);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpt, 16), 5000.0);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpt, 1), c.first);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpt, 2), c.second);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpt, 10), c.total);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpt, 14), c.total);
        EXPECT_DOUBLE_EQ(r.amount(0, kRpt, 29), 7000.0);
    }
}

TEST_F(DeductionWorksheetsTest, PastServiceMarker)
{
    struct Case {
        double slip;       // towtsc 7, line 1
        double transfer;   // towrpt 11, line 5
        double other;      // line 6
        const char* mark;  // line 21
    };
    const Case cases[] = {
        {100, 100, 0, "Y"}, {0, 100, 0, "N"}, {0, 100, 100, "Y"}, {0, 0, 100, "N"}, {0, 0, 0, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slip << " " << c.transfer << " " << c.other);
        r.setAmount(0, 378, 7, c.slip);
        r.setAmount(0, kRpt, 11, c.transfer);
        r.setAmount(0, kRpp, 6, c.other);
        Calc_towrpp(p);
        EXPECT_EQ(r.text(0, kRpp, 21), c.mark);
    }
    // 3,500.00 a unit, capped at 3,500.00 without an end date.
    r.setLong(0, kRpp, 20, 2);
    r.setAmount(0, kRpp, 11, 9000);
    Calc_towrpp(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kRpp, 13), 7000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRpp, 17), 3500.0);
}

TEST_F(DeductionWorksheetsTest, OtherDeductionsBox)
{
    struct Case {
        const char* name;
        std::uint16_t first;
        std::uint16_t second;  // 0: none
        const char* box;
    };
    const Case cases[] = {
        {"one kind", 1, 0, ""},
        {"two kinds", 1, 26, "X"},
        {"line 12 alone", 12, 0, "X"},
        {"line 7 never counts", 7, 25, ""},
        {"a negative amount counts", 23, 24, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint16_t line : {4, 5, 6, 7, 9, 12, 13, 14, 23, 24, 25}) r.setAmount(0, kOtd, line, 0);
        for (std::uint16_t form : {225, 353}) r.setAmount(0, form, form == 225 ? 15 : 36, 0);
        auto enter = [&](std::uint16_t line, double value) {
            if (line == 1)
                r.setAmount(0, 225, 15, value);
            else if (line == 26)
                r.setAmount(0, 353, 36, value);
            else
                r.setAmount(0, kOtd, line, value);
        };
        enter(c.first, 10);
        if (c.second != 0) enter(c.second, -10);
        Calc_towotd(p);
        EXPECT_EQ(r.text(0, kOtd, 22), c.box);
    }
}

TEST_F(DeductionWorksheetsTest, GrossedUpAmountsAndPercentage)
{
    r.setAmount(0, kAbl, 26, 300);
    r.setAmount(0, kAbl, 19, 100);
    r.setAmount(0, kAbl, 30, 1000);
    Calc_towabl(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 31), 400.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 21), 150.0);
    // Line 22 = 400 + 150 = 550 is smaller than line 17 = 1,000; line 28 =
    // 1,000 - 550 = 450, three quarters of it by towtab 518 / 519.
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 25), 550.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 28), 450.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 29), 337.5);

    r.setAmount(0, 343, 27, 3000000);
    Calc_towala(p);
    // 73.75 % of the 2,000,000 ceiling.
    EXPECT_DOUBLE_EQ(r.amount(0, kAla, 19), 1475000.0);
}

TEST_F(DeductionWorksheetsTest, SummaryFloorsAfterUse)
{
    r.setAmount(0, kAmt, 74, -300);
    r.setAmount(0, 242, 12, 1000);
    Calc_towamt(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kAmt, 75), 700.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kAmt, 74), 0.0);
}

TEST_F(DeductionWorksheetsTest, NameAndCareOfLine)
{
    r.setText(0, kIdt, 7, "JEAN");
    r.setText(0, kIdt, 9, "M");
    r.setText(0, kIdt, 8, "TREMBLAY");
    r.setText(0, kIdt, 10, "MARIE ROY");
    struct Case {
        const char* address;
        const char* kept;
    };
    const Case cases[] = {
        {"C/O PAUL ROY", "PAUL ROY"},
        {"c/o PAUL ROY", "PAUL ROY"},
        {"CO PAUL ROY", "CO PAUL ROY"},
        {"C/O 123456789012345678901234567890123456", "1234567890123456789012345678901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        r.setText(0, 217, 1, c.address);
        Calc_towaut(p);
        EXPECT_EQ(r.text(0, kAut, 3), "JEAN M TREMBLAY");
        EXPECT_EQ(r.text(0, kAut, 4), "MARIE ROY");
        EXPECT_EQ(r.cell(0, kAut, 21).longValue, 7208967);
        EXPECT_EQ(r.text(0, kAut, 13), c.kept);
    }
    r.setText(0, kIdt, 10, "");
    Calc_towaut(p);
    EXPECT_EQ(r.cell(0, kAut, 21).longValue, 0);
    EXPECT_EQ(r.text(0, kAut, 4), "");
}

TEST_F(DeductionWorksheetsTest, AmountWithinTheProvincialTax)
{
    r.setAmount(0, 242, 88, 1000);
    r.setAmount(0, 203, 11, 300);
    r.setAmount(0, kAst, 8, 900);
    r.setText(0, kIdt, 15, "A");
    r.setText(0, kIdt, 56, "x");
    r.setText(0, kIdt, 55, "C");
    Calc_towast(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kAst, 22), 700.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kAst, 10), 700.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kAst, 2), 200.0);
    EXPECT_EQ(r.text(0, kAst, 26), "C");
}

}  // namespace
}  // namespace quillon
