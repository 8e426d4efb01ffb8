// The rental statement: how its allowance is limited (the summary flags N,
// Y and 2), recapture of negative balances, the two shares, and the pass
// that gives the statements sharing one limit their allowances.
#include "statements/rental_statement.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/rental_rows.h"
#include "statements/statements_install.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using namespace statements;
using testing::RoutineReturn;

class RentalStatementTest : public testing::RoutineTest {
protected:
    RoutineReturn ret{{92, 348, 364, 216, 237}};
    void SetUp() override
    {
        RoutineTest::SetUp();
        InstallStatementBodies();
        ret.setLong(364, 1, 728294);
        ret.setLong(364, 2, 728658);
    }
    // Income 17, expenses taken as the routine leaves them (115), and row 1
    // at class 1 (4 %) with an opening balance.
    void Statement(double income, double expenses, double opening)
    {
        ret.setAmount(92, 17, income);
        ret.setAmount(92, 115, expenses);
        ret.setLong(92, 162, 1);
        ret.setAmount(92, 164, opening);
    }
    void Calc(int line = 2) { CalcRentalStatement(ret.position(), kTowrnt, line); }
};

TEST_F(RentalStatementTest, TheFlagDecidesHowTheAllowanceIsLimited)
{
    struct Case {
        const char* answer;  // text 110
        double share77;
        double opening;
        bool ownAllowance;  // row 2's allowance typed over as 100.00
        const char* flag;
        double allowance, net, line23, pooled;
    } const cases[] = {
        // Not limited: the full 4 % of 10,000.00.
        {"Y", 0, 10000, false, "N", 400, 3600, 3600, 4000},
        // Shared (empty becomes "N"): no allowance here; the pooled income
        // loses the user's own allowance.
        {"", 0, 10000, false, "Y", 0, 4000, 4000, 4000},
        {"", 0, 10000, true, "Y", 100, 3900, 3900, 3900},
        // Neither yes nor no: shared, and nothing taken off the pool.
        {"X", 0, 10000, true, "Y", 100, 3900, 3900, 4000},
        // Limited by the statement: half of the net after 400.00.
        {"N", 50, 10000, false, "2", 400, 3600, 1800, 1800},
        // ... and by its own net income less the user's allowance.
        {"N", 50, 200000, true, "2", 4000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.opening));
        RoutineReturn r{{92, 348, 364, 216, 237}};
        r.setText(92, 110, c.answer);
        r.setAmount(92, 77, c.share77);
        r.setAmount(92, 17, 5000);
        r.setAmount(92, 115, 1000);
        r.setLong(92, 162, 1);
        r.setAmount(92, 164, c.opening);
        if (c.ownAllowance) {
            r.setAmount(92, 238, 100);
            r.override(92, 238);
        }
        CalcRentalStatement(r.position(), kTowrnt, 2);
        EXPECT_EQ(r.text(348, 42), c.flag);
        EXPECT_EQ(r.text(92, 110), std::string(c.answer).empty() ? "N" : c.answer);
        EXPECT_DOUBLE_EQ(r.amount(92, 21), 4000);
        EXPECT_DOUBLE_EQ(r.amount(92, 152), c.allowance);
        EXPECT_DOUBLE_EQ(r.amount(348, 88), c.allowance);
        EXPECT_DOUBLE_EQ(r.amount(92, 24), c.net);
        EXPECT_DOUBLE_EQ(r.amount(348, 25), c.line23);
        EXPECT_DOUBLE_EQ(r.amount(348, 40), c.pooled);
    }
}

TEST_F(RentalStatementTest, NegativeBalancesAreRecapturedAndShared)
{
    Statement(5000, 1000, 0);
    ret.setText(92, 131, "12 Elm St");
    ret.setText(92, 8, "Ottawa");
    // Row 2 ends at -300.00, row 3 at -200.00.
    ret.setAmount(92, 81, 100);
    ret.setAmount(92, 83, 400);
    ret.setAmount(92, 33, 200);
    ret.setAmount(92, 75, 40);
    Calc(3);
    EXPECT_DOUBLE_EQ(ret.amount(92, 153), 500);
    EXPECT_DOUBLE_EQ(ret.amount(92, 19), 5500);
    EXPECT_DOUBLE_EQ(ret.amount(348, 13), 5500);
    EXPECT_DOUBLE_EQ(ret.amount(92, 21), 4500);
    // 40 % of the net without the recapture, plus all of the recapture.
    EXPECT_DOUBLE_EQ(ret.amount(92, 22), 2100);
    EXPECT_DOUBLE_EQ(ret.amount(348, 43), 2100);
    EXPECT_DOUBLE_EQ(ret.amount(92, 125), 40);
    EXPECT_DOUBLE_EQ(ret.amount(92, 114), 2100);
    EXPECT_EQ(ret.text(348, 3), "12 Elm St Ottawa");
    // The period defaults to the tax year.
    EXPECT_EQ(ret.longValue(92, 2), 728294);
    EXPECT_EQ(ret.longValue(92, 3), 728658);
}

TEST_F(RentalStatementTest, CommittingOneShareClearsTheOther)
{
    ret.link(348, 1, 2, 92, 1);
    ret.setAmount(92, 75, 40);
    ret.setAmount(92, 77, 60);
    ret.commit(92, 75);
    EXPECT_DOUBLE_EQ(ret.amount(92, 77), 0);
    ret.setAmount(92, 77, 60);
    ret.commit(92, 77);
    EXPECT_DOUBLE_EQ(ret.amount(92, 75), 0);
    ret.setAmount(92, 75, 40);
    ret.run(92);
    EXPECT_DOUBLE_EQ(ret.amount(92, 75), 40);
    EXPECT_DOUBLE_EQ(ret.amount(92, 77), 60);
}

TEST_F(RentalStatementTest, ALineOutsideTheTenStatementLinesComputesNothing)
{
    Statement(5000, 1000, 10000);
    Calc(12);
    Calc(1);
    EXPECT_DOUBLE_EQ(ret.amount(92, 21), 0);
    EXPECT_EQ(ret.longValue(92, 2), 0);
}

// Three statements under lines 2 to 4: two shared ("Y") that could claim
// 600.00 and 500.00, one limited by itself ("2") at 100 %, and a fourth copy
// never calculated (cell 5 at 0) with a 25 % share of 1,000.00 of expenses.
TEST_F(RentalStatementTest, SharedStatementsTakeTheirAllowancesInCopyOrder)
{
    struct Copy {
        double income, opening, share77;
        const char* answer;
    } const copies[] = {{300, 15000, 0, ""}, {200, 12500, 0, ""}, {300, 0, 100, "N"}};
    for (std::uint16_t k = 1; k <= 3; ++k) {
        if (k > 1) ret.addCopy(92);
        ret.select(92, k);
        ret.link(348, 1, static_cast<std::uint16_t>(k + 1), 92, k);
        const Copy& c = copies[k - 1];
        Statement(c.income, 0, c.opening);
        ret.setAmount(92, 77, c.share77);
        ret.setText(92, 110, c.answer);
        ret.run(92);
    }
    const std::uint16_t fourth = ret.addCopy(92);
    ret.select(92, fourth);
    ret.setAmount(92, 75, 25);
    ret.setAmount(92, 62, 1000);
    ret.setAmount(92, 24, 50);
    ret.select(92, 2);

    RecalcRentalStatements(ret.position(), kToasra, kTowrnt);

    // The copy that was current before the pass is current again.
    EXPECT_EQ(CurrentFormCopyNumber(92, ret.set()), 2);
    // The limit: 300.00 + 200.00 + 300.00 from the "Y" and "2" lines.
    EXPECT_DOUBLE_EQ(ret.amount(348, 70), 0);
    const double allowances[] = {600, 200, 0, 0};
    const double nets[] = {-300, 0, 300, 50};
    for (std::uint16_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        ret.select(92, k);
        EXPECT_DOUBLE_EQ(ret.amount(92, 152), allowances[k - 1]);
        EXPECT_DOUBLE_EQ(ret.amount(92, 24), nets[k - 1]);
    }
    EXPECT_DOUBLE_EQ(ret.amount(348, 98), 1.0);
    // 99: the fourth copy's 25 % of 1,000.00; 100: that plus each net.
    EXPECT_DOUBLE_EQ(ret.amount(348, 99), 250);
    EXPECT_DOUBLE_EQ(ret.amount(348, 100), -300 + 300 + 250 + 50);
}

// The pass over the share form: its rows against the limit of its own
// summary, the share block halved by the rental statement's 50 %, and no
// rental routine run.
TEST_F(RentalStatementTest, TheShareFormPassUsesItsOwnSummaryAndShare)
{
    RoutineReturn r{{92, 80, 311, 348}};
    r.setLong(80, 5, 1);
    r.setAmount(80, 163, 4);
    // The share form's rows are read as they are stored: balance and base.
    r.setAmount(80, 167, 10000);
    r.setAmount(80, 169, 10000);
    r.setAmount(80, 21, 1000);
    r.link(311, 1, 2, 80, 1);
    r.setText(311, 42, "Y");
    r.setAmount(311, 40, 300);
    r.setAmount(92, 77, 50);
    r.setAmount(92, 62, 200);

    RecalcRentalStatements(r.position(), kRentalShare, kRentalShareSummary);

    EXPECT_DOUBLE_EQ(r.amount(80, 237), 300);
    EXPECT_DOUBLE_EQ(r.amount(80, 257), 150);
    EXPECT_DOUBLE_EQ(r.amount(80, 152), 150);
    EXPECT_DOUBLE_EQ(r.amount(80, 24), 850);
    EXPECT_DOUBLE_EQ(r.amount(311, 35), 850);
    EXPECT_DOUBLE_EQ(r.amount(311, 70), 0);
    EXPECT_FALSE(IsUnitRequested(r.position(), 81));
    EXPECT_TRUE(IsUnitRequested(r.position(), 82));
    EXPECT_EQ(r.longValue(92, 5), 0);  // the rental routine did not run
    EXPECT_DOUBLE_EQ(r.amount(348, 99), 100);
    EXPECT_DOUBLE_EQ(r.amount(348, 100), 100);
}

}  // namespace
}  // namespace quillon
