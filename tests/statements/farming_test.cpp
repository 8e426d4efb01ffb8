// The farming statements and their loss adjustment worksheet through their
// bodies: the worksheet's defaults and year-dependent part, the loss handed
// to it and the amount taken back, the second pair following the first
// pair's overridden cells, the check boxes, the twin rule, the rest of the
// year, the coded lines and whole dollars, and the proration stages.
#include "statements/farming_common.h"
#include "statements/farming_loss_worksheet.h"
#include "statements/farming_posting.h"
#include "statements/farming_second_statement.h"
#include "statements/farming_statement.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using namespace statements;
using testing::RoutineReturn;

// The form numbers fall into two families by the routine that computes them: 28, 395, 70 and 396
// go through Calc_toafra, and 29, 397, 71 and 398 through Calc_toafrd. In each family the first
// two are the first pair's main form and its twin, the last two the second pair's. A new statement
// form has to be added here, to Farm's form list and to the choice in Run.
constexpr std::uint16_t kToafra = 28, kToafrf = 395, kToafrd = 29, kToafri = 397, kSecondA = 70, kSecondATwin = 396,
                        kSecondD = 71, kSecondDTwin = 398, kWorksheet = 250, kSummary = 234, kTab = 364, kPro = 423,
                        kCca = 124, kSchedule = 134, kCapital = 221, kIdentity = 237, kDependants = 216;

// Unwraps the converted date at once, so it is meant for dates that exist in the calendar; cells
// hold dates as these day numbers, which is why cases compare them with longValue.
std::int32_t Day(int year, int month, int day)
{
    return DayNumberOfDate(year, month, day).value();
}

class FarmingTest : public testing::RoutineTest {};

// The links a statement form's body takes: CCA, class schedule, eligible
// capital, worksheet (null where not linked).
struct FarmLinks {
    FormLink* cca = nullptr;
    FormLink* schedule = nullptr;
    FormLink* capital = nullptr;
    FormLink* worksheet = nullptr;
};

// Holds a return with the forms the routines read or write. Tests build a new Farm for each case,
// so ticks, override marks and posted amounts of one case cannot leak into the next; sharing one
// across cases would make the order of the tables matter.
struct Farm {
    RoutineReturn ret{{kToafra, kToafrf, kToafrd, kToafri, kSecondA, kSecondATwin, kSecondD, kSecondDTwin, kWorksheet,
                       kSummary, kTab, kPro, kCca, kSchedule, kCapital, kIdentity, kDependants}};
    Farm()
    {
        // The tax year is the whole of 1995. Tests that set just a period end lean on these dates:
        // an end of 30 June gives 181 days from 1 January, and 184 days remain to 31 December.
        ret.setLong(kTab, 1, Day(1995, 1, 1));
        ret.setLong(kTab, 2, Day(1995, 12, 31));
    }
    // Links line `line` of copy 1 of `form` to copy 1 of `target`; the link.
    FormLink* Link(std::uint16_t form, std::uint16_t line, std::uint16_t target)
    {
        ret.link(form, 1, line, target, 1);
        return FirstLineChild(ret.set(), CellAddress{form, 1, line}, InitLocationForm(target, -1));
    }
    using Links = FarmLinks;
    // Runs one statement body the way a form's calculation does: the form and summary numbers
    // travel as cells, the links as an array, and the column as a pointer. The column is the
    // statement's place on the summary, so with column 4 the posted cells are those of k = 4, such
    // as 5 + 4 = 9.
    long Run(std::uint16_t form, std::uint16_t column, const Links& links = {})
    {
        FormCell statement = MakeLongCell(form);
        FormCell summary = MakeLongCell(kSummary);
        FormCell* cells[] = {&statement, &summary};
        // The body finds its links by position in this array, so the order CCA, schedule, capital,
        // worksheet must hold, with a null entry keeping the place of a link that is not there.
        FormLink* linked[] = {links.cca, links.schedule, links.capital, links.worksheet};
        // Twins share the routine of their main form and are told apart by the form number in the
        // statement cell. A form left out of this test would be run through Calc_toafrd, with
        // different cell numbers.
        const bool second = form == kToafra || form == kToafrf || form == kSecondA || form == kSecondATwin;
        return second ? Calc_toafra(ret.position(), {cells, linked, &column})
                      : Calc_toafrd(ret.position(), {cells, linked, &column});
    }
    // The position on a cell of the current copy, as an entry leaves it.
    void Focus(std::uint16_t form, std::uint16_t cell)
    {
        // The taxpayer is set first, then the form, copy and cell on top of it. The check box
        // rules look at the focused cell to decide which of two ticks is the newer one, so a test
        // that expects one tick to clear another has to call this before running.
        FormPosition& p = ret.position();
        SetPositionTaxpayer(p);
        p.form = static_cast<std::int16_t>(form);
        p.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(form, ret.set()));
        p.cell = static_cast<std::int16_t>(cell);
        p.side = 0;
    }
};

// ---------------------------------------------------------------------------
// The loss adjustment worksheet

TEST_F(FarmingTest, WorksheetPercentagesDefaultToAHundredAndWeightTheirLines)
{
    Farm farm;
    RoutineReturn& r = farm.ret;
    // Cell 10 is the percentage of cell 5, so 50 % of 1000 gives the 500 expected in cell 14. The
    // percentages of the other lines stay empty here to show the default, while cell 18 is one of
    // the two percentages of totals and is given as 80.
    for (auto [cell, value] : std::vector<std::pair<std::uint16_t, double>>{{5, 1000},
                                                                            {6, 2000},
                                                                            {7, 400},
                                                                            {8, 100},
                                                                            {29, 300},
                                                                            {39, 50},
                                                                            {46, 10},
                                                                            {10, 50},
                                                                            {18, 80},
                                                                            {20, 1000},
                                                                            {21, 1000},
                                                                            {22, 400},
                                                                            {23, 800},
                                                                            {42, 70},
                                                                            {43, 30}})
        r.setAmount(kWorksheet, cell, value);
    EXPECT_EQ(Calc_towmia(r.position(), 1), 0);
    // The given percentage stays; the empty ones become 100, except the two
    // percentages of the totals.
    EXPECT_EQ(r.amount(kWorksheet, 10), 50);
    for (std::uint16_t n : {12, 13, 28, 31, 40, 45}) EXPECT_EQ(r.amount(kWorksheet, n), 100) << n;
    EXPECT_EQ(r.amount(kWorksheet, 18), 80);
    EXPECT_EQ(r.amount(kWorksheet, 37), 0);
    // 500 + 2000 + 400, then 50 + 100 + 300, then 10; 80 % of it.
    EXPECT_NEAR(r.amount(kWorksheet, 14), 500, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 17), 3360, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 19), 2688, 0.001);
    // Second group: 1000 + 1000/2 + 400/2 + 800/4 at 100 %; no percentage for
    // its total, so 38 is 0.
    EXPECT_NEAR(r.amount(kWorksheet, 25), 500, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 27), 200, 0.001);
    // 1000 + 500 + 200 + 200 = 1900. Cell 37, the percentage of this total, was left empty and
    // gets no default, so none of the 1900 reaches cell 38 or the sums below.
    EXPECT_NEAR(r.amount(kWorksheet, 36), 1900, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 38), 0, 0.001);
    // The 70 comes from cell 42 and the 30 from cell 43. The 2788 then divides into 30 in cell 52
    // and 2758 in cell 55; cells 49, 52 and 55 are what the link step works from in the tests that
    // follow.
    EXPECT_NEAR(r.amount(kWorksheet, 49), 2788, 0.001);  // 2688 + 70, then + 30 + 0
    EXPECT_NEAR(r.amount(kWorksheet, 52), 30, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 55), 2758, 0.001);
}

// A loss of 20,000 against a first amount of 18,000 (cell 49) and a second
// base of 3,000 (cell 55) plus thousandths of 1,000 (cell 52).
TEST_F(FarmingTest, TransitionalTableByPeriodStartYear)
{
    // The first amount is the smaller of the loss and cell 49, less the reduction; the second is
    // cell 55 plus the thousandths of cell 52. For 1989 that is 18000 - 15000 = 3000 against 3000
    // + 143 = 3143, so the first box is ticked. For 1990 it is 5500 against 3286, so the second
    // is. The reduction falls by 2500 a year and the thousandths rise by a seventh, until both are
    // 0 for a start in 1995, before 1989 or with no date.
    struct Case {
        std::int32_t start;
        double loss;
        double reduction;
        std::int32_t thousandths;
        double first, second;
        bool firstBox;
    } const cases[] = {
        {Day(1989, 1, 1), 20000, 15000, 143, 3000, 3143, true},
        {Day(1990, 6, 1), 20000, 12500, 286, 5500, 3286, false},
        {Day(1991, 1, 1), 20000, 10000, 429, 8000, 3429, false},
        {Day(1992, 1, 1), 20000, 7500, 571, 10500, 3571, false},
        {Day(1993, 1, 1), 20000, 5000, 714, 13000, 3714, false},
        {Day(1994, 7, 1), 20000, 2500, 857, 15500, 3857, false},
        {Day(1995, 3, 1), 20000, 0, 0, 18000, 3000, false},
        {Day(1988, 12, 31), 20000, 0, 0, 18000, 3000, false},
        {0, 20000, 0, 0, 18000, 3000, false},
        // No loss: both amounts 0, the first box on the tie.
        {Day(1994, 7, 1), 0, 2500, 857, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.loss));
        // Each row needs empty boxes and unmarked cells, because the link step ticks a box itself
        // and an overridden tick would hold.
        Farm farm;
        RoutineReturn& r = farm.ret;
        FormLink* link = farm.Link(kToafrd, 157, kWorksheet);
        r.setAmount(kWorksheet, 44, c.loss);
        r.setAmount(kWorksheet, 49, 18000);
        r.setAmount(kWorksheet, 52, 1000);
        r.setAmount(kWorksheet, 55, 3000);
        const FormCell start = MakeLongCell(c.start);
        EXPECT_EQ(Calc_towmiaLink(r.position(), *link, &start), 0);
        // The cap at cell 49 comes before the reduction. With a loss of 0 this cell is 0, and
        // taking 2500 from it leaves the first amount at 0 and not below.
        EXPECT_NEAR(r.amount(kWorksheet, 50), std::min(c.loss, 18000.0), 0.001);
        EXPECT_NEAR(r.amount(kWorksheet, 51), c.reduction, 0.001);
        EXPECT_EQ(r.longValue(kWorksheet, 53), c.thousandths);
        // Cell 52 was set to 1000 so that its thousandths come out as the same figure as the
        // fraction in cell 53, for example 143 of 1000 is 143.
        EXPECT_NEAR(r.amount(kWorksheet, 54), c.thousandths, 0.001);
        EXPECT_NEAR(r.amount(kWorksheet, 1), c.first, 0.001);
        EXPECT_NEAR(r.amount(kWorksheet, 2), c.second, 0.001);
        // The smaller amount gets the tick and the first box wins a tie, which the row with no
        // loss reaches with 0 against 0.
        EXPECT_EQ(r.text(kWorksheet, 3), c.firstBox ? "X" : "");
        EXPECT_EQ(r.text(kWorksheet, 4), c.firstBox ? "" : "X");
    }
    // An overridden reduction and fraction are kept and used.
    Farm farm;
    // The period starts in 1995, where the table gives 0 for both the reduction and the fraction.
    // The results 18000 - 17000 = 1000 and 1000 x 100 / 1000 = 100 can therefore come just from
    // the overridden cells.
    RoutineReturn& r = farm.ret;
    FormLink* link = farm.Link(kToafrd, 157, kWorksheet);
    r.setAmount(kWorksheet, 44, 20000);
    r.setAmount(kWorksheet, 49, 18000);
    r.setAmount(kWorksheet, 52, 1000);
    r.setAmount(kWorksheet, 51, 17000);
    r.override(kWorksheet, 51);
    r.setLong(kWorksheet, 53, 100);
    r.override(kWorksheet, 53);
    const FormCell start = MakeLongCell(Day(1995, 1, 1));
    Calc_towmiaLink(r.position(), *link, &start);
    EXPECT_NEAR(r.amount(kWorksheet, 1), 1000, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 54), 100, 0.001);
}

TEST_F(FarmingTest, WorksheetBoxesStayExclusiveAndAnOverriddenTickHolds)
{
    // Two steps are checked in turn on one worksheet: Calc_towmia settles the boxes after an
    // entry, then Calc_towmiaLink computes the amounts and would choose a box by itself. The marks
    // left by the first step decide whether the second may change the ticks.
    Farm farm;
    RoutineReturn& r = farm.ret;
    // Ticking box 3 empties box 4.
    r.setText(kWorksheet, 3, "x");
    r.setText(kWorksheet, 4, "X");
    farm.Focus(kWorksheet, 3);
    Calc_towmia(r.position(), 1);
    EXPECT_EQ(r.text(kWorksheet, 4), "");
    // A plain tick leaves no override mark, so a later link step is free to move it to the smaller
    // amount.
    EXPECT_FALSE(IsOverriddenCell(&r.cell(kWorksheet, 3)));
    // The user's overridden tick of box 4 empties box 3 and marks it too, so
    // the link step keeps the choice although box 3's amount is the smaller.
    r.setText(kWorksheet, 4, "X");
    r.override(kWorksheet, 4);
    farm.Focus(kWorksheet, 4);
    Calc_towmia(r.position(), 1);
    EXPECT_EQ(r.text(kWorksheet, 3), "");
    // The emptied box has to carry the mark as well. If just box 4 were marked, the link step
    // could still tick box 3 and leave both boxes ticked.
    EXPECT_TRUE(IsOverriddenCell(&r.cell(kWorksheet, 3)));
    FormLink* link = farm.Link(kToafrd, 157, kWorksheet);
    // The first amount is the smaller of 5000 and 1000, the second is 4000 plus thousandths of an
    // empty cell 52, and a 1995 start reduces nothing. By the amounts alone box 3 would win with
    // 1000.
    r.setAmount(kWorksheet, 44, 5000);
    r.setAmount(kWorksheet, 49, 1000);
    r.setAmount(kWorksheet, 55, 4000);
    const FormCell start = MakeLongCell(Day(1995, 1, 1));
    Calc_towmiaLink(r.position(), *link, &start);
    EXPECT_NEAR(r.amount(kWorksheet, 1), 1000, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 2), 4000, 0.001);
    EXPECT_EQ(r.text(kWorksheet, 3), "");
    EXPECT_EQ(r.text(kWorksheet, 4), "X");
}

// ---------------------------------------------------------------------------
// The statements

// A farming statement with 5,000.00 of income and 8,000.00 of expenses (a
// loss of 3,000.00) or 10,000.00 of income (a profit of 2,000.00), and a
// worksheet offering 2,000.00 (cell 1, by its first amount 49) and 2,500.00
// (cell 2, by its base 55) for a period of 1995.
TEST_F(FarmingTest, LossExchangedForTheWorksheetAmountAndProfitClearsIt)
{
    // With 8000 of expenses the loss is 3000, passed to the worksheet as a positive figure. The
    // first amount is the smaller of 3000 and 2000, so 2000, and the second is 2500. The amount of
    // the chosen box comes back to cell 157 and is added to the loss: -3000 + 2000 = -1000, or
    // -3000 + 2500 = -500. Code 2 goes with the first box, 1 with the second and 0 with a profit.
    struct Case {
        const char* name;
        double income;
        const char* box3;
        const char* box4;
        bool userChoice;  // the boxes overridden as the user left them
        double handed;    // worksheet cell 44
        std::int32_t code;
        double taken;
        double result;  // statement cell 158
    } const cases[] = {
        {"loss, first box chosen", 5000, "", "", false, 3000, 2, 2000, -1000},
        {"loss, second box kept", 5000, "", "X", true, 3000, 1, 2500, -500},
        {"loss, lower-case first box", 5000, "x", "", true, 3000, 1, 2500, -500},
        {"profit", 10000, "", "", false, 0, 0, 0, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Farm farm;
        RoutineReturn& r = farm.ret;
        Farm::Links links;
        links.worksheet = farm.Link(kToafrd, 157, kWorksheet);
        r.setAmount(kToafrd, 79, c.income);
        r.setAmount(kToafrd, 9, 8000);
        r.setAmount(kWorksheet, 49, 2000);
        r.setAmount(kWorksheet, 55, 2500);
        r.setText(kWorksheet, 3, c.box3);
        r.setText(kWorksheet, 4, c.box4);
        // Both boxes are marked, the empty one too, so the link step leaves the pair as given. In
        // the row with a lower-case x in box 3 the second amount is taken all the same: the choice
        // of the first amount asks for a capital X.
        if (c.userChoice) {
            r.override(kWorksheet, 3);
            r.override(kWorksheet, 4);
        }
        EXPECT_EQ(farm.Run(kToafrd, 4, links), 0);
        EXPECT_NEAR(r.amount(kToafrd, 155), c.income - 8000, 0.001);
        EXPECT_NEAR(r.amount(kWorksheet, 44), c.handed, 0.001);
        EXPECT_EQ(r.longValue(kToafrd, 156), c.code);
        EXPECT_NEAR(r.amount(kToafrd, 157), c.taken, 0.001);
        EXPECT_NEAR(r.amount(kToafrd, 158), c.result, 0.001);
    }
    // The second statement hands its loss of 1,200.00 the same way.
    Farm farm;
    RoutineReturn& r = farm.ret;
    Farm::Links links;
    links.worksheet = farm.Link(kToafra, 309, kWorksheet);
    // No income is entered, so the expense alone makes the net -1200. The first amount, 700, is
    // below 900 and gets the tick, and -1200 + 700 leaves -500. The statement cells differ from
    // the other form: 308, 456, 309 and 310 take the parts of 155, 156, 157 and 158.
    r.setAmount(kToafra, 46, 1200);
    r.setAmount(kWorksheet, 49, 700);
    r.setAmount(kWorksheet, 55, 900);
    EXPECT_EQ(farm.Run(kToafra, 1, links), 0);
    EXPECT_NEAR(r.amount(kToafra, 308), -1200, 0.001);
    EXPECT_NEAR(r.amount(kWorksheet, 44), 1200, 0.001);
    EXPECT_EQ(r.text(kWorksheet, 3), "X");
    EXPECT_EQ(r.longValue(kToafra, 456), 2);
    EXPECT_NEAR(r.amount(kToafra, 309), 700, 0.001);
    EXPECT_NEAR(r.amount(kToafra, 310), -500, 0.001);
}

// The second pair takes a cell the first pair's copy overrides instead of
// reading its own link; without the override it reads its own links (the
// capital cost from torcaa cell 41).
TEST_F(FarmingTest, SecondPairFollowsTheFirstPairsOverriddenCells)
{
    // In the overridden rows the remainder is the linked 1000 less the allowance of 300, so 700,
    // and the part of the capital cost left over is 0. A negative override stays -100 on the
    // statement but reaches the summary as 0. In the last row the rest is 5000 - 999 = 4001, and
    // the taken amount is 0 because no worksheet is linked.
    struct Case {
        const char* name;
        bool overridden;
        double firstCca;  // cell 43 of the first pair's copy
        double cca, rest, summaryCca, allowance, remainder, schedule, taken;
    } const cases[] = {
        {"overridden", true, 1500, 1500, 0, 1500, 300, 700, 200, 400},
        {"overridden below zero", true, -100, -100, 0, 0, 300, 700, 200, 400},
        {"own links", false, 1500, 999, 4001, 777, 700, 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Farm farm;
        RoutineReturn& r = farm.ret;
        r.setAmount(kToafrd, 43, c.firstCca);
        r.setAmount(kToafrd, 44, 300);
        r.setAmount(kToafrd, 323, 200);
        r.setAmount(kToafrd, 157, 400);
        // The first pair's copy holds these values in each row; the mark alone decides whether the
        // second pair uses them. That is why the last row still has 1500 in cell 43 and expects
        // 999.
        if (c.overridden) {
            for (std::uint16_t n : {43, 44, 323, 157}) r.override(kToafrd, n);
        }
        // A period to 30 June keeps cells 382 and 383 (choice 1 clears them).
        r.setLong(kSecondD, 3, Day(1995, 6, 30));
        Farm::Links links;
        links.cca = farm.Link(kSecondD, 43, kCca);
        links.schedule = farm.Link(kSecondD, 323, kSchedule);
        links.capital = farm.Link(kSecondD, 44, kCapital);
        // The linked amounts all differ, so a wrong source cell shows in the result: 888 must not
        // appear anywhere, 999 is the claim, 777 goes to the summary and 5000 is what the claim is
        // taken from.
        r.setAmount(kCca, 31, 888);
        r.setAmount(kCca, 41, 999);
        r.setAmount(kCca, 48, 777);
        r.setAmount(kCca, 49, 5000);
        r.setAmount(kCapital, 7, 10000);
        r.setAmount(kCapital, 8, 1000);
        r.setAmount(kSchedule, 59, 50);
        // The 99s mark cells that must stay untouched. For column 4 they are the year-end cells 2
        // x 4 + 117 = 125 and 2 x 4 + 118 = 126, and the choice cell 62 + 4 = 66; the first pair's
        // main form does write them.
        for (std::uint16_t n : {125, 126}) r.setAmount(kSummary, n, 99);
        r.setLong(kSummary, 66, 99);
        EXPECT_EQ(farm.Run(kSecondD, 4, links), 0);
        EXPECT_NEAR(r.amount(kSecondD, 43), c.cca, 0.001);
        EXPECT_NEAR(r.amount(kSecondD, 382), c.rest, 0.001);
        EXPECT_NEAR(r.amount(kSummary, 54), c.summaryCca, 0.001);
        EXPECT_NEAR(r.amount(kSecondD, 44), c.allowance, 0.001);
        EXPECT_NEAR(r.amount(kSecondD, 383), c.remainder, 0.001);
        EXPECT_NEAR(r.amount(kSecondD, 323), c.schedule, 0.001);
        EXPECT_NEAR(r.amount(kSecondD, 157), c.taken, 0.001);
        // The second pair's main form writes no choice or year-end cells.
        EXPECT_EQ(r.longValue(kSummary, 66), 99);
        EXPECT_EQ(r.amount(kSummary, 125), 99);
        EXPECT_EQ(r.amount(kSummary, 126), 99);
    }
}

// Cell 309 of the second statement: forms 28 and 395 keep a user's value for
// one run only; form 70 takes form 28's overridden value, marked overridden,
// and follows it when it changes.
TEST_F(FarmingTest, LossAdjustmentOverrideOfTheSecondStatement)
{
    // The second pair's form has to run before form 28 does: a run of form 28 drops the mark on
    // its own cell 309, and the second pair would then have nothing to follow.
    Farm farm;
    RoutineReturn& r = farm.ret;
    r.setAmount(kToafra, 309, 640);
    r.override(kToafra, 309);
    r.setAmount(kToafra, 280, 350);
    r.override(kToafra, 280);
    r.setLong(kSecondA, 3, Day(1995, 6, 30));  // choice 2 keeps cell 513
    Farm::Links links;
    links.capital = farm.Link(kSecondA, 280, kCapital);
    r.setAmount(kCapital, 8, 1000);
    farm.Run(kSecondA, 1, links);
    EXPECT_NEAR(r.amount(kSecondA, 309), 640, 0.001);
    EXPECT_TRUE(IsOverriddenCell(&r.cell(kSecondA, 309)));
    EXPECT_NEAR(r.amount(kSecondA, 280), 350, 0.001);
    // The linked 1000 less the 350 taken over from form 28's overridden cell 280.
    EXPECT_NEAR(r.amount(kSecondA, 513), 650, 0.001);
    // The amount is written straight into the cell so that its override mark stays on. Form 70's
    // own copy is already marked by the run before, yet it must move from 640 to 700, so that mark
    // does not freeze the value.
    r.cell(kToafra, 309).amount = 700;
    farm.Run(kSecondA, 1, links);
    EXPECT_NEAR(r.amount(kSecondA, 309), 700, 0.001);

    // The first run keeps 700 and removes the mark. The second finds an ordinary cell and computes
    // it anew, and with no worksheet linked the result is 0.
    farm.Run(kToafra, 1);
    EXPECT_NEAR(r.amount(kToafra, 309), 700, 0.001);
    EXPECT_FALSE(IsOverriddenCell(&r.cell(kToafra, 309)));
    farm.Run(kToafra, 1);
    EXPECT_NEAR(r.amount(kToafra, 309), 0, 0.001);
}

TEST_F(FarmingTest, CheckBoxesAndTheCodesTheyGive)
{
    using Texts = std::vector<std::pair<std::uint16_t, const char*>>;
    // The pairs 345 and 346, and 478 and 479, fall back to the first box when both are empty; code
    // 7 goes with the first and 5 with the second. The group 9, 10 and 11 has no part in the code,
    // and its rows give 7 because 478 and 479 are empty there. The note in cell 12 survives just
    // with the third box. A lower-case x clears the other box in the first pair but nothing in the
    // group of three.
    struct Case {
        const char* name;
        std::uint16_t form;
        std::uint16_t focus;  // 0: a recalculation
        Texts before;
        Texts after;
        std::uint16_t codeCell;
        std::int32_t code;
    } const cases[] = {
        {"first both empty", kToafrd, 0, {}, {{345, "X"}, {346, ""}}, 354, 7},
        {"first second ticked", kToafrd, 346, {{345, "X"}, {346, "x"}}, {{345, ""}, {346, "x"}}, 354, 5},
        {"first first ticked", kToafrd, 345, {{345, "X"}, {346, "X"}}, {{345, "X"}, {346, ""}}, 354, 7},
        {"second both empty", kToafra, 0, {}, {{478, "X"}, {479, ""}}, 480, 7},
        {"second second ticked", kToafra, 479, {{478, "X"}, {479, "X"}}, {{478, ""}, {479, "X"}}, 480, 5},
        {"three, second chosen",
         kToafra,
         10,
         {{9, "X"}, {10, "X"}, {11, "X"}, {12, "Note"}},
         {{9, ""}, {10, "X"}, {11, ""}, {12, ""}},
         480,
         7},
        {"three, third chosen",
         kToafra,
         11,
         {{9, "X"}, {10, "X"}, {11, "X"}, {12, "Note"}},
         {{9, ""}, {10, ""}, {11, "X"}, {12, "Note"}},
         480,
         7},
        {"three, lower-case", kToafra, 9, {{9, "x"}, {10, "X"}, {11, "X"}}, {{9, "x"}, {10, "X"}, {11, "X"}}, 480, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Farm farm;
        RoutineReturn& r = farm.ret;
        for (auto [cell, text] : c.before) r.setText(c.form, cell, text);
        // Without a focus no entry is being made, so the rules can apply only their defaults.
        if (c.focus) farm.Focus(c.form, c.focus);
        farm.Run(c.form, 1);
        for (auto [cell, text] : c.after) EXPECT_EQ(r.text(c.form, cell), text) << cell;
        EXPECT_EQ(r.longValue(c.form, c.codeCell), c.code);
        // No row sets cell 8, so the N is the default the run itself writes.
        EXPECT_EQ(r.text(c.form, 8), "N");
    }
}

// A twin its main copy did not choose and a column outside 1 to 5 leave
// every cell as it was and ask for nothing.
TEST_F(FarmingTest, TwinNotChosenAndColumnOutOfRangeWriteNothing)
{
    // A twin computes when its main copy's choice is 3; the rows use 2, 1 and 0 instead. The
    // choice is kept in cell 372 by one statement and 502 by the other. The columns 0 and 6 lie
    // just outside the range, and 65535 is the largest value the column type can hold.
    struct Case {
        std::uint16_t form;
        std::uint16_t main;
        std::uint16_t choiceCell;
        std::int32_t mainChoice;
        std::uint16_t column;
    } const cases[] = {
        {kToafri, kToafrd, 372, 2, 1},     {kToafrf, kToafra, 502, 1, 1}, {kSecondDTwin, kSecondD, 372, 0, 1},
        {kToafrd, kToafrd, 372, 1, 0},     {kToafrd, kToafrd, 372, 1, 6}, {kToafra, kToafra, 502, 1, 0},
        {kToafra, kToafra, 502, 1, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + " column " + std::to_string(c.column));
        Farm farm;
        RoutineReturn& r = farm.ret;
        r.setLong(c.main, c.choiceCell, c.mainChoice);
        // Cell 13 is an income line of one statement and cell 79 of the other, so whichever form
        // the row names has an amount that a run would turn into new totals.
        r.setAmount(c.form, 13, 100);
        r.setAmount(c.form, 79, 100);
        r.cell(c.form, 2);
        const std::vector<std::string> before = r.snapshot();
        EXPECT_EQ(farm.Run(c.form, c.column), 0);
        EXPECT_EQ(r.snapshot(), before);
        EXPECT_TRUE(r.requestedBytes().empty());
    }
}

// A period to 30 June (181 days, 184 after it) with choice 2: the statement
// carries its 18,100.00 to the year end; with choice 3 the twin computes the
// rest of the year from 1 July and posts its own column and year-end part.
TEST_F(FarmingTest, FarmingStatementRestOfTheYearAndItsTwin)
{
    {
        // 18100 over 181 days is 100 a day, so the 184 days left bring 18400, and both together
        // are 36500. The choice is not entered: a period that ends before the year does makes the
        // run set it to 2.
        Farm farm;
        RoutineReturn& r = farm.ret;
        r.setLong(kToafrd, 3, Day(1995, 6, 30));
        r.setAmount(kToafrd, 79, 18100);
        // Stands for a year-end part posted earlier under another choice. Choice 2 posts to cell
        // 169, and the old 55 in cell 49 has to go or the income would be counted twice.
        r.setAmount(kPro, 49, 55);
        farm.Run(kToafrd, 4);
        EXPECT_EQ(r.longValue(kToafrd, 372), 2);
        EXPECT_EQ(r.longValue(kToafrd, 7), 181);
        EXPECT_EQ(r.longValue(kToafrd, 375), 184);
        EXPECT_NEAR(r.amount(kToafrd, 376), 18400, 0.001);
        EXPECT_NEAR(r.amount(kToafrd, 378), 36500, 0.001);
        EXPECT_NEAR(r.amount(kSummary, 9), 36500, 0.001);    // k + 5
        EXPECT_NEAR(r.amount(kSummary, 15), 36500, 0.001);   // k + 11
        EXPECT_EQ(r.longValue(kSummary, 66), 2);             // k + 62
        EXPECT_NEAR(r.amount(kSummary, 126), 18400, 0.001);  // 2k + 118
        EXPECT_NEAR(r.amount(kToafrd, 395), 18400, 0.001);
        EXPECT_NEAR(r.amount(kPro, 169), 18400, 0.001);  // 4k + 153
        EXPECT_NEAR(r.amount(kPro, 49), 0, 0.001);       // 4k + 33
        EXPECT_TRUE(r.flags().IsSet(56) && r.flags().IsSet(35));
    }
    Farm farm;
    RoutineReturn& r = farm.ret;
    r.setLong(kToafrd, 3, Day(1995, 6, 30));
    // The choice of 3 is entered before the run, which keeps it and does not fall back to 2. The
    // main copy then carries nothing to the year end, and the twin's figures take that place.
    r.setLong(kToafrd, 372, 3);
    r.setText(kToafrd, 4, "Orchard");
    r.setAmount(kToafrd, 298, 900);  // a deduction the main copy cannot use
    r.setAmount(kToafri, 79, 9000);
    farm.Run(kToafrd, 4);
    EXPECT_NEAR(r.amount(kPro, 169), 0, 0.001);
    // The order matters: the main form runs first, because the twin takes its name and its unused
    // deduction. The twin gets its dates from the main's period, starting the day after it ends.
    farm.Run(kToafri, 4);
    EXPECT_EQ(r.longValue(kToafri, 2), Day(1995, 7, 1));
    EXPECT_EQ(r.longValue(kToafri, 3), Day(1995, 12, 31));
    EXPECT_EQ(r.text(kToafri, 4), "Orchard");
    // The main's unused 900.00 is deducted in the rest of the year.
    EXPECT_NEAR(r.amount(kToafri, 165), 900, 0.001);
    EXPECT_NEAR(r.amount(kToafri, 163), 900, 0.001);
    // For column 4 the twin's block begins at 5 x 4 + 69 = 89 with the start date. Its net is 9000
    // - 900 = 8100, and the same 8100 goes to cell 49, the one choice 2 clears.
    EXPECT_NEAR(r.amount(kSummary, 91), 9000, 0.001);  // 5k + 71
    EXPECT_NEAR(r.amount(kSummary, 92), 8100, 0.001);  // 5k + 72
    EXPECT_EQ(r.longValue(kSummary, 89), Day(1995, 7, 1));
    EXPECT_NEAR(r.amount(kPro, 49), 8100, 0.001);
}

// ---------------------------------------------------------------------------
// Posting of the second statement

TEST_F(FarmingTest, CodeRangesChooseTheirAccumulatorFirstMatchWinning)
{
    // A result of 0 means the code has no accumulator and nothing is posted. The rows probe edges,
    // such as 56 against 57 and 528 against 529. Others show a code that differs from its
    // neighbours: income 319 gives 291 between codes that give 289, and expense 418 gives 263
    // between 415 and 422 that give 262, so a wider range must not match before them. Code 336 has
    // a different accumulator for income and expense.
    struct Case {
        std::int32_t code;
        bool expense;
        std::uint16_t accumulator;
    } const cases[] = {
        {9, false, 458},   {15, false, 458}, {16, false, 475},   {56, false, 475},  {57, false, 0},
        {238, false, 289}, {239, false, 0},  {257, false, 289},  {319, false, 291}, {320, false, 289},
        {336, false, 281}, {336, true, 407}, {418, false, 268},  {419, false, 266}, {435, false, 270},
        {415, true, 262},  {418, true, 263}, {422, true, 262},   {528, true, 257},  {529, true, 0},
        {0, false, 0},     {-5, true, 0},    {100000, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccumulatorOfCode(c.code, c.expense), c.accumulator) << c.code << (c.expense ? " expense" : "");
}

TEST_F(FarmingTest, CodedLinesAndWholeDollars)
{
    // Two ways of rounding meet here. A coded line cuts the accumulator to whole dollars after
    // each addition, so the order of the lines can change the result, whereas a fixed whole-dollar
    // cell adds its sources first and cuts once.
    Farm farm;
    RoutineReturn& r = farm.ret;
    // Income lines 13 and 14 coded 31 and " 12 acres": 1500 + 200 into 475.
    r.setAmount(kToafra, 13, 1500.75);
    r.setText(kToafra, 361, "31");
    r.setAmount(kToafra, 14, 200.50);
    r.setText(kToafra, 362, " 12 acres");
    // Expense lines 208 and 211 share codes 361 and 362, in that order: -0.70
    // leaves 433 at 0, then 312.99 makes it 312 (the other order would give
    // 312, then 311).
    r.setAmount(kToafra, 208, -0.70);
    r.setAmount(kToafra, 211, 312.99);
    // One code for income line 36 and expense line 385: 281 and 407.
    r.setText(kToafra, 393, "336");
    r.setAmount(kToafra, 36, 80.40);
    r.setAmount(kToafra, 385, 55.10);
    // A code that starts with a letter posts nothing.
    r.setText(kToafra, 372, "Apples 61");
    r.setAmount(kToafra, 29, 500);
    r.setAmount(kToafra, 46, 400);
    // An overridden accumulator keeps its value.
    r.setText(kToafra, 363, "100");
    r.setAmount(kToafra, 15, 700);
    r.setLong(kToafra, 474, 9);
    r.override(kToafra, 474);
    // Whole-dollar cells.
    r.setAmount(kToafra, 176, -12.75);
    r.setAmount(kToafra, 275, 10.10);
    r.setAmount(kToafra, 61, 0.50);
    r.setAmount(kToafra, 202, 0.40);
    r.setAmount(kToafra, 287, 1.50);
    r.setAmount(kToafra, 269, 2.50);
    r.setAmount(kToafra, 34, 3.30);
    r.setAmount(kToafra, 390, 100.50);
    r.setAmount(kToafra, 279, 0.49);
    // Old values that no line of this run adds a whole dollar to. Both must end at 0, which shows
    // that accumulators start again with each posting and do not grow from run to run.
    r.setLong(kToafra, 260, 3);
    r.setLong(kToafra, 458, 4);
    r.setLong(kIdentity, 31, 6);
    FormCell statement = MakeLongCell(kToafra);
    FormCell summary = MakeLongCell(kSummary);
    std::uint16_t column = 1;
    EXPECT_EQ(PostToafraSummary(r.position(), &statement, &summary, &column), 0);
    // 1500.75 is cut to 1500 before 200.50 is added, giving 1700; adding first would give 1701.
    EXPECT_EQ(r.longValue(kToafra, 475), 1700);
    EXPECT_EQ(r.longValue(kToafra, 433), 312);
    EXPECT_EQ(r.longValue(kToafra, 281), 87);  // 1.50 + 2.50, then + 3.30, then 80 of line 36
    EXPECT_EQ(r.longValue(kToafra, 407), 55);
    EXPECT_EQ(r.longValue(kToafra, 474), 9);
    EXPECT_EQ(r.longValue(kToafra, 233), -12);
    // The sum is 11.00 before it is cut. Cutting each part first would lose the 0.50 and 0.40 and
    // leave 10.
    EXPECT_EQ(r.longValue(kToafra, 249), 11);  // 10.10 + 0.50 + 0.40
    EXPECT_EQ(r.longValue(kToafra, 231), 100);
    EXPECT_EQ(r.longValue(kToafra, 260), 0);
    EXPECT_EQ(r.longValue(kToafra, 458), 0);
    EXPECT_EQ(r.longValue(kToafra, 437), 6);

    // A negative amount on an accumulator of 5 leaves 4.
    r.setLong(kToafra, 458, 5);
    const FormCell code = MakeLongCell(9);
    const FormCell amount = MakeAmountCell(-0.60);
    const FormCell income = MakeLongCell(0);
    DispatchFieldChange(r.position(), &code, &amount, &income, &statement);
    EXPECT_EQ(r.longValue(kToafra, 458), 4);
}

TEST_F(FarmingTest, SummaryColumnOfEachForm)
{
    using Cells = std::vector<std::pair<std::uint16_t, double>>;
    // For column 2 the income goes to 5 + 2 = 7, the net to 11 + 2 = 13 and the choice to 62 + 2 =
    // 64. Choice 1 posts cells 300 and 345 as they stand, choice 2 the prorated 508 and 509. The
    // twin with column 1 uses its own block instead, 5 + 71 = 76 and 5 + 72 = 77, and must leave
    // the main form's cells 6 and 12 alone.
    struct Case {
        const char* name;
        std::uint16_t form;
        std::int32_t choice;
        std::uint16_t column;
        Cells posted;     // summary cells and what they receive
        Cells untouched;  // summary cells left at 99
    } const cases[] = {
        {"main, choice 1", kToafra, 1, 2, {{7, 300}, {13, 345}, {64, 1}, {121, 504}, {122, 507}}, {}},
        {"main, choice 2", kToafra, 2, 2, {{7, 508}, {13, 509}, {64, 2}}, {}},
        {"second pair main", kSecondA, 1, 2, {{7, 300}, {13, 345}}, {{64, 99}, {121, 99}, {122, 99}}},
        {"twin", kToafrf, 0, 1, {{76, 300}, {77, 345}}, {{6, 99}, {12, 99}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Farm farm;
        RoutineReturn& r = farm.ret;
        r.setText(c.form, 4, "Dairy");
        r.setLong(c.form, 2, 11);
        r.setLong(c.form, 3, 22);
        r.setLong(c.form, 502, c.choice);
        // Each source cell holds its own number, so a posted value names the cell it came from:
        // 508 in summary cell 7 means cell 508 was used.
        for (std::uint16_t n : {300, 345, 504, 507, 508, 509}) r.setAmount(c.form, n, n);
        for (std::uint16_t n : {6, 7, 12, 13, 121, 122}) r.setAmount(kSummary, n, 99);
        r.setLong(kSummary, 64, 99);
        FormCell statement = MakeLongCell(c.form);
        FormCell summary = MakeLongCell(kSummary);
        std::uint16_t column = c.column;
        PostToafraSummary(r.position(), &statement, &summary, &column);
        EXPECT_EQ(r.text(kSummary, c.column), "Dairy");
        // Cell 64 is a whole number and the rest are amounts, so it has to be read through
        // longValue.
        for (auto [cell, value] : c.posted)
            EXPECT_EQ(cell == 64 ? r.longValue(kSummary, cell) : r.amount(kSummary, cell), value) << cell;
        for (auto [cell, value] : c.untouched)
            EXPECT_EQ(cell == 64 ? r.longValue(kSummary, cell) : r.amount(kSummary, cell), value) << cell;
        const bool twin = c.form == kToafrf;
        // The start and end dates follow the column for a main form, 27 and 34 for column 2, while
        // the twin's are at 74 and 75 for column 1.
        EXPECT_EQ(r.longValue(kSummary, twin ? 74 : 25 + c.column), 11);
        EXPECT_EQ(r.longValue(kSummary, twin ? 75 : 32 + c.column), 22);
    }
}

// ---------------------------------------------------------------------------
// Proration of the second statement

TEST_F(FarmingTest, ProrationStages)
{
    // In the first row 185 counts 30 June and 31 December both. 45.50 / 91 x 185 = 92.50 is the
    // added net, and 91 + 185 = 276 and 45.50 + 92.50 = 138 are the totals. Then 45.50 x 185 / 365
    // = 23.06, of which 95 % is 21.91, and 138 - 21.91 = 116.09. In the second row cell 321 is
    // empty, so the net is the 20 of cell 299.
    struct Case {
        const char* name;
        std::uint16_t form;
        std::int32_t choice;  // of the main copy
        std::int32_t start, end;
        double net321, net345, net299, net308, share335;
        bool percent90;
        // Expected.
        double c503, c504;
        std::int32_t c505;
        double c506, c507, c508, c509, c510, c526, c527, c529, c530;
    } const cases[] = {
        {"91 days",
         kToafra,
         2,
         Day(1995, 4, 1),
         Day(1995, 6, 30),
         45.50,
         0,
         10,
         45.50,
         0,
         false,
         91,
         45.50,
         185,
         185,
         92.50,
         276,
         138,
         45.50,
         138,
         23.06,
         21.91,
         116.09},
        {"net from 299",
         kToafra,
         2,
         Day(1995, 4, 1),
         Day(1995, 6, 30),
         0,
         0,
         20,
         0,
         0,
         false,
         91,
         20,
         185,
         185,
         40.66,
         276,
         60.66,
         0,
         60.66,
         0,
         0,
         60.66},
        {"negative 345",
         kToafra,
         2,
         Day(1995, 4, 1),
         Day(1995, 6, 30),
         45.50,
         -10,
         10,
         45.50,
         0,
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         45.50,
         0,
         0,
         0,
         0},
        {"choice 1",
         kToafra,
         1,
         Day(1995, 1, 1),
         Day(1995, 12, 31),
         45.50,
         0,
         10,
         45.50,
         0,
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0},
        {"period of no days",
         kToafra,
         2,
         Day(1995, 4, 1),
         Day(1995, 3, 31),
         45.50,
         0,
         10,
         0,
         0,
         false,
         91,
         45.50,
         276,
         0,
         0,
         91,
         45.50,
         0,
         45.50,
         0,
         0,
         45.50},
        {"twin",
         kToafrf,
         3,
         Day(1995, 1, 1),
         Day(1995, 6, 30),
         45.50,
         0,
         10,
         1000,
         300,
         false,
         7,
         7,
         7,
         7,
         7,
         7,
         7,
         1000,
         300,
         1000,
         950,
         -650},
        {"twin, 90 %",
         kToafrf,
         3,
         Day(1995, 1, 1),
         Day(1995, 6, 30),
         45.50,
         0,
         10,
         1000,
         300,
         true,
         7,
         7,
         7,
         7,
         7,
         7,
         7,
         1000,
         300,
         1000,
         900,
         -600},
        {"twin, negative",
         kToafrf,
         3,
         Day(1995, 1, 1),
         Day(1995, 6, 30),
         0,
         0,
         10,
         -100,
         300,
         false,
         7,
         7,
         7,
         7,
         7,
         7,
         7,
         -100,
         300,
         0,
         0,
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Farm farm;
        RoutineReturn& r = farm.ret;
        const bool twin = c.form == kToafrf;
        // The choice and the period are written to the main copy in the twin rows as well, since
        // the twin goes by its main's cells.
        r.setLong(kToafra, 502, c.choice);
        r.setLong(kToafra, 2, c.start);
        r.setLong(kToafra, 3, c.end);
        // The 7s show who writes these cells. A main form replaces them, with zeros when it does
        // not prorate, while the twin leaves them and computes just from cell 510 on. There 95 %
        // of 1000 is 950, and 300 - 950 = -650.
        for (std::uint16_t n : {503, 504, 506, 507, 508, 509}) r.setAmount(c.form, n, 7);
        r.setLong(c.form, 505, 7);
        r.setText(c.form, 514, "Note");
        for (auto [n, v] : {std::pair{321, c.net321},
                            {345, c.net345},
                            {299, c.net299},
                            {308, c.net308},
                            {335, c.share335},
                            {300, 91.0}})
            r.setAmount(c.form, static_cast<std::uint16_t>(n), v);
        // Replaces the usual 95 in cell 528. The mark makes the 90 hold, so 1000 gives 900 and 300
        // - 900 = -600. A net below zero makes the base 0, and the share of 300 stays whole.
        if (c.percent90) {
            r.setAmount(c.form, 528, 90);
            r.override(c.form, 528);
        }
        // The end before the start is marked as the user's own. The expected 276 counts 31 March
        // to 31 December, so this end date is used, and with no days in the period the added
        // amounts are 0 and not a division by zero.
        if (c.end < c.start) r.override(kToafra, 3);
        FormCell statement = MakeLongCell(c.form);
        FormCell summary = MakeLongCell(kSummary);
        const std::optional<Statement> s = BeginFarmingStatement(r.position(), &statement, &summary);
        // Has to stop the test on failure, because the next step dereferences the optional.
        ASSERT_TRUE(s.has_value());
        ProrateToafraYearEnd(*s);
        EXPECT_NEAR(r.amount(c.form, 503), c.c503, 0.001);
        EXPECT_NEAR(r.amount(c.form, 504), c.c504, 0.001);
        EXPECT_EQ(r.longValue(c.form, 505), c.c505);
        EXPECT_NEAR(r.amount(c.form, 506), c.c506, 0.001);
        EXPECT_NEAR(r.amount(c.form, 507), c.c507, 0.001);
        EXPECT_NEAR(r.amount(c.form, 508), c.c508, 0.001);
        EXPECT_NEAR(r.amount(c.form, 509), c.c509, 0.001);
        EXPECT_NEAR(r.amount(c.form, 510), c.c510, 0.001);
        EXPECT_NEAR(r.amount(c.form, 526), c.c526, 0.001);
        EXPECT_NEAR(r.amount(c.form, 527), c.c527, 0.001);
        EXPECT_NEAR(r.amount(c.form, 529), c.c529, 0.001);
        EXPECT_NEAR(r.amount(c.form, 530), c.c530, 0.001);
        EXPECT_EQ(r.text(c.form, 514), twin || c.choice == 2 ? "Note" : "");
        // Cell 404 holds the days of the period itself, 91, next to the 185 days in cell 505 that
        // follow from its end.
        if (c.c505 == 185) {
            EXPECT_EQ(r.longValue(c.form, 404), 91);
        }
    }
}

// The 91-day period through the whole statement: 91.00 of income and 45.50
// of expenses from 1 April to 30 June, choice 2; the summary receives the
// prorated income and net income.
TEST_F(FarmingTest, NinetyOneDayPeriodThroughTheStatement)
{
    Farm farm;
    RoutineReturn& r = farm.ret;
    r.setLong(kToafra, 2, Day(1995, 4, 1));
    r.setLong(kToafra, 3, Day(1995, 6, 30));
    r.setAmount(kToafra, 13, 91);
    r.setAmount(kToafra, 46, 45.50);
    farm.Run(kToafra, 1);
    EXPECT_EQ(r.longValue(kToafra, 502), 2);
    EXPECT_NEAR(r.amount(kToafra, 300), 91, 0.001);
    EXPECT_NEAR(r.amount(kToafra, 321), 45.50, 0.001);
    EXPECT_NEAR(r.amount(kToafra, 508), 276, 0.001);
    EXPECT_NEAR(r.amount(kToafra, 509), 138, 0.001);
    EXPECT_NEAR(r.amount(kToafra, 530), 116.09, 0.001);
    EXPECT_NEAR(r.amount(kSummary, 6), 276, 0.001);
    EXPECT_NEAR(r.amount(kSummary, 12), 138, 0.001);
    EXPECT_EQ(r.longValue(kSummary, 63), 2);
    // For column 1 these are 2 + 117 and 2 + 118: the net of the period itself and the part added
    // for the rest of the year, which together make the 138 in cell 12.
    EXPECT_NEAR(r.amount(kSummary, 119), 45.50, 0.001);
    EXPECT_NEAR(r.amount(kSummary, 120), 92.50, 0.001);
}

}  // namespace
}  // namespace quillon
