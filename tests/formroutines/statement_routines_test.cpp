// The statement routines: the limited count and the fiscal-period choice
// refused with their messages (and nothing left behind), the twin copy of
// the same number run or cleared, recalculation runs, column ranges and the
// NISA worksheet of the farming statement.
#include "formroutines/statement_routines.h"

#include "core/cells/cell_library.h"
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

// Commits and recalculation runs are driven through the statement routines of several trades,
// where a main form and its twin share one summary worksheet. A summary line links to a statement
// copy, and the number of that line gives the column handed to the calculation body. A test
// therefore links the copies first, then selects the current ones, sets the choice or count and
// commits. What it checks afterwards is the message box, the recorded bodies in their order, the
// requested bytes and which copy is left current.
constexpr std::uint16_t kToabua = 24, kToabuf = 391, kTowbus = 193, kToacoa = 23, kToacof = 393, kTowcom = 200;
constexpr std::uint16_t kToafia = 26, kToafif = 399, kTowfis = 231, kToafra = 28, kToafrf = 395, kTowfrm = 234;
constexpr std::uint16_t kToansa = 40, kTowidt = 237, kTowtab = 364;
// Day numbers of the first and last day of 1995; they differ by 364, as fits a year of 365 days.
constexpr std::int32_t kJan1 = 728614, kDec31 = 728978;

class StatementRoutinesTest : public testing::RoutineTest {
protected:
    // Only the text of message 1 is loaded, with %d to be filled by the upper bound; the other
    // refusals are checked by index alone.
    testing::ResourceFixture texts{{{{800, 1, "The value must be from 0 to %d.", "De 0 a %d."}}}};
};

// A return with business statement copies 1 and 2 (and their twins) under
// the business summary's lines 26, 27 and 74, 79.
struct BusinessReturn {
    RoutineReturn ret{{kToabua, kToabuf, kTowbus, kTowidt, kTowtab, 124, 221}};
    BusinessReturn()
    {
        ret.setLong(kTowtab, 5, 1995);
        ret.setLong(kTowtab, 2, kDec31);
        // The date lies in another year than towtab's 1995, so the year check stays quiet unless a
        // test moves the date.
        ret.setLong(kTowidt, 77, kJan1 - 400);  // born in 1993
        ret.addCopy(kToabua);
        ret.addCopy(kToabuf);
        // Main statements sit on consecutive lines, 26 - 25 = 1 and 27 - 25 = 2. The twins sit
        // five lines apart, (74 - 69) / 5 = 1 and (79 - 69) / 5 = 2, so copies of the same number
        // share a column.
        ret.link(kTowbus, 1, 26, kToabua, 1);
        ret.link(kTowbus, 1, 27, kToabua, 2);
        ret.link(kTowbus, 1, 74, kToabuf, 1);
        ret.link(kTowbus, 1, 79, kToabuf, 2);
    }
};

// One entry on the business statement with the two outside values its checks look at. A null text
// means that the wording of the box is not compared.
struct CheckCase {
    const char* name;
    std::uint16_t cell;
    std::int32_t value;
    std::int32_t towidt36;
    std::int32_t periodEnd;
    int message;  // 0: accepted
    const char* text;
};

TEST_F(StatementRoutinesTest, BusinessChecksRefuseWithTheirMessagesAndLeaveNothingBehind)
{
    // Both sides of each limit are tried: 5 passes and 6 fails, a period ending a day before the
    // last day passes and one ending on it fails. Choice 1 is given both refusing conditions at
    // once and still passes.
    const CheckCase cases[] = {
        {"count above the bound", 112, 6, 0, 0, 1, "The value must be from 0 to 5."},
        {"negative count", 112, -1, 0, 0, 1, "The value must be from 0 to 5."},
        {"count at the bound", 112, 5, 0, 0, 0, ""},
        {"choice 2 with towidt.36 set", 105, 2, 1, 0, 89, nullptr},
        {"choice 3 ending on the last day", 105, 3, 0, kDec31, 89, nullptr},
        {"choice 3 that applies", 105, 3, 0, kDec31 - 1, 0, nullptr},
        {"choice 1 is never refused", 105, 1, 1, kDec31, 0, nullptr},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        BusinessReturn b;
        b.ret.setLong(kTowidt, 36, c.towidt36);
        b.ret.setLong(kToabua, 8, c.periodEnd);
        b.ret.setLong(kToabua, c.cell, c.value);
        // Taken after the entry is stored but before the commit, so the comparison below also
        // requires the refused entry itself to remain as typed.
        const auto before = b.ret.snapshot();
        const std::int32_t result = b.ret.commit(kToabua, c.cell);
        if (c.message == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(b.ret.boxes.Boxes().empty());
            continue;
        }
        EXPECT_EQ(result, 1);
        ASSERT_EQ(b.ret.boxes.Boxes().size(), 1u);
        EXPECT_EQ(b.ret.boxes.Boxes()[0].group, 800);
        EXPECT_EQ(b.ret.boxes.Boxes()[0].index, c.message);
        if (c.text) {
            EXPECT_EQ(b.ret.boxes.Boxes()[0].text, c.text);
        }
        EXPECT_EQ(b.ret.snapshot(), before);
        EXPECT_TRUE(b.ret.requestedBytes().empty());
    }
}

TEST_F(StatementRoutinesTest, TheYearOfTheIdentificationDateConflictsWithTheTaxYear)
{
    BusinessReturn b;
    // Day 40 after January 1 falls in the tax year itself. towidt.36 and the period end are left
    // unset, so the refusal comes from the year.
    b.ret.setLong(kTowidt, 77, kJan1 + 40);  // a date of 1995
    b.ret.setLong(kToabua, 105, 2);
    EXPECT_EQ(b.ret.commit(kToabua, 105), 1);
    EXPECT_EQ(b.ret.boxes.Boxes().at(0).index, 89);
}

TEST_F(StatementRoutinesTest, ChoiceThreeOnTheSecondCopyRunsTheTwinsSecondCopy)
{
    BusinessReturn b;
    RecordBody(CalcEntry::Calc_toabua);
    RecordBody(CalcEntry::Calc_towbus);
    b.ret.select(kToabua, 2);
    // The twin is deliberately left on copy 1 while the main form is on copy 2; the routine has to
    // move it to the copy of the same number.
    b.ret.select(kToabuf, 1);
    b.ret.setLong(kToabua, 105, 3);
    EXPECT_EQ(b.ret.commit(kToabua, 105), 0);
    EXPECT_EQ(CurrentFormCopyNumber(kToabuf, b.ret.set()), 2);
    // The twin's body with its own form number and column (line 79: (79 - 69) / 5),
    // then the first form's (line 27: 27 - 25).
    const std::vector<std::string> expected = {"Calc_toabua(391,193,null,null,col 2)", "Calc_towbus()",
                                               "Calc_toabua(24,193,null,null,col 2)", "Calc_towbus()"};
    // The order matters here: the twin is computed before the main form, and the summary is run
    // after each of them.
    EXPECT_EQ(RecordedBodies(), expected);
    EXPECT_EQ(b.ret.requestedBytes(), (std::vector<int>{58, 63}));
}

TEST_F(StatementRoutinesTest, AnotherChoiceClearsTheTwinCopyButKeepsItsOverrides)
{
    BusinessReturn b;
    b.ret.select(kToabuf, 2);
    b.ret.setAmount(kToabuf, 20, 50.00);
    b.ret.setAmount(kToabuf, 21, 70.00);
    b.ret.override(kToabuf, 21);
    // Copy 1 gets its own figure and stays current, so clearing the current twin copy instead of
    // copy 2 would wipe the 11.00 and leave the 50.00.
    b.ret.select(kToabuf, 1);
    b.ret.setAmount(kToabuf, 20, 11.00);
    b.ret.select(kToabua, 2);
    b.ret.setLong(kToabua, 105, 1);
    EXPECT_EQ(b.ret.commit(kToabua, 105), 0);
    EXPECT_EQ(CurrentFormCopyNumber(kToabuf, b.ret.set()), 2);
    EXPECT_EQ(b.ret.amount(kToabuf, 20), 0.0);
    EXPECT_EQ(b.ret.amount(kToabuf, 21), 70.00);
    b.ret.select(kToabuf, 1);
    EXPECT_EQ(b.ret.amount(kToabuf, 20), 11.00);
}

TEST_F(StatementRoutinesTest, ARecalculationRunChecksNothingAndLeavesTheTwinAlone)
{
    BusinessReturn b;
    RecordBody(CalcEntry::Calc_toabua);
    // Either entry would have an effect on a commit: 9 is above the bound of 5, and choice 1
    // clears the twin. A run must ignore both.
    b.ret.setLong(kToabua, 112, 9);
    b.ret.setLong(kToabua, 105, 1);
    b.ret.select(kToabuf, 1);
    b.ret.setAmount(kToabuf, 20, 5.00);
    EXPECT_EQ(b.ret.run(kToabua), 0);
    EXPECT_TRUE(b.ret.boxes.Boxes().empty());
    EXPECT_EQ(b.ret.amount(kToabuf, 20), 5.00);
    EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{"Calc_toabua(24,193,null,null,col 1)"}));
    EXPECT_EQ(b.ret.requestedBytes(), (std::vector<int>{58, 63}));
}

TEST_F(StatementRoutinesTest, ACopyOutsideTheSummaryColumnsRunsNoBody)
{
    RoutineReturn ret{{kToabua, kToabuf, kTowbus, kTowidt, kTowtab}};
    RecordBody(CalcEntry::Calc_toabua);
    ret.link(kTowbus, 1, 20, kToabua, 1);  // 20 - 25 would wrap around
    EXPECT_EQ(ret.run(kToabua), 0);
    EXPECT_TRUE(RecordedBodies().empty());
    // The requests are made even though no column was found and no body ran.
    EXPECT_EQ(ret.requestedBytes(), (std::vector<int>{58, 63}));
}

TEST_F(StatementRoutinesTest, CommissionRefusesWithoutArgumentAndRequestsNothing)
{
    RoutineReturn ret{{kToacoa, kToacof, kTowcom, kTowidt, kTowtab}};
    RecordBody(CalcEntry::Calc_toacoa);
    ret.link(kTowcom, 1, 14, kToacoa, 1);
    ret.setLong(kToacoa, 108, 2);
    EXPECT_EQ(ret.commit(kToacoa, 108), 1);
    EXPECT_EQ(ret.boxes.Boxes().at(0).index, 3);
    // The same return is used again after the refusal. The single recorded body below thus belongs
    // to this accepted commit, and shows that the refused one ran nothing.
    ret.setLong(kToacoa, 108, 1);
    EXPECT_EQ(ret.commit(kToacoa, 108), 0);
    EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{"Calc_toacoa(23,200)"}));
    EXPECT_TRUE(ret.requestedBytes().empty());
}

TEST_F(StatementRoutinesTest, FishingRefusesAPeriodEndingOnTheLastDayWith91)
{
    RoutineReturn ret{{kToafia, kToafif, kTowfis, kTowidt, kTowtab}};
    ret.setLong(kTowtab, 2, kDec31);
    ret.setLong(kTowtab, 5, 1995);
    ret.setLong(kToafia, 3, kDec31);
    ret.setLong(kToafia, 269, 2);
    EXPECT_EQ(ret.commit(kToafia, 269), 1);
    EXPECT_EQ(ret.boxes.Boxes().at(0).index, 91);
    // The twin has no such check.
    ret.setLong(kToafif, 3, kDec31);
    ret.setLong(kToafif, 269, 2);
    EXPECT_EQ(ret.commit(kToafif, 269), 0);
}

TEST_F(StatementRoutinesTest, TheFarmingStatementFillsItsNisaCopyAndRunsItsCalculation)
{
    RoutineReturn ret{{kToafra, kToafrf, kTowfrm, kToansa, kTowidt, kTowtab}};
    RecordBody(CalcEntry::Calc_toansa);
    RecordBody(CalcEntry::CopyIdentityToToafra);
    ret.addCopy(kToansa);
    ret.link(kTowfrm, 1, 26, kToafra, 1);  // column 1
    ret.link(kTowfrm, 1, 69, kToansa, 2);  // its NISA copy
    // Copy 1 is made current although the statement owns copy 2, so the routine must follow the
    // link rather than the selection.
    ret.select(kToansa, 1);
    EXPECT_EQ(ret.run(kToafra), 0);
    EXPECT_EQ(CurrentFormCopyNumber(kToansa, ret.set()), 2);
    const std::vector<std::string> expected = {"Calc_toansa(40,28)", "CopyIdentityToToafra(28)"};
    EXPECT_EQ(RecordedBodies(), expected);
}

TEST_F(StatementRoutinesTest, TheNisaRoutineFindsTheTwinOwnerOnItsOwnLine)
{
    RoutineReturn ret{{kToafra, kToafrf, kTowfrm, kToansa}};
    RecordBody(CalcEntry::Calc_toansa);
    ret.addCopy(kToafrf);
    // Twin lines go up in steps of five, so (84 - 69) / 5 = 3.
    ret.link(kTowfrm, 1, 84, kToafrf, 2);   // twin column 3
    ret.link(kTowfrm, 1, 112, kToansa, 1);  // its NISA copy: 109 + 3
    // The owner is copy 2; starting from copy 1 proves that the routine selects the owner before
    // its body runs.
    ret.select(kToafrf, 1);
    EXPECT_EQ(ret.run(kToansa), 0);
    EXPECT_EQ(CurrentFormCopyNumber(kToafrf, ret.set()), 2);
    EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{"Calc_toansa(395,40)"}));
}

}  // namespace
}  // namespace quillon
