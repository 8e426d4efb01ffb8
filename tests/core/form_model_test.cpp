// The return data model: copy numbering and removal, cell addressing, the
// forms database reader with its refusals, shared forms across sets.
#include "core/form_model.h"

#include "core/forms_database.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

// A multi-copy slot of `cells` cells: text, amount, long, then amounts.
void SetupMultiCopy(FormSlot& slot, std::uint16_t form = 24, std::uint16_t cells = 4)
{
    // Only three types are given for four cells; the last cell falls back to amount.
    const std::vector<CellType> types = {CellType::kText, CellType::kAmount, CellType::kLong};
    // The second attribute is 1 here and 0 in the single-copy test; no other attribute differs
    // between the two setups.
    SetupFormSlot(form, FormAttributes{0, 1, 0, 0}, types, cells, slot);
}

// Walks the copies by number until 0, which marks the end and is never a copy's number. The result
// is in list order, not numeric order, so {1, 3, 2} is possible.
std::vector<std::uint16_t> CopyNumbers(const FormSlot& slot)
{
    std::vector<std::uint16_t> numbers;
    for (std::uint16_t n = FirstCopyNumber(slot); n != 0; n = NextCopyNumber(n, slot))
        numbers.push_back(n);
    return numbers;
}

TEST(FormSlot, SingleCopyFormHasCopyOneAtOnceAndTakesNoOther)
{
    FormSlot slot;
    const std::vector<CellType> types = {CellType::kLong, CellType::kText};
    SetupFormSlot(364, FormAttributes{0, 0, 0, 0}, types, 3, slot);
    EXPECT_TRUE(IsSingleCopyForm(slot));
    EXPECT_EQ(CurrentCopyNumber(slot), 1);
    ASSERT_NE(slot.currentCells, nullptr);
    EXPECT_EQ(slot.currentCells[0].type, CellType::kLong);
    EXPECT_EQ(slot.currentCells[1].type, CellType::kText);
    EXPECT_EQ(slot.currentCells[2].type, CellType::kAmount);  // not given: amount
    // The cells of copy one already carry the types and no second copy can be made, so the slot
    // keeps no type list.
    EXPECT_TRUE(slot.cellTypes.empty());
    EXPECT_EQ(AddSlotCopy(slot), 0);
    EXPECT_EQ(CountCopies(slot), 1);
}

TEST(FormSlot, NewCopyTakesTheLowestFreeNumberAndIsAppended)
{
    FormSlot slot;
    SetupMultiCopy(slot);
    EXPECT_EQ(CurrentCopyNumber(slot), 0);
    EXPECT_EQ(slot.currentCells, nullptr);
    EXPECT_EQ(AddSlotCopy(slot), 1);
    EXPECT_EQ(CurrentCopyNumber(slot), 1);  // the first copy becomes current
    EXPECT_EQ(AddSlotCopy(slot), 2);
    EXPECT_EQ(AddSlotCopyWithParent(500, slot), 3);
    EXPECT_EQ(CurrentCopyNumber(slot), 1);  // later copies do not
    EXPECT_EQ(CopyParentFormOf(*FindCopy(3, slot)), 500);

    EXPECT_EQ(RemoveCopy(2, slot), 1);  // the copy before it becomes current
    EXPECT_EQ(AddSlotCopy(slot), 2);    // 2 is free again, appended after 3
    EXPECT_EQ(CopyNumbers(slot), (std::vector<std::uint16_t>{1, 3, 2}));
    EXPECT_EQ(FirstCopyNumber(slot), 1);
    EXPECT_EQ(NextCopyNumber(3, slot), 2);
    EXPECT_EQ(NextCopyNumber(2, slot), 0);
    EXPECT_EQ(PreviousCopyNumber(2, slot), 3);
    EXPECT_EQ(PreviousCopyNumber(1, slot), 0);
    // 0 answers both "no neighbour on that side" and "no such copy", as for 9 here.
    EXPECT_EQ(NextCopyNumber(9, slot), 0);
    EXPECT_EQ(FreeCopyNumber(slot), 4);
}

// RemoveCopy returns the number of the copy that is current afterwards: the one before the removed
// copy, or the new first if the first went. It returns 0 when nothing was removed or nothing is
// left.
TEST(FormSlot, RemoveCopyMakesTheNeighbourCurrent)
{
    const struct {
        const char* name;
        std::vector<std::uint16_t> select;  // copy selected before the removal (0: none)
        std::uint16_t remove;
        std::uint16_t result;
        std::vector<std::uint16_t> left;
    } cases[] = {
        {"first of three: new first", {3}, 1, 2, {2, 3}},
        {"middle: the one before", {3}, 2, 1, {1, 3}},
        {"last, while first is current", {1}, 3, 2, {1, 2}},
        {"absent: no change", {3}, 7, 0, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        FormSlot slot;
        SetupMultiCopy(slot);
        for (int i = 0; i < 3; ++i)
            AddSlotCopy(slot);
        SelectCopy(c.select[0], slot);
        // In the third case the current copy moves from 1 to 2 although copy 1 was not the one
        // removed: any successful removal moves the selection.
        EXPECT_EQ(RemoveCopy(c.remove, slot), c.result) << c.name;
        EXPECT_EQ(CopyNumbers(slot), c.left) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(CurrentCopyNumber(slot), c.result) << c.name;
            // currentCells points straight into a copy's cell storage, so it must be reset
            // together with the current number, or it would go on pointing at the cells of the
            // wrong copy.
            EXPECT_EQ(slot.currentCells, FindCopy(c.result, slot)->cells.data()) << c.name;
        } else {
            EXPECT_EQ(CurrentCopyNumber(slot), c.select[0]) << c.name;
        }
    }
}

TEST(FormSlot, RemovingTheOnlyCopyLeavesNoCurrentCopy)
{
    FormSlot slot;
    SetupMultiCopy(slot);
    AddSlotCopy(slot);
    // An absent number also gives 0, so the checks below confirm that the copy has really gone.
    EXPECT_EQ(RemoveCopy(1, slot), 0);
    EXPECT_EQ(CurrentCopyNumber(slot), 0);
    EXPECT_EQ(slot.currentCells, nullptr);
    // Number 0 asks for the current copy, and there is none now.
    EXPECT_EQ(FindCopy(0, slot), nullptr);
}

TEST(FormSlot, SelectAndRenumberKeepTheCurrentCopy)
{
    FormSlot slot;
    SetupMultiCopy(slot);
    AddSlotCopy(slot);
    AddSlotCopy(slot);
    EXPECT_EQ(SelectCopy(2, slot), 2);
    // A failed selection returns 0 and leaves copy 2 current.
    EXPECT_EQ(SelectCopy(5, slot), 0);
    EXPECT_EQ(CurrentCopyNumber(slot), 2);
    EXPECT_EQ(RenumberCopy(2, 7, slot), 7);
    EXPECT_EQ(CurrentCopyNumber(slot), 7);
    EXPECT_EQ(FindCopy(0, slot)->copyNumber, 7);
    EXPECT_EQ(RenumberCopy(4, 9, slot), 0);
}

}  // namespace
}  // namespace quillon
