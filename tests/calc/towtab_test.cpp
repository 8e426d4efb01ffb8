// Tests of the year-parameter worksheet steps: the return period, the age
// and counted months, the ceilings by weeks, the residence codes and the
// event-date prorations.
#include "calc/personal/towtab.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::EngineReturn;
using testing::MainRoadTest;

constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kOvr = 264;
constexpr std::uint16_t kJac = 242;

class TowtabTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
        r.setLong(0, kIdt, 6, Day(1965, 6, 15));
    }
    long Step(std::int32_t step) { return Calc_towtab(p, step); }
    std::int32_t Long(std::uint16_t form, std::uint16_t cell) { return r.cell(0, form, cell).longValue; }
};

TEST_F(TowtabTest, StepZeroDerivesTheYearAndDefaultsTheBirthDate)
{
    r.setLong(0, kIdt, 6, 0);
    Step(0);
    EXPECT_EQ(Long(kTab, 3), 365);
    EXPECT_EQ(Long(kTab, 4), 365);
    EXPECT_EQ(Long(kTab, 5), 1995);
    // No birth date: 1 January 1950, age 1995 - 1950.
    EXPECT_EQ(Long(kIdt, 6), Day(1950, 1, 1));
    EXPECT_EQ(Long(kTab, 6), 45);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 162), 6456.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 170), 2690.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 175), 34900.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 177), 1271.4);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 205), 25921.0);
}

TEST_F(TowtabTest, PeriodDaysByEntryAndDepartureDates)
{
    struct Case {
        const char* name;
        std::int32_t entry;
        std::int32_t departure;
        std::int32_t days;
    };
    const Case cases[] = {
        {"neither date", 0, 0, 365},
        // 1 July to 31 December: 365 - day(1 July) + day(1 January).
        {"entry only", Day(1995, 7, 1), 0, 184},
        // 1 January to 31 March, both counted.
        {"departure only", 0, Day(1995, 3, 31), 90},
        {"same day", Day(1995, 5, 5), Day(1995, 5, 5), 1},
        // Departure before entry: 90 days to 31 March plus 184 from 1 July.
        {"departure before entry", Day(1995, 7, 1), Day(1995, 3, 31), 274},
        // Dates moved into other years: 730 days capped at 366.
        {"longer than a year", Day(1994, 1, 1), Day(1995, 12, 31), 366},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, kIdt, 33, c.entry);
        r.setLong(0, kIdt, 34, c.departure);
        Step(0);
        Step(5);
        EXPECT_EQ(Long(kTab, 4), c.days);
    }
}

TEST_F(TowtabTest, ProrationAnswerProratesByThePeriod)
{
    r.setLong(0, kIdt, 6, Day(1930, 2, 1));   // 65
    r.setLong(0, kIdt, 33, Day(1995, 7, 1));  // 184 days
    r.setText(0, kIdt, 35, "Y");
    Step(0);
    Step(1);
    // 6456 x 184 / 365, 3482 x 184 / 365, 4233 x 184 / 365.
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 162), 3254.53);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 163), 1755.31);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 180), 2133.90);
    // No event box: the event amounts stay whole.
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 164), 5918.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 205), 25921.0);

    // Only the exact upper-case answer prorates.
    r.setText(0, kIdt, 35, "y");
    Step(1);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 162), 6456.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 163), 3482.0);
}

TEST_F(TowtabTest, AgeAndCountedMonths)
{
    struct Case {
        const char* name;
        std::int32_t birth;
        std::int32_t death;       // towidt.36
        const char* endsMonths;   // towidt.82
        std::int32_t lessMonths;  // towovr.1
        std::int32_t age;
        std::int32_t months;  // towtab.137
        std::int32_t second;  // towtab.206
        double exemption;     // towtab.173
        double ageAmount;     // towtab.163
    };
    const Case cases[] = {
        // 18: the months after the birth month, 12 - 3; 9 x 3400 / 12.
        {"18", Day(1977, 3, 15), 0, "", 0, 18, 9, 9, 2550.0, 0.0},
        // 18 and more months taken off than remain: floored at 0.
        {"18 less 12", Day(1977, 3, 15), 0, "", 12, 18, 0, -3, 0.0, 0.0},
        // 70: the months up to the birth month, 3; 3 x 3400 / 12.
        {"70", Day(1925, 3, 15), 0, "", 0, 70, 3, 3, 850.0, 3482.0},
        // 70 with months ending at death in May: the smaller of 3 and 5.
        {"70 ending", Day(1925, 3, 15), Day(1995, 5, 10), "Y", 0, 70, 3, 12, 850.0, 3482.0},
        {"30", Day(1965, 6, 15), 0, "", 0, 30, 12, 12, 3400.0, 0.0},
        // 30, ending in August, 2 months taken off: 8 - 2.
        {"30 ending", Day(1965, 6, 15), Day(1995, 8, 1), "Y", 2, 30, 6, 12, 3400.0, 0.0},
        {"64", Day(1931, 1, 1), 0, "", 0, 64, 12, 12, 3400.0, 0.0},
        {"65", Day(1930, 12, 31), 0, "", 0, 65, 12, 12, 3400.0, 3482.0},
        {"17", Day(1978, 1, 1), 0, "", 0, 17, 0, 0, 3400.0, 0.0},
        {"71", Day(1924, 1, 1), 0, "", 0, 71, 0, 0, 3400.0, 3482.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, kIdt, 6, c.birth);
        r.setLong(0, kIdt, 36, c.death);
        r.setText(0, kIdt, 82, c.endsMonths);
        r.setLong(0, kOvr, 1, c.lessMonths);
        Step(0);
        Step(1);
        EXPECT_EQ(Long(kTab, 6), c.age);
        EXPECT_EQ(Long(kTab, 137), c.months);
        EXPECT_EQ(Long(kTab, 206), c.second);
        EXPECT_DOUBLE_EQ(r.amount(0, kTab, 173), c.exemption);
        EXPECT_DOUBLE_EQ(r.amount(0, kTab, 163), c.ageAmount);
    }
}

TEST_F(TowtabTest, StepTwoProratesContributionsAtAnyAge)
{
    r.setLong(0, kOvr, 1, 3);
    Step(0);
    Step(1);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 173), 3400.0);
    Step(2);
    // 9 months: 9 x 3400 / 12 and 9 x 31500 / 12; cell 175 stays whole.
    EXPECT_EQ(Long(kTab, 137), 9);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 173), 2550.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 174), 23625.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 175), 34900.0);
}

TEST_F(TowtabTest, PremiumCeilingsByWeeks)
{
    struct Case {
        std::int32_t weeks;
        double premium;    // towtab.177
        double insurable;  // towtab.178
    };
    const Case cases[] = {
        {0, 1271.4, 42380.0},   {52, 1271.4, 42380.0},  // 52 x 815
        {53, 1295.85, 43195.0},                         // 53 x 815
        {54, 1320.3, 44010.0},                          // 54 x 815
        {20, 1271.4, 16300.0},                          // 20 x 815
    };
    Step(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weeks);
        r.setLong(0, kOvr, 15, c.weeks);
        Step(3);
        EXPECT_DOUBLE_EQ(r.amount(0, kTab, 177), c.premium);
        EXPECT_DOUBLE_EQ(r.amount(0, kTab, 178), c.insurable);
    }
}

TEST_F(TowtabTest, ResidenceCodes)
{
    r.setText(0, kIdt, 35, "Y");
    r.setLong(0, kIdt, 33, Day(1995, 7, 1));  // 184 days
    r.setAmount(0, kJac, 57, 99.0);
    r.setLong(0, kIdt, 31, 14);
    Step(0);
    Step(5);
    // Codes 13 to 15 keep the disability amount unprorated.
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 180), 4233.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 162), 3254.53);
    EXPECT_DOUBLE_EQ(r.amount(0, kJac, 57), 99.0);

    r.setLong(0, kIdt, 31, 13);
    Step(4);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 180), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 162), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kJac, 57), 0.0);
}

TEST_F(TowtabTest, EventDateProrations)
{
    struct Case {
        const char* name;
        std::int32_t event;
        const char* boxBefore;  // towidt.78
        const char* boxAfter;   // towidt.80
        std::int32_t death;     // towidt.36
        std::int32_t days;      // towtab.215
        double threshold;       // towtab.205
        double spouseBase;      // towtab.164
    };
    const Case cases[] = {
        // 26 April itself: days counted, amounts whole.
        {"on 26 April", Day(1995, 4, 26), "", "x", 0, 250, 25921.0, 5918.0},
        // 27 April to 31 December = 249 days; 25921 x 249 / 365, 5918 x 249 / 365.
        {"after 26 April", Day(1995, 4, 27), "", "X", 0, 249, 17683.09, 4037.21},
        // Box 78: the days before 27 April, 117 - 1.
        {"days before", Day(1995, 4, 27), "x", "", 0, 116, 8237.91, 1880.79},
        {"other year", Day(1994, 6, 1), "", "x", 0, 0, 25921.0, 5918.0},
        {"with a death date", Day(1995, 6, 1), "", "x", Day(1995, 9, 1), 0, 0.0, 0.0},
        {"no box", Day(1995, 6, 1), "", "", 0, 0, 25921.0, 5918.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, kIdt, 77, c.event);
        r.setText(0, kIdt, 78, c.boxBefore);
        r.setText(0, kIdt, 80, c.boxAfter);
        r.setLong(0, kIdt, 36, c.death);
        Step(0);
        Step(5);
        EXPECT_EQ(Long(kTab, 215), c.days);
        EXPECT_DOUBLE_EQ(r.amount(0, kTab, 205), c.threshold);
        EXPECT_DOUBLE_EQ(r.amount(0, kTab, 164), c.spouseBase);
    }
    // With every box empty the event date itself is cleared.
    EXPECT_EQ(Long(kIdt, 77), 0);
}

TEST_F(TowtabTest, OverriddenCellsKeepTheUsersValueAndLaterStepsReadIt)
{
    r.setText(0, kIdt, 35, "Y");
    r.setLong(0, kIdt, 33, Day(1995, 7, 1));
    Step(0);
    r.setLong(0, kTab, 4, 100);
    r.override(0, kTab, 4);
    Step(5);
    EXPECT_EQ(Long(kTab, 4), 100);
    // 6456 x 100 / 365.
    EXPECT_DOUBLE_EQ(r.amount(0, kTab, 162), 1768.77);
}

TEST_F(TowtabTest, UnknownStepDoesNothing)
{
    EXPECT_EQ(Step(9), 0);
    EXPECT_EQ(Step(-1), 0);
    EXPECT_EQ(Long(kTab, 3), 0);
}

}  // namespace
}  // namespace quillon
