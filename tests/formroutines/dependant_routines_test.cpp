// The dependant and declaration routines: the dependant rows' checks, the
// exclusive boxes (exactly "X" where the form asks for it), the name that
// fits and the hand-over of the disability answers.
#include "formroutines/dependant_routines.h"

#include "core/cells/cell_library.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

// Commits single lines of the dependant and declaration forms and checks what each entry sets off:
// a refusal with a message box, a cleared neighbour box or a value copied to another form. Where
// only the call matters, the real body is replaced by one that records its name and arguments. The
// recorded calls are shared between tests and cases, so they are cleared where the exact list is
// compared after each commit.
constexpr std::uint16_t kTowdep = 216, kTowidt = 237, kTowtrn = 375, kToadec = 135, kToadir = 18, kToadis = 19;
constexpr std::uint16_t kTowpip = 267;

class DependantRoutinesTest : public testing::RoutineTest {};

TEST_F(DependantRoutinesTest, DependantEntriesAreChecked)
{
    struct Case {
        const char* name;
        std::uint16_t line;
        std::int32_t longValue;
        const char* text;  // text lines
        // Status of the return, cell 26 of kTowidt. An identity entry is refused with status 5 and
        // accepted with status 1.
        std::int32_t status;
        // Index of the expected message box; 0 means that the entry is accepted. The limits lie
        // between neighbouring rows: 100 passes and 101 does not, "2" passes and "3" does not.
        int message;
    } const cases[] = {
        {"percentage 101", 72, 101, nullptr, 0, 5},
        {"percentage 100", 72, 100, nullptr, 0, 0},
        {"further percentage 101", 265, 101, nullptr, 0, 5},
        {"identity with status 5", 6, 3, nullptr, 5, 4},
        {"identity text with status 5", 9, 0, "Jean", 5, 4},
        {"identity with status 1", 6, 3, nullptr, 1, 0},
        {"count 11", 187, 11, nullptr, 0, 8},
        {"row answer 3", 64, 0, "3", 0, 11},
        {"row answer empty", 64, 0, "", 0, 0},
        {"row answer 2", 46, 0, "2", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kTowdep, kTowidt, kTowtrn}};
        RecordBody(CalcEntry::Calc_towdep);
        RecordedBodies().clear();
        ret.setLong(kTowidt, 26, c.status);
        if (c.text)
            ret.setText(kTowdep, c.line, c.text);
        else
            ret.setLong(kTowdep, c.line, c.longValue);
        // Taken after the entry is written, so equality later means that a refusal changes nothing
        // more and leaves the refused value in its cell.
        const auto before = ret.snapshot();
        const std::int32_t result = ret.commit(kTowdep, c.line, 90);
        if (c.message == 0) {
            EXPECT_EQ(result, 0);
            // An accepted entry recomputes the worksheet exactly once; a refused one returns 1 and
            // must not reach that call.
            EXPECT_EQ(RecordedBodies(), std::vector<std::string>{"Calc_towdep()"});
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, c.message);
            EXPECT_EQ(ret.snapshot(), before);
            EXPECT_TRUE(RecordedBodies().empty());
        }
    }
}

TEST_F(DependantRoutinesTest, RowTextsAndBoxesOfTheDependantsWorksheet)
{
    RoutineReturn ret{{kTowdep, kTowidt, kTowtrn}};
    RecordBody(CalcEntry::RelationshipCode);
    ret.setText(kTowdep, 63, "Son");  // row 1's relationship
    ret.commit(kTowdep, 63, 90);
    // Rows are passed on counting from 0, so row 1 arrives as 0 together with its text.
    EXPECT_EQ(RecordedBodies(), std::vector<std::string>{"RelationshipCode(0,Son)"});
    ret.setText(kTowdep, 65, "note");
    ret.commit(kTowdep, 65, 90);
    EXPECT_EQ(ret.text(kTowtrn, 270), "note");
    ret.setText(kTowdep, 38, "X");
    ret.setText(kTowdep, 40, "x");
    // A lower-case "x" is enough to clear the other two boxes here, unlike the declaration pairs
    // in the next test.
    ret.setText(kTowdep, 39, "x");
    ret.commit(kTowdep, 39, 90);
    EXPECT_EQ(ret.text(kTowdep, 38), "");
    EXPECT_EQ(ret.text(kTowdep, 40), "");
}

TEST_F(DependantRoutinesTest, DeclarationPairsTakeOnlyAnUpperCaseMark)
{
    RoutineReturn ret{{kToadec}};
    ret.setText(kToadec, 13, "X");
    ret.setText(kToadec, 12, "x");
    // The lower-case mark leaves the partner box alone. Only the second commit, with "X", empties
    // it.
    ret.commit(kToadec, 12);
    EXPECT_EQ(ret.text(kToadec, 13), "X");
    ret.setText(kToadec, 12, "X");
    ret.commit(kToadec, 12);
    EXPECT_EQ(ret.text(kToadec, 13), "");
}

TEST_F(DependantRoutinesTest, TheDirectDepositNameFitsInFortySevenCharacters)
{
    RoutineReturn ret{{kToadir, kTowidt}};
    ret.setText(kTowidt, 8, "Roy");
    ret.setText(kTowidt, 9, "Marie");
    ret.setLong(kTowidt, 5, 46454286);
    ret.run(kToadir);
    EXPECT_EQ(ret.text(kToadir, 3), "Marie Roy");
    EXPECT_EQ(ret.longValue(kToadir, 5), 95);
    EXPECT_EQ(ret.longValue(kToadir, 6), 46454286);
    ret.setText(kTowidt, 8, "Lebel");
    // 45 letters, a space and "Lebel" make 51 characters, more than the 47 that fit, so the first
    // name shrinks to its initial. "Marie Roy" fits and stays whole.
    ret.setText(kTowidt, 9, std::string(45, 'a'));
    ret.run(kToadir);
    EXPECT_EQ(ret.text(kToadir, 3), "a. Lebel");
}

TEST_F(DependantRoutinesTest, DisabilityAnswersAreExclusiveAndReachTowpip)
{
    RoutineReturn ret{{kToadis, kTowidt, kTowpip}};
    for (std::uint16_t line : {33, 36, 37, 38, 81, 83}) ret.setText(kToadis, line, "X");
    ret.setText(kToadis, 35, "X");
    ret.setLong(kToadis, 15, 7);
    // The committed answer clears the six others and goes on to kTowpip, where the 7 entered as a
    // whole number arrives as the amount 7.00.
    ret.commit(kToadis, 35);
    for (std::uint16_t line : {33, 36, 37, 38, 81, 83}) EXPECT_EQ(ret.text(kToadis, line), "") << line;
    EXPECT_EQ(ret.text(kTowpip, 115), "X");
    EXPECT_EQ(ret.text(kTowpip, 114), "");
    EXPECT_EQ(ret.amount(kTowpip, 94), 7.00);
}

TEST_F(DependantRoutinesTest, BoxEightyTwoMarksTheAmountsAsTheUsers)
{
    RoutineReturn ret{{kToadis, kTowidt, kTowpip}};
    ret.setText(kToadis, 9, "X");
    ret.setText(kToadis, 10, "keep");
    ret.setText(kToadis, 11, "gone");
    ret.setLong(kToadis, 14, 5);
    ret.setText(kToadis, 82, "X");
    ret.commit(kToadis, 82);
    EXPECT_EQ(ret.text(kToadis, 9), "");
    EXPECT_EQ(ret.text(kToadis, 10), "keep");
    EXPECT_EQ(ret.text(kToadis, 11), "");
    EXPECT_EQ(ret.longValue(kToadis, 14), 0);
    for (std::uint16_t line : {10, 11, 12, 14, 15}) EXPECT_TRUE(IsOverridden(ret.cell(kToadis, line))) << line;
    // Box 9 again: the marks are taken away.
    ret.setText(kToadis, 9, "X");
    ret.commit(kToadis, 9);
    EXPECT_FALSE(IsOverridden(ret.cell(kToadis, 10)));
    EXPECT_EQ(ret.text(kToadis, 82), "");
}

}  // namespace
}  // namespace quillon
