// The statement summary pages: rebuilt from the statements in kind order, at
// most six, each linked from its page line of the electronic-filing
// worksheet, with the entry's figures posted there.
#include "statements/summary_pages.h"

#include "core/cells/cell_library.h"
#include "core/model/form_model.h"
#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace statements;
using testing::RoutineReturn;

class SummaryPagesTest : public testing::RoutineTest {
protected:
    RoutineReturn ret{{2, 3, 92, 348, 24, 193, 23, 200, 26, 231}};
    void SetUp() override
    {
        RoutineTest::SetUp();
        ret.removeCopies(3);
        ret.setText(2, 3, "X");
        RequestUnit(ret.position(), 63);
    }
    // A statement copy of `form` under `line` of its summary, which gets
    // `figure` in the stop-test cell at line + offset.
    std::uint16_t Statement(std::uint16_t form, std::uint16_t summary, std::uint16_t line, int offset, double figure)
    {
        const std::uint16_t copy = CountFormCopies(form, ret.set()) == 1 && !linked_[form] ? 1 : ret.addCopy(form);
        linked_[form] = true;
        ret.link(summary, 1, line, form, copy);
        ret.setAmount(summary, static_cast<std::uint16_t>(line + offset), figure);
        return copy;
    }
    std::vector<std::string> Pages()
    {
        std::vector<std::string> pages;
        FormSet& set = ret.set();
        for (std::uint16_t n = FirstFormCopyNumber(3, set); n != 0; n = NextFormCopyNumber(3, n, set)) {
            FormCopy* copy = FindFormCopy(3, n, set);
            const FormCell* kind = CopyCellOf(7, *copy);
            const FormCell* name = CopyCellOf(100, *copy);
            pages.push_back(std::to_string(n) + ":" + std::to_string(CopyParentFormOf(*copy)) + ":" +
                            std::string(TextIn(kind)) + ":" + std::string(TextIn(name)));
        }
        return pages;
    }
    std::vector<std::uint16_t> PageLines()
    {
        std::vector<std::uint16_t> lines;
        for (std::uint16_t line : {177, 179, 181, 230, 232, 234})
            if (FirstLineChild(ret.set(), InitCellAddress(2, 1, line), InitLocationForm(3, -1))) lines.push_back(line);
        return lines;
    }
    long Rebuild() { return RebuildStatementSummary(ret.position()); }
    std::map<std::uint16_t, bool> linked_;
};

TEST_F(SummaryPagesTest, SevenStatementsOfMixedKindsGiveSixPagesInOrder)
{
    for (std::uint16_t line : {2, 3, 4}) Statement(92, 348, line, 10, 1000);
    for (std::uint16_t line : {26, 27, 28}) Statement(24, 193, line, -20, 500);
    Statement(26, 231, 26, -20, 700);
    Rebuild();
    EXPECT_EQ(Pages(), (std::vector<std::string>{"1:3:1:T776-1", "2:1011:1:T776-2", "3:1012:1:T776-3",
                                                 "4:1013:2:T2124B-1", "5:1014:2:T2124B-2", "6:1015:2:T2124B-3"}));
    EXPECT_EQ(PageLines(), (std::vector<std::uint16_t>{177, 179, 181, 230, 232, 234}));
    EXPECT_EQ(ret.longValue(2, 33), 6);
    EXPECT_EQ(ret.text(2, 165), "7511");

    // Rebuilt with the box unticked: every page and link goes, the entry
    // cells are cleared and the count is 0.
    ret.setText(2, 3, "");
    ret.setLong(2, 16, 99);
    Rebuild();
    EXPECT_TRUE(Pages().empty());
    EXPECT_TRUE(PageLines().empty());
    EXPECT_EQ(ret.longValue(2, 33), 0);
    EXPECT_EQ(ret.longValue(2, 16), 0);
    EXPECT_EQ(ret.text(2, 165), "");

    // Without request byte 63 nothing changes.
    ret.setText(2, 3, "X");
    ClearUnitRequest(ret.position(), 63);
    Rebuild();
    EXPECT_TRUE(Pages().empty());
}

// A rebuild over the pages of an earlier one: all of them go, the last
// first, a stray page with no link among them, and the new pages take the
// freed lines from the top again, numbered from 1.
TEST_F(SummaryPagesTest, ARebuildReplacesTheEarlierPages)
{
    for (std::uint16_t line : {2, 3}) Statement(92, 348, line, 10, 1000);
    Statement(24, 193, 26, -20, 500);
    ret.setText(24, 144, "Shop");
    ret.setAmount(24, 13, 900);
    Rebuild();
    ASSERT_EQ(Pages().size(), 3u);
    ASSERT_EQ(ret.text(2, 167), "Shop");
    ret.addCopy(3);  // a page that no line links

    // The second rental statement's figures are gone: the rebuild ends the
    // rental kind there and makes two pages.
    ret.setAmount(348, 13, 0);
    Rebuild();
    EXPECT_EQ(Pages(), (std::vector<std::string>{"1:3:1:T776-1", "2:1011:2:T2124B-1"}));
    EXPECT_EQ(PageLines(), (std::vector<std::uint16_t>{177, 179}));
    EXPECT_EQ(ret.longValue(2, 33), 2);
    EXPECT_EQ(ret.text(2, 166), "Shop");
    EXPECT_EQ(ret.longValue(2, 49), 900);
    EXPECT_EQ(ret.text(2, 167), "");
    EXPECT_EQ(ret.longValue(2, 50), 0);

    // The same statements again: the same pages, not more.
    Rebuild();
    EXPECT_EQ(Pages(), (std::vector<std::string>{"1:3:1:T776-1", "2:1011:2:T2124B-1"}));
    EXPECT_EQ(PageLines(), (std::vector<std::uint16_t>{177, 179}));
}

TEST_F(SummaryPagesTest, AStatementWithoutFiguresEndsItsKind)
{
    Statement(26, 231, 26, -20, 700);
    Statement(26, 231, 27, -20, 0);
    Statement(26, 231, 28, -20, 300);
    // The commission statement's second copy gets a page but no name.
    const std::uint16_t first = Statement(23, 200, 14, -10, 100);
    const std::uint16_t second = Statement(23, 200, 15, -10, 100);
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);
    Rebuild();
    EXPECT_EQ(Pages(), (std::vector<std::string>{"1:3:2:T2124C-1", "2:1011:2:", "3:1012:4:T2121-1"}));
}

// One rental statement's figures: income 19 of 12,345.67, net 21 of
// 2,000.99, expenses in page cells 29 to 45 and the split parts in 138.
TEST_F(SummaryPagesTest, EntryTotalsAndTheShareOfNetIncome)
{
    struct Case {
        double income, net;
        const char* text226;
        const char* page15;
        std::int32_t total, page90;
        double page91;
    } const cases[] = {
        // T = 300 (65) + 10,000 (118) + 40 (split parts, 100 + 74); 12,345 - T - 2,000.
        {12345.67, 2000.99, "", "12", 10340, 5, 0.05},
        {12345.67, 2000.99, "joint", "12", 0, 0, 0.0},
        // Page cells 56 and 46 equal: no share.
        {2000.99, 2000.99, "", "12", 10340, -10340, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text226);
        RoutineReturn r{{2, 3, 92, 348}};
        r.removeCopies(3);
        r.setText(2, 3, "x");
        RequestUnit(r.position(), 63);
        r.link(348, 1, 2, 92, 1);
        r.setAmount(348, 12, 1);
        r.setAmount(92, 19, c.income);
        r.setAmount(92, 21, c.net);
        r.setAmount(92, 77, 12.75);
        r.setAmount(92, 65, 300.40);
        r.setAmount(92, 118, 10000);
        r.setAmount(92, 100, 20.60);
        r.setAmount(92, 74, 19.99);
        r.setText(92, 226, c.text226);
        r.setText(92, 131, "12 Elm");
        r.setText(92, 132, "K1A 0B1");
        RebuildStatementSummary(r.position());
        ASSERT_EQ(CountFormCopies(3, r.set()), 1);
        EXPECT_EQ(r.longValue(3, 20), static_cast<std::int32_t>(c.income));
        EXPECT_EQ(r.longValue(3, 56), static_cast<std::int32_t>(c.income));
        EXPECT_EQ(r.longValue(3, 46), 2000);
        EXPECT_EQ(r.longValue(3, 138), 40);
        EXPECT_EQ(r.text(3, 15), c.page15);
        EXPECT_EQ(r.text(3, 10), "12 Elm  K1A 0B1");
        EXPECT_EQ(r.longValue(2, 16), c.total);
        EXPECT_EQ(r.longValue(2, 48), static_cast<std::int32_t>(c.income));
        EXPECT_EQ(r.longValue(3, 90), c.page90);
        EXPECT_DOUBLE_EQ(r.amount(3, 91), c.page91);
    }
}

TEST_F(SummaryPagesTest, TheWholePartOfAnAmountAsPageText)
{
    struct Case {
        double amount;
        const char* text;
    } const cases[] = {{0.0, "00"}, {12.75, "12"}, {-3.5, "-3"}, {0.5, "0"}};
    Statement(92, 348, 2, 10, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ret.setAmount(92, 77, c.amount);
        Rebuild();
        EXPECT_EQ(ret.text(3, 15), c.text);
    }
}

}  // namespace
}  // namespace quillon
