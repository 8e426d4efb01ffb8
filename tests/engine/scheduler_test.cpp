// The scheduler's phases: which units run for which side and in what order,
// which request bytes are cleared or kept, where an interruption leaves the
// run, and when the foreign-income copies run once instead of twice.
#include "engine/scheduler.h"

#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace forms;
using Calls = std::vector<std::string>;
using testing::CallRecorder;
using testing::EngineReturn;

// With every body pending, the recorded calls are exactly the scheduler's own,
// on the full road (the foreign-income copies run twice).
class SchedulerTest : public testing::EngineTest {
protected:
    // With the early end left on, a return without foreign amounts would run Calc_toaftCopies
    // once, and kPhaseSix, which lists it twice, would not match.
    void SetUp() override
    {
        EngineTest::SetUp();
        SetForeignPassesEndEarly(false);
    }
    // The switch is not part of the fixture and outlives it, so it is turned on again here for the
    // tests that follow.
    void TearDown() override
    {
        SetForeignPassesEndEarly(true);
        EngineTest::TearDown();
    }
};

// The units that phase 1 runs for a side with no request byte set. The lists are compared call by
// call, so both the order and the repeats count; a request byte shows up as extra names between
// these.
const Calls kPhaseOne = {"Calc_towaut",  "Calc_towlsf", "Calc_towrss", "Calc_towint",      "Calc_towdis",
                         "Calc_towtre",  "Calc_towrex", "Calc_towrip", "Calc_towrpt",      "Calc_towrpp",
                         "Calc_towrip2", "Calc_towotd", "Calc_towfac", "Calc_towjacIncome"};
const Calls kPhaseThree = {"Calc_towjacSecondStep", "Calc_towsev", "Calc_towripStep", "Calc_towjac", "Calc_towern",
                           "Calc_towfac",           "Calc_towcla", "Calc_towdis",     "Calc_towjac"};
// Calc_towjac stands here three times, at the start and on both sides of Calc_towone, and the
// doubled names are separate calls. Dropping a repeat as a duplicate would make the comparison
// fail.
const Calls kPhaseSix = {
    "Calc_towjac",    "Calc_townor",    "Calc_towoet",         "Calc_towmin", "Calc_towmin",      "Calc_towfit",
    "RunTowminChain", "RunTowminChain", "SelectProvincialTax", "Calc_towitc", "Calc_toaftCopies", "Calc_toaftCopies",
    "Calc_towjac",    "Calc_towone",    "Calc_towjac",         "Calc_towgst", "Calc_towins",      "Calc_towctbIncome"};
// Form_toaoht is left out because it depends on the province and on the sum of five lines; the
// levy test below looks for it by name.
const Calls kPhaseEight = {"Calc_towctb", "Form_towdep",     "Calc_towsum", "Calc_towtks",
                           "Calc_toacfd", "Calc_toaadjStep", "Calc_towdpr"};

// The recorder puts "S:" before a call made while the spouse's side is current, so the same unit
// can be told apart on the two sides.
Calls Spouse(const Calls& calls)
{
    Calls out;
    for (const std::string& c : calls) out.push_back("S:" + c);
    return out;
}

// The first list is taken by value, so the shared constants stay as they are. For a couple the
// taxpayer's calls come first: phase 1 is 14 calls followed by the spouse's 14.
Calls Join(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SchedulerTest, PhasesRunInOrderPerSideAndOnce)
{
    struct Case {
        const char* name;
        bool spouse;
        int status;                 // towidt.26 of both sides
        std::vector<Calls> phases;  // phases 1 to 8
    };
    // A phase is finished for both sides before the next one starts. Phases 2 and 7 are empty in
    // all three cases, and phases 4 and 5 have calls only for the couple with status 1.
    const std::vector<Case> cases = {
        {"single return", false, 0, {kPhaseOne, {}, kPhaseThree, {}, {}, kPhaseSix, {}, kPhaseEight}},
        {"couple, status 3",
         true,
         3,
         {Join(kPhaseOne, Spouse(kPhaseOne)),
          {},
          Join(kPhaseThree, Spouse(kPhaseThree)),
          {},
          {},
          Join(kPhaseSix, Spouse(kPhaseSix)),
          {},
          Join(kPhaseEight, Spouse(kPhaseEight))}},
        {"couple, status 1",
         true,
         1,
         {Join(kPhaseOne, Spouse(kPhaseOne)),
          {},
          Join(kPhaseThree, Spouse(kPhaseThree)),
          {"Calc_towtwoCouple", "S:Calc_towtwoCouple"},
          {"Calc_towtwoParts", "S:Calc_towtwoParts"},
          Join(kPhaseSix, Spouse(kPhaseSix)),
          {},
          Join(kPhaseEight, Spouse(kPhaseEight))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReturn ret(c.spouse);
        ret.setLong(0, kTowidt, 26, c.status);
        if (c.spouse) ret.setLong(1, kTowidt, 26, c.status);
        CallRecorder recorder;
        EXPECT_EQ(RunCalcUnits(ret.position()), 0);
        // One check for waiting input comes before each of the eight phases and one after the
        // last. A check also divides the recording, so Segment(1) is what ran before the first
        // check and phase n is found in Segment(n + 1).
        EXPECT_EQ(recorder.checks, 9);
        EXPECT_TRUE(recorder.Segment(1).empty());
        for (int phase = 1; phase <= 8; ++phase)
            EXPECT_EQ(recorder.Segment(phase + 1), c.phases[phase - 1]) << "phase " << phase;
        // The run switches sides as it goes and must hand the position back with the taxpayer
        // current.
        EXPECT_EQ(IsSpouseCurrent(ret.position()), 0);
    }
}

TEST_F(SchedulerTest, RequestBytesRunTheirUnitsAndAreClearedOrKept)
{
    struct Case {
        const char* name;
        bool spouse;
        std::vector<int> bytes;  // set on the taxpayer's side
        int phase;
        Calls expected;  // the taxpayer's calls of that phase
        std::vector<int> setAfter;
        std::vector<int> clearAfter;
    };
    // The place of an extra unit is fixed by the scheduler, not by the order of the bytes in the
    // list: with 34, 80 and 45 set, Calc_towemp leads the phase and the other three follow
    // Calc_towlsf. Several bytes can also share one call, as 56, 6 and 9 together give a single
    // RecalcAllStatements. A byte that is kept, such as 7, asks for its unit again on the next
    // run.
    const std::vector<Case> cases = {
        {"79 without a spouse", false, {79}, 1, Join({"RecalcRentalStatements", "Calc_towrnt"}, kPhaseOne), {}, {79}},
        {"79 with a spouse leaves the rentals to the transfer",
         true,
         {79},
         1,
         Join({"Calc_towrnt"}, Join(kPhaseOne, Spouse(kPhaseOne))),
         {},
         {79}},
        {"34, 80, 45",
         false,
         {34, 80, 45},
         1,
         {"Calc_towemp", "Calc_towaut", "Calc_towlsf", "Calc_towtxd", "Calc_towotp", "Calc_towadd", "Calc_towrss",
          "Calc_towint", "Calc_towdis", "Calc_towtre", "Calc_towrex", "Calc_towrip", "Calc_towrpt", "Calc_towrpp",
          "Calc_towrip2", "Calc_towotd", "Calc_towfac", "Calc_towjacIncome"},
         {},
         {34, 80, 45}},
        {"55 sets 49",
         false,
         {55},
         1,
         {"Calc_towaut", "Calc_towlsf", "Calc_towrss", "Calc_towint", "Form_towtre", "Calc_towssf", "Calc_towdis",
          "Calc_towtre", "Calc_towrex", "Calc_towrip", "Calc_towrpt", "Calc_towrpp", "Calc_towrip2", "Calc_towotd",
          "Calc_towfac", "Calc_towjacIncome"},
         {49},
         {55}},
        {"56, 6 and 9 run the statements and stay",
         false,
         {56, 6, 9},
         1,
         {"Calc_towaut", "Calc_towlsf", "Calc_towrss", "Calc_towint", "Calc_towdis", "Calc_towtre",
          "RecalcAllStatements", "Calc_towrex", "Calc_towrip", "Calc_towrpt", "Calc_towrpp", "Calc_towrip2",
          "Calc_towotd", "Calc_towfac", "Calc_towjacIncome"},
         {56, 6, 9},
         {}},
        {"1, 37, 0, 44, 63",
         false,
         {1, 37, 0, 44, 63},
         1,
         {"Calc_towaut",  "Calc_towlsf", "Calc_towrss", "Calc_towamt",       "Calc_towbus",
          "Calc_towinv",  "Calc_towint", "Calc_towabl", "Calc_towdis",       "Calc_towtre",
          "Calc_towoti",  "Calc_towrex", "Calc_towrip", "Calc_towrpt",       "Calc_towrpp",
          "Calc_towrip2", "Calc_towotd", "Calc_towfac", "Calc_towjacIncome", "RebuildStatementSummary"},
         {},
         {1, 37, 0, 44, 63}},
        {"10, 53, 54",
         false,
         {10, 53, 54},
         1,
         {"Calc_towaut", "Calc_towlsf", "Calc_towcpp", "Calc_toabon", "Calc_towrpi", "Calc_towrss2", "Calc_towrss",
          "Calc_towint", "Calc_towdis", "Calc_towtre", "Calc_towrex", "Calc_towrip", "Calc_towrpt", "Calc_towrpp",
          "Calc_towrip2", "Calc_towotd", "Calc_towfac", "Calc_towjacIncome"},
         {},
         {10, 53, 54}},
        {"7 runs child care and is never cleared", false, {7}, 2, {"Calc_towcld"}, {7}, {}},
        {"42 runs the credits and is cleared",
         false,
         {42},
         6,
         {"Calc_towjac", "Calc_townor", "Calc_towoet", "Calc_towitcCredits", "Calc_towmin", "Calc_towmin",
          "Calc_towfit", "RunTowminChain", "RunTowminChain", "SelectProvincialTax", "Calc_towitc", "Calc_toaftCopies",
          "Calc_toaftCopies", "Calc_towjac", "Calc_towone", "Calc_towjac", "Calc_towgst", "Calc_towins",
          "Calc_towctbIncome"},
         {},
         {42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReturn ret(c.spouse);
        for (int byte : c.bytes) ret.flags(0).Set(byte);
        CallRecorder recorder;
        EXPECT_EQ(RunCalcUnits(ret.position()), 0);
        EXPECT_EQ(recorder.Segment(c.phase + 1), c.expected);
        for (int byte : c.setAfter) EXPECT_TRUE(ret.flags(0).IsSet(byte)) << "byte " << byte;
        for (int byte : c.clearAfter) EXPECT_FALSE(ret.flags(0).IsSet(byte)) << "byte " << byte;
    }
}

TEST_F(SchedulerTest, SpouseBytesAreTheSpousesOwn)
{
    EngineReturn ret(true);
    ret.flags(1).Set(7);
    ret.flags(1).Set(34);
    CallRecorder recorder;
    RunCalcUnits(ret.position());
    EXPECT_EQ(recorder.Segment(3), Calls({"S:Calc_towcld"}));
    const Calls phaseOne = recorder.Segment(2);
    EXPECT_EQ(phaseOne.front(), "Calc_towaut");
    // The taxpayer's side has no byte set and makes its 14 plain calls, so index 14 is the
    // spouse's first call. Byte 34 puts Calc_towemp there, ahead of the spouse's Calc_towaut.
    EXPECT_EQ(phaseOne[kPhaseOne.size()], "S:Calc_towemp");
    EXPECT_FALSE(ret.flags(1).IsSet(34));
    EXPECT_TRUE(ret.flags(1).IsSet(7));
}

TEST_F(SchedulerTest, InterruptionLeavesTheBytesOfLaterPhases)
{
    struct Case {
        int check;   // the check that finds input waiting (1 = before phase 1)
        bool set34;  // phase 1
        bool set42;  // phase 6
    };
    // Check n stands just before phase n, and a byte is cleared by the phase that serves it. Check
    // 2 therefore finds 34 already cleared by phase 1 and 42 still set; 42 lasts through check 6
    // and is gone at check 7, after phase 6.
    const std::vector<Case> cases = {
        {1, true, true}, {2, false, true}, {4, false, true}, {6, false, true}, {7, false, false}, {9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("interrupted at check " + std::to_string(c.check));
        EngineReturn ret(true);
        ret.flags(0).Set(34);
        ret.flags(0).Set(42);
        ret.flags(1).Set(42);
        CallRecorder recorder;
        recorder.interruptAt = {c.check};
        EXPECT_EQ(RunCalcUnits(ret.position()), 1);
        // The run stops at the check that finds input: no later check is made, and the run is
        // marked as pending once.
        EXPECT_EQ(recorder.checks, c.check);
        EXPECT_EQ(recorder.pendingMarks, 1);
        EXPECT_EQ(ret.flags(0).IsSet(34), c.set34);
        EXPECT_EQ(ret.flags(0).IsSet(42), c.set42);
        EXPECT_EQ(ret.flags(1).IsSet(42), c.set42);
        EXPECT_EQ(IsSpouseCurrent(ret.position()), 0);
        // When the first check already interrupts, the recording holds the mark of that check and
        // no unit at all.
        if (c.check == 1) {
            EXPECT_EQ(recorder.calls, Calls({"|"}));
        }
    }
}

TEST_F(SchedulerTest, NextRunAfterAnInterruptionFinishesTheWork)
{
    EngineReturn ret(false);
    ret.flags(0).Set(42);
    {
        // The inner block ends the first recorder before the second is made, so the two runs are
        // recorded apart.
        CallRecorder recorder;
        recorder.interruptAt = {4};
        EXPECT_EQ(RunCalcUnits(ret.position()), 1);
    }
    EXPECT_TRUE(ret.flags(0).IsSet(42));
    CallRecorder recorder;
    EXPECT_EQ(RunCalcUnits(ret.position()), 0);
    // The second run does not resume at phase 4 but starts again with phase 1. Byte 42, left set
    // by the interrupted run, then brings in Calc_towitcCredits as the fourth call of phase 6,
    // after Calc_towoet.
    EXPECT_EQ(recorder.Segment(2), kPhaseOne);
    EXPECT_EQ(recorder.Segment(7)[3], "Calc_towitcCredits");
    EXPECT_FALSE(ret.flags(0).IsSet(42));
}

TEST_F(SchedulerTest, RentalLineIsFlooredForCodes13And14)
{
    struct Case {
        std::int32_t province;
        double expected;
    };
    // The pending bodies compute nothing, so what arrives in towjac.12 was carried there from
    // towrnt.35 by the scheduler itself. A loss of 120.50 becomes 0.00 for codes 13 and 14 and
    // passes unchanged for code 5.
    for (const Case& c : {Case{13, 0.0}, Case{14, 0.0}, Case{5, -120.50}}) {
        SCOPED_TRACE(c.province);
        EngineReturn ret(false);
        ret.setAmount(0, kTowrnt, 35, -120.50);
        ret.setLong(0, kTowidt, 31, c.province);
        ret.flags(0).Set(1);
        CallRecorder recorder;
        RunCalcUnits(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 12), c.expected);
    }
}

TEST_F(SchedulerTest, OntarioLevyRunsFromFortyThousandDollars)
{
    struct Case {
        std::int32_t province;
        double business;  // towjac.17; the other four lines hold 10000.00 in all
        bool levy;
    };
    // The limit itself is included: 30000.00 + 4 x 2500.00 is exactly 40000.00 and runs the levy,
    // while one cent less does not. Province 4 does not run it even at 100000.00 in all.
    for (const Case& c : {Case{5, 30000.00, true}, Case{5, 29999.99, false}, Case{4, 90000.00, false}}) {
        SCOPED_TRACE(c.business);
        EngineReturn ret(false);
        ret.setLong(0, kTowtab, 524, c.province);
        ret.setAmount(0, kTowjac, 17, c.business);
        for (std::uint16_t line : {20, 21, 22, 23}) ret.setAmount(0, kTowjac, line, 2500.00);
        ret.setAmount(0, kTowpip, 108, 77.00);
        CallRecorder recorder;
        RunCalcUnits(ret.position());
        const Calls phase = recorder.Segment(9);
        const bool ran = std::find(phase.begin(), phase.end(), "Form_toaoht") != phase.end();
        EXPECT_EQ(ran, c.levy);
        // When the levy is not run its old result must not linger, so towpip.108 is set to zero;
        // when it is run, the 77.00 is left for the unit to replace.
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowpip, 108), c.levy ? 77.00 : 0.0);
    }
}

TEST_F(SchedulerTest, CrossingsBetweenSpousesAndTheSingleReturnColumns)
{
    EngineReturn couple(true);
    // Different amounts on the two sides show the direction: each side's towcld.120 must arrive in
    // the other side's towdep.407, and each side's towctb.38 in the other's towctb.39. The
    // spouse's towcld.10 and towjac.207 are checked in one direction, into the taxpayer's
    // towdep.385 and 299.
    couple.setAmount(0, kTowcld, 120, 300.00);
    couple.setAmount(1, kTowcld, 120, 450.00);
    couple.setLong(1, kTowcld, 10, 2);
    couple.setAmount(0, kTowctb, 38, 100.00);
    couple.setAmount(1, kTowctb, 38, 40.00);
    couple.setAmount(1, kTowjac, 207, 9.99);
    {
        CallRecorder recorder;
        RunCalcUnits(couple.position());
    }
    EXPECT_DOUBLE_EQ(couple.amount(0, kTowdep, 407), 450.00);
    EXPECT_DOUBLE_EQ(couple.amount(1, kTowdep, 407), 300.00);
    EXPECT_EQ(couple.cell(0, kTowdep, 385).longValue, 2);
    EXPECT_DOUBLE_EQ(couple.amount(0, kTowctb, 39), 40.00);
    EXPECT_DOUBLE_EQ(couple.amount(0, kTowctb, 40), 140.00);  // 100.00 + 40.00
    EXPECT_DOUBLE_EQ(couple.amount(1, kTowctb, 39), 100.00);
    EXPECT_DOUBLE_EQ(couple.amount(1, kTowctb, 40), 140.00);
    EXPECT_DOUBLE_EQ(couple.amount(0, kTowdep, 299), 9.99);

    EngineReturn single(false);
    single.setAmount(0, kTowdep, 37, 12.00);
    single.setAmount(0, kTowdep, 308, 5.00);
    single.setAmount(0, kTowctb, 41, 1.00);
    single.setAmount(0, kTowctb, 44, 2.00);
    {
        CallRecorder recorder;
        RunCalcUnits(single.position());
    }
    EXPECT_DOUBLE_EQ(single.amount(0, kTowctb, 42), 12.00);
    EXPECT_DOUBLE_EQ(single.amount(0, kTowctb, 43), 13.00);  // 1.00 + 12.00
    EXPECT_DOUBLE_EQ(single.amount(0, kTowctb, 46), 7.00);   // 2.00 + 5.00
}

TEST_F(SchedulerTest, TowstcIsClearedExceptItsOverriddenLines)
{
    EngineReturn ret(false);
    ret.setText(0, kTowstc, 1, "A");
    ret.setText(0, kTowstc, 5, "B");
    for (std::uint16_t line : {6, 11, 12, 13, 95}) ret.setAmount(0, kTowstc, line, 3.00);
    ret.override(0, kTowstc, 12);
    CallRecorder recorder;
    RunCalcUnits(ret.position());
    EXPECT_EQ(ret.text(0, kTowstc, 1), "");
    EXPECT_EQ(ret.text(0, kTowstc, 5), "");
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowstc, 13), 0.0);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowstc, 6), 3.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowstc, 11), 3.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowstc, 12), 3.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowstc, 95), 0.0);
}

TEST_F(SchedulerTest, TheForeignIncomeCopiesRunOnceWhenNoneHoldsAForeignAmount)
{
    // The second run is left out only when no copy (forms 30 to 34) holds
    // an amount in its income table (lines 13 to 42) or in a sum of its
    // rows (44, 50, 52, 62, 63).
    struct Case {
        const char* what;
        std::uint16_t form;  // 0: no amount anywhere
        std::uint16_t line;
        int runs;
    };
    const Case cases[] = {
        {"no copy holds an amount", 0, 0, 1},
        {"income in row 3 of toaftb", 31, 19, 2},
        {"the last column total of toafta", 30, 42, 2},
        {"a row sum of toafte", 34, 63, 2},
        {"a line outside the table and its sums", 32, 53, 1},
    };
    // This undoes the fixture's SetUp, which turned the early end off for the other tests.
    SetForeignPassesEndEarly(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineReturn ret(false);
        if (c.form != 0) ret.setAmount(0, c.form, c.line, 100.00);
        CallRecorder recorder;
        EXPECT_EQ(RunCalcUnits(ret.position()), 0);
        const Calls phaseSix = recorder.Segment(7);
        EXPECT_EQ(std::count(phaseSix.begin(), phaseSix.end(), "Calc_toaftCopies"), c.runs);
    }
}

}  // namespace
}  // namespace quillon
