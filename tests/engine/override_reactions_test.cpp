// Tests of the reactions to removed overrides on a return built from the
// program's forms database: summary rows rerun or cleared, the forms that
// refresh or request their calculation, and the date text of toadir.
#include "engine/override_reactions.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "core/text/day_numbers.h"
#include "engine/calc_table.h"
#include "tests/support/form_fixtures.h"
#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::ReturnFixture;

// InstallFormRoutine is given a bare function, which cannot reach the fixture, so what it sees
// goes into globals. The fixture constructor zeroes them, as they outlive each test.
int g_rentalRuns = 0;
std::uint16_t g_rentalCopy = 0;

// Takes the place of the rental calculation. Besides counting its runs it notes which copy of form
// 92 is current at the moment of the call, the only trace of the statement the reaction picked.
std::int32_t RecordRental(FormPosition& position)
{
    ++g_rentalRuns;
    g_rentalCopy = CurrentFormCopyNumber(92, *position.currentSet);
    return 0;
}

class OverrideReactionsTest : public ::testing::Test {
protected:
    // Installed routines and table bindings outlive a fixture, so each test clears them before it
    // starts as well as when it ends.
    OverrideReactionsTest() : fixture_(std::string(QUILLON_RUNTIME_DIR) + "/frms.db", false)
    {
        ResetCalcTable();
        UninstallFormRoutines();
        g_rentalRuns = 0;
        g_rentalCopy = 0;
    }
    ~OverrideReactionsTest() override { UninstallFormRoutines(); }

    FormCell& Cell(std::uint16_t form, int cell)
    {
        FormCell* found = CellOf(form, static_cast<std::uint16_t>(cell), fixture_.taxpayer());
        EXPECT_NE(found, nullptr) << form << "." << cell;
        // A missing cell has already been reported as a failure; the static blank only keeps the
        // returned reference valid so the test can go on.
        static FormCell none;
        return found != nullptr ? *found : none;
    }

    // Fills every cell of the list with a value of its type.
    void Fill(std::uint16_t form, const std::vector<int>& cells)
    {
        // Cells of type kNone stay blank, so a list counts as full later only if each cell in it
        // has a type.
        for (int n : cells) {
            FormCell& cell = Cell(form, n);
            switch (cell.type) {
                case CellType::kText:
                    StoreText(cell, "t");
                    break;
                case CellType::kAmount:
                    StoreAmount(cell, 1.0);
                    break;
                case CellType::kLong:
                    StoreLong(cell, 1);
                    break;
                case CellType::kNone:
                    break;
            }
        }
    }
    int FilledCount(std::uint16_t form, const std::vector<int>& cells)
    {
        int filled = 0;
        for (int n : cells) filled += IsBlankCell(Cell(form, n)) == 0 ? 1 : 0;
        return filled;
    }

    // Calls the reaction directly, without marking or clearing an override first. The copy is
    // whichever one is current for the taxpayer, so a test that needs a certain copy must select
    // it beforehand. The shared position keeps these values afterwards.
    void Remove(std::uint16_t form, int cell)
    {
        FormPosition& position = fixture_.position();
        position.form = static_cast<std::int16_t>(form);
        position.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(form, fixture_.taxpayer()));
        position.cell = static_cast<std::int16_t>(cell);
        position.side = 0;
        OnOverrideRemoved(position);
    }

    ReturnFixture fixture_;
};

// The same row is tried twice: with no statement linked its three cells are blanked, and with one
// linked the routine runs and the cells keep their values.
TEST_F(OverrideReactionsTest, RentalRowRerunsItsStatementOrIsCleared)
{
    const std::vector<int> row4 = {4, 14, 27};
    Fill(348, row4);
    Remove(348, 27);
    EXPECT_EQ(FilledCount(348, row4), 0);

    ASSERT_TRUE(InstallFormRoutine("Form_toasra", RecordRental));
    ASSERT_TRUE(LinkCopyValuesNumbered(fixture_.position(), 0, 348, 0, 3, 0, 92, 0, 0, 92));
    ASSERT_TRUE(LinkCopyValuesNumbered(fixture_.position(), 0, 348, 0, 4, 0, 92, 0, 0, 92));
    SelectFormCopy(92, 1, fixture_.taxpayer());
    Fill(348, row4);
    Remove(348, 14);
    EXPECT_EQ(g_rentalRuns, 1);
    EXPECT_EQ(g_rentalCopy, 2);  // the copy under line 4, left current
    EXPECT_EQ(FilledCount(348, row4), 3);

    // Cell 73 is answered by a flag: the run count stays at 1 although the statements are still
    // linked.
    Remove(348, 73);
    EXPECT_EQ(g_rentalRuns, 1);
    EXPECT_TRUE(fixture_.position().currentFlags->IsSet(79));
}

// Rows share cells: 12 is in the lists of rows 1 and 7, and removing it must clear row 1 alone.
// Cell 105 is needed to reach row 7.
TEST_F(OverrideReactionsTest, BusinessRowsClearTheFirstRowThatHoldsTheCell)
{
    struct Case {
        int removed;
        std::vector<int> cleared;  // the row that reacts
    };
    const std::vector<Case> cases = {
        {98, {5, 30, 37, 10, 16, 94, 95, 96, 97, 98}},     // row 5
        {93, {4, 29, 36, 9, 15, 89, 90, 91, 92, 93}},      // row 4 only
        {12, {1, 26, 33, 6, 12, 74, 75, 76, 77, 78}},      // row 1, not row 7
        {105, {32, 39, 12, 18, 104, 105, 106, 107, 108}},  // row 7 (no text), on a cell of its own
    };
    const std::vector<int> all = [] {
        std::vector<int> cells;
        for (int n = 1; n <= 108; ++n) cells.push_back(n);
        return cells;
    }();
    for (const Case& c : cases) {
        // Refilled for each case, because the previous removal left its row blank and the counts
        // below assume a full form.
        Fill(193, all);
        Remove(193, c.removed);
        EXPECT_EQ(FilledCount(193, c.cleared), 0) << "removed " << c.removed;
        // Catches clearing too much. For cell 98 the row has 10 cells, so 108 - 10 = 98 must
        // remain; for cell 105 it has 9, so 99 remain.
        EXPECT_EQ(FilledCount(193, all), static_cast<int>(all.size() - c.cleared.size())) << "removed " << c.removed;
    }
    // The description text is not a key cell.
    Fill(193, all);
    // Cell 1 is blanked along with row 1 when cell 12 is removed, yet removing cell 1 itself
    // clears nothing.
    Remove(193, 1);
    EXPECT_EQ(FilledCount(193, all), static_cast<int>(all.size()));
}

// The two lists have no cell in common, so a full row 1 proves that cell 10 touched its own row
// only.
TEST_F(OverrideReactionsTest, CommissionCellTenReactsOnRowTwo)
{
    const std::vector<int> row2 = {2, 5, 10, 15, 18, 6, 11, 16, 19, 3};
    const std::vector<int> row1 = {1, 4, 9, 14, 17, 35, 36, 37, 38, 39};
    Fill(200, row1);
    Fill(200, row2);
    Remove(200, 10);
    EXPECT_EQ(FilledCount(200, row2), 0);
    EXPECT_EQ(FilledCount(200, row1), 10);
}

TEST_F(OverrideReactionsTest, OtherFormsRefreshOrRequest)
{
    // Four different amounts, so that a value copied to the wrong target cell would show.
    StoreAmount(Cell(194, 121), 1.0);
    StoreAmount(Cell(194, 97), 2.0);
    StoreAmount(Cell(194, 98), 3.0);
    StoreAmount(Cell(194, 140), 4.0);
    Remove(181, 50);
    EXPECT_EQ(Cell(181, 18).amount, 1.0);
    EXPECT_EQ(Cell(181, 19).amount, 2.0);
    EXPECT_EQ(Cell(181, 26).amount, 3.0);
    EXPECT_EQ(Cell(181, 32).amount, 4.0);

    Remove(423, 4);
    EXPECT_TRUE(fixture_.position().currentFlags->IsSet(56));
}

// The routines and the calculation observer write to this one list, so comparing it checks their
// order as well as their names.
std::vector<std::string> g_runs;

std::int32_t RecordToabua(FormPosition& position)
{
    g_runs.push_back("Form_toabua/" + std::to_string(CurrentFormCopyNumber(24, *position.currentSet)));
    return 0;
}

// The copy number is part of the entry: the farming case passes only if the linked statement, copy
// 1, is current when the routine runs.
std::int32_t RecordToafrd(FormPosition& position)
{
    g_runs.push_back("Form_toafrd/" + std::to_string(CurrentFormCopyNumber(29, *position.currentSet)));
    return 0;
}

std::int32_t RecordToasaa(FormPosition&)
{
    g_runs.push_back("Form_toasaa");
    return 0;
}

TEST_F(OverrideReactionsTest, FormsThatRunTheirCalculations)
{
    ASSERT_TRUE(InstallFormRoutine("Form_toabua", RecordToabua));
    ASSERT_TRUE(InstallFormRoutine("Form_toafrd", RecordToafrd));
    ASSERT_TRUE(InstallFormRoutine("Form_toasaa", RecordToasaa));
    SetCalcObserver(
        [](void*, CalcEntry entry, const FormPosition&) {
            // The tail entry is left out so that the expected lists hold only the calculations a
            // reaction starts.
            if (entry != CalcEntry::OnOverrideRemovedTail) g_runs.emplace_back(CalcEntryName(entry));
        },
        nullptr);
    ASSERT_NE(AddFormCopy(3, fixture_.taxpayer()), 0);
    // The farming row 4 (line 29) reruns its toafrd statement.
    ASSERT_TRUE(LinkCopyValuesNumbered(fixture_.position(), 0, 234, 0, 29, 0, 29, 0, 0, 29));
    // This tick lets form 49 run its two calculations; once it is blanked below, the same removal
    // runs nothing.
    StoreText(Cell(217, 388), "X");

    struct Case {
        std::uint16_t form;
        int cell;
        std::vector<std::string> runs;
    };
    const std::vector<Case> cases = {
        {24, 5, {"Form_toabua/0"}},
        {3, 5, {"Form_toasaa"}},
        {192, 5, {"Fill_towbil", "Calc_towdftPart", "Calc_towbil"}},
        {49, 5, {"Calc_toadblForms", "Calc_toadblRows"}},
        {234, 92, {"Form_toafrd/1"}},
        {235, 5, {}},  // a form without a reaction
    };
    for (const Case& c : cases) {
        g_runs.clear();
        Remove(c.form, c.cell);
        EXPECT_EQ(g_runs, c.runs) << c.form << "." << c.cell;
    }
    StoreText(Cell(217, 388), "");
    g_runs.clear();
    Remove(49, 5);
    EXPECT_TRUE(g_runs.empty());
    Remove(424, 13);
    EXPECT_TRUE(fixture_.position().currentFlags->IsSet(56));
    // The destructor only uninstalls form routines, so the observer is taken off here.
    SetCalcObserver(nullptr, nullptr);
}

TEST_F(OverrideReactionsTest, DirectDepositDateTextComesBack)
{
    // Supplies the month name the text is built from, and has to live until the last removal.
    testing::ResourceFixture months({{{102, 3, "March", "mars"}}});
    FormCell& date = Cell(18, 1);
    FormCell& text = Cell(18, 2);
    // 31 days reach 1 February, 28 more reach 1 March, and 14 more give the 15th.
    StoreLong(date, kDayNumber1995Jan1 + 31 + 28 + 14);  // 15 March 1995
    StoreText(text, "typed");
    Remove(18, 2);
    EXPECT_EQ(TextOf(text), "March 15, 1995");
    // A zero date empties the text instead of being formatted as a day.
    StoreLong(date, 0);
    Remove(18, 2);
    EXPECT_EQ(TextOf(text), "");
    StoreText(text, "typed");
    Remove(18, 1);  // another cell: nothing
    EXPECT_EQ(TextOf(text), "typed");
}

}  // namespace
}  // namespace quillon
