// Tests of the return worksheet routine: its edit checks in order, the
// warning on a late event, the exclusive pair and the unit requests.
#include "formroutines/return_worksheet_routine.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::MainRoadTest;

constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kIdt = 237;

// Unlike a test that builds a return per case, these tests work on one return, r, for their whole
// length. Whatever a case stores stays until it is overwritten, so the loops below reset what they
// touch.
class ReturnWorksheetRoutineTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        // Cell 74 is checked against this 80.00. The amounts in EditChecks are chosen around it:
        // 880.00 is 11 times and 960.00 is 12 times the figure.
        r.setAmount(0, 364, 35, 80.0);
    }
    // Calls the routine directly with the current place set to the cell. The value must already be
    // stored in the return, since nothing is entered here.
    std::int32_t Commit(std::int16_t cell)
    {
        PlaceAt(kJac, cell);
        return Form_towjac(p);
    }
    testing::ScriptedMessageHost host;
};

TEST_F(ReturnWorksheetRoutineTest, EditChecks)
{
    struct Case {
        std::uint16_t cell;
        double amount;
        bool eventBox79;
        int editCheck;  // 0: accepted
    };
    // Cell 74 shows the order of the checks. 100.00 is not a multiple of 80.00 and gets message
    // 85; 960.01 is not one either, but it is above the limit and gets 42. Zero passes in cells
    // 73, 74 and 149, and cell 149 accepts a negative amount but no positive one.
    const Case cases[] = {
        {73, 100.00, false, 41}, {73, 100.01, false, 0},   {73, 0.00, false, 0},      {73, -5.00, false, 41},
        {73, 500.00, true, 72},  {326, 5000.00, false, 0}, {326, 5000.01, false, 28}, {74, 960.00, false, 0},
        {74, 960.01, false, 42}, {74, 100.00, false, 85},  {74, 880.00, false, 0},    {74, 0.00, false, 0},
        {86, 1000.00, false, 0}, {86, 1000.01, false, 22}, {149, 0.00, false, 0},     {149, -1.00, false, 0},
        {149, 0.01, false, 43},  {204, 10.00, true, 72},   {204, 10.00, false, 0},    {208, 10.00, true, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.cell << " amount " << c.amount);
        host.Clear();
        // Written in both states, because an "X" left from the case before would turn an accepted
        // amount into message 72.
        r.setText(0, kIdt, 79, c.eventBox79 ? "X" : "");
        r.setAmount(0, kJac, c.cell, c.amount);
        EXPECT_EQ(Commit(static_cast<std::int16_t>(c.cell)), c.editCheck != 0 ? 1 : 0);
        ASSERT_EQ(host.Boxes().size(), c.editCheck != 0 ? 1u : 0u);
        if (c.editCheck != 0) {
            EXPECT_EQ(host.Boxes()[0].index, c.editCheck);
        }
        // Takes the amount out again, so that the following cases meet their own cell alone.
        r.setAmount(0, kJac, c.cell, 0.0);
    }
}

TEST_F(ReturnWorksheetRoutineTest, LateEventWarningKeepsTheEntry)
{
    // The amount and the mark in box 80 are set once and hold for both dates, so the date is all
    // that differs: 26 April 1995 is quiet, 27 April brings one box. Both commits return 0, which
    // keeps the entry.
    r.setAmount(0, kJac, 71, 50.0);
    r.setText(0, kIdt, 80, "x");
    for (auto [event, boxes] : {std::pair{Day(1995, 4, 26), 0u}, std::pair{Day(1995, 4, 27), 1u}}) {
        host.Clear();
        r.setLong(0, kIdt, 77, event);
        EXPECT_EQ(Commit(71), 0);
        EXPECT_EQ(host.Boxes().size(), boxes) << event;
    }
}

TEST_F(ReturnWorksheetRoutineTest, ExclusivePairAndUnits)
{
    r.setText(0, kJac, 252, "X");
    // Both boxes are marked, then 251 is committed: the committed box wins, and 252 is emptied and
    // flagged as overridden.
    r.setText(0, kJac, 251, "X");
    Commit(251);
    EXPECT_EQ(r.text(0, kJac, 252), "");
    EXPECT_TRUE(IsOverridden(r.cell(0, kJac, 252)));
    Commit(118);
    EXPECT_TRUE(r.flags(0).IsSet(45));
    Commit(12);
    EXPECT_TRUE(r.flags(0).IsSet(1));
}

}  // namespace
}  // namespace quillon
