// The recalculation drivers: both persons with the transfer and the status
// cells, the whole-return recalculation and the class-list re-attachment
// after opening a file, the file names carried into the returns and the
// rules before a copy is deleted.
#include "engine/recalc_drivers.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/return_defaults.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_message_host.h"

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

class RecalcDriversTest : public testing::EngineTest {};

// Matches whole names. Calls made for the spouse are recorded with an "S:" prefix, so a bare name
// counts the taxpayer's calls alone.
std::size_t CountOf(const Calls& calls, const std::string& name)
{
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

// The cases show an order of precedence: without the tick in towdft.52 nothing is set, then a date
// wins over electronic filing, and paper is what remains. The insurance cell 245 is set beside the
// paper cell 243.
TEST_F(RecalcDriversTest, ResultStatusCells)
{
    struct Case {
        const char* name;
        bool profileBox;    // towdft.52
        std::int32_t date;  // towidt.36
        bool efile;         // towefl.3
        bool insurance;     // towins.1 > 0, towins.11 0, towdft.54 ticked
        // Cells expected to become 1; the other cells in the checking loop must become 0.
        std::vector<std::uint16_t> ones;
    };
    const std::vector<Case> cases = {
        {"box not ticked", false, 5, true, true, {}},
        {"a date in towidt.36", true, 5, true, false, {249}},
        {"electronic filing", true, 0, true, false, {244}},
        {"paper", true, 0, false, true, {243, 245}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReturn ret(false);
        // Each cell starts at 1, so a 0 afterwards proves it was cleared and not merely never
        // written.
        for (std::uint16_t cell : {241, 242, 243, 244, 245, 246, 247, 249, 251}) ret.setAmount(0, kTowtab, cell, 1.0);
        // An overridden cell must keep its value, here 7, which is why 246 is absent from the
        // checking loop and tested by itself.
        ret.setAmount(0, kTowtab, 246, 7.0);
        ret.override(0, kTowtab, 246);
        ret.setText(0, kTowdft, 52, c.profileBox ? "X" : "");
        ret.setLong(0, kTowidt, 36, c.date);
        ret.setText(0, kTowefl, 3, c.efile ? "x" : "");
        // Only towins.1 changes between cases: towdft.54 is ticked in all of them, so the amount
        // alone decides the insurance cell.
        ret.setAmount(0, kTowins, 1, c.insurance ? 10.0 : 0.0);
        ret.setText(0, kTowdft, 54, "X");
        SetResultStatusCells(ret.position());
        for (std::uint16_t cell : {241, 242, 243, 244, 245, 247, 249, 251}) {
            const bool one = std::find(c.ones.begin(), c.ones.end(), cell) != c.ones.end();
            EXPECT_DOUBLE_EQ(ret.amount(0, kTowtab, cell), one ? 1.0 : 0.0) << "cell " << cell;
        }
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowtab, 246), 7.0);
    }
    // The partner's date counts too.
    EngineReturn couple(true);
    couple.setText(0, kTowdft, 52, "X");
    // Only the spouse gets a date, yet the result is read from the taxpayer's cell 249.
    couple.setLong(1, kTowidt, 36, 1);
    SetResultStatusCells(couple.position());
    EXPECT_DOUBLE_EQ(couple.amount(0, kTowtab, 249), 1.0);
}

// Starts on the spouse's side to show that both persons are handled whichever is current, and that
// the caller gets the position back on the side it came with.
TEST_F(RecalcDriversTest, BothPersonsTransferScheduleAndStatusFromEitherSide)
{
    EngineReturn ret(true);
    ret.setText(0, kTowdft, 52, "X");
    ret.setText(1, kTowdft, 52, "X");
    SetPositionSpouse(ret.position());
    CallRecorder recorder;
    EXPECT_EQ(RecalculateBothPersons(ret.position()), 0);
    ASSERT_FALSE(recorder.calls.empty());
    // The entries below are read by index, so there must be at least four before the first is
    // touched.
    ASSERT_GE(recorder.calls.size(), 4u);
    EXPECT_EQ(recorder.calls.front(), "S:TransferCoupledData");
    // The dependants of both sides are counted again before the scheduler,
    // which starts with the taxpayer.
    EXPECT_EQ(recorder.calls[1], "Calc_towdep");
    EXPECT_EQ(recorder.calls[2], "S:Calc_towdep");
    EXPECT_EQ(recorder.calls[3], "|");
    EXPECT_EQ(recorder.checks, 9);
    EXPECT_EQ(IsSpouseCurrent(ret.position()), 1);
    // Neither side has a date or electronic filing, so both end as paper returns with 243 at 1.
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtab, 243), 1.0);
    EXPECT_DOUBLE_EQ(ret.amount(1, kTowtab, 243), 1.0);
}

// The run is stopped at the third check. The driver reports this with 1 instead of 0, leaves flag
// 42 set, and still writes the status cells, so they are not tied to a completed run.
TEST_F(RecalcDriversTest, InterruptedRunStillWritesStatusCellsAndReportsIt)
{
    EngineReturn ret(false);
    ret.setText(0, kTowdft, 52, "X");
    ret.flags(0).Set(42);
    CallRecorder recorder;
    recorder.interruptAt = {3};
    EXPECT_EQ(RecalculateBothPersons(ret.position()), 1);
    // A single return has no partner to exchange data with, so the transfer step is not recorded.
    EXPECT_EQ(CountOf(recorder.calls, "TransferCoupledData"), 0u);
    EXPECT_TRUE(ret.flags(0).IsSet(42));
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtab, 243), 1.0);
}

// Runs with the spouse present and a request to interrupt at each of nine checks. The driver has
// to switch interruption off for the whole run and on again before returning; otherwise it would
// stop half way or leave later runs impossible to interrupt.
TEST_F(RecalcDriversTest, WholeReturnRecalculationRunsBothSidesOnceAndCannotBeInterrupted)
{
    EngineReturn ret(true);
    // This tick requests the whole-return run. It is set for the taxpayer only, yet both sides are
    // recalculated, and it is blank afterwards so that the request is served once.
    ret.setText(0, kTowpip, 123, "X");
    ret.setText(0, kTowidt, 121, "old");
    // The old text is protected by an override, so finding it blank shows that the driver drops
    // the override together with the value.
    ret.override(0, kTowidt, 121);
    const FormCell flag = MakeLongCell(0), year = MakeLongCell(1995), version = MakeLongCell(105);
    CallRecorder recorder;
    recorder.interruptAt = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(RecalculateReturn(ret.position(), &flag, &year, &version), 0);
    EXPECT_TRUE(InterruptionEnabled());
    EXPECT_EQ(recorder.checks, 0);  // with interruption off the checks never ask
    // One bare and one prefixed entry for each name prove that each side ran exactly once, with
    // neither side skipped or repeated.
    EXPECT_EQ(CountOf(recorder.calls, "Form_towidt"), 1u);
    EXPECT_EQ(CountOf(recorder.calls, "S:Form_towidt"), 1u);
    EXPECT_EQ(CountOf(recorder.calls, "ResetBeforeRecalc"), 1u);
    EXPECT_EQ(CountOf(recorder.calls, "S:ResetBeforeRecalc"), 1u);
    EXPECT_EQ(CountOf(recorder.calls, "Calc_towjacIncome"), 1u);
    EXPECT_EQ(CountOf(recorder.calls, "S:Calc_towjacIncome"), 1u);
    EXPECT_EQ(ret.text(0, kTowpip, 123), "");
    EXPECT_EQ(ret.text(0, kTowidt, 121), "");
    EXPECT_FALSE(IsOverridden(ret.cell(0, kTowidt, 121)));
    EXPECT_FALSE(ret.flags(0).IsSet(52));
    EXPECT_EQ(IsSpouseCurrent(ret.position()), 0);
    // The routine list of each side in its order, then the province names.
    const auto first = std::find(recorder.calls.begin(), recorder.calls.end(), "Form_towcra");
    ASSERT_NE(first, recorder.calls.end());
    // The slice is as long as the expected list, 28 names, so the two must change together.
    // Because it is contiguous, an extra call between two routines fails the comparison just as a
    // missing one does.
    const Calls tail(first, first + 28);
    const Calls expected = {
        "Form_towcra", "Form_toadep", "Form_towdon", "Form_toabon",      "Form_towrpp", "Form_toadis", "Form_towmin",
        "Form_towtwo", "Form_toacsb", "Form_toaexp", "Form_towfac",      "Form_toatim", "Form_towabl", "Form_towdis",
        "Form_towcap", "Form_towlos", "Form_towlsc", "Form_towdpr",      "Form_toamed", "Form_towmed", "Form_townor",
        "Form_toadec", "Form_towssf", "Form_toatlt", "ProvinceNameText", "Form_towsum", "Form_toaref", "Form_toarev"};
    EXPECT_EQ(tail, expected);
}

// A full recalculation resets both returns first, and the answers entered by either person must
// come through that reset. It is run from each side, since a reset that follows the current person
// could spare one and wipe the other.
TEST_F(RecalcDriversTest, WholeReturnRecalculationKeepsTheAnswersOfBothPersons)
{
    // Forwards the table entry to the real ResetBeforeRecalc, so the answers below pass through
    // the reset itself and not just a recorded name.
    BindCalcBody(CalcEntry::ResetBeforeRecalc,
                 [](FormPosition& p, const CalcArgs&) -> long { return ResetBeforeRecalc(p); });
    for (const int current : {0, 1}) {
        SCOPED_TRACE(current == 0 ? "taxpayer current" : "spouse current");
        EngineReturn ret(true);
        // The request stays on the taxpayer's return even in the pass where the spouse is current.
        ret.setText(0, kTowpip, 123, "X");
        for (const int side : {0, 1}) {
            ret.setText(side, kTowjac, 151, "Y");
            ret.setText(side, kTowtwo, 41, "N");
            ret.setAmount(side, kTowpip, 36, 1.0);
        }
        if (current == 1) SetPositionSpouse(ret.position());
        const FormCell flag = MakeLongCell(0), year = MakeLongCell(1995), version = MakeLongCell(105);
        RecalculateReturn(ret.position(), &flag, &year, &version);
        // Both sides are read after each pass, which makes four combinations of current person and
        // owner of the answers.
        for (const int side : {0, 1}) {
            SCOPED_TRACE(side == 0 ? "taxpayer's answers" : "spouse's answers");
            EXPECT_EQ(ret.text(side, kTowjac, 151), "Y");
            EXPECT_EQ(ret.text(side, kTowtwo, 41), "N");
            EXPECT_DOUBLE_EQ(ret.amount(side, kTowpip, 36), 1.0);
            EXPECT_FALSE(ret.flags(side).IsSet(52));
        }
    }
}

// Builds several copies of each statement to show which of them the whole-return run visits, and
// that the mark in toabua.104 is set per copy according to whether a schedule hangs under it.
TEST_F(RecalcDriversTest, StatementBlocksSetBytesPerCopyAndMarkScheduleOwners)
{
    EngineReturn ret(false);
    ret.setText(0, kTowpip, 123, "X");
    FormSet& set = ret.set(0);
    // Two business statements, the second with a capital-cost schedule.
    AddFormCopy(kToabua, set);
    const std::uint16_t linked = AddFormCopy(kToabua, set);
    const std::uint16_t schedule = AddFormCopy(kTorcaa, set);
    Location a = InitLocationCell(kToabua, linked, 80, 0);
    Location b = InitLocationCopy(kTorcaa, schedule, 0);
    // The link must exist before the run, since the mark depends on it; a failed link would
    // otherwise look like a fault in the driver.
    ASSERT_TRUE(CreateCopyLink(ret.position(), a, b));
    // Two farming statements and three NISA copies.
    AddFormCopy(kToafra, set);
    AddFormCopy(kToafra, set);
    // One more toansa copy than there are toafra copies, so that the run has to leave the third
    // out.
    for (int i = 0; i < 3; ++i) AddFormCopy(kToansa, set);
    // The second farming statement's own schedule hangs under its line 323.
    const std::uint16_t second = AddFormCopy(kToafrd, set);
    const std::uint16_t own = AddFormCopy(kToacaa, set);
    Location c = InitLocationCell(kToafrd, second, 323, 0);
    Location d = InitLocationCopy(kToacaa, own, 0);
    ASSERT_TRUE(CreateCopyLink(ret.position(), c, d));
    const FormCell flag = MakeLongCell(0), year = MakeLongCell(1995), version = MakeLongCell(105);
    CallRecorder recorder;
    RecalculateReturn(ret.position(), &flag, &year, &version);
    EXPECT_EQ(CountOf(recorder.calls, "Form_toacaa"), 1u);
    EXPECT_EQ(CountOf(recorder.calls, "Form_toabua"), 2u);
    EXPECT_EQ(CountOf(recorder.calls, "Form_toafra"), 2u);
    EXPECT_EQ(CountOf(recorder.calls, "Form_toansa"), 2u);  // copy 3 has no farming copy 3
    // Cells are read by copy number, because the run visits several copies and whichever one is
    // current afterwards says nothing about the others.
    EXPECT_EQ(CellAt(kToabua, 104, 1, set)->longValue, 0);
    EXPECT_EQ(CellAt(kToabua, 104, linked, set)->longValue, 1);
}

// The first two cases run and each of the other three spoils one condition: year 1994, flag 1 or
// version 106. So the work needs flag 0, year 1995 and version 104 or 105 together.
TEST_F(RecalcDriversTest, FilesOfThisYearOnlyReattachClassListsAndCopyTheRefundLines)
{
    struct Case {
        std::int32_t flag, year, version;
        bool runs;
    };
    for (const Case& c : {Case{0, 1995, 104, true}, Case{0, 1995, 105, true}, Case{0, 1994, 104, false},
                          Case{1, 1995, 104, false}, Case{0, 1995, 106, false}}) {
        SCOPED_TRACE(std::to_string(c.flag) + "/" + std::to_string(c.year) + "/" + std::to_string(c.version));
        EngineReturn ret(true);
        ret.setLong(0, kToarev, 212, 11);
        // Each side gets a different source line and value, so that a copy made on one side only,
        // or into the other person's return, would show.
        ret.setLong(1, kToarev, 194, 22);
        SetPositionSpouse(ret.position());
        const FormCell flag = MakeLongCell(c.flag), year = MakeLongCell(c.year), version = MakeLongCell(c.version);
        CallRecorder recorder;
        RecalculateReturn(ret.position(), &flag, &year, &version);
        // No tick was set in towpip.123, so no calculation is recorded even in the cases that copy
        // the refund lines.
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_EQ(ret.cell(0, kToaref, 260).longValue, c.runs ? 11 : 0);
        EXPECT_EQ(ret.cell(1, kToaref, 254).longValue, c.runs ? 22 : 0);
        EXPECT_EQ(IsSpouseCurrent(ret.position()), 1);
    }
}

TEST_F(RecalcDriversTest, ClassListsUnderAScheduleRerunTheirRoutines)
{
    EngineReturn ret(false);
    FormPosition& p = ret.position();
    FormSet& set = ret.set(0);
    const std::uint16_t schedule = AddFormCopy(kTorcaa, set);
    const std::uint16_t classes = AddFormCopy(kTowcls, set);
    const std::uint16_t assets = AddFormCopy(kTorfa, set);
    const std::uint16_t asset = AddFormCopy(kTowfa, set);
    const std::uint16_t pool = AddFormCopy(kTowpv, set);
    Location s1 = InitLocationCell(kTorcaa, schedule, 31, 0), l1 = InitLocationCopy(kTowcls, classes, 0);
    Location s2 = InitLocationCell(kTorcaa, schedule, 32, 0), l2 = InitLocationCopy(kTowpv, pool, 0);
    Location c1 = InitLocationCell(kTowcls, classes, 32, 0), a1 = InitLocationCopy(kTorfa, assets, 0);
    Location r1 = InitLocationCell(kTorfa, assets, 1, 0), f1 = InitLocationCopy(kTowfa, asset, 0);
    ASSERT_TRUE(CreateCopyLink(p, s1, l1));
    ASSERT_TRUE(CreateCopyLink(p, s2, l2));
    ASSERT_TRUE(CreateCopyLink(p, c1, a1));
    ASSERT_TRUE(CreateCopyLink(p, r1, f1));
    // The walk starts at the schedule's own node and covers what hangs below it; the schedule
    // itself is not rerun.
    const FormLink* node = FindCopyLinkNode(p, InitLocationCopy(kTorcaa, schedule, 0));
    ASSERT_NE(node, nullptr);
    CallRecorder recorder;
    RecalcLinkedClassLists(p, node);
    // The asset comes before the class it lies under, then the next line of the schedule follows.
    // Swapping the first two would compute the class before its asset.
    EXPECT_EQ(recorder.calls, Calls({"Form_towfa", "Form_towcls", "Form_towpv"}));
    // A null node is accepted and adds no call, so the count stays at 3.
    RecalcLinkedClassLists(p, nullptr);
    EXPECT_EQ(recorder.calls.size(), 3u);
}

TEST_F(RecalcDriversTest, ClientFileNamesGoToBothReturns)
{
    // towdep.234 ("Your client file") holds a side's own file name,
    // towdep.1 ("Spouse's client file") the partner's, whichever side is
    // current when the name is stored.
    for (const bool spouseCurrent : {false, true}) {
        EngineReturn ret(true);
        if (spouseCurrent) SetPositionSpouse(ret.position());
        // The number says whose name it is: 1 the taxpayer's, 2 the spouse's. It does not depend
        // on the current side, which is why the same cells are expected in both passes.
        StoreClientFileNames(ret.position(), 1, "SMITH");
        EXPECT_EQ(ret.text(0, kTowdep, 234), "SMITH") << spouseCurrent;
        EXPECT_EQ(ret.text(1, kTowdep, 1), "SMITH") << spouseCurrent;
        StoreClientFileNames(ret.position(), 2, "JONES");
        EXPECT_EQ(ret.text(1, kTowdep, 234), "JONES") << spouseCurrent;
        EXPECT_EQ(ret.text(0, kTowdep, 1), "JONES") << spouseCurrent;
        // Storing the second name must leave the first one alone, so both SMITH cells are read
        // again.
        EXPECT_EQ(ret.text(0, kTowdep, 234), "SMITH") << spouseCurrent;
        EXPECT_EQ(ret.text(1, kTowdep, 1), "SMITH") << spouseCurrent;
        EXPECT_EQ(IsSpouseCurrent(ret.position()), spouseCurrent ? 1 : 0);
    }

    // Without a spouse return a spouse's name is nobody's file.
    EngineReturn single(false);
    // The position is put on the spouse although there is none. The call must write nothing to the
    // taxpayer's cells and still leave the position as it found it.
    SetPositionSpouse(single.position());
    StoreClientFileNames(single.position(), 2, "NONE");
    EXPECT_EQ(single.text(0, kTowdep, 234), "");
    EXPECT_EQ(single.text(0, kTowdep, 1), "");
    EXPECT_EQ(IsSpouseCurrent(single.position()), 1);
}

// Goes through the kinds of copy with a rule of their own, then one without. PrepareCopyRemoval
// answers 1 when the copy may go and 0 when it must stay, and does the side work in the same call.
TEST_F(RecalcDriversTest, CopyRemovalRules)
{
    // A slip removed on one side takes its partner copy on the other side.
    EngineReturn ret(true);
    AddFormCopy(kToatsf, ret.set(0));
    AddFormCopy(kToatsf, ret.set(1));
    AddFormCopy(kToatsf, ret.set(1));
    // The next line names no copy, so copy 1 has to be current for the value to land in it.
    SelectFormCopy(kToatsf, 1, ret.set(0));
    // Holds the number of the partner copy. The spouse has copies 1 and 2; with 2 stored here,
    // copy 2 must disappear and copy 1 remain.
    ret.setLong(0, kToatsf, 2, 2);
    FormPosition& p = ret.position();
    p.form = kToatsf;
    p.copy = 1;
    {
        // The recorder lives only for this block, so its list holds the calls of this one removal.
        CallRecorder recorder;
        EXPECT_EQ(PrepareCopyRemoval(p), 1);
        EXPECT_EQ(recorder.calls, Calls({"S:Form_tortsf"}));
    }
    EXPECT_EQ(CountFormCopies(kToatsf, ret.set(1)), 1u);
    EXPECT_EQ(FirstFormCopyNumber(kToatsf, ret.set(1)), 1u);
    // The spouse's routine ran on the way, so this checks that the position returned to the
    // taxpayer.
    EXPECT_EQ(IsSpouseCurrent(p), 0);

    // A capital-cost class total whose class still has an asset refuses.
    const std::uint16_t classes = AddFormCopy(kToacon, ret.set(0));
    const std::uint16_t asset = AddFormCopy(kTowfa, ret.set(0));
    Location line0 = InitLocationCell(kToacon, classes, 0, 0);
    Location target = InitLocationCopy(kTowfa, asset, 0);
    CreateCopyLink(p, line0, target);
    p.form = kTorcon;
    p.copy = static_cast<std::int16_t>(classes);
    // Confirms that the asset really is found under the class, as the refusal below rests on it.
    ASSERT_NE(FirstLineChild(ret.set(0), InitCellAddress(kToacon, classes, 0), InitLocationForm(kTowfa, -1)), nullptr);
    {
        // Catches the message box that explains the refusal. Exactly one is expected, and it is
        // identified by group and index so that the wording may change.
        testing::ScriptedMessageHost boxes;
        EXPECT_EQ(PrepareCopyRemoval(p), 0);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].group, 800);
        EXPECT_EQ(boxes.Boxes()[0].index, 39);
    }
    // The next copy number has no asset under it, so the removal is allowed: the refusal depends
    // on the copy's own lines and not on the form.
    p.copy = static_cast<std::int16_t>(classes + 1);
    EXPECT_EQ(PrepareCopyRemoval(p), 1);

    // An asset copy leaves the class total it hangs under before it goes.
    const std::uint16_t total = AddFormCopy(kToacon, ret.set(0));
    const std::uint16_t item = AddFormCopy(kTowfa, ret.set(0));
    Location line = InitLocationCell(kToacon, total, 5, 0);
    Location owned = InitLocationCopy(kTowfa, item, 0);
    ASSERT_TRUE(CreateCopyLink(p, line, owned));
    p.form = kTorfa;
    p.copy = static_cast<std::int16_t>(item);
    {
        CallRecorder recorder;
        EXPECT_EQ(PrepareCopyRemoval(p), 1);
        EXPECT_EQ(recorder.calls, Calls({"Form_torfa"}));
    }
    EXPECT_EQ(FirstLineChild(ret.set(0), InitCellAddress(kToacon, total, 5), InitLocationForm(kTowfa, -1)), nullptr);

    // Any other form may go.
    p.form = kTowjac;
    EXPECT_EQ(PrepareCopyRemoval(p), 1);
}

}  // namespace
}  // namespace quillon
