// The worksheet edit checks: the vehicle dates and costs of toaexp (each
// period's limit applies, the later date tested first), the 0-to-5 counts of
// the toaft forms and the 1-or-2 answer of toasaa.
#include "formroutines/worksheet_check_routines.h"

#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

constexpr std::uint16_t kToaexp = 25, kToafta = 30, kToaftc = 32, kToasaa = 3;

class WorksheetCheckRoutinesTest : public testing::RoutineTest {};

// The result is dereferenced without a test, so the arguments must form a real calendar date.
std::int32_t Day(int year, int month, int day)
{
    return *DayNumberOfDate(year, month, day);
}

TEST_F(WorksheetCheckRoutinesTest, VehicleDatesAndCostsAreCheckedByPeriod)
{
    // A cost has to exceed the limit of its period, so 19,999.90 itself is refused for 1988. The
    // same 20,000.00 passes on 1989-08-31 but is refused in 1990, where the limit is 23,999.90. A
    // cost of 0 passes with or without a date, but any other cost needs one.
    struct Case {
        const char* name;
        std::uint16_t line;
        std::int32_t date;
        double cost;
        std::int32_t expected;
    } const cases[] = {
        {"no date", 30, 0, 0.0, 0},
        {"on 1987-06-16", 30, Day(1987, 6, 16), 0.0, 1},
        {"on 1987-06-17", 30, Day(1987, 6, 17), 0.0, 0},
        {"1988 cost above 19,999.90", 31, Day(1988, 5, 1), 20000.00, 0},
        {"1988 cost of 19,999.90", 31, Day(1988, 5, 1), 19999.90, 1},
        {"1990 cost above 23,999.90", 121, Day(1990, 3, 1), 24000.00, 0},
        {"1990 cost below the later limit", 121, Day(1990, 3, 1), 20000.00, 1},
        {"on 1989-08-31 the first limit", 193, Day(1989, 8, 31), 20000.00, 0},
        {"cost without a date", 31, 0, 30000.00, 1},
        {"cost cleared to 0", 121, Day(1990, 3, 1), 0.0, 0},
        {"cost cleared without a date", 193, 0, 0.0, 0},
    };
    // The date line that belongs to each cost line: 31 goes with 30, 121 with 120 and 193 with
    // 192. Entry 0 is a filler, as the index below runs from 1 to 3.
    const std::uint16_t dateOf[] = {0, 30, 120, 192};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kToaexp}};
        RecordBody(CalcEntry::Calc_toaexpMain);
        // The list outlives a pass of the loop, so it is emptied to leave only what this commit
        // runs.
        RecordedBodies().clear();
        const std::uint16_t date = c.line == 30 ? 30 : dateOf[c.line == 31 ? 1 : c.line == 121 ? 2 : 3];
        // The date goes in before the commit, since the check of a cost reads it to choose the
        // limit.
        ret.setLong(kToaexp, date, c.date);
        if (c.line != 30) ret.setAmount(kToaexp, c.line, c.cost);
        EXPECT_EQ(ret.commit(kToaexp, c.line), c.expected);
        if (c.expected) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 12);
            // A refusal must stop the routine before the calculation; an accepted entry runs it
            // exactly once.
            EXPECT_TRUE(RecordedBodies().empty());
        } else {
            EXPECT_EQ(RecordedBodies(), std::vector<std::string>{"Calc_toaexpMain()"});
        }
    }
}

TEST_F(WorksheetCheckRoutinesTest, AClassCommittedLooksUpItsRate)
{
    RoutineReturn ret{{kToaexp}};
    RecordBody(CalcEntry::CcaRateOfClass);
    ret.commit(kToaexp, 151);
    ret.commit(kToaexp, 152);
    // Two commits but one lookup: only one of the two lines asks for the rate, and a lookup on
    // both would give 2.
    EXPECT_EQ(RecordedBodies().size(), 1u);
}

TEST_F(WorksheetCheckRoutinesTest, CountsMustBeFromZeroToFive)
{
    // Both ends of the range belong to it: 0 and 5 pass, -1 and 6 are refused. The rows use two
    // forms so that each form's own routine is exercised.
    struct Case {
        std::uint16_t form;
        std::uint16_t line;
        std::int32_t value;
        std::int32_t expected;
    } const cases[] = {
        {kToafta, 8, 6, 1}, {kToafta, 8, 5, 0}, {kToafta, 12, -1, 1}, {kToaftc, 4, 6, 1}, {kToaftc, 10, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + "." + std::to_string(c.line));
        RoutineReturn ret{{kToafta, 31, kToaftc, 33, 34}};
        ret.setLong(c.form, c.line, c.value);
        EXPECT_EQ(ret.commit(c.form, c.line), c.expected);
        if (c.expected) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 2);
        }
    }
    // toaftb's routine without a current form checks nothing.
    RoutineReturn ret{{kToafta, 31, kToaftc, 33, 34}};
    // A commit of this same cell refuses 6 in the table above, so the 0 returned for 9 comes from
    // the missing current form and not from the value.
    ret.setLong(kToaftc, 4, 9);
    EXPECT_EQ(ret.run(kToaftc), 0);
}

TEST_F(WorksheetCheckRoutinesTest, ToasaaAcceptsOneOrTwo)
{
    // The 0 stands for an unanswered question and is refused like the 3. Only an accepted answer
    // requests byte 63, so a refusal must leave the request list empty.
    for (std::int32_t value : {1, 2, 3, 0}) {
        SCOPED_TRACE(value);
        RoutineReturn ret{{kToasaa}};
        ret.setLong(kToasaa, 23, value);
        const bool accepted = value == 1 || value == 2;
        EXPECT_EQ(ret.commit(kToasaa, 23), accepted ? 0 : 1);
        EXPECT_EQ(ret.requestedBytes(), accepted ? std::vector<int>{63} : std::vector<int>{});
    }
}

}  // namespace
}  // namespace quillon
