// Tests of the earned income worksheet and the contribution limit worksheet:
// the room at 18 % of earned income against the year's dollar limits, the
// excess cushion by age (17, 18, 19), the box of line 51 and the marker of
// towrip 29 at ages 70 to 72 with and without a partner's date.
#include "calc/deductions/contribution_limit.h"
#include "calc/deductions/earned_income.h"

#include "tests/support/main_road_fixture.h"
#include "tests/support/year_return_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::SingleReturnTest;

constexpr std::uint16_t kErn = 226;
constexpr std::uint16_t kRip = 346;
constexpr std::uint16_t kLsf = 247;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kIdt = 237;

class EarnedIncomeTest : public SingleReturnTest {
protected:
    void SetUp() override
    {
        SingleReturnTest::SetUp();
        SetAge(0, 40);
        r.setLong(0, kIdt, 26, 5);
    }
};

TEST_F(EarnedIncomeTest, RoomAtEighteenPercentUpToTheDollarLimit)
{
    struct Case {
        double employment;  // towjac 1
        double room;        // line 20
    };
    const Case cases[] = {
        {50000, 9000},   // 18 % of 50,000
        {75000, 13500},  // exactly the limit of towtab 129
        {80000, 13500},  // 14,400 held to 13,500
        {100.01, 18.0},  // 18.0018, rounded to cents
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employment);
        r.setAmount(0, kJac, 1, c.employment);
        Calc_towern(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kErn, 19), c.employment);
        EXPECT_DOUBLE_EQ(r.amount(0, kErn, 20), c.room);
        EXPECT_DOUBLE_EQ(r.amount(0, kErn, 23), c.room);
    }
    // The dollar limit is the year's: an overridden towtab 129 holds.
    r.setAmount(0, 364, 129, 12500);
    r.override(0, 364, 129);
    r.setAmount(0, kJac, 1, 80000);
    Calc_towern(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 20), 12500.0);
    // 3.5 x the towtab 40 limit of 14,500.
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 34), 50750.0);
}

TEST_F(EarnedIncomeTest, LossesAndCodesWithoutProvincialIncome)
{
    r.setAmount(0, kJac, 1, 30000);
    r.setAmount(0, kJac, 20, -5000);  // a business loss
    r.setAmount(0, kJac, 12, -700);
    r.setAmount(0, kJac, 14, 400);
    Calc_towern(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 7), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 14), 5000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 15), 700.0);
    // 30,000 + 400 less the losses 5,000 and 700.
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 19), 24700.0);
    r.setLong(0, kIdt, 31, 13);
    Calc_towern(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 10), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 15), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kErn, 19), 25000.0);
}

TEST_F(EarnedIncomeTest, ExcessCushionByAge)
{
    struct Case {
        std::int32_t age;
        double entered;  // line 43
        double cushion;  // line 59
    };
    const Case cases[] = {
        {17, 9000, 0}, {18, 9000, 2000}, {19, 9000, 8000}, {19, 500, 2000}, {18, 500, 2000}, {17, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.age << " " << c.entered);
        SetAge(0, c.age);
        r.setAmount(0, kErn, 43, c.entered);
        Calc_towern(p);
        // An entry above 8,000.00 is held to it.
        EXPECT_DOUBLE_EQ(r.amount(0, kErn, 43), c.entered > 8000 ? 8000.0 : c.entered);
        EXPECT_DOUBLE_EQ(r.amount(0, kErn, 59), c.cushion);
    }
}

TEST_F(EarnedIncomeTest, BoxEmptiedFromSeventyOne)
{
    struct Case {
        const char* name;
        std::int32_t age;
        std::int32_t status;
        std::int32_t partnerBirth;  // towdep 7
        const char* box;
    };
    const Case cases[] = {
        {"70", 70, 5, 0, "X"},
        {"71 without couple status", 71, 5, 0, ""},
        {"71, partner 70", 71, 1, Day(1925, 3, 1), "X"},
        {"71, partner 71", 71, 1, Day(1924, 3, 1), ""},
        {"71, no partner's date", 71, 6, 0, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAge(0, c.age);
        r.setLong(0, kIdt, 26, c.status);
        r.setLong(0, 216, 7, c.partnerBirth);
        Calc_towern(p);
        EXPECT_EQ(r.text(0, kErn, 51), c.box);
    }
}

TEST_F(EarnedIncomeTest, ContributionLimitAndMarkerOfTheOldest)
{
    struct Case {
        double earnedLastYear;  // towrip 25
        double limit;           // line 27, unrounded
    };
    const Case cases[] = {{50000, 9000}, {80555.56, 14500}, {100.01, 18 * 100.01 * 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earnedLastYear);
        r.setAmount(0, kRip, 25, c.earnedLastYear);
        Calc_towrip(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kRip, 27), c.limit);
    }
    EXPECT_NE(r.amount(0, kRip, 27), 18.0);  // 18.0018 kept

    struct Marker {
        std::int32_t age;
        std::int32_t status;
        std::int32_t partnerBirth;
        double marker;
    };
    const Marker markers[] = {
        {71, 5, 0, 0}, {72, 5, 0, 99}, {72, 1, Day(1924, 3, 1), 0}, {72, 1, Day(1923, 3, 1), 99}, {72, 1, 0, 0},
    };
    for (const Marker& m : markers) {
        SCOPED_TRACE(::testing::Message() << m.age << " " << m.status << " " << m.partnerBirth);
        SetAge(0, m.age);
        r.setLong(0, kIdt, 26, m.status);
        r.setLong(0, 216, 7, m.partnerBirth);
        Calc_towrip2(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kRip, 29), m.marker);
    }
}

TEST_F(EarnedIncomeTest, ClaimWithinTheLimitLeft)
{
    // Room of 9,000 from last year's 50,000; 9,000 contributed in the first
    // column, 2,000 in the second.
    r.setAmount(0, kRip, 25, 50000);
    r.setAmount(0, kRip, 1, 9000);
    r.setAmount(0, kRip, 11, 2000);
    Calc_towrip(p);
    Calc_towrip2(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kRip, 30), 9000.0);
    // The second column is taken first, then the first up to the room.
    EXPECT_DOUBLE_EQ(r.amount(0, kRip, 17), 2000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRip, 8), 7000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRip, 20), 9000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kRip, 10), 2000.0);  // left for later years

    // The split code of towlsf decides where its amounts go.
    r.setAmount(0, kLsf, 7, 1000);
    r.setAmount(0, kLsf, 1, 500);
    for (std::int32_t code : {1, 2, 3, 4}) {
        SCOPED_TRACE(code);
        r.setLong(0, kLsf, 11, code);
        Calc_towlsf(p);
        Calc_towrip(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kLsf, 1), 0.0);  // cleared by line 7
        EXPECT_DOUBLE_EQ(r.amount(0, kLsf, 8), 200.0);
        EXPECT_DOUBLE_EQ(r.amount(0, kRip, 31), code == 1 ? 1000.0 : 0.0);
        EXPECT_DOUBLE_EQ(r.amount(0, kRip, 32), code == 2 ? 1000.0 : 0.0);
    }
}

}  // namespace
}  // namespace quillon
