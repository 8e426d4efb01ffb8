// The shared statements: line 84's limit by the summary the copy hangs
// under, the choice checks (91 on the first forms only), the twin copy of the
// same number cleared or run, and the columns of the summaries.
#include "formroutines/shared_statement_routines.h"

#include "tests/support/resource_fixtures.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

constexpr std::uint16_t kToatta = 405, kToatte = 406, kToattk = 409, kToatto = 410;
constexpr std::uint16_t kTowbus = 193, kTowcom = 200, kTowfrm = 234, kTowidt = 237, kTowtab = 364;
// 31 December 1995 as a day number, matching the year 1995 that SharedReturn stores beside it.
constexpr std::int32_t kDec31 = 728978;

class SharedStatementRoutinesTest : public testing::RoutineTest {
protected:
    // The %d is filled with the limit in force, so the refusal text tells whether 1 or 2 was
    // applied.
    testing::ResourceFixture texts{{{{800, 1, "from 0 to %d", "de 0 a %d"}}}};
};

// Gives a case its own return with all forms present and the year's last day and number already in
// towtab. The checks on the period read them, so they must be stored before a commit.
struct SharedReturn {
    RoutineReturn ret{{kToatta, kToatte, kToattk, kToatto, kTowbus, kTowcom, kTowfrm, kTowidt, kTowtab}};
    SharedReturn()
    {
        ret.setLong(kTowtab, 2, kDec31);
        ret.setLong(kTowtab, 5, 1995);
    }
};

TEST_F(SharedStatementRoutinesTest, LineEightyFourIsLimitedByTheSummary)
{
    struct Case {
        const char* name;
        std::uint16_t form;
        std::uint16_t summary;
        std::int32_t value;
        const char* refusal;  // null: accepted
    } const cases[] = {
        {"2 under the commission summary", kToatta, kTowcom, 2, "from 0 to 1"},
        {"2 under the business summary", kToatta, kTowbus, 2, nullptr},
        {"3 under the business summary", kToatta, kTowbus, 3, "from 0 to 2"},
        {"2 on toatte", kToatte, kTowfrm, 2, nullptr},
        {"3 on toatte", kToatte, kTowfrm, 3, "from 0 to 2"},
        {"2 on the twin under commission", kToattk, kTowcom, 2, "from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedReturn shared;
        RoutineReturn& ret = shared.ret;
        ret.link(c.summary, 1, 38, c.form, 1);
        ret.setLong(c.form, 84, c.value);
        const auto before = ret.snapshot();
        const std::int32_t result = ret.commit(c.form, 84);
        if (!c.refusal) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ret.boxes.Boxes().at(0).text, c.refusal);
        EXPECT_EQ(ret.snapshot(), before);
        EXPECT_TRUE(ret.requestedBytes().empty());
    }
}

TEST_F(SharedStatementRoutinesTest, APeriodEndingOnTheLastDayIsRefusedOnTheFirstFormsOnly)
{
    for (std::uint16_t form : {kToatta, kToatte, kToattk, kToatto}) {
        SCOPED_TRACE(form);
        SharedReturn shared;
        RoutineReturn& ret = shared.ret;
        ret.setLong(form, 3, kDec31);
        ret.setLong(form, 280, 3);
        const bool first = form == kToatta || form == kToatte;
        EXPECT_EQ(ret.commit(form, 280), first ? 1 : 0);
        if (first) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 91);
        }
    }
}

TEST_F(SharedStatementRoutinesTest, AnotherChoiceClearsTheTwinCopyOfTheSameNumber)
{
    SharedReturn shared;
    RoutineReturn& ret = shared.ret;
    RecordBody(CalcEntry::Calc_toatta);
    RecordBody(CalcEntry::Calc_towbus);
    ret.addCopy(kToatta);
    ret.addCopy(kToattk);
    // The link belongs to copy 2 of toatta, the copy committed below, so the body runs for this
    // summary line.
    ret.link(kTowbus, 1, 32, kToatta, 2);
    ret.select(kToattk, 2);
    ret.setAmount(kToattk, 40, 12.00);
    ret.setAmount(kToattk, 41, 13.00);
    ret.override(kToattk, 41);
    // Copy 1 is made current on purpose. The routine has to find the copy with toatta's number
    // itself, and it leaves copy 2 of toattk selected.
    ret.select(kToattk, 1);
    ret.select(kToatta, 2);
    ret.setLong(kToatta, 280, 1);
    EXPECT_EQ(ret.commit(kToatta, 280), 0);
    EXPECT_EQ(CurrentFormCopyNumber(kToattk, ret.set()), 2);
    EXPECT_EQ(ret.amount(kToattk, 40), 0.00);
    EXPECT_EQ(ret.amount(kToattk, 41), 13.00);
    // Line 32 of the business summary is column 25.
    const std::vector<std::string> expected = {"Calc_toatta(405,193,25,null,null)", "Calc_towbus()"};
    EXPECT_EQ(RecordedBodies(), expected);
    EXPECT_EQ(ret.requestedBytes(), (std::vector<int>{58, 63}));
}

// Both first forms have choice 3 and a linked twin, yet they differ. Running toatte records the
// body for toatto (410) first and then for itself (406). Running toatta records 405 alone, so no
// call for toattk (409) appears.
TEST_F(SharedStatementRoutinesTest, ARecalculationRunsToattosRoutineButNotToattks)
{
    SharedReturn shared;
    RoutineReturn& ret = shared.ret;
    RecordBody(CalcEntry::Calc_toatta);
    ret.link(kTowfrm, 1, 31, kToatte, 1);
    ret.link(kTowfrm, 1, 104, kToatto, 1);
    ret.link(kTowbus, 1, 31, kToatta, 1);
    ret.link(kTowbus, 1, 104, kToattk, 1);
    ret.setLong(kToatte, 280, 3);
    ret.setLong(kToatta, 280, 3);
    ret.run(kToatte);
    ret.run(kToatta);
    // The twin toatto (line 104: column 25) runs from toatte; toatta's body fills its twin.
    const std::vector<std::string> expected = {"Calc_toatta(410,234,25,null,null)", "Calc_toatta(406,234,24,null,null)",
                                               "Calc_toatta(405,193,24,null,null)"};
    EXPECT_EQ(RecordedBodies(), expected);
}

TEST_F(SharedStatementRoutinesTest, EachSummaryGivesTheColumnsOfItsSharedLines)
{
    struct Case {
        std::uint16_t summary, line;
        std::vector<std::string> bodies;
    };
    const Case cases[] = {
        // The commission summary's shared line 15 is its column 2.
        {kTowcom, 15, {"Calc_toatta(405,200,2,null,null)", "Calc_towcom()"}},
        // The business summary's shared lines 31 and 32 are columns 24 and 25.
        {kTowbus, 31, {"Calc_toatta(405,193,24,null,null)", "Calc_towbus()"}},
        // A line that is no shared line of the summary runs nothing.
        {kTowcom, 14, {}},
        {kTowbus, 30, {}},
    };
    for (const Case& c : cases) {
        // The list of recorded bodies is shared by the cases, so it is emptied first; otherwise
        // the calls of the case before would be compared too.
        RecordedBodies().clear();
        SharedReturn shared;
        RoutineReturn& ret = shared.ret;
        // The bodies of both summaries are recorded in every case, so a call to the wrong
        // summary's body would show up as an extra entry.
        RecordBody(CalcEntry::Calc_toatta);
        RecordBody(CalcEntry::Calc_towbus);
        RecordBody(CalcEntry::Calc_towcom);
        ret.link(c.summary, 1, c.line, kToatta, 1);
        ret.run(kToatta);
        EXPECT_EQ(RecordedBodies(), c.bodies) << c.summary << " line " << c.line;
    }
}

TEST_F(SharedStatementRoutinesTest, ACopyWithoutASummaryRunsNoBody)
{
    SharedReturn shared;
    RoutineReturn& ret = shared.ret;
    RecordBody(CalcEntry::Calc_toatta);
    ret.setLong(kToatta, 84, 2);
    EXPECT_EQ(ret.commit(kToatta, 84), 0);
    ret.setLong(kToatta, 84, 3);
    EXPECT_EQ(ret.commit(kToatta, 84), 1);
    EXPECT_TRUE(RecordedBodies().empty());
}

}  // namespace
}  // namespace quillon
