// The capital-cost tree: the class worksheet's two columns (rate classes,
// the special classes, half-year rule, business use of class 10), the
// schedule's sums by worksheet kind, the asset list's additions and
// sub-class totals, the single assets, the term class and the capped-cost
// vehicles with their ceilings.
#include "formroutines/capital_cost_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/rule_cells.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::Day;
using testing::RoutineReturn;

// Builds small trees of linked forms, commits or runs one of them and checks that the figures
// climb to the forms above: asset to list, list to class worksheet, worksheet to schedule. The
// fiscal period comes from two globals through a fake owner lookup, so a test that needs another
// period must change them before it commits. Overridden cells stand in for totals whose source
// form is absent. Several tests leave old values in result cells first, to show that a
// recomputation replaces them.
constexpr std::uint16_t kTorcaa = 124, kTorfa = 138, kTorfaa = 139, kTorfaz = 141, kTowcls = 198, kTowfa = 227,
                        kTowfaa = 228, kTowli = 244, kTowpv = 270, kTowtab = 364, kToacon = 287;

// The owning statement's fiscal period that the fake owner lookup hands out.
std::int32_t g_start = 0;
// The period's last day, itself part of the period.
std::int32_t g_end = 0;

// Stands in for the owner lookup: start, end and number of days go into cells 1 to 3 of the call,
// and cell 0 is left alone. Both ends count, hence the + 1. With fewer than four cells nothing is
// written and the call still returns 0.
long OwnerPeriod(FormPosition&, const CalcArgs& args)
{
    if (args.cells.size() >= 4) {
        StoreLong(*args.cells[1], g_start);
        StoreLong(*args.cells[2], g_end);
        StoreLong(*args.cells[3], g_end - g_start + 1);
    }
    return 0;
}

class CapitalCostTest : public testing::RoutineTest {
protected:
    // The period lives in globals that outlast a test, so it is put back to the whole of 1995
    // here; otherwise a shorter period set by one test would prorate the figures of the next.
    void SetUp() override
    {
        RoutineTest::SetUp();
        BindCalcBody(CalcEntry::GetOwnerFiscalPeriod, OwnerPeriod);
        PeriodOfDays(365);
    }
    // Dates are running day numbers, so a length can be added to them. 365 days end on 31 December
    // 1995 and 181 days on 30 June.
    static void PeriodOfDays(std::int32_t days)
    {
        g_start = Day(1995, 1, 1);
        g_end = g_start + days - 1;
    }
};

bool Has(const std::vector<int>& bytes, int byte)
{
    return std::find(bytes.begin(), bytes.end(), byte) != bytes.end();
}

TEST_F(CapitalCostTest, ClassWorksheetComputesBothColumnsByClass)
{
    struct Case {
        const char* name;
        const char* className;
        // A negative balance is taken whole: 1,000 less dispositions of 1,500 gives -500 as the
        // allowance and closes at 0. Class 29 has rate 0 here and still yields 750 of 1,000, so
        // its allowance does not come from the rate cell.
        double rate, opening, listAdditions, dispositions, base;
        // "Y" switches off the half-year rule and the rate together: the full 500 is claimed
        // although the rate is 20. Without it half of the 500 added is held back, and (500 - 250)
        // x 20 % = 50.
        const char* noHalfYear;
        // A short period prorates the allowance: 200 x 181 / 365 = 99.18. The use pair gives the
        // business part, 12,000 / 20,000 = 60 %.
        std::int32_t businessUse, allUse, days;
        // claimed and closing part ways under business use: class 10 computes 1,000 and claims
        // 600, but the balance falls by the full 1,000 to 3,000. Class 10.1 with the same entries
        // claims all 1,000 and has a share of 0.
        double balance, halfYear, computed, claimed, closing, share;
    } const cases[] = {
        {"class 8, whole year", "8", 20, 1000, 0, 0, 0, "", 0, 0, 365, 1000, 0, 200, 200, 800, 0},
        {"class 8, 181 days", "8", 20, 1000, 0, 0, 0, "", 0, 0, 181, 1000, 0, 99.18, 99.18, 900.82, 0},
        {"half-year rule", "8", 20, 0, 500, 0, 0, "", 0, 0, 365, 500, 250, 50, 50, 450, 0},
        {"no half-year, no rate", "8", 20, 0, 500, 0, 0, "Y", 0, 0, 365, 500, 0, 500, 500, 0, 0},
        {"dispositions above the balance", "8", 20, 1000, 0, 1500, 0, "", 0, 0, 365, -500, 0, -500, -500, 0, 0},
        {"class 10 in business use", "10", 25, 4000, 0, 0, 0, "", 12000, 20000, 365, 4000, 0, 1000, 600, 3000, 600},
        {"class 10.1 takes no business use", "10.1", 25, 4000, 0, 0, 0, "", 12000, 20000, 365, 4000, 0, 1000, 1000,
         3000, 0},
        {"class 29", "29", 0, 1000, 0, 0, 1000, "", 0, 0, 365, 1000, 0, 750, 750, 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kTorcaa, kTowcls}};
        ret.link(kTorcaa, 1, 1, kTowcls, 1);
        PeriodOfDays(c.days);
        ret.setText(kTowcls, 2, c.className);
        ret.setAmount(kTowcls, 1, c.rate);
        // Cells 1 and 40 get the same rate, and the loop below expects the same figures in both
        // columns.
        ret.setAmount(kTowcls, 40, c.rate);
        ret.setAmount(kTowcls, 3, c.opening);
        ret.setAmount(kTowcls, 24, c.base);
        ret.setText(kTowcls, 39, c.noHalfYear);
        ret.setLong(kTowcls, 41, c.businessUse);
        ret.setLong(kTowcls, 42, c.allUse);
        // No asset list: the user's overrides stand for its totals.
        ret.setAmount(kTowcls, 32, c.listAdditions);
        ret.override(kTowcls, 32);
        ret.setAmount(kTowcls, 6, c.dispositions);
        ret.override(kTowcls, 6);
        EXPECT_EQ(ret.commit(kTowcls, 3), 0);
        // Only part of the second column lies 11 cells after the first (7 and 18, 10 and 21). The
        // cell pairs 36/37, 51/52 and 49/50 are neighbours and have to be named one by one.
        for (std::uint16_t column : {0, 11}) {
            SCOPED_TRACE(column ? "second column" : "first column");
            EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 7 + column), c.balance);
            EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 8 + column), c.halfYear);
            EXPECT_DOUBLE_EQ(ret.amount(kTowcls, column ? 37 : 36), c.computed);
            EXPECT_DOUBLE_EQ(ret.amount(kTowcls, column ? 52 : 51), c.computed);
            EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 10 + column), c.claimed);
            EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 11 + column), c.closing);
            EXPECT_DOUBLE_EQ(ret.amount(kTowcls, column ? 50 : 49), c.share);
        }
        // The schedule above is recomputed: the claimed allowance reaches it.
        EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 41), c.claimed);
        EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 36), c.claimed);
    }
}

TEST_F(CapitalCostTest, ScheduleSumsItsWorksheetsByKind)
{
    RoutineReturn ret{{kTorcaa, kTowcls, kTowli, kTowpv}};
    ret.addCopy(kTowcls);
    ret.link(kTorcaa, 1, 1, kTowcls, 1);
    ret.link(kTorcaa, 1, 2, kTowcls, 2);
    ret.link(kTorcaa, 1, 3, kTowli, 1);
    ret.link(kTorcaa, 1, 4, kTowpv, 1);
    // Selects the copy before writing and leaves it selected. The setText calls for cell 39 below
    // rely on that: the first reaches copy 1 and the second copy 2.
    auto set = [&](std::uint16_t form, std::uint16_t copy, std::uint16_t cell, double v) {
        ret.select(form, copy);
        ret.setAmount(form, cell, v);
    };
    set(kTowcls, 1, 3, 100), set(kTowcls, 1, 6, 10), set(kTowcls, 1, 10, 20), set(kTowcls, 1, 21, 30);
    set(kTowcls, 1, 36, 5), set(kTowcls, 1, 43, 7);
    ret.setText(kTowcls, 39, "Y");
    set(kTowcls, 2, 3, 200), set(kTowcls, 2, 21, -40), set(kTowcls, 2, 36, 6);
    ret.setText(kTowcls, 39, "x");
    set(kTowli, 1, 3, 1000), set(kTowli, 1, 6, 1), set(kTowli, 1, 7, 300), set(kTowli, 1, 10, 50);
    set(kTowli, 1, 21, 60), set(kTowli, 1, 33, 8);
    set(kTowpv, 1, 3, 2000), set(kTowpv, 1, 6, 999), set(kTowpv, 1, 10, 70), set(kTowpv, 1, 21, 80);
    set(kTowpv, 1, 31, 9);
    // A leftover amount that the recomputation has to clear: cell 40 is expected to be 0.
    ret.setAmount(kTorcaa, 40, 5);
    ret.setAmount(kTorcaa, 32, 1234);
    // The override must survive the recomputation, so cell 32 keeps 1,234.
    ret.override(kTorcaa, 32);
    // Committed on the fishing statement's page: the schedule form's copy is recomputed.
    EXPECT_EQ(ret.commit(kTorcaa, 24, 597), 0);
    // The amounts are chosen so that a sum shows which worksheets went into it. Cell 24 adds all
    // four openings, 100 + 200 + 1,000 + 2,000 = 3,300. Cell 27 is 10 + 1 = 11, because the 999 of
    // kTowpv does not count as a disposition.
    struct Want {
        std::uint16_t cell;
        // Cell 41 nets the second column, 30 - 40 + 60 + 80 = 130, while cell 48 takes only its
        // positive amounts, 170. Cell 49 adds the computed allowances, 5 + 6 + 8 + 9 = 28. Cells
        // 50 and 51 follow the worksheet marked "Y" alone, giving 100 and 30; the copy marked "x"
        // is left out.
        double value;
    } const wants[] = {
        {24, 3300}, {27, 11}, {28, 300}, {31, 140}, {32, 1234}, {34, 50},  {35, 70}, {36, 20},  {37, 60}, {38, 80},
        {39, -10},  {40, 0},  {41, 130}, {42, 300}, {43, 7},    {48, 170}, {49, 28}, {50, 100}, {51, 30},
    };
    for (const Want& w : wants) EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, w.cell), w.value) << "cell " << w.cell;
    // Without links every sum is back to 0.
    RoutineReturn empty{{kTorcaa}};
    // The 55 must disappear, which shows that the sums start from 0 and do not add to what the
    // cells held.
    empty.setAmount(kTorcaa, 41, 55);
    empty.run(kTorcaa);
    EXPECT_DOUBLE_EQ(empty.amount(kTorcaa, 41), 0.0);
}

// A class worksheet below a schedule with an asset list of four assets.
struct AssetTree {
    RoutineReturn ret{{kTorcaa, kTowcls, kTorfa, kTowfa, kTowtab, kToacon, 24}};
    AssetTree()
    {
        // One copy exists from the start, so three more make the four that are linked below.
        for (int i = 0; i < 3; ++i) ret.addCopy(kTowfa);
        ret.link(kTorcaa, 1, 1, kTowcls, 1);
        ret.link(kTowcls, 1, 32, kTorfa, 1);
        for (std::uint16_t n = 1; n <= 4; ++n) ret.link(kTorfa, 1, n, kTowfa, n);
        ret.setLong(kTowtab, 1, Day(1995, 1, 1));
        ret.setLong(kTowtab, 2, Day(1995, 12, 31));
        ret.setText(kTowcls, 2, "8");
        ret.setAmount(kTowcls, 1, 20);
    }
    // Writes straight into the cells and computes nothing; the caller must run or commit
    // afterwards. The copy stays selected, so later writes to kTowfa reach the same asset.
    void asset(std::uint16_t copy, const char* acquired, const char* disposed, const char* route, const char* sub,
               double cost, double proceeds, std::int32_t date, double capital, double grant)
    {
        ret.select(kTowfa, copy);
        ret.setText(kTowfa, 21, acquired);
        ret.setText(kTowfa, 22, disposed);
        ret.setText(kTowfa, 8, route);
        ret.setText(kTowfa, 5, sub);
        ret.setAmount(kTowfa, 19, cost);
        ret.setAmount(kTowfa, 20, proceeds);
        ret.setLong(kTowfa, 10, date);
        ret.setAmount(kTowfa, 12, capital);
        ret.setAmount(kTowfa, 14, grant);
    }
};

TEST_F(CapitalCostTest, AssetListTotalsAdditionsDispositionsAndSubClasses)
{
    // Costs split by the route answer: asset 1 ("Y") puts 1,000 in list cell 9 and asset 2 ("N")
    // puts 500 in cell 8. Proceeds do not split: 200 + 300 = 500 in cell 10. The "y" of asset 2
    // counts as a yes and the "x" of asset 4 does not, so its 777 is in no total.
    AssetTree t;
    const std::int32_t june = Day(1995, 6, 1);
    t.asset(1, "Y", "N", "Y", "3A", 1000, 0, june, 1000, 100);
    t.asset(2, "y", "Y", "N", "12", 500, 200, june, 500, 0);
    t.asset(3, "N", "Y", "Y", "3a", 0, 300, june, 400, 0);           // lower case matches no sub-class
    t.asset(4, "x", "", "Y", "13", 777, 0, Day(1996, 1, 1), 50, 0);  // the day after the year
    // Copy 2 is made current so that the check after the run can tell whether the walk over the
    // assets put the selection back.
    t.ret.select(kTowfa, 2);
    EXPECT_EQ(t.ret.run(kTorfa), 0);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTorfa, 8), 500);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTorfa, 9), 1000);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTorfa, 10), 500);
    // Sub-class totals use the capital cost less the grant: 1,000 - 100 = 900 for 3A. Asset 3
    // would add 400 if "3a" matched. Cell 47 stays 0 because asset 4 is dated one day too late.
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowcls, 43), 900);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowcls, 46), 500);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowcls, 47), 0);
    // The class worksheet and the schedule follow.
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowcls, 32), 1000);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowcls, 34), 500);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowcls, 6), 500);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTorcaa, 43), 900);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTorcaa, 46), 500);
    EXPECT_EQ(CurrentFormCopyNumber(kTowfa, t.ret.set()), 2);
    for (int byte : {38, 39, 40, 41, 42, 92}) EXPECT_TRUE(Has(t.ret.requestedBytes(), byte)) << byte;
}

TEST_F(CapitalCostTest, AListWithoutAssetsStillAsksForTheCreditTotals)
{
    RoutineReturn ret{{kTorcaa, kTowcls, kTorfa}};
    ret.link(kTorcaa, 1, 1, kTowcls, 1);
    ret.link(kTowcls, 1, 32, kTorfa, 1);
    // Old totals in the list and in the worksheet must both go to 0 even though there is no asset
    // to walk over.
    ret.setAmount(kTorfa, 8, 50);
    ret.setAmount(kTowcls, 45, 50);
    ret.run(kTorfa);
    EXPECT_DOUBLE_EQ(ret.amount(kTorfa, 8), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 45), 0);
    EXPECT_TRUE(Has(ret.requestedBytes(), 41));
}

TEST_F(CapitalCostTest, AssetMarksItsPeriodAndSummaryLine)
{
    const std::int32_t first = Day(1995, 1, 1), last = Day(1995, 12, 31);
    struct Case {
        // Both ends of the year belong to it: an acquisition on the first day and a disposal on
        // the last are marked, while one day outside gives "N". 0 means not disposed of.
        std::int32_t acquired, disposed;
        const char* marker;
        const char* in;
        const char* out;
        // The summary line shows the disposal once there is one, with its date and the net
        // proceeds 800 - 200 = 600. Otherwise it shows the acquisition date and the net cost 1,000
        // - 100 = 900.
        std::int32_t date;
        double amount;
    } const cases[] = {
        {first, 0, "+", "Y", "N", first, 900},
        {first - 1, last, "-", "N", "Y", last, 600},
        {last, last, "*", "Y", "Y", last, 600},
        {last + 1, 0, "", "N", "N", last + 1, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        AssetTree t;
        t.ret.select(kTowfa, 1);
        t.ret.setLong(kTowfa, 10, c.acquired);
        t.ret.setLong(kTowfa, 11, c.disposed);
        t.ret.setAmount(kTowfa, 12, 1000);
        t.ret.setAmount(kTowfa, 14, 100);
        t.ret.setAmount(kTowfa, 13, 800);  // proceeds 600 after the costs of cell 15
        t.ret.setAmount(kTowfa, 15, 200);
        EXPECT_EQ(t.ret.commit(kTowfa, 10), 0);
        // Selected again after the commit so that the reads below are sure to look at asset 1.
        t.ret.select(kTowfa, 1);
        EXPECT_EQ(t.ret.text(kTowfa, 21), c.in);
        EXPECT_EQ(t.ret.text(kTowfa, 22), c.out);
        EXPECT_EQ(t.ret.text(kTowfa, 3), c.marker);
        EXPECT_EQ(t.ret.longValue(kTowfa, 6), c.date);
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowfa, 19), 900);
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowfa, 20), 600);
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowfa, 7), c.amount);
    }
}

// Only full years count: one day short of ten years gives 9. The result is then held between 5 and
// 40, so three years become 5 and sixty become 40. These calls need no form or period.
TEST_F(CapitalCostTest, TermYearsAreCountedInMonthsAndBounded)
{
    struct Case {
        std::int32_t first, last, years;
    } const cases[] = {
        {Day(1995, 1, 1), Day(2005, 1, 1), 10}, {Day(1995, 1, 1), Day(2004, 12, 31), 9},
        {Day(1993, 6, 1), Day(2003, 6, 1), 10}, {Day(1993, 6, 1), Day(2003, 5, 31), 9},
        {Day(1995, 1, 1), Day(1998, 1, 1), 5},  {Day(1995, 1, 1), Day(2055, 1, 1), 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(routines::BoundedTermYears(c.first, c.last), c.years) << c.first << " " << c.last;
}

TEST_F(CapitalCostTest, TermClassSpreadsTheCostOverItsYears)
{
    struct Case {
        const char* name;
        std::int32_t end;
        std::int32_t days;
        const char* whole;
        double dispositions;
        // Ten years spread 5,000 into 500 a year, and the 1,000 in cell 29 adds half of its 100,
        // together 550. For 181 days that is 550 x 181 / 365 = 272.74. "Y" takes the whole 6,000
        // instead.
        double allowance;
    } const cases[] = {
        {"ten years, whole year", Day(2004, 12, 31), 365, "", 0, 550},
        {"ten years, 181 days", Day(2004, 12, 31), 181, "", 0, 272.74},
        {"no end date", 0, 365, "", 0, 0},
        {"the whole balance", Day(2004, 12, 31), 365, "Y", 0, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kTorcaa, kTowli}};
        ret.link(kTorcaa, 1, 1, kTowli, 1);
        PeriodOfDays(c.days);
        ret.setLong(kTowli, 25, c.end);
        ret.setAmount(kTowli, 29, 1000);
        ret.setAmount(kTowli, 31, 5000);
        ret.setText(kTowli, 24, c.whole);
        EXPECT_EQ(ret.commit(kTowli, 29), 0);
        // 1 January 1995 to 31 December 2004 counts as 10 years here, whereas BoundedTermYears
        // gives 9 for these two dates as they stand. Without an end date the years are 0 and the
        // allowance is 0 too.
        EXPECT_EQ(ret.longValue(kTowli, 26), c.end == 0 ? 0 : 10);
        EXPECT_DOUBLE_EQ(ret.amount(kTowli, 7), 6000);
        for (std::uint16_t cell : {33, 34, 10, 21})
            EXPECT_DOUBLE_EQ(ret.amount(kTowli, cell), c.allowance) << "cell " << cell;
        EXPECT_DOUBLE_EQ(ret.amount(kTowli, 11), 6000 - c.allowance);
        EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 42), 6000);
        EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 37), c.allowance);
    }
}

TEST_F(CapitalCostTest, TermAllowanceIsCutToThePositiveBalanceOnlyWithoutDispositions)
{
    for (double dispositions : {0.0, 100.0}) {
        SCOPED_TRACE(dispositions);
        RoutineReturn ret{{kTorcaa, kTowli}};
        ret.link(kTorcaa, 1, 1, kTowli, 1);
        ret.setLong(kTowli, 25, Day(2004, 12, 31));
        ret.setAmount(kTowli, 3, 150);
        ret.setAmount(kTowli, 6, dispositions);
        ret.setAmount(kTowli, 31, 5000);  // spread: 500.00
        // The negative amount brings the balance below the yearly spread: 5,000 - 4,900 + 150 =
        // 250. It does not lower the spread itself, which stays at 500.
        ret.setAmount(kTowli, 29, -4900);
        ret.commit(kTowli, 3);
        const double balance = 5000 - dispositions - 4900 + 150;
        EXPECT_DOUBLE_EQ(ret.amount(kTowli, 7), balance);
        // Without dispositions 500 is cut to the balance of 250. With 100 disposed of the balance
        // is 150, and the allowance still remains 500.
        EXPECT_DOUBLE_EQ(ret.amount(kTowli, 33), dispositions == 0 ? balance : 500);
    }
}

TEST_F(CapitalCostTest, TermAssetTakesTheSmallerOfTheSpreadAndTheLimit)
{
    struct Case {
        std::int32_t date;
        // The limit works through what it leaves of the cost: 10,000 - 9,500 = 500, less than the
        // yearly 1,000. With 0 the full spread of 10,000 over 10 years applies.
        double limit;
        std::int32_t years;
        double allowance;
    } const cases[] = {
        {Day(1993, 6, 1), 0, 10, 1000},
        {Day(1993, 6, 1), 9500, 10, 500},
        {Day(1995, 1, 2), 0, 0, 0},  // later than the period's first day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        RoutineReturn ret{{kTorcaa, kTowli, kTorfaa, kTorfaz, kTowfaa}};
        ret.link(kTorcaa, 1, 1, kTowli, 1);
        // The asset hangs below two lists, and each list below its own cell of the term worksheet.
        // One commit on the asset has to reach both, kTorfaa cell 6 and kTorfaz cell 11.
        ret.link(kTowli, 1, 27, kTorfaa, 1);
        ret.link(kTorfaa, 1, 1, kTowfaa, 1);
        ret.link(kTorfaz, 1, 1, kTowfaa, 1);
        ret.link(kTowli, 1, 28, kTorfaz, 1);
        ret.setLong(kTowli, 25, Day(2003, 5, 31));
        ret.setLong(kTowfaa, 1, c.date);
        ret.setAmount(kTowfaa, 2, 10000);
        ret.setAmount(kTowfaa, 5, c.limit);
        EXPECT_EQ(ret.commit(kTowfaa, 2), 0);
        EXPECT_EQ(ret.longValue(kTowfaa, 3), c.years);
        EXPECT_DOUBLE_EQ(ret.amount(kTowfaa, 4), c.allowance);
        EXPECT_DOUBLE_EQ(ret.amount(kTowfaa, 9), c.allowance);
        EXPECT_DOUBLE_EQ(ret.amount(kTorfaa, 6), c.allowance);
        EXPECT_DOUBLE_EQ(ret.amount(kTorfaz, 11), c.allowance);
        EXPECT_DOUBLE_EQ(ret.amount(kTowli, 27), c.allowance);
    }
}

TEST_F(CapitalCostTest, CappedVehicleCostAndAllowance)
{
    const std::int32_t lowerCeilingEnd = Day(1989, 8, 31);
    struct Case {
        const char* name;
        std::int32_t acquired;  // committed date; 0: not acquired in the period
        std::int32_t disposed;
        // The half rate applies only in the period of purchase: 26,400 at 15 % is 3,960, but the
        // vehicle bringing forward 10,000 gets the full 3,000 although it is marked "Y" as well.
        const char* halfRate;
        // A cost of 30,000 is cut to 26,400 or 22,000, depending on one day in the date. A cost of
        // 15,000, below the ceiling, adds nothing to this worksheet.
        double opening, cost;
        std::int32_t days;
        std::int32_t businessUse, allUse;
        // A disposal halves the year's allowance, 3,000 to 1,500, and closes at 0; bought and
        // disposed of in one period gives none. For the business share 3,000 x 15,000 / 20,000 =
        // 2,250 is claimed, while the balance falls by the full 3,000 to 7,000.
        double added, allowance, claimed, closing;
    } const cases[] = {
        {"bought after August 1989, half rate", lowerCeilingEnd + 1, 0, "Y", 0, 30000, 365, 0, 0, 26400, 3960, 3960,
         22440},
        {"bought by August 1989", lowerCeilingEnd, 0, "Y", 0, 30000, 365, 0, 0, 22000, 3300, 3300, 18700},
        {"full rate", lowerCeilingEnd + 1, 0, "N", 0, 30000, 365, 0, 0, 26400, 7920, 7920, 18480},
        {"cost below the ceiling", lowerCeilingEnd + 1, 0, "Y", 0, 15000, 365, 0, 0, 0, 0, 0, 0},
        {"held, 181 days", 0, 0, "Y", 10000, 0, 181, 0, 0, 0, 1487.67, 1487.67, 8512.33},
        {"disposed of", 0, 1, "Y", 10000, 0, 365, 0, 0, 0, 1500, 1500, 0},
        {"bought and disposed of", lowerCeilingEnd + 1, 1, "Y", 0, 30000, 365, 0, 0, 26400, 0, 0, 0},
        {"business share", 0, 0, "Y", 10000, 0, 365, 15000, 20000, 0, 3000, 2250, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeriodOfDays(c.days);
        // The period is moved to begin on the purchase date, so that a date in 1989 still counts
        // as acquired in the period.
        if (c.acquired != 0) g_start = c.acquired;
        if (c.acquired != 0 && c.days == 365) g_end = g_start + 364;
        RoutineReturn ret{{kTorcaa, kTowpv}};
        ret.link(kTorcaa, 1, 1, kTowpv, 1);
        ret.setText(kTowpv, 30, c.halfRate);
        ret.setAmount(kTowpv, 3, c.opening);
        ret.setAmount(kTowpv, 27, c.cost);
        ret.setAmount(kTowpv, 28, 3000);
        ret.setLong(kTowpv, 38, c.businessUse);
        ret.setLong(kTowpv, 39, c.allUse);
        // For a vehicle already held, the day before the period begins is the nearest date that
        // must not count as a purchase.
        ret.setLong(kTowpv, 25, c.acquired != 0 ? c.acquired : g_start - 1);
        ret.commit(kTowpv, 25);
        ret.setLong(kTowpv, 26, c.disposed != 0 ? g_end : 0);
        // Each date is committed in its own right, because the marks for the period are set when
        // the date is entered and a plain run does not renew them.
        ret.commit(kTowpv, 26);
        EXPECT_DOUBLE_EQ(ret.amount(kTowpv, 4), c.added);
        EXPECT_DOUBLE_EQ(ret.amount(kTowpv, 31), c.allowance);
        EXPECT_DOUBLE_EQ(ret.amount(kTowpv, 44), c.allowance);
        EXPECT_DOUBLE_EQ(ret.amount(kTowpv, 10), c.claimed);
        EXPECT_DOUBLE_EQ(ret.amount(kTowpv, 11), c.closing);
        EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 35), c.claimed);
        EXPECT_DOUBLE_EQ(ret.amount(kTowpv, 33), c.claimed);
        EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 27), 0);
    }
}

TEST_F(CapitalCostTest, CappedVehicleKeepsItsPeriodMarksUntilTheDateIsCommittedAgain)
{
    RoutineReturn ret{{kTorcaa, kTowpv}};
    ret.link(kTorcaa, 1, 1, kTowpv, 1);
    ret.setLong(kTowpv, 25, Day(1995, 3, 1));
    ret.commit(kTowpv, 25);
    EXPECT_EQ(ret.text(kTowpv, 35), "Y");
    g_start = Day(1996, 1, 1);
    g_end = Day(1996, 12, 31);
    // The period is now 1996 and the purchase of March 1995 lies outside it, yet the run leaves
    // the "Y". Only the commit of cell 25 compares the date again and gives "N".
    ret.run(kTowpv);
    EXPECT_EQ(ret.text(kTowpv, 35), "Y");
    ret.commit(kTowpv, 25);
    EXPECT_EQ(ret.text(kTowpv, 35), "N");
}

TEST_F(CapitalCostTest, AssetBoughtWithACreditBaseJoinsTheCreditCopyOfItsClass)
{
    constexpr std::uint16_t kToabua = 24;
    AssetTree t;
    t.ret.link(kToabua, 1, 80, kTorcaa, 1);
    const std::int32_t june = Day(1995, 6, 1);
    struct Step {
        std::uint16_t asset;
        double grant;
        // Asset 1 has no grant and creates nothing, so one copy remains. Asset 2 with 100 creates
        // copy 2 and asset 3 joins it. Asset 1, committed again, now finds that copy and adds no
        // other.
        std::uint16_t copies;  // toacon copies after the commit (copy 1 is another class's)
    } const steps[] = {{1, 0, 1}, {2, 100, 2}, {3, 50, 2}, {1, 0, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.asset);
        t.asset(s.asset, "", "", "Y", "", 0, 0, june, 1000, s.grant);
        t.ret.setText(kTowfa, 2, "8");
        t.ret.commit(kTowfa, 12);
        EXPECT_EQ(CountFormCopies(kToacon, t.ret.set()), s.copies);
    }
    const FormSet& set = t.ret.set();
    const std::uint16_t credit = 2;
    EXPECT_EQ(TextIn(CellAt(kToacon, 1, credit, set)), "8");
    EXPECT_EQ(LongIn(CellAt(kToacon, 70, credit, set)), kToabua);
    EXPECT_EQ(LongIn(CellAt(kToacon, 72, credit, set)), 1);
    // Assets 2 and 3 were linked when bought; asset 1, without a base of its
    // own, joined the existing copy.
    std::vector<std::uint16_t> linked;
    // Collects the linked assets in link order, which is why the expected list is 2, 3, 1 and not
    // sorted.
    for (const FormLink* child = FirstLineChild(set, CellAddress{kToacon, credit, 70}, InitLocationForm(kTowfa, -1));
         child != nullptr;
         child = NextLineChild(set, CellAddress{kToacon, credit, 70}, child, InitLocationForm(kTowfa, -1)))
        linked.push_back(child->key.copy);
    EXPECT_EQ(linked, (std::vector<std::uint16_t>{2, 3, 1}));
}

TEST_F(CapitalCostTest, ScheduleOnTheOtherSideIsTotalledThereAndTheSideRestored)
{
    RoutineReturn ret{{kTorcaa, kTowcls}, true};
    // The schedule is on side 1 and its worksheet on side 0, so the commit has to cross over to
    // total it. A failed link ends the test here, as nothing below would mean anything.
    ASSERT_TRUE(LinkCopyValues(ret.position(), 1, kTorcaa, 1, 1, 0, kTowcls, 1, 0).has_value());
    ret.setText(kTowcls, 2, "8");
    ret.setAmount(kTowcls, 1, 20);
    ret.setAmount(kTowcls, 40, 20);
    ret.setAmount(kTowcls, 3, 1000);
    ret.commit(kTowcls, 3);
    EXPECT_EQ(CurrentSideOf(ret.position()), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 10), 200);
    EXPECT_DOUBLE_EQ(AmountIn(CellAt(kTorcaa, 41, 1, ret.set(1))), 200);
    EXPECT_DOUBLE_EQ(AmountIn(CellAt(kTorcaa, 24, 1, ret.set(1))), 1000);
    // The schedule of the same number on side 0 must stay untouched; a total written without
    // changing sides would appear here.
    EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 41), 0);
}

}  // namespace
}  // namespace quillon
