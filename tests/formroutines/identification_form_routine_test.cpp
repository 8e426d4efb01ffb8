// Tests of the identification routine: the dependant check, the exclusive
// groups of boxes, the event boxes and the marks of its common tail.
#include "formroutines/identification_form_routine.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kDep = 216;

class IdentificationRoutineTest : public MainRoadTest {
protected:
    // The base set-up comes first, because the year constants are written into the return r that
    // it provides.
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
    }
    // Places the position on the cell as if the user had just left it, then runs the
    // identification routine. The form is a parameter because that routine also answers for cells
    // of form 216, as the dependant test shows. The result is 1 for a refused entry and 0
    // otherwise.
    std::int32_t Commit(std::uint16_t form, std::int16_t cell)
    {
        PlaceAt(form, cell);
        return Form_towidt(p);
    }
    bool Overridden(std::uint16_t cell) { return IsOverridden(r.cell(0, kIdt, cell)) != 0; }
};

TEST_F(IdentificationRoutineTest, DependantEntryOnAReturnWithoutSpouse)
{
    testing::ScriptedMessageHost host;
    struct Case {
        const char* name;
        std::int16_t cell;
        const char* text;      // for the text cells 8 to 10
        std::int32_t value;    // for the long cells 6 and 7
        std::int32_t status;   // towidt.26
        std::int32_t partner;  // towidt.81
        std::int32_t result;
    };
    // An entry is refused when the status is 5, towidt.81 carries no partner mark and the cell is
    // filled. Each accepted row changes one of these conditions: a mark of 1, a status of 1, an
    // emptied name or a date of 0.
    const Case cases[] = {
        {"name, single", 8, "Smith", 0, 5, 0, 1},  {"name, single with a partner mark", 8, "Smith", 0, 5, 1, 0},
        {"name, married", 8, "Smith", 0, 1, 0, 0}, {"name emptied", 8, "", 0, 5, 0, 0},
        {"date, single", 6, "", 700000, 5, 0, 1},  {"date of 0", 6, "", 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host keeps the boxes it was shown, so those of the previous case must go before this
        // one is counted.
        host.Clear();
        r.setLong(0, kIdt, 26, c.status);
        r.setLong(0, kIdt, 81, c.partner);
        // Cells 8 to 10 hold text and cells 6 and 7 hold longs, so the entry has to be written
        // through the matching setter.
        if (c.cell >= 8)
            r.setText(0, kDep, static_cast<std::uint16_t>(c.cell), c.text);
        else
            r.setLong(0, kDep, static_cast<std::uint16_t>(c.cell), c.value);
        EXPECT_EQ(Commit(kDep, c.cell), c.result);
        // An assertion and not an expectation, since the lines below index the first box and must
        // not run when there is none.
        ASSERT_EQ(host.Boxes().size(), c.result == 1 ? 1u : 0u);
        if (c.result == 1) {
            EXPECT_EQ(host.Boxes()[0].group, 800);
            EXPECT_EQ(host.Boxes()[0].index, 4);
        }
    }
}

TEST_F(IdentificationRoutineTest, AddressBoxesAreExclusiveAndLockTheOthers)
{
    // The user's ticks are entries over what the profile gives, so they
    // stand overridden.
    r.setText(0, kIdt, 22, "X");
    // The override on 22 does not shield it later: when 72 is ticked, 22 is emptied all the same.
    r.override(0, kIdt, 22);
    Commit(kIdt, 22);
    EXPECT_EQ(r.text(0, kIdt, 72), "");
    EXPECT_EQ(r.text(0, kIdt, 73), "");
    // Ticking 22 locks both rival boxes and the six address lines by marking them overridden.
    for (std::uint16_t cell : {72, 73, 10, 68, 69, 70, 71, 74}) EXPECT_TRUE(Overridden(cell)) << cell;

    // Ticking 72 afterwards frees the address lines and locks 73 and 22.
    r.cell(0, kIdt, 72).text = StringObject("x");  // typed over the lock
    Commit(kIdt, 72);
    EXPECT_EQ(r.text(0, kIdt, 72), "x");
    EXPECT_EQ(r.text(0, kIdt, 22), "");
    EXPECT_TRUE(Overridden(73));
    EXPECT_TRUE(Overridden(22));
    // The six address lines lose the lock that 22 had put on them, whereas the rival boxes 73 and
    // 22 stay locked.
    for (std::uint16_t cell : {10, 68, 69, 70, 71, 74}) EXPECT_FALSE(Overridden(cell)) << cell;
}

TEST_F(IdentificationRoutineTest, PairsOfBoxes)
{
    // Each row names the ticked box and the boxes it empties. A group of two has a single rival,
    // so that number is written twice, as in {65, {66, 66}}.
    struct Case {
        std::int16_t ticked;
        std::uint16_t emptied[2];
    };
    const Case cases[] = {{65, {66, 66}}, {66, {65, 65}}, {78, {79, 80}}, {79, {78, 80}},
                          {80, {78, 79}}, {1, {46, 56}},  {46, {1, 56}},  {56, {1, 46}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        // Ticks all eight boxes again before each case, so a box found empty was emptied by this
        // commit and not by an earlier one.
        for (std::uint16_t cell : {65, 66, 78, 79, 80, 1, 46, 56}) r.setText(0, kIdt, cell, "X");
        Commit(kIdt, c.ticked);
        EXPECT_EQ(r.text(0, kIdt, static_cast<std::uint16_t>(c.ticked)), "X");
        for (std::uint16_t cell : c.emptied) EXPECT_EQ(r.text(0, kIdt, cell), "") << cell;
    }
}

TEST_F(IdentificationRoutineTest, EventBox80AndTheYearStep)
{
    r.setText(0, kIdt, 76, "Y");
    r.setText(0, kIdt, 80, "X");
    Commit(kIdt, 80);
    EXPECT_EQ(r.text(0, kIdt, 76), "Y");  // ticked: only an empty 76 becomes "N"
    // Emptying box 80 has the stronger effect: it writes "N" into 76 even over the "Y" that the
    // ticked box left alone.
    r.setText(0, kIdt, 80, "");
    Commit(kIdt, 80);
    EXPECT_EQ(r.text(0, kIdt, 76), "N");
}

TEST_F(IdentificationRoutineTest, QuebecMarkAndTheResidenceStep)
{
    // The value 6 in cell 31 marks 114 and sets unit 80 of the flags. Changing it to 5 must take
    // the mark away again, so 114 follows cell 31 in both directions.
    r.setLong(0, kIdt, 31, 6);
    Commit(kIdt, 31);
    EXPECT_EQ(r.text(0, kIdt, 114), "X");
    EXPECT_TRUE(r.flags(0).IsSet(80));
    r.setLong(0, kIdt, 31, 5);
    Commit(kIdt, 31);
    EXPECT_EQ(r.text(0, kIdt, 114), "");
}

TEST_F(IdentificationRoutineTest, SpouseIncomeMarksTheOtherSide)
{
    testing::EngineReturn couple{true};
    testing::WriteYearConstants(couple, 0);
    testing::WriteYearConstants(couple, 1);
    // This is the couple's own position. Commit() works on the fixture's p and return r, so the
    // routine is called directly here.
    FormPosition& cp = couple.position();
    // The amount is on side 0, yet the mark is expected on side 1, because the routine runs for
    // the spouse and looks across at the partner's amount.
    couple.setAmount(0, 242, 21, 100.0);
    SetPositionSpouse(cp);
    Form_towidt(cp);
    EXPECT_EQ(couple.text(1, kIdt, 54), "X");
    // Seen from side 0, the partner has no amount in 242.21, so cell 54 on this side stays empty.
    SetPositionTaxpayer(cp);
    Form_towidt(cp);
    EXPECT_EQ(couple.text(0, kIdt, 54), "");
}

}  // namespace
}  // namespace quillon
