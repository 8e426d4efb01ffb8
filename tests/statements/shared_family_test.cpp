// The shared statement family run from its form routine: the summary its
// copy hangs under decides where the results go and which request byte is
// set; its twin is left alone unless chosen.
#include "statements/statements_install.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testing::RoutineReturn;

constexpr std::uint16_t kToatta = 405, kToattk = 409, kTowtab = 364, kTowpro = 423;

std::int32_t Day(int year, int month, int day)
{
    return DayNumberOfDate(year, month, day).value();
}

class SharedFamilyTest : public testing::RoutineTest {
protected:
    void SetUp() override
    {
        testing::RoutineTest::SetUp();
        InstallStatementBodies();
    }
};

TEST_F(SharedFamilyTest, SummaryChosenFromTheParentLink)
{
    struct Case {
        std::uint16_t summary;
        std::uint16_t line;
        int text, income, net, start, ccaCell, proCell;
        int byte;
    } const cases[] = {
        {193, 31, 24, 18, 21, 31, 56, 21, 5},  // business row 24
        {268, 32, 25, 19, 22, 32, 57, 117, 46},
        {200, 15, 2, 5, 10, 15, 25, 33, 8},  // commission: its own fixed cells
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        RoutineReturn r{{kToatta, kToattk, c.summary, kTowtab, kTowpro, 124}};
        r.setLong(kTowtab, 1, Day(1995, 1, 1));
        r.setLong(kTowtab, 2, Day(1995, 12, 31));
        r.link(c.summary, 1, c.line, kToatta, 1);
        r.link(kToatta, 1, 28, 124, 1);
        r.setAmount(124, 31, 300);
        r.setAmount(124, 48, 350);
        r.setText(kToatta, 1, "Consulting");
        r.setAmount(kToatta, 4, 9000);
        r.setAmount(kToatta, 5, 9000);
        r.setAmount(kTowpro, c.proCell, 1);
        if (c.summary != 200) {
            EXPECT_EQ(r.commit(kToatta, 5), 0);
        } else {
            // The routine gives a copy under the commission summary no column
            // yet; the body is run as the recalculation pass runs it.
            FormCell statement = MakeLongCell(kToatta);
            FormCell summary = MakeLongCell(c.summary);
            FormCell column = MakeLongCell(c.line - 13);
            FormCell* cells[] = {&statement, &summary, &column};
            FormLink* links[] = {FirstLineChild(r.set(), CellAddress{kToatta, 1, 28}, InitLocationForm(124, -1)),
                                 nullptr};
            RunCalcBody(r.position(), CalcEntry::Calc_toatta, {cells, links});
        }
        EXPECT_EQ(r.longValue(kToatta, 280), 1);
        EXPECT_EQ(r.text(kToatta, 267), "N");
        EXPECT_EQ(r.text(c.summary, static_cast<std::uint16_t>(c.text)), "Consulting");
        EXPECT_NEAR(r.amount(c.summary, static_cast<std::uint16_t>(c.income)), 9000, 0.001);
        // 9,000 less the 300 of capital cost on line 28.
        EXPECT_NEAR(r.amount(c.summary, static_cast<std::uint16_t>(c.net)), 8700, 0.001);
        EXPECT_EQ(r.longValue(c.summary, static_cast<std::uint16_t>(c.start)), Day(1995, 1, 1));
        EXPECT_NEAR(r.amount(c.summary, static_cast<std::uint16_t>(c.ccaCell)), 350, 0.001);
        EXPECT_NEAR(r.amount(kTowpro, static_cast<std::uint16_t>(c.proCell)), 0, 0.001);
        EXPECT_TRUE(r.flags().IsSet(c.byte) && r.flags().IsSet(56));
    }
}

TEST_F(SharedFamilyTest, TwinNotChosenGetsOnlyItsDefaults)
{
    RoutineReturn r{{kToatta, kToattk, 193, kTowtab, kTowpro}};
    r.setLong(kTowtab, 1, Day(1995, 1, 1));
    r.setLong(kTowtab, 2, Day(1995, 12, 31));
    r.link(193, 1, 99, kToattk, 1);
    r.setLong(kToatta, 280, 2);
    r.setAmount(kToattk, 5, 100);
    EXPECT_EQ(r.commit(kToattk, 5), 0);
    EXPECT_EQ(r.longValue(kToattk, 2), Day(1995, 1, 1));
    EXPECT_EQ(r.text(kToattk, 267), "N");
    EXPECT_NEAR(r.amount(kToattk, 55), 0, 0.001);
    EXPECT_NEAR(r.amount(193, 101), 0, 0.001);
}

}  // namespace
}  // namespace quillon
