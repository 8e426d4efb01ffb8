// The statement recalculation pass: which copies it computes, the twins it
// computes with their assets, and a pass that the user interrupts and that
// resumes where it stopped.
#include "statements/recalc_pass.h"

#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "engine/rule_cells.h"
#include "statements/statements_install.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace statements;
using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

class RecalcPassTest : public testing::RoutineTest {
protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        InstallStatementBodies();
        SetInterruptionEnabled(true);
    }
    void TearDown() override
    {
        SetUserInputWaitingPredicate(nullptr);
        RoutineTest::TearDown();
    }
    // Input waits at the n-th poll (0: never).
    void InputAtPoll(int n)
    {
        polls_ = 0;
        SetUserInputWaitingPredicate([this, n] { return ++polls_ == n; });
    }
    int polls_ = 0;
};

// Two business statements marked for recalculation, with sales of
// 60,000.00 and 40,000.00 and expenses of 5,000.00 and 3,000.00.
struct Businesses {
    RoutineReturn ret{{24, 391, 193, 364}};
    Businesses()
    {
        ret.setLong(364, 1, 728294);
        ret.setLong(364, 2, 728658);
        ret.addCopy(24);
        const double sales[] = {60000, 40000};
        const double expenses[] = {5000, 3000};
        for (std::uint16_t k = 1; k <= 2; ++k) {
            ret.link(193, 1, static_cast<std::uint16_t>(25 + k), 24, k);
            ret.select(24, k);
            ret.setAmount(24, 46, sales[k - 1]);
            ret.setAmount(24, 59, expenses[k - 1]);
            ret.setLong(24, 10, 1);
        }
        RequestUnit(ret.position(), 5);
    }
    std::vector<double> Figures()
    {
        std::vector<double> figures;
        for (std::uint16_t k = 1; k <= 2; ++k) {
            ret.select(24, k);
            figures.push_back(ret.amount(24, 22));
        }
        figures.push_back(ret.amount(193, 12));
        figures.push_back(ret.amount(193, 13));
        return figures;
    }
};

TEST_F(RecalcPassTest, AnInterruptedPassResumesToTheFiguresOfOneRun)
{
    Businesses once;
    InputAtPoll(0);
    EXPECT_EQ(RecalcAllStatements(once.ret.position()), 0);
    EXPECT_FALSE(IsUnitRequested(once.ret.position(), 5));
    EXPECT_TRUE(IsUnitRequested(once.ret.position(), 63));
    const std::vector<double> expected = once.Figures();
    EXPECT_EQ(expected, (std::vector<double>{55000, 37000, 55000, 37000}));

    // Input arrives before the second copy: the first is done and unmarked,
    // the second untouched, the request stays.
    Businesses interrupted;
    InputAtPoll(2);
    EXPECT_EQ(RecalcAllStatements(interrupted.ret.position()), 1);
    EXPECT_TRUE(IsUnitRequested(interrupted.ret.position(), 5));
    interrupted.ret.select(24, 1);
    EXPECT_EQ(interrupted.ret.longValue(24, 10), 0);
    interrupted.ret.select(24, 2);
    EXPECT_EQ(interrupted.ret.longValue(24, 10), 1);
    EXPECT_DOUBLE_EQ(interrupted.ret.amount(24, 22), 0);

    InputAtPoll(0);
    EXPECT_EQ(RecalcAllStatements(interrupted.ret.position()), 0);
    EXPECT_FALSE(IsUnitRequested(interrupted.ret.position(), 5));
    EXPECT_EQ(interrupted.Figures(), expected);
}

TEST_F(RecalcPassTest, MarkedCopiesAndChosenTwinsAreComputed)
{
    RoutineReturn ret{{24, 391, 193, 405, 409, 23, 200}};
    for (CalcEntry entry : {CalcEntry::Calc_toabua, CalcEntry::Calc_toatta, CalcEntry::Calc_toacoa}) RecordBody(entry);
    // Business copy 1 not marked; copy 2 marked and choosing its twin, which
    // is not marked but computed all the same; copy 3 marked and choosing
    // its twin while cell 9 says yes, which keeps the twin out.
    ret.addCopy(24);
    ret.addCopy(24);
    ret.addCopy(391);
    ret.addCopy(391);
    ret.link(193, 1, 26, 24, 1);
    ret.link(193, 1, 27, 24, 2);
    ret.link(193, 1, 28, 24, 3);
    ret.link(193, 1, 79, 391, 2);
    ret.link(193, 1, 84, 391, 3);
    ret.select(24, 2);
    ret.setLong(24, 104, 1);
    ret.setLong(24, 105, 3);
    ret.select(24, 3);
    ret.setLong(24, 104, 1);
    ret.setLong(24, 105, 3);
    ret.setText(24, 9, "Y");
    // A marked shared-family copy under the business summary whose twin is
    // chosen but not marked: the twin is left alone.
    ret.link(193, 1, 31, 405, 1);
    ret.setLong(405, 321, 1);
    ret.setLong(405, 280, 3);
    ret.link(193, 1, 114, 409, 1);
    // An unmarked commission statement while request byte 9 is set.
    ret.link(200, 1, 14, 23, 1);
    RequestUnit(ret.position(), 5);
    RequestUnit(ret.position(), 9);

    EXPECT_EQ(RecalcAllStatements(ret.position()), 0);
    EXPECT_EQ(RecordedBodies(),
              (std::vector<std::string>{"Calc_toabua(24,193,null,null,col 2)", "Calc_toabua(391,193,null,null,col 2)",
                                        "Calc_toabua(24,193,null,null,col 3)", "Calc_toatta(405,193,24,null,null)",
                                        "Calc_toacoa(23,200)"}));
    ret.select(24, 2);
    EXPECT_EQ(ret.longValue(24, 10), 0);
    EXPECT_EQ(ret.longValue(405, 321), 0);
    EXPECT_FALSE(IsUnitRequested(ret.position(), 9));
    EXPECT_EQ(ret.longValue(23, 238), 1);
}

// The twin copies counted for printing: those whose print-format entry
// (by the form number the copy is known by) is set.
TEST_F(RecalcPassTest, TwinsThatPrintAreCounted)
{
    testing::DocumentWorkspace workspace;
    testing::ScriptedHost host;
    auto document = std::make_unique<ReturnDocument>(host, workspace.Settings());
    ASSERT_TRUE(document->New());
    RoutineReturn ret{{391, 267}};
    ret.removeCopies(391);
    AddFormCopyWithParent(391, 645, ret.set());
    AddFormCopyWithParent(391, 646, ret.set());
    ret.position().owner = document.get();
    (*document->printFormatTable(0))[646].computedDefault = 1;
    ret.setLong(267, 60, 7);
    EXPECT_EQ(RecalcAllStatements(ret.position()), 0);
    EXPECT_EQ(ret.longValue(267, 60), 1);
}

}  // namespace
}  // namespace quillon
