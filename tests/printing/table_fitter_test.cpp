// Table fitting: a row template is cut out of the layout and repeated once
// per copy of the rows' form, each row's cells naming its copy, and the
// items below move with the table.
#include "core/model/form_registry.h"
#include "printing/layout/table_fitter.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

constexpr std::uint16_t kTableForm = 7;

class TableFitterTest : public ::testing::Test {
protected:
    const std::uint16_t rowForm = FindFormNumber("toatsc");
    testing::ReturnFixture r{{{kTableForm, 0, 10, {}, 0, 1}, {rowForm, 1, 20}}, false};

    // A table of one 20-unit row (a label and a cell at y 110) from y 100,
    // and a total text below it at y 200.
    PrintLayout TableLayout() const
    {
        PrintLayout layout;
        layout.baseForm = kTableForm;
        layout.where = {kTableForm, 1, 0, 0};
        layout.width = 480;
        layout.height = 300;
        layout.english = 1;
        LayoutText label;
        label.x = 10;
        label.y = 110;
        LayoutText total = label;
        total.y = 200;
        layout.texts = {label, total};
        layout.textBuffer[1] = {'S', 'l', 'i', 'p', 0, 'T', 'o', 't', 'a', 'l', 0};
        RecomputeTextOffsets(layout);
        LayoutCell cell;
        cell.x = 300;
        cell.y = 110;
        cell.width = 10;
        cell.address = {rowForm, 0, 4};
        layout.cells = {cell};
        RecomputeCellSlots(layout);
        layout.conditions = {LayoutCondition{1, 100, 119, "T:toatsc;", 0}};
        return layout;
    }
    void AddCopies(int n)
    {
        FormSlot* slot = FormSlotOf(rowForm, r.taxpayer());
        ASSERT_NE(slot, nullptr);
        while (static_cast<int>(slot->copies.size()) < n) ASSERT_NE(AddSlotCopy(*slot), 0);
    }
};

TEST_F(TableFitterTest, RowsFollowTheCopiesAndMoveWhatIsBelow)
{
    struct Case {
        int copies;
        std::int16_t totalY;  // the text below the table
        std::size_t cells;
    };
    // Without rows the table takes no room: 200 - 20; three rows of 20 take
    // 60 from y 100: 200 - 20 + 60.
    // The copies only grow from one case to the next.
    const Case cases[] = {{0, 180, 0}, {1, 200, 1}, {3, 240, 3}};
    for (const Case& c : cases) {
        AddCopies(c.copies);
        PrintLayout layout = TableLayout();
        TableFitter fitter;
        fitter.BuildTables(layout, r.taxpayer());
        EXPECT_EQ(fitter.mode(), 1);
        EXPECT_TRUE(layout.cells.empty());
        EXPECT_EQ(layout.texts.back().y, 180);
        fitter.FitTables();
        EXPECT_EQ(layout.texts.back().y, c.totalY) << c.copies;
        ASSERT_EQ(layout.cells.size(), c.cells) << c.copies;
        const FormSlot* slot = FormSlotOf(rowForm, r.taxpayer());
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            EXPECT_EQ(layout.cells[i].address.copy, slot->copies[i]->copyNumber) << c.copies << " row " << i;
            EXPECT_EQ(layout.cells[i].y, 110 + 20 * static_cast<int>(i)) << c.copies << " row " << i;
        }
    }
}

TEST_F(TableFitterTest, FewerRowsRemoveTheSurplusAndADoneTableIsLeftAlone)
{
    AddCopies(3);
    PrintLayout layout = TableLayout();
    TableFitter fitter;
    fitter.BuildTables(layout, r.taxpayer());
    fitter.FitTables();
    ASSERT_EQ(layout.cells.size(), 3u);
    FormSlot* slot = FormSlotOf(rowForm, r.taxpayer());
    slot->copies.pop_back();
    fitter.FitTables();
    EXPECT_EQ(layout.cells.size(), 2u);
    EXPECT_EQ(layout.texts.back().y, 220);

    PrintLayout removed = TableLayout();
    removed.conditions[0].done = 1;
    TableFitter other;
    other.BuildTables(removed, r.taxpayer());
    other.FitTables();
    EXPECT_TRUE(removed.cells.empty());
}

}  // namespace
}  // namespace quillon
