// The small worksheet routines: towfac's line 6, the schedule totals of
// towres and towrrs, the towsar percentages, towssf's copy of the SIN, the
// investment-credit unit of towitc, and the bodies each routine runs.
#include "formroutines/small_worksheet_routines.h"

#include "tests/support/resource_fixtures.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

// Each test builds a RoutineReturn that holds just the forms it names, fills in lines, commits one
// line and reads back amounts, message boxes, requested bytes and recorded bodies. A body shows up
// in RecordedBodies() once RecordBody has been called for its entry, so that call precedes the
// commit. The recorded list grows from one commit to the next; a test that checks commits
// separately has to clear it in between.
constexpr std::uint16_t kToares = 84, kToarrs = 86, kTowfac = 229, kTowidt = 237, kTowitc = 241, kTowres = 343,
                        kTowrrs = 352, kTowsar = 354, kTowssf = 359;

class SmallWorksheetRoutinesTest : public testing::RoutineTest {
protected:
    testing::ResourceFixture texts{{{{800, 46, "from %.0f to 100", "de %.0f a 100"}}}};
};

TEST_F(SmallWorksheetRoutinesTest, ProvincialAmountsLineSixIsLineThreeLessLineFiveAtLeastZero)
{
    struct Case {
        double line3, line5, line6;
    };
    for (const Case& c : {Case{100.00, 150.00, 0.00}, Case{100.00, 0.00, 100.00}, Case{250.00, 100.50, 149.50}}) {
        RoutineReturn ret{{kTowfac}};
        ret.setAmount(kTowfac, 3, c.line3);
        ret.setAmount(kTowfac, 5, c.line5);
        EXPECT_EQ(ret.commit(kTowfac, 3), 0);
        EXPECT_DOUBLE_EQ(ret.amount(kTowfac, 6), c.line6) << c.line3 << " " << c.line5;
    }
}

TEST_F(SmallWorksheetRoutinesTest, ReserveWorksheetsTotalTheirSchedules)
{
    RecordBody(CalcEntry::Calc_towres);
    RoutineReturn ret{{kTowres, kToares, kTowrrs, kToarrs}};
    // No schedule copy: the lines become 0.00, an overridden one stays.
    ret.removeCopies(kToares);
    // Stale non-zero amounts make the three outcomes distinguishable: a total line is cleared, an
    // ordinary line is untouched and an overridden total is kept.
    ret.setAmount(kTowres, 4, 9.00);
    ret.setAmount(kTowres, 10, 7.00);
    ret.setAmount(kTowres, 33, 5.00);
    ret.override(kTowres, 33);
    EXPECT_EQ(ret.commit(kTowres, 1), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kTowres, 4), 0.00);
    EXPECT_DOUBLE_EQ(ret.amount(kTowres, 10), 7.00);  // not a total line
    EXPECT_DOUBLE_EQ(ret.amount(kTowres, 33), 5.00);
    EXPECT_EQ(RecordedBodies(), std::vector<std::string>{"Calc_towres()"});
    EXPECT_EQ(ret.requestedBytes(), std::vector<int>{54});

    // Two rental-reserve schedules: line 12 totals their line 13, 14 their 15.
    RoutineReturn fresh{{kTowrrs, kToarrs}};
    for (int k = 0; k < 2; ++k) {
        // The return starts with one schedule, so only the second pass adds one. It must be
        // selected before the amounts are set, or they would overwrite the first copy's.
        if (k > 0) fresh.select(kToarrs, fresh.addCopy(kToarrs));
        for (const auto& [line, value] : {std::pair{3, 10.00}, std::pair{13, 2.50}, std::pair{15, 1.25}})
            fresh.setAmount(kToarrs, static_cast<std::uint16_t>(line), value);
    }
    EXPECT_EQ(fresh.commit(kTowrrs, 1), 0);
    EXPECT_DOUBLE_EQ(fresh.amount(kTowrrs, 3), 20.00);
    EXPECT_DOUBLE_EQ(fresh.amount(kTowrrs, 12), 5.00);
    EXPECT_DOUBLE_EQ(fresh.amount(kTowrrs, 14), 2.50);
    EXPECT_DOUBLE_EQ(fresh.amount(kTowrrs, 13), 0.00);
}

TEST_F(SmallWorksheetRoutinesTest, SaskatchewanPercentagesAreFromZeroToOneHundred)
{
    struct Case {
        std::uint16_t line;
        double value;
        std::int32_t result;
    };
    for (const Case& c :
         {Case{19, 100.00, 0}, Case{19, 0.00, 0}, Case{19, 100.01, 1}, Case{21, -0.01, 1}, Case{20, 500.00, 0}}) {
        RoutineReturn ret{{kTowsar}};
        ret.setAmount(kTowsar, c.line, c.value);
        EXPECT_EQ(ret.commit(kTowsar, c.line), c.result) << c.line << " " << c.value;
        if (c.result == 1) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 46);
        }
    }
}

TEST_F(SmallWorksheetRoutinesTest, SelfEmployedWorksheetFollowsTheSinUnlessOverridden)
{
    RecordBody(CalcEntry::Calc_towssf);
    RoutineReturn ret{{kTowssf, kTowidt}};
    ret.setLong(kTowidt, 5, 123456782);
    ret.commit(kTowssf, 1);
    EXPECT_EQ(ret.longValue(kTowssf, 69), 123456782);
    // A value different from the SIN is stored before the override, so a second copy from towidt
    // would be noticed.
    ret.setLong(kTowssf, 69, 5);
    ret.override(kTowssf, 69);
    ret.commit(kTowssf, 1);
    EXPECT_EQ(ret.longValue(kTowssf, 69), 5);
    EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{"Calc_towssf()", "Calc_towssf()"}));
}

TEST_F(SmallWorksheetRoutinesTest, InvestmentCreditUnitOnlyForLineFortyEight)
{
    RecordBody(CalcEntry::Calc_towitcCredits);
    for (const std::uint16_t line : {47, 48, 49}) {
        RoutineReturn ret{{kTowitc}};
        // The binding made before the loop stays in force, but the list must be emptied for each
        // line to be judged by its own commit.
        RecordedBodies().clear();
        ret.commit(kTowitc, line);
        EXPECT_EQ(ret.requestedBytes(), line == 48 ? std::vector<int>{42} : std::vector<int>{}) << line;
        EXPECT_EQ(RecordedBodies(), std::vector<std::string>{"Calc_towitcCredits()"});
    }
}

}  // namespace
}  // namespace quillon
