// Tests of the slip summary and slip worksheet routines: copies totalled
// into their lines, overridden lines kept, the balance reactions, the code
// routing of towtsg and towtsn, and the checks of towtsa and towtsl.
#include "formroutines/slip_worksheet_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "formroutines/slip_balance.h"
#include "tests/support/cell_use_watch.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/return_values.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

using testing::EngineReturn;
using testing::MainRoadTest;

class SlipRoutinesTest : public MainRoadTest {
protected:
    // A new copy of the slip form with the amounts from cell `first` on.
    FormCopy& AddSlip(std::uint16_t form, std::uint16_t first, const std::vector<double>& amounts)
    {
        const std::uint16_t n = AddFormCopy(form, r.set(0));
        FormCopy* copy = FindFormCopy(form, n, r.set(0));
        EXPECT_NE(copy, nullptr);
        for (std::size_t i = 0; i < amounts.size(); ++i)
            StoreAmount(*CopyCellOf(static_cast<std::uint16_t>(first + i), *copy), amounts[i]);
        return *copy;
    }
    std::int32_t Run(std::string_view routine)
    {
        const FormRoutine installed = InstalledFormRoutine(routine);
        EXPECT_NE(installed, nullptr) << routine;
        return installed ? installed(p) : 0;
    }
    // The position as after a commit of a cell of the worksheet.
    void Commit(std::uint16_t form, std::int16_t cell) { PlaceAt(form, cell); }
    std::vector<double> Amounts(std::uint16_t form, std::uint16_t first, std::uint16_t last)
    {
        std::vector<double> values;
        for (std::uint16_t n = first; n <= last; ++n) values.push_back(r.amount(0, form, n));
        return values;
    }
    // The user overrides line 1 of the summary with 5 and the worksheet's
    // line 4 holds a stale 77; the routine keeps the 5 and totals line 2 of
    // the summary and line 4 of the worksheet afresh.
    void ExpectOverrideKept(std::string_view routine, std::uint16_t summary, std::uint16_t worksheet, double line2,
                            double worksheetLine4)
    {
        r.setAmount(0, summary, 1, 5.0);
        r.override(0, summary, 1);
        r.setAmount(0, worksheet, 4, 77.0);
        Run(routine);
        EXPECT_DOUBLE_EQ(r.amount(0, summary, 1), 5.0);
        EXPECT_DOUBLE_EQ(r.amount(0, summary, 2), line2);
        EXPECT_DOUBLE_EQ(r.amount(0, worksheet, 4), worksheetLine4);
    }
};

TEST_F(SlipRoutinesTest, SummaryTotalsEveryCopyAndKeepsOverriddenLines)
{
    AddSlip(112, 4, {100, 10, 1});
    AddSlip(112, 4, {200, 20, 2});
    AddSlip(112, 4, {300, 30, 3});
    EXPECT_EQ(Run("Form_tortsi"), 0);
    EXPECT_EQ(Amounts(172, 1, 3), (std::vector<double>{600, 60, 6}));
    // The worksheet that follows totals the copies as well.
    EXPECT_EQ(Amounts(384, 4, 6), (std::vector<double>{600, 60, 6}));
    EXPECT_TRUE(r.flags(0).IsSet(80));

    // An overridden summary line keeps the user's figure; the worksheet is
    // totalled afresh.
    ExpectOverrideKept("Form_tortsi", 172, 384, 60.0, 600.0);
}

TEST_F(SlipRoutinesTest, NoCopiesClearsTheLines)
{
    r.setAmount(0, 166, 3, 12.0);
    r.setAmount(0, 378, 4, 12.0);
    r.setAmount(0, 378, 40, 12.0);
    r.override(0, 378, 40);
    Run("Form_tortsc");
    EXPECT_DOUBLE_EQ(r.amount(0, 166, 3), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 378, 4), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 378, 40), 12.0);
}

TEST_F(SlipRoutinesTest, SummaryMappingsOfTheEmploymentSlip)
{
    // Cells 4 to 11, 21 to 25, 35 and 36 of one slip.
    FormCopy& slip = AddSlip(106, 4, {40000, 1000, 800, 500, 700, 9000, 50, 60});
    for (std::uint16_t n = 21; n <= 25; ++n) StoreAmount(*CopyCellOf(n, slip), n);
    StoreAmount(*CopyCellOf(35, slip), 35);
    StoreAmount(*CopyCellOf(36, slip), 36);
    Run("Form_tortsc");
    EXPECT_EQ(Amounts(166, 1, 15),
              (std::vector<double>{40000, 1000, 800, 500, 700, 35, 9000, 50, 60, 21, 22, 23, 24, 25, 36}));
    EXPECT_DOUBLE_EQ(r.amount(0, 378, 4), 40000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 378, 9), 9000.0);
}

// The totals are the plain sums in copy order, to the last bit: the same
// amounts added the other way round give another double. An overridden
// line is left alone. Summaries
// whose worksheets share the walk (tortsc), th worksheets and worksheets
// with a per-copy rule (towtsg) alike.
TEST_F(SlipRoutinesTest, CopiesAreAddedInTheirOrderToTheLastBit)
{
    // Twenty copies: enough for the totals to be kept aside during the walk.
    // The walk goes that way only while the cell-use watch is off, as in the
    // program; with it on, each addition is watched one by one.
    const testing::CellUseWatchPause unwatched;
    std::vector<double> amounts = {0.1, 0.2, 0.3, 0.4, 1e13, -1e13, 0.07};
    amounts.resize(20, 0.01);
    double expected = 0.0;
    for (double amount : amounts) expected = expected + amount;
    double backwards = 0.0;
    for (auto it = amounts.rbegin(); it != amounts.rend(); ++it) backwards = backwards + *it;
    ASSERT_NE(expected, backwards);

    struct Case {
        const char* routine;
        std::uint16_t slip;
        std::uint16_t slipCell;
        std::uint16_t form;  // a line that totals slipCell
        std::uint16_t line;
    };
    const Case cases[] = {
        {"Form_tortsc", 106, 4, 166, 1}, {"Form_tortsc", 106, 4, 378, 4}, {"Form_tortsc", 106, 36, 166, 15},
        {"Form_tortha", 101, 3, 121, 2}, {"Form_towtsg", 110, 5, 382, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        for (double amount : amounts) AddSlip(c.slip, c.slipCell, {amount});
        Run(c.routine);
        EXPECT_EQ(r.amount(0, c.form, c.line), expected);
        while (const std::uint16_t n = FirstFormCopyNumber(c.slip, r.set(0))) RemoveFormCopy(c.slip, n, r.set(0));
    }

    // An overridden line keeps the user's figure in such a walk too; the
    // lines beside it are totalled afresh.
    for (int k = 0; k < 20; ++k) AddSlip(106, 4, {100, 10});
    ExpectOverrideKept("Form_tortsc", 166, 378, 200.0, 2000.0);
}

// The running sums of a long walk against the walk copy by copy that the
// cell-use watch takes: forty copies with every totalled cell filled, the
// sums shared by a summary line and its worksheet's, the same bits in every
// cell of the return and every request byte on both roads.
TEST_F(SlipRoutinesTest, RunningSumsGiveTheCopyByCopyTotalsInEveryCell)
{
    ASSERT_TRUE(cell_use_watch::watched) << "the copy-by-copy road needs the watch";
    struct Case {
        const char* routine;
        std::uint16_t slip;
        std::uint16_t overriddenForm;  // 0: none
        std::uint16_t overriddenLine;
    };
    const Case cases[] = {
        {"Form_tortsc", 106, 0, 0},    // the summary and towtsc in one walk
        {"Form_tortsc", 106, 166, 1},  // the summary's line 1 held: towtsc's line 4 alone
        {"Form_towtsc", 106, 0, 0},    // the worksheet by itself
        {"Form_tortha", 101, 0, 0},    // a summary with its own worksheet walk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        for (int k = 0; k < 40; ++k) {
            // Cents that round differently in another order, and a large
            // pair that cancels: the order of additions shows in the bits.
            FormCopy& copy = AddSlip(c.slip, 1, {});
            for (std::size_t n = 1; n < copy.cells.size(); ++n)
                if (copy.cells[n].type == CellType::kAmount)
                    StoreAmount(copy.cells[n],
                                ((k * 7919 + n * 104729) % 100003) / 100.0 * (n % 3 == 0 ? -1 : 1) + (k == 3   ? 1e13
                                                                                                      : k == 4 ? -1e13
                                                                                                               : 0.0));
        }
        if (c.overriddenForm != 0) {
            r.setAmount(0, c.overriddenForm, c.overriddenLine, 5.0);
            r.override(0, c.overriddenForm, c.overriddenLine);
        }
        std::vector<test_support::ReturnValues> roads;
        for (const bool copyByCopy : {true, false}) {
            // Each road starts from the same stale lines and request bytes.
            p.taxpayerFlags.bytes.fill(0);
            for (const auto& slot : r.set(0).slots) {
                if (!slot || slot->shared != 0 || slot->formNumber == c.slip) continue;
                for (const auto& copy : slot->copies)
                    for (FormCell& cell : copy->cells)
                        if (cell.type == CellType::kAmount && (cell.flags & kCellOverridden) == 0) cell.amount = 0.5;
            }
            if (copyByCopy) {
                Run(c.routine);
            } else {
                const testing::CellUseWatchPause unwatched;
                Run(c.routine);
            }
            roads.push_back(test_support::ValuesOf(p));
        }
        EXPECT_EQ(test_support::FirstDifference(roads[0], roads[1]), "");
        while (const std::uint16_t n = FirstFormCopyNumber(c.slip, r.set(0))) RemoveFormCopy(c.slip, n, r.set(0));
        if (c.overriddenForm != 0) SetCellFlags(*CellAt(c.overriddenForm, c.overriddenLine, 0, r.set(0)), 0);
    }
}

TEST_F(SlipRoutinesTest, ThWorksheetTotalsAndBalanceReaction)
{
    AddSlip(101, 3, {1000, 10, 200, 2, 100, 1, 700, 7});
    AddSlip(101, 3, {500, 5, 0, 0, 0, 0, 500, 5});
    Run("Form_tortha");
    EXPECT_EQ(Amounts(121, 2, 9), (std::vector<double>{1500, 15, 200, 2, 100, 1, 1200, 12}));
    EXPECT_TRUE(r.flags(0).IsSet(55));

    // The user overrides cell 2 with 2,000: balance 2,000 - 100 - 200.
    r.setAmount(0, 121, 2, 2000.0);
    r.override(0, 121, 2);
    Commit(121, 2);
    Run("Form_towtha");
    EXPECT_DOUBLE_EQ(r.amount(0, 121, 8), 1700.0);
    EXPECT_TRUE(IsOverridden(r.cell(0, 121, 8)));
    EXPECT_DOUBLE_EQ(r.amount(0, 121, 2), 2000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 121, 9), 12.0);

    // A later total keeps both overridden cells.
    AddSlip(101, 3, {100, 1, 0, 0, 0, 0, 100, 1});
    Commit(101, 3);
    Run("Form_tortha");
    EXPECT_DOUBLE_EQ(r.amount(0, 121, 2), 2000.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 121, 8), 1700.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 121, 3), 16.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 121, 9), 13.0);
}

TEST_F(SlipRoutinesTest, SlipBalanceByCommittedCell)
{
    struct Case {
        std::int16_t committed;
        double a2, a4, a6;
        double balance8;
        bool overridden8;
    };
    const Case cases[] = {
        {4, 1000, 300, 200, 500, true},
        {2, 100, 300, 0, -200, true},  // a negative balance is kept
        {8, 1000, 300, 200, 0, false},
        {9, 1000, 300, 200, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.committed);
        r.setAmount(0, 122, 2, c.a2);
        r.setAmount(0, 122, 4, c.a4);
        r.setAmount(0, 122, 6, c.a6);
        FormCell& balance = r.cell(0, 122, 8);
        ClearOverride(balance);
        balance.amount = 0.0;
        Commit(122, c.committed);
        UpdateSlipBalance(p, 122);
        EXPECT_EQ(balance.amount, c.balance8);
        EXPECT_EQ(IsOverridden(balance) != 0, c.overridden8);
    }
    // Column B; an earlier override of the balance is replaced.
    r.setAmount(0, 122, 3, 50);
    r.setAmount(0, 122, 5, 20);
    r.setAmount(0, 122, 7, 5);
    r.setAmount(0, 122, 9, 999);
    r.override(0, 122, 9);
    Commit(122, 7);
    UpdateSlipBalance(p, 122);
    EXPECT_DOUBLE_EQ(r.amount(0, 122, 9), 25.0);
    EXPECT_TRUE(IsOverridden(r.cell(0, 122, 9)));
}

TEST_F(SlipRoutinesTest, TowtheTotalsAndReactions)
{
    FormCopy& slip = AddSlip(95, 15, {15, 16, 17});
    StoreAmount(*CopyCellOf(48, slip), 480);
    StoreAmount(*CopyCellOf(49, slip), 49);
    StoreAmount(*CopyCellOf(50, slip), 50);
    StoreAmount(*CopyCellOf(51, slip), 510);
    Run("Form_torthe");
    EXPECT_DOUBLE_EQ(r.amount(0, 369, 8), 16.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 369, 9), 15.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 369, 34), 430.0);  // 480 - 50
    EXPECT_DOUBLE_EQ(r.amount(0, 369, 36), 461.0);  // 510 - 49
    EXPECT_DOUBLE_EQ(r.amount(0, 369, 44), 510.0);  // 461 + 49
    EXPECT_DOUBLE_EQ(r.amount(0, 369, 45), 480.0);  // 430 + 50
    EXPECT_DOUBLE_EQ(r.amount(0, 148, 47), 510.0);

    // An overridden cell 8 of 100: cell 11 := 100 - 17 - 15, overridden.
    r.setAmount(0, 369, 8, 100.0);
    r.override(0, 369, 8);
    Commit(369, 8);
    Run("Form_towthe");
    EXPECT_DOUBLE_EQ(r.amount(0, 369, 11), 68.0);
    EXPECT_TRUE(IsOverridden(r.cell(0, 369, 11)));
}

TEST_F(SlipRoutinesTest, TowtsgRoutesBox14ByCode)
{
    struct Case {
        std::int32_t code;
        double c37, c38, c40;
    };
    const Case cases[] = {{1, 14, 0, 0}, {2, 0, 14, 0}, {3, 0, 0, 14}, {0, 0, 0, 0}, {4, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FreeSlotCopies(*FormSlotOf(110, r.set(0)));
        FormCopy& slip = AddSlip(110, 14, {14});
        CopyCellOf(38, slip)->longValue = c.code;
        Run("Form_tortsg");
        EXPECT_DOUBLE_EQ(r.amount(0, 382, 37), c.c37);
        EXPECT_DOUBLE_EQ(r.amount(0, 382, 38), c.c38);
        EXPECT_DOUBLE_EQ(r.amount(0, 382, 40), c.c40);
        EXPECT_DOUBLE_EQ(r.amount(0, 382, 14), 14.0);
    }
}

TEST_F(SlipRoutinesTest, TowtsnAddsEachIncomeKind)
{
    FormCopy& slip = AddSlip(113, 5, {1, 0, 0, 0, 0, 2});  // cells 5 and 10
    StoreAmount(*CopyCellOf(15, slip), 15);
    StoreAmount(*CopyCellOf(22, slip), 22);
    StoreAmount(*CopyCellOf(43, slip), 43);
    StoreAmount(*CopyCellOf(66, slip), 66);
    Run("Form_tortsn");
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 75), 22.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 85), 22.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 80), 43.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 86), 43.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 87), 66.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 76), 0.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 88), 17.0);  // 15 + 2
    EXPECT_DOUBLE_EQ(r.amount(0, 387, 22), 22.0);
    EXPECT_TRUE(r.flags(0).IsSet(71));
    EXPECT_FALSE(r.flags(0).IsSet(0));
}

TEST_F(SlipRoutinesTest, TowtsaMonthsCheck)
{
    testing::ScriptedMessageHost host;
    struct Case {
        std::int32_t months;
        std::int32_t result;
        std::int32_t copied;  // towovr.1
    };
    const Case cases[] = {{12, 0, 12}, {0, 0, 0}, {13, 1, 5}, {-1, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.months);
        r.flags(0).ClearAll();
        host.Clear();
        r.setLong(0, 264, 1, 5);
        r.setLong(0, 376, 18, c.months);
        Commit(376, 18);
        EXPECT_EQ(Run("Form_towtsa"), c.result);
        EXPECT_EQ(r.cell(0, 264, 1).longValue, c.copied);
        EXPECT_EQ(r.flags(0).IsSet(80), c.result == 0);
        ASSERT_EQ(host.Boxes().size(), c.result == 1 ? 1u : 0u);
        if (c.result == 1) {
            EXPECT_EQ(host.Boxes()[0].group, 800);
            EXPECT_EQ(host.Boxes()[0].index, 64);
        }
    }
    // Cells 4 to 9 are carried to 11 to 16.
    r.setAmount(0, 376, 6, 123.45);
    Commit(376, 6);
    Run("Form_towtsa");
    EXPECT_DOUBLE_EQ(r.amount(0, 376, 13), 123.45);
}

TEST_F(SlipRoutinesTest, TowtslWarnsAboveItsLimitAndKeepsTheEntry)
{
    testing::ScriptedMessageHost host;
    for (double amount : {4690.38, 4690.39}) {
        SCOPED_TRACE(amount);
        host.Clear();
        r.setAmount(0, 385, 4, amount);
        Commit(385, 4);
        EXPECT_EQ(Run("Form_towtsl"), 0);
        EXPECT_DOUBLE_EQ(r.amount(0, 385, 9), amount);
        EXPECT_EQ(host.Boxes().size(), amount > 4690.38 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace quillon
