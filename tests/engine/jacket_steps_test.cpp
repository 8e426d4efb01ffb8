// The return-worksheet steps on small returns: total income and the second
// jacket step with overridden lines, the farming and province rules, earned
// income per statement kind, the couple step's copies and override marks, the
// spouse-amount parts, the minimum-tax chain and the asset-list owner step.
#include "engine/jacket_steps.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace forms;
using testing::CallRecorder;
using testing::EngineReturn;

// Builds small returns cell by cell, runs one jacket step on each and checks the lines, override
// marks and request flags it leaves. Index 0 is the taxpayer and index 1 the partner, whom only
// returns built with true are given. The steps work on whoever the return's position points to, so
// a pass for the partner needs SetPositionSpouse first. Calculation requests go through the flags
// of a return, and where the order of calls matters a CallRecorder collects the names of the steps
// run.
class JacketStepsTest : public testing::EngineTest {};

// A taxpayer with employment, pension, dividend, rental and other-income
// figures; province 5.
void FillIncome(EngineReturn& ret)
{
    ret.setLong(0, kTowtab, 524, 5);
    ret.setAmount(0, kTowtsc, 4, 30000.00);  // line 1
    ret.setAmount(0, kTowemp, 10, 1000.00);  // line 2
    ret.setAmount(0, kTowtsa, 9, 500.00);
    ret.setAmount(0, kTowtsl, 4, 250.255);   // line 4 = 750.255 rounded to 750.26
    ret.setAmount(0, kTowint, 28, 150.00);   // line 9
    ret.setAmount(0, kTowrnt, 35, -300.00);  // line 12
    ret.setAmount(0, kTowrpp, 7, 100.00);    // line 274
    ret.setAmount(0, kTowint, 53, 40.00);    // line 35
    ret.setAmount(0, kTowotd, 15, 10.00);    // line 39
}

TEST_F(JacketStepsTest, TotalIncomeAndOtherIncomeTotals)
{
    EngineReturn ret(false);
    FillIncome(ret);
    Calc_towjacIncome(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowpip, 130), 31000.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 4), 750.26);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowone, 26), 20.00);  // 2/15 x 150.00
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowmlt, 86), 20.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 12), -300.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 28), 0.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 40), 150.00);  // 100 + 40 + 10
    // 150 - 300 (lines 8-17) + 750.26 + 30000 + 1000
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 218), 31600.26);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 104), 31600.26);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowdep, 405), 31450.26);
}

TEST_F(JacketStepsTest, OverriddenLinesKeepTheUsersAmountAndFeedLaterRules)
{
    EngineReturn ret(false);
    FillIncome(ret);
    ret.setAmount(0, kTowjac, 40, 999.00);
    ret.override(0, kTowjac, 40);
    ret.setAmount(0, kTowjac, 12, 5.00);
    ret.override(0, kTowjac, 12);
    ret.setAmount(0, kTowcld, 139, 60.00);  // towjac.31
    Calc_towjacIncome(ret.position());
    Calc_towjacSecondStep(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 40), 999.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 12), 5.00);
    // 150 + 5 + 750.26 + 30000 + 1000
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 104), 31905.26);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowdep, 405), 30906.26);  // 31905.26 - 999.00
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 31), 60.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 106), 999.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 127), 939.00);  // 999.00 - 60.00
}

TEST_F(JacketStepsTest, FarmingLineBySign)
{
    struct Case {
        double farming;
        const char* electing;  // towjac.151
        double line22, line149;
    };
    for (const Case& c : {Case{500.00, "", 500.00, 0.00}, Case{-500.00, "", -500.00, -500.00},
                          Case{-500.00, "Y", -200.00, -500.00}, Case{-500.00, "y", -500.00, -500.00}}) {
        SCOPED_TRACE(std::to_string(c.farming) + c.electing);
        // Each case gets a return of its own, so no line or mark from an earlier case can
        // influence it.
        EngineReturn ret(false);
        ret.setAmount(0, kTowfrm, 17, c.farming);
        ret.setAmount(0, kTowrfl, 4, 200.00);
        ret.setText(0, kTowjac, 151, c.electing);
        Calc_towjacIncome(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 22), c.line22);
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 149), c.line149);
    }
}

// For province 3 the line is capped and never negative: a limit of 2000.00 is cut to the 600.00 of
// towtab.25, and -50.00 gives 0. Cells 152 and 153 hold 300.00 and 400.00, each below 600.00, so
// neither caps the line alone. Province 4 gives 0 with the same amounts that yield 500.00 in
// province 3.
TEST_F(JacketStepsTest, LineTwentyEightOnlyForProvinceThree)
{
    struct Case {
        std::int32_t province;
        double ripLimit;  // towrip.30
        double line28;
    };
    for (const Case& c :
         {Case{3, 500.00, 500.00}, Case{3, 2000.00, 600.00}, Case{3, -50.00, 0.00}, Case{4, 500.00, 0.00}}) {
        SCOPED_TRACE(c.province);
        EngineReturn ret(false);
        ret.setLong(0, kTowtab, 524, c.province);
        ret.setAmount(0, kTowjac, 152, 300.00);
        ret.setAmount(0, kTowjac, 153, 400.00);
        ret.setAmount(0, kTowrip, 30, c.ripLimit);
        ret.setAmount(0, kTowtab, 25, 600.00);
        Calc_towjacIncome(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 28), c.line28);
    }
}

// Whole lists are compared, so an extra, a lacking or a swapped call fails. Of the two requests
// set here the step takes back 56 and leaves 9 standing.
TEST_F(JacketStepsTest, StatementSummariesRunWhenRequestedAndClearTheirBytes)
{
    EngineReturn ret(false);
    ret.flags(0).Set(9);
    ret.flags(0).Set(56);
    CallRecorder recorder;
    Calc_towjacIncome(ret.position());
    const std::vector<std::string> expected = {"Calc_towoex", "Calc_toadec", "Calc_towpro", "Calc_towbus",
                                               "Calc_towcom", "Calc_towfrm", "Calc_towfis", "Calc_towprf",
                                               "Calc_towrec", "Calc_towrfl"};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_FALSE(ret.flags(0).IsSet(56));
    EXPECT_TRUE(ret.flags(0).IsSet(9));
}

// Runs the second step for each spouse in turn, as each pass writes towtwo.25 on the other one's
// return.
TEST_F(JacketStepsTest, SecondStepPensionPlansAndThePushToThePartner)
{
    EngineReturn ret(true);
    ret.setAmount(0, kTowcld, 135, 80.00);
    ret.setAmount(0, kTowcld, 139, 60.00);
    ret.setAmount(0, kTowjac, 40, 100.00);
    ret.setAmount(0, kTowegt, 28, 700.00);
    ret.setAmount(0, kTowegq, 12, 55.00);
    ret.setAmount(0, kTowjac, 213, 300.00);  // credit: 75 + 100 = 175.00
    Calc_towjacSecondStep(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 31), 80.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 40), 180.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 127), 100.00);
    EXPECT_DOUBLE_EQ(ret.amount(1, kTowtwo, 25), 100.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 25), 0.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 128), 700.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 68), 700.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowegq, 12), 0.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowjac, 84), 175.00);

    // The spouse's pass writes the taxpayer's towtwo.25; Quebec uses towegq.
    SetPositionSpouse(ret.position());
    ret.setLong(1, kTowidt, 31, 6);
    ret.setAmount(1, kTowjac, 40, 45.00);
    ret.setAmount(1, kTowegq, 12, 321.00);
    Calc_towjacSecondStep(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 25), 45.00);
    EXPECT_DOUBLE_EQ(ret.amount(1, kTowjac, 68), 321.00);
    EXPECT_DOUBLE_EQ(ret.amount(1, kTowjac, 128), 0.00);
    EXPECT_DOUBLE_EQ(ret.amount(1, kTowjac, 92), 0.00);
}

TEST_F(JacketStepsTest, MaritalStatusBoxesFollowTheIdentification)
{
    // Box k of the six boxes (cells 240 to 245) is marked for status code k;
    // a changed status moves the mark, and no status leaves every box empty.
    EngineReturn ret(false);
    // One return serves all four codes, so each run also has to remove the mark set by the run
    // before.
    for (const std::int32_t status : {1, 4, 6, 0}) {
        ret.setLong(0, kTowidt, 26, status);
        Calc_towjacSecondStep(ret.position());
        // Status 0 would point to box 239, which lies outside the loop, so all six boxes are
        // expected empty.
        for (std::uint16_t box = 240; box <= 245; ++box)
            EXPECT_EQ(ret.text(0, kTowjac, box), box == 239 + status ? "X" : "") << status << " " << box;
    }
}

// Every case starts from 1000.00 in towjac.1 and adds a statement result only if it is positive.
// Business of 1000 less 300 adds 700, while 100 less 300 adds nothing. A negative deduction is
// ignored and not turned into income, which would have given 2300.00.
TEST_F(JacketStepsTest, EarnedIncomeAddsOnlyPositiveStatementResults)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint16_t, double>> business;  // towbus cells
        double commissionLine;                                   // towjac.21, overridden when not 0
        double earned;                                           // towcld.119
    };
    const std::vector<Case> cases = {
        {"business 1000 less 300", {{12, 1000.00}, {78, 300.00}}, 0.0, 1700.00},
        {"a negative deduction is skipped", {{12, 1000.00}, {78, -300.00}}, 0.0, 2000.00},
        {"a loss contributes nothing", {{12, 100.00}, {78, 300.00}}, 0.0, 1000.00},
        {"cells 49 and 50 count for business", {{49, 10.00}, {50, 5.00}}, 0.0, 1015.00},
        {"an overridden commission loss gives 0", {}, -50.00, 1000.00},
        {"an overridden commission amount counts as typed", {}, 400.00, 1400.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReturn ret(false);
        ret.setAmount(0, kTowjac, 1, 1000.00);
        for (const auto& [cell, value] : c.business) ret.setAmount(0, kTowbus, cell, value);
        ret.setAmount(0, kTowcom, 9, 700.00);
        ret.setAmount(0, kTowcom, 3, 900.00);  // commission nets to a loss: 0.00
        if (c.commissionLine != 0.0) {
            ret.setAmount(0, kTowjac, 21, c.commissionLine);
            ret.override(0, kTowjac, 21);
        }
        EarnedIncomeAmount(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowcld, 119), c.earned);
        // toaatc.21 equals the earned income here because the two cells subtracted from it,
        // towjac.83 and towemp.4, are empty. The return after the loop fills them.
        EXPECT_DOUBLE_EQ(ret.amount(0, kToaatc, 21), c.earned);
    }
    // An overridden towcld.119 stays; toaatc.21 works from it.
    EngineReturn ret(false);
    ret.setAmount(0, kTowcld, 119, 800.00);
    ret.override(0, kTowcld, 119);
    ret.setAmount(0, kTowjac, 83, 100.00);
    ret.setAmount(0, kTowemp, 4, 900.00);
    EarnedIncomeAmount(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowcld, 119), 800.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kToaatc, 21), 0.00);  // 800 - 100 - 900, floored
}

// One call for the taxpayer answers "Y" on both returns and copies the partner's lines into the
// taxpayer's towtwo. The earlier 3.00 in towtwo.24 has to go.
TEST_F(JacketStepsTest, CoupleStepCopiesAndMarksOverrides)
{
    EngineReturn ret(true);
    ret.setAmount(1, kTowjac, 4, 11.00);
    ret.setAmount(1, kTowjac, 119, 12.00);
    ret.setAmount(1, kTowjac, 55, 5000.00);
    ret.setAmount(1, kTowtab, 8, 6456.00);
    ret.setAmount(1, kTowjac, 71, 1.00);
    ret.setAmount(1, kTowtab, 34, 4233.00);
    ret.setAmount(0, kTowtwo, 24, 3.00);
    Calc_towtwoCouple(ret.position());
    EXPECT_EQ(ret.text(0, kTowtwo, 41), "Y");
    EXPECT_EQ(ret.text(1, kTowtwo, 41), "Y");
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 2), 11.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 23), 12.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 24), 0.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 17), 4233.00);
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 30), 5000.00);
    EXPECT_TRUE(IsOverridden(ret.cell(0, kTowtwo, 30)));

    // Equal amounts: the mark goes, the kept value stays for the body.
    ret.setAmount(1, kTowjac, 55, 6456.00);
    Calc_towtwoCouple(ret.position());
    EXPECT_FALSE(IsOverridden(ret.cell(0, kTowtwo, 30)));
    EXPECT_DOUBLE_EQ(ret.amount(0, kTowtwo, 30), 5000.00);
}

TEST_F(JacketStepsTest, CoupleStepMarksThePartnersLineSixteenAtSixtyFive)
{
    struct Case {
        int day;  // of March 1995 in the partner's towidt.36
        bool marked;
    };
    for (const Case& c : {Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.day);
        EngineReturn ret(true);
        // A scratch cell that only turns calendar dates into day numbers, which are then stored in
        // the partner's cells.
        FormCell date = MakeLongCell(0);
        SetDateYMD(date, 1930, 3, 10);
        ret.setLong(1, kTowidt, 6, date.longValue);
        SetDateYMD(date, 1995, 3, c.day);
        ret.setLong(1, kTowidt, 36, date.longValue);
        // The small letter is enough here, unlike the elected farming loss, where only a capital Y
        // counts.
        ret.setText(1, kTowidt, 82, "y");
        // The age cell is 65 in both cases, so the different outcome can come only from comparing
        // the dates.
        ret.setLong(1, kTowtab, 6, 65);
        ret.setAmount(0, kTowjac, 56, 777.00);
        ret.setAmount(1, kTowtwo, 16, 1.00);
        Calc_towtwoCouple(ret.position());
        EXPECT_EQ(IsOverridden(ret.cell(1, kTowtwo, 16)) != 0, c.marked);
        EXPECT_DOUBLE_EQ(ret.amount(1, kTowtwo, 16), c.marked ? 777.00 : 1.00);
    }
}

// Part 1 does the first half of the work, part 2 the second and part 0 both. Part 2 therefore
// leaves the 9.00 in towdep.37, where parts 0 and 1 put the 40.00 of towtwo.6. Status 3 clears
// towdep.37 whichever of the tested parts runs.
TEST_F(JacketStepsTest, SpouseAmountPartsAndTheirClearingForSingleStatus)
{
    struct Case {
        std::int32_t part;
        std::int32_t status;
        double line37;
        double line309;
    };
    for (const Case& c : {Case{1, 1, 40.00, 0.0}, Case{2, 1, 9.00, 0.00}, Case{0, 1, 40.00, 0.00},
                          Case{2, 3, 0.00, 0.00}, Case{1, 3, 0.00, 0.0}}) {
        SCOPED_TRACE(std::to_string(c.part) + "/" + std::to_string(c.status));
        EngineReturn ret(false);
        ret.setLong(0, kTowidt, 26, c.status);
        ret.setAmount(0, kTowtwo, 6, 40.00);
        ret.setAmount(0, kTowdep, 37, 9.00);
        // A negative amount, so that towdep.309 must come out as 0 and not as -25.00.
        ret.setAmount(0, kTowjac, 107, -25.00);
        ret.setAmount(0, kTowdep, 299, 2.00);
        ret.setAmount(0, kTowjac, 207, 3.00);
        // The step takes its part number through a long cell, not as a plain integer.
        const FormCell part = MakeLongCell(c.part);
        Calc_towtwoParts(ret.position(), &part);
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowdep, 37), c.line37);
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowdep, 309), c.line309);
        const double line298 = c.part == 1 ? 0.0 : 3.00;
        const double line299 = c.status == 1 ? 2.00 : 0.0;
        EXPECT_DOUBLE_EQ(ret.amount(0, kTowdep, 402), line299 + line298);
    }
}

// Seven steps run twice and three once, 2 * 7 + 3 = 17 calls. The order is part of the contract:
// towmin comes before towmlt in the first round and after it in the second, and towjac closes the
// chain.
TEST_F(JacketStepsTest, MinimumTaxChainMakesItsSeventeenCalls)
{
    EngineReturn ret(false);
    CallRecorder recorder;
    RunTowminChain(ret.position());
    const std::vector<std::string> expected = {
        "Calc_towoet", "Calc_towrss", "Calc_towmin", "Calc_towmlt", "Calc_towmlf", "Calc_towmla",
        "Calc_towmlt", "Calc_towmin", "Calc_towmlf", "Calc_towmla", "Calc_towfac", "Calc_towfat",
        "Calc_towone", "Calc_towfac", "Calc_towfat", "Calc_towone", "Calc_towjac"};
    EXPECT_EQ(recorder.calls, expected);
}

// A statement copy whose capital-cost schedule holds an asset list:
// statement line -> torcaa copy, torcaa line -> list copy.
struct OwnedList {
    // The form and copy of the statement are kept so that a test can find the mark on exactly the
    // copy that owns the list.
    std::uint16_t statementForm;
    std::uint16_t statementCopy;
    std::uint16_t listCopy;
};

// Adds the copies and links them from the top down. With a summary form other than 0, cell 26 of
// its copy 1 is linked to the statement too, which is how a statement shared by several summaries
// gets its owner.
OwnedList LinkListUnder(EngineReturn& ret, std::uint16_t statementForm, std::uint16_t listForm,
                        std::uint16_t summaryForm)
{
    FormPosition& p = ret.position();
    FormSet& set = ret.set(0);
    const std::uint16_t statement = AddFormCopy(statementForm, set);
    const std::uint16_t schedule = AddFormCopy(kTorcaa, set);
    const std::uint16_t list = AddFormCopy(listForm, set);
    Location a = InitLocationCell(statementForm, statement, 80, 0);
    Location b = InitLocationCopy(kTorcaa, schedule, 0);
    EXPECT_TRUE(CreateCopyLink(p, a, b));
    Location c = InitLocationCell(kTorcaa, schedule, 31, 0);
    Location d = InitLocationCopy(listForm, list, 0);
    EXPECT_TRUE(CreateCopyLink(p, c, d));
    if (summaryForm != 0) {
        Location e = InitLocationCell(summaryForm, 1, 26, 0);
        Location f = InitLocationCopy(statementForm, statement, 0);
        EXPECT_TRUE(CreateCopyLink(p, e, f));
    }
    // Makes the new list the current copy. The step is given only a form number, so the current
    // copy decides which list it starts from.
    SelectFormCopy(listForm, list, set);
    return {statementForm, statement, list};
}

// From the list the step climbs to the schedule and on to the statement, sets the mark there and
// requests the units to recalculate. For the shared statements the summary above decides the unit:
// toatta under towprf asks for 46, and without a summary for none beyond 6 and 56.
TEST_F(JacketStepsTest, AssetListMarksItsOwningStatement)
{
    struct Case {
        const char* name;
        std::uint16_t statement;
        std::uint16_t summary;
        std::uint16_t mark;
        int unit;  // -1: none beyond 6 and 56
    };
    const std::vector<Case> cases = {
        {"business statement", kToabua, 0, 104, 5},
        {"farming statement", kToafrd, 0, 333, 35},
        // The mark that the full recalculation, the schedule routine and the
        // statement pass use for a fishing statement.
        {"fishing statement", kToafia, 0, 268, 36},
        {"shared statement under the professional summary", kToatta, kTowprf, 180, 46},
        {"shared statement under the fishing summary", kToatte, kTowfis, 180, 36},
        {"shared statement under no summary", kToatta, 0, 180, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReturn ret(false);
        const OwnedList owned = LinkListUnder(ret, c.statement, kTowli, c.summary);
        const FormCell list = MakeLongCell(kTowli);
        Calc_towclsGroup(ret.position(), &list);
        EXPECT_TRUE(ret.flags(0).IsSet(6));
        EXPECT_TRUE(ret.flags(0).IsSet(56));
        // Looks at the very copy that was linked, as the mark belongs to one statement copy and
        // not to the form.
        EXPECT_EQ(CellAt(c.statement, c.mark, owned.statementCopy, ret.set(0))->longValue, 1);
        // Checks the units not expected as well. Unit 8 belongs to no case and must stay clear
        // throughout, and with -1 all five must be clear.
        for (int unit : {5, 8, 35, 36, 46}) EXPECT_EQ(ret.flags(0).IsSet(unit), unit == c.unit) << "unit " << unit;
    }
    // A list without a schedule only asks for 6 and 56.
    EngineReturn ret(false);
    const std::uint16_t list = AddFormCopy(kTowcls, ret.set(0));
    SelectFormCopy(kTowcls, list, ret.set(0));
    const FormCell asset = MakeLongCell(kTowfa);
    Calc_towclsGroup(ret.position(), &asset);
    // Comparing all the flag bytes shows that no unit besides these two was requested.
    CalcUnitFlags expected;
    expected.Set(6);
    expected.Set(56);
    EXPECT_EQ(ret.flags(0).bytes, expected.bytes);
}

// The flag comes in as a long cell. The call with 0 runs first and must leave both cells alone,
// which also ensures that the call with 1 has something to clear.
TEST_F(JacketStepsTest, ToatsnResetOnlyWithFlagOne)
{
    EngineReturn ret(false);
    const std::uint16_t copy = AddFormCopy(kToatsn, ret.set(0));
    SelectFormCopy(kToatsn, copy, ret.set(0));
    ret.setLong(0, kToatsn, 75, 728614);
    ret.setText(0, kToatsn, 77, "X");
    const FormCell zero = MakeLongCell(0);
    ResetToatsnCells(ret.position(), &zero);
    EXPECT_EQ(ret.cell(0, kToatsn, 75).longValue, 728614);
    const FormCell one = MakeLongCell(1);
    ResetToatsnCells(ret.position(), &one);
    EXPECT_EQ(ret.cell(0, kToatsn, 75).longValue, 0);
    EXPECT_EQ(ret.text(0, kToatsn, 77), "");
}

}  // namespace
}  // namespace quillon
