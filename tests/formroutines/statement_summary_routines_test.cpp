// The summary worksheets' routines (which commits rebuild the summary
// pages), the eligible-capital worksheet's hand-over to the twin and its
// requests, and the towmia percentage checks and column index.
#include "formroutines/statement_summary_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/calc_table.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

// Commits on summary and supporting worksheets are followed to the forms that depend on them. For
// the summaries, the committed line decides whether the pages are requested again. For toweaa and
// towmia, the routine looks up the statement copy that links to the current worksheet and then
// updates or recomputes that statement. Links and the current copies must therefore be in place
// before the commit, since they decide which statement is reached.
constexpr std::uint16_t kTowbus = 193, kTowcom = 200, kTowrnt = 348, kToweaa = 221, kTowmia = 250, kToabua = 24,
                        kToabuf = 391, kToatta = 405, kToattk = 409, kToafra = 28, kToafrf = 395, kTowfrm = 234;

class StatementSummaryRoutinesTest : public testing::RoutineTest {};

TEST_F(StatementSummaryRoutinesTest, AmountLinesRebuildTheSummaryPages)
{
    struct Case {
        std::uint16_t form, line;
        bool pages;
        // Lines on both sides of the limits are tried, such as towcom's 3 and 4: only the second
        // requests byte 63. The worksheet's own body runs in either case.
        const char* body;
    } const cases[] = {
        {kTowbus, 11, true, "Calc_towbus()"},  {kTowbus, 17, true, "Calc_towbus()"},
        {kTowbus, 40, false, "Calc_towbus()"}, {kTowbus, 73, false, "Calc_towbus()"},
        {kTowcom, 3, false, "Calc_towcom()"},  {kTowcom, 4, true, "Calc_towcom()"},
        {kTowcom, 13, false, "Calc_towcom()"}, {kTowrnt, 12, true, "Calc_towrnt()"},
        {kTowrnt, 22, false, "Calc_towrnt()"}, {kTowrnt, 35, false, "Calc_towrnt()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + "." + std::to_string(c.line));
        RoutineReturn ret{{c.form}};
        // All three bodies are bound for each case, so a routine that ran another summary's body
        // as well would be caught.
        RecordedBodies().clear();
        RecordBody(CalcEntry::Calc_towbus);
        RecordBody(CalcEntry::Calc_towcom);
        RecordBody(CalcEntry::Calc_towrnt);
        EXPECT_EQ(ret.commit(c.form, c.line), 0);
        EXPECT_EQ(ret.requestedBytes(), c.pages ? std::vector<int>{63} : std::vector<int>{});
        EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{c.body}));
    }
    // Run while another form is current: the worksheet only.
    RoutineReturn ret{{kTowbus}};
    EXPECT_EQ(ret.run(kTowbus), 0);
    EXPECT_TRUE(ret.requestedBytes().empty());
}

// A main business statement and its twin, each with an eligible-capital
// worksheet at line 61.
struct CapitalPair {
    RoutineReturn ret{{kToabua, kToabuf, kToweaa}};
    CapitalPair(std::int32_t choice, double mainFigure)
    {
        ret.addCopy(kToweaa);
        ret.link(kToabua, 1, 61, kToweaa, 1);
        ret.link(kToabuf, 1, 61, kToweaa, 2);
        ret.setLong(kToabua, 105, choice);
        ret.select(kToweaa, 1);
        ret.setAmount(kToweaa, 9, mainFigure);
        ret.select(kToweaa, 2);
        // A marker on the twin's line: reading 11.00 later means that nothing was handed over.
        ret.setAmount(kToweaa, 1, 11.00);
        // The commit works on the current copy, so the main worksheet has to be selected last.
        ret.select(kToweaa, 1);
    }
    // Amounts are read from the current copy, so the twin's worksheet is selected for the reading
    // and copy 1 is made current again.
    double twinFigure()
    {
        ret.select(kToweaa, 2);
        const double v = ret.amount(kToweaa, 1);
        ret.select(kToweaa, 1);
        return v;
    }
};

TEST_F(StatementSummaryRoutinesTest, MainFigurePassesToTheTwinOnlyWhenTheTwinIsUsed)
{
    struct Case {
        std::int32_t choice;
        double figure;
        bool overridden;
        // The hand-over needs choice 3, a figure other than zero and a twin line that is not
        // overridden. The first case meets all of these and gives 500; each other case breaks one
        // and keeps 11.
        double twin;
    } const cases[] = {{3, 500, false, 500}, {2, 500, false, 11}, {3, 0, false, 11}, {3, 500, true, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice) + " " + std::to_string(c.figure));
        CapitalPair pair(c.choice, c.figure);
        if (c.overridden) {
            pair.ret.select(kToweaa, 2);
            pair.ret.override(kToweaa, 1);
            pair.ret.select(kToweaa, 1);
        }
        RecordedBodies().clear();
        RecordBody(CalcEntry::Calc_toweaa);
        EXPECT_EQ(pair.ret.commit(kToweaa, 3), 0);
        EXPECT_DOUBLE_EQ(pair.twinFigure(), c.twin);
        // The twin's worksheet is computed even in the cases where no figure was passed to it.
        EXPECT_EQ(RecordedBodies().size(), 2U);  // the main worksheet, then the twin's
        EXPECT_EQ(CurrentFormCopyNumber(kToweaa, pair.ret.set()), 1);
        EXPECT_EQ(pair.ret.longValue(kToabua, 10), 1);
        EXPECT_EQ(pair.ret.longValue(kToabuf, 10), 1);
        EXPECT_EQ(pair.ret.requestedBytes(), (std::vector<int>{5, 56}));
    }
}

TEST_F(StatementSummaryRoutinesTest, EligibleCapitalRequestsTheKindsOfItsStatement)
{
    struct Case {
        std::uint16_t statement;
        std::vector<int> bytes;
    } const cases[] = {{kToatta, {5, 8, 46, 56}}, {kToattk, {56}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        RoutineReturn ret{{c.statement, kToweaa}};
        ret.link(c.statement, 1, 29, kToweaa, 1);
        ret.setLong(c.statement, 321, 0);
        ret.override(c.statement, 321);  // the user's flag stays
        ret.commit(kToweaa, 3);
        EXPECT_EQ(ret.requestedBytes(), c.bytes);
        EXPECT_EQ(ret.longValue(c.statement, 321), 0);
    }
}

TEST_F(StatementSummaryRoutinesTest, TowmiaChecksItsPercentages)
{
    struct Case {
        std::uint16_t cell;
        double value;
        std::int32_t result;
    } const cases[] = {
        {12, 11.77, 0}, {12, 100, 0}, {12, 11.76, 1}, {40, 100.01, 1}, {18, 70, 0}, {37, 69.99, 1}, {11, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " " + std::to_string(c.value));
        RoutineReturn ret{{kTowmia}};
        RecordedBodies().clear();
        RecordBody(CalcEntry::Calc_towmia);
        ret.setAmount(kTowmia, c.cell, c.value);
        EXPECT_EQ(ret.commit(kTowmia, c.cell), c.result);
        EXPECT_EQ(ret.boxes.Boxes().size(), c.result ? 1U : 0U);
        if (c.result) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 46);
        }
        // A refused percentage stops the routine before its calculation.
        EXPECT_EQ(RecordedBodies().size(), c.result ? 0U : 1U);
    }
}

TEST_F(StatementSummaryRoutinesTest, TowmiaRerunsItsFarmStatementInItsColumn)
{
    struct Case {
        std::uint16_t statement, line;
    } const cases[] = {{kToafrf, 79}, {kToafra, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        RoutineReturn ret{{kTowfrm, c.statement, kTowmia}};
        ret.link(kTowfrm, 1, c.line, c.statement, 1);
        // This link makes the worksheet findable from its statement; it reappears as L250/1 in the
        // arguments of the body.
        ret.link(c.statement, 1, 309, kTowmia, 1);
        RecordedBodies().clear();
        RecordBody(CalcEntry::Calc_toafra);
        RecordBody(CalcEntry::Calc_towfrm);
        EXPECT_EQ(ret.commit(kTowmia, 11), 0);
        EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{"Calc_toafra(" + std::to_string(c.statement) +
                                                                  ",234,null,null,null,L250/1,col 2)",
                                                              "Calc_towfrm()"}));
    }
}

// What the statement body saw of the return when it ran: the current copy of
// the second farming statement and the links it was given.
struct SeenByBody {
    std::uint16_t current = 0;
    std::uint16_t worksheet = 0;
    std::uint16_t column = 0;
};
// The bound body is a plain function and cannot carry state of its own, so it reports here. Reset
// it before the commit that is to be observed.
SeenByBody g_seen;

// Stands in for the statement's calculation and notes what is current at that moment, which could
// not be seen after the routine has restored the selection. The worksheet is the fourth link,
// index 3; a missing set, link or column is noted as 0.
long SeeStatementBody(FormPosition& position, const CalcArgs& args)
{
    g_seen.current = position.currentSet ? CurrentFormCopyNumber(kToafra, *position.currentSet) : 0;
    g_seen.worksheet = args.links.size() > 3 && args.links[3] ? args.links[3]->key.copy : 0;
    g_seen.column = args.column ? *args.column : 0;
    return 0;
}

// Two farms, each with its own worksheet and summary column: an entry in the
// first farm's worksheet while the second farm is the current statement
// computes the first farm, and the second is current again afterwards.
TEST_F(StatementSummaryRoutinesTest, TowmiaComputesTheStatementCopyThatOwnsIt)
{
    RoutineReturn ret{{kTowfrm, kToafra, kTowmia}};
    ASSERT_EQ(ret.addCopy(kToafra), 2);
    ASSERT_EQ(ret.addCopy(kTowmia), 2);
    ret.link(kTowfrm, 1, 26, kToafra, 1);
    ret.link(kTowfrm, 1, 27, kToafra, 2);
    ret.link(kToafra, 1, 309, kTowmia, 1);
    ret.link(kToafra, 2, 309, kTowmia, 2);
    // The selections disagree on purpose: statement 2 is current, but worksheet 1 belongs to
    // statement 1. Following the selection instead of the link would make the body see copy 2 and
    // column 2.
    ret.select(kToafra, 2);
    ret.select(kTowmia, 1);
    g_seen = {};
    BindCalcBody(CalcEntry::Calc_toafra, &SeeStatementBody);
    EXPECT_EQ(ret.commit(kTowmia, 11), 0);
    EXPECT_EQ(g_seen.current, 1);
    EXPECT_EQ(g_seen.worksheet, 1);
    EXPECT_EQ(g_seen.column, 1);
    // The switch to the owner is temporary, so the user's selected farm is back once the commit
    // returns.
    EXPECT_EQ(CurrentFormCopyNumber(kToafra, ret.set()), 2);
}

}  // namespace
}  // namespace quillon
