// Side selection of the form position: only the current set and flags
// move; the cell, copy, form and side fields stay.
#include "core/document/form_position.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Follows one form position through side changes: the set and flags pointers are redirected by the
// side calls, while the two sets and the cell, copy, form and side fields stay as assigned. The
// first test has both persons, the second leaves the spouse set null. The current side is told by
// the flags pointer, so a position can be on the spouse's side and have no form set.
TEST(FormPosition, SideSwitchingMovesOnlyTheCurrentSetAndFlags)
{
    FormSet taxpayer;
    FormSet spouse;
    FormPosition position;
    position.taxpayerSet = &taxpayer;
    position.spouseSet = &spouse;
    position.cell = 12;
    position.copy = 2;
    position.form = 237;
    position.side = 1;

    SetPositionTaxpayer(position);
    EXPECT_EQ(position.currentSet, &taxpayer);
    EXPECT_EQ(position.currentFlags, &position.taxpayerFlags);
    EXPECT_EQ(IsSpouseCurrent(position), 0);  // whatever the side field holds
    SetPositionSpouse(position);
    EXPECT_EQ(position.currentSet, &spouse);
    EXPECT_EQ(position.currentFlags, &position.spouseFlags);
    EXPECT_EQ(IsSpouseCurrent(position), 1);
    TogglePositionSide(position);
    EXPECT_EQ(position.currentSet, &taxpayer);
    TogglePositionSide(position);
    EXPECT_EQ(position.currentSet, &spouse);
    SetPositionSide(0, position);
    EXPECT_EQ(position.currentSet, &taxpayer);
    EXPECT_EQ(position.cell, 12);
    EXPECT_EQ(position.copy, 2);
    EXPECT_EQ(position.form, 237);
    EXPECT_EQ(position.side, 1);

    // The last side call chose side 0, so this pointer leads into the position's own
    // taxpayerFlags; 42 set through it is seen there and not in the spouse's flags.
    position.currentFlags->Set(42);
    EXPECT_TRUE(position.taxpayerFlags.IsSet(42));
    EXPECT_FALSE(position.spouseFlags.IsSet(42));
    position.taxpayerFlags.Set(100);  // outside 0..99: ignored
    position.taxpayerFlags.Clear(-1);
    EXPECT_FALSE(position.taxpayerFlags.IsSet(100));
}

TEST(FormPosition, SpouseSideWithoutASpouseReturnHasNoSet)
{
    FormSet taxpayer;
    FormPosition position;
    position.taxpayerSet = &taxpayer;
    EXPECT_EQ(HasSpouse(position), 0);
    SetPositionSide(1, position);
    EXPECT_EQ(position.currentSet, nullptr);
    // The flags still move although the set is null, and this is what lets the next toggle find
    // its way back to the taxpayer.
    EXPECT_EQ(position.currentFlags, &position.spouseFlags);
    EXPECT_EQ(IsSpouseCurrent(position), 1);
    TogglePositionSide(position);
    EXPECT_EQ(position.currentSet, &taxpayer);
    EXPECT_EQ(PositionFormSet(1, position), nullptr);
    EXPECT_EQ(PositionFormSet(0, position), &taxpayer);
}

}  // namespace
}  // namespace quillon
