// The statement summary worksheets (period boxes, twin-form cells cleared by
// the choice, statement-table amounts, several sources), the rental count,
// the reconciliation's groups and limits and the investment tax credit.
#include "calc/statements/statement_summaries.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::RoutineReturn;

// Form numbers, passed as the first argument of the return's cell accessors. The towamt form has
// no constant here, so the tests that need it write its number, 186, directly.
constexpr std::uint16_t kTowbus = 193, kTowcom = 200, kTowfis = 231, kTowfrm = 234, kTowprf = 268, kTowrnt = 348,
                        kTowpro = 423, kTowrec = 424, kTowtsn = 387, kTowpip = 267, kTowtab = 364, kTowitc = 241,
                        kTorcaa = 124, kToabua = 24, kToabuf = 391;

class StatementSummariesTest : public testing::RoutineTest {};

// Each date pair goes into all seven columns: first days in cells 26 to 32, last days in 33 to 39,
// and the box is read from 41 to 47. A full year of 365 or 366 days leaves the box empty, and so
// does a single day. 1 March to 31 December is 306 days and gets an X.
TEST_F(StatementSummariesTest, PeriodBoxesMarkPeriodsThatAreNotAWholeYear)
{
    const std::int32_t jan1 = Day(1995, 1, 1);
    struct Case {
        const char* name;
        std::int32_t first, last;
        const char* box;
    } const cases[] = {
        {"365 days", jan1, Day(1995, 12, 31), ""},
        {"366 days", Day(1996, 1, 1), Day(1996, 12, 31), ""},
        {"one day", jan1, jan1, ""},
        {"306 days", Day(1995, 3, 1), Day(1995, 12, 31), "X"},
        {"no first day", 0, Day(1995, 12, 31), ""},
        {"no last day", Day(1995, 3, 1), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new return for every case, so a box marked by one case cannot show up in the next.
        RoutineReturn ret{{kTowbus, kTowfis, kTowprf, kTowcom}};
        for (std::uint16_t form : {kTowbus, kTowfis, kTowprf}) {
            for (std::uint16_t k = 1; k <= 7; ++k) {
                ret.setLong(form, 25 + k, c.first);
                ret.setLong(form, 32 + k, c.last);
            }
        }
        ret.setLong(kTowcom, 14, c.first);
        ret.setLong(kTowcom, 17, c.last);
        Calc_towbus(ret.position());
        Calc_towfis(ret.position());
        Calc_towprf(ret.position());
        Calc_towcom(ret.position());
        for (std::uint16_t k = 1; k <= 7; ++k) {
            EXPECT_EQ(ret.text(kTowbus, 40 + k), c.box) << "business column " << k;
            // Fishing marks only its first five columns and towprf leaves cells 41 to 47 empty,
            // although both forms were given dates in all seven columns.
            EXPECT_EQ(ret.text(kTowfis, 40 + k), k <= 5 ? c.box : "") << "fishing column " << k;
            EXPECT_EQ(ret.text(kTowprf, 40 + k), "") << "professional column " << k;
        }
        // The commission worksheet does not test for empty dates.
        const bool commissionMark = c.first == 0 || c.last == 0 ? c.first != c.last : *c.box != '\0';
        EXPECT_EQ(ret.text(kTowcom, 20), commissionMark ? "X" : "");
    }
}

// The same checks run on both forms, whose layouts differ only in where the column choices sit:
// 119 and 120 on towbus, 63 and 64 on towfrm. Choice 3 in column 1 keeps its twin cells, while
// choice 2 in column 2 has them cleared.
TEST_F(StatementSummariesTest, TwinCellsAreClearedUnlessTheColumnUsesItsTwin)
{
    for (std::uint16_t form : {kTowbus, kTowfrm}) {
        SCOPED_TRACE(form);
        RoutineReturn ret{{form, kTowpro}};
        const std::uint16_t choice1 = form == kTowbus ? 119 : 63;
        const std::uint16_t choice2 = form == kTowbus ? 120 : 64;
        ret.setLong(form, choice1, 3);
        ret.setLong(form, choice2, 2);
        for (std::uint16_t column = 0; column < 2; ++column) {
            // Twin cells repeat every five cells: column 1 has its date in 74 and amounts in 76
            // and 77, column 2 has them in 79, 81 and 82.
            ret.setLong(form, 74 + 5 * column, Day(1995, 3, 1));
            ret.setAmount(form, 76 + 5 * column, 1000);
            ret.setAmount(form, 77 + 5 * column, 400);
        }
        ret.override(form, 82);  // the user's twin net income of column 2 stays
        ret.setAmount(form, 12, 100);
        ret.setAmount(kTowpro, 4, 30);    // column 1, first half
        ret.setAmount(kTowpro, 124, 20);  // column 1, second half
        // The same 30 and 20 are entered at a second pair of towpro cells. Cell 78 must still be
        // 50, not 100, so each form takes only one pair, and the expected value is the same for
        // both forms.
        ret.setAmount(kTowpro, 40, 30);
        ret.setAmount(kTowpro, 160, 20);
        form == kTowbus ? Calc_towbus(ret.position()) : Calc_towfrm(ret.position());
        EXPECT_EQ(ret.longValue(form, 74), Day(1995, 3, 1));
        EXPECT_DOUBLE_EQ(ret.amount(form, 76), 1000);
        EXPECT_EQ(ret.longValue(form, 79), 0);
        EXPECT_DOUBLE_EQ(ret.amount(form, 81), 0);
        EXPECT_DOUBLE_EQ(ret.amount(form, 82), 400);
        EXPECT_DOUBLE_EQ(ret.amount(form, 78), 50);
        EXPECT_DOUBLE_EQ(ret.amount(form, 73), 50);
        // Only column 1's twin gross of 1000 counts, because column 2's cell 81 was cleared before
        // the total was taken.
        EXPECT_DOUBLE_EQ(ret.amount(form, 11), 1000);
        // Both twin net incomes of 400 count, the second because its override survived the
        // clearing. Adding the 100 of cell 12 and taking off the 50 of cell 73 gives 850.
        EXPECT_DOUBLE_EQ(ret.amount(form, 17), 400 + 400 + 100 - 50);
    }
}

// The box in cell 40 needs at least two non-zero sources. The test is for non-zero, not for
// positive: 100 with a loss of 30 is marked and totals 70 in cell 17.
TEST_F(StatementSummariesTest, SeveralSourcesOfOneKind)
{
    struct Case {
        const char* name;
        double column1, column2, slips, other;  // other: towbus 49 (from towamt 10)
        const char* box;
    } const cases[] = {
        {"one statement", 100, 0, 0, 0, ""},
        {"two statements", 100, 50, 0, 0, "X"},
        {"a statement and slips", 100, 0, 20, 0, "X"},
        {"a loss counts", 100, 0, 0, -30, "X"},
        {"nothing", 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kTowbus, kTowtsn, 186, kTowtab}};
        ret.setLong(kTowtab, 1, Day(1995, 1, 1));
        ret.setAmount(kTowbus, 12, c.column1);
        ret.setAmount(kTowbus, 13, c.column2);
        ret.setAmount(kTowtsn, 5, c.slips);
        ret.setAmount(186, 10, c.other);
        Calc_towbus(ret.position());
        EXPECT_EQ(ret.text(kTowbus, 40), c.box);
        EXPECT_DOUBLE_EQ(ret.amount(kTowbus, 17), c.column1 + c.column2 + c.slips + c.other);
        // The return period stands for the towamt amounts when there are any.
        EXPECT_EQ(ret.longValue(kTowbus, 63), c.other != 0 ? ret.longValue(kTowtab, 1) : 0);
    }
}

TEST_F(StatementSummariesTest, RentalSummaryCountsItsStatements)
{
    RoutineReturn ret{{kTowrnt, kTowtsn, kTowpip}};
    // The filled columns have gaps between them, so the count of 3 must come from testing each
    // column and not from the position of the last one.
    for (std::uint16_t n : {12, 14, 20}) ret.setAmount(kTowrnt, n, 1000);
    ret.setAmount(kTowrnt, 25, 300);
    ret.setAmount(kTowtsn, 10, 50);
    Calc_towrnt(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(kTowpip, 103), 3);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrnt, 22), 3000);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrnt, 35), 350);
    // The whole list is compared: the run must leave exactly one request, byte 1, and no other.
    EXPECT_EQ(ret.requestedBytes(), (std::vector<int>{1}));
}

// Group A: twin-form first days on towbus; group B: choices of 2.
TEST_F(StatementSummariesTest, ReconciliationGroupsAndTheirLimits)
{
    // Column k of towbus has its twin date in 69 + 5k, its amounts in 11 + k and 72 + 5k, and its
    // towpro row in 4k - 1 and 4k. Column 2, for example, uses 79, 13, 82, 7 and 8.
    RoutineReturn ret{{kTowrec, kTowbus, kTowcom, kTowpro, kToabuf, kToabua}};
    ret.setAmount(kTowpro, 241, 400);
    // Four business columns with twins: only the first three are listed.
    const double fourth[] = {300, 200, 100, 999};
    for (std::uint16_t k = 1; k <= 4; ++k) {
        ret.setLong(kTowbus, 69 + 5 * k, Day(1995, 3, 1));
        ret.setAmount(kTowbus, 11 + k, 1000 * k);
        ret.setAmount(kTowbus, 72 + 5 * k, 10 * k);
        ret.setAmount(kTowpro, 4 * k - 1, 500);
        ret.setAmount(kTowpro, 4 * k, fourth[k - 1]);
    }
    ret.setLong(kTowcom, 35, Day(1995, 3, 1));  // group A is full already
    // A value found nowhere else in the test, so a fourth entry slipping into group A would show
    // in the totals.
    ret.setAmount(kTowcom, 9, 7777);
    ret.setText(kToabuf, 420, "Twin shop");  // cell 351 empty: the second name cell
    ret.link(kTowbus, 1, 74, kToabuf, 1);
    Calc_towrec(ret.position());
    EXPECT_EQ(ret.text(kTowrec, 1), "Twin shop");
    for (std::uint16_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 6 + k), 1000 * (k + 1));
        EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 10 + k), 10 * (k + 1));
        EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 19 + k), 500);
    }
    // Cells 34 and 35 hold what the earlier columns have used of the ceiling: 300 before column 2,
    // then 300 + 200 = 500 before column 3.
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 34), 300);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 35), 500);
    // Cells 22 to 24 are the ceiling of 400 less those used amounts: 400, then 100, then 400 - 500
    // floored at 0. Cells 25 to 27 take the smaller of this and the column's 500, which gives 400,
    // 100 and 0, together 500 in cell 28.
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 22), 400);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 23), 100);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 24), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 25), 400);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 26), 100);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 27), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 28), 500);
    // Each column ends as its two amounts less its limited amount: 1000 + 10 - 400 = 610 for the
    // first, and 3000 + 30 - 0 = 3030 for the third.
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 29), 1010 - 400);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 31), 3030);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 56), 0);  // group A's total, reset without a group B

    // A group B statement: its name replaces group A's; the ceiling left
    // after group A's limited amounts bounds it.
    ret.setLong(kTowbus, 119, 2);
    ret.setAmount(kTowbus, 124, 2000);
    ret.setAmount(kTowbus, 125, 70);
    ret.setAmount(kTowpro, 123, 250);
    ret.setAmount(kTowpro, 124, 50);
    ret.setText(kToabua, 351, "Main shop");
    ret.link(kTowbus, 1, 26, kToabua, 1);
    Calc_towrec(ret.position());
    EXPECT_EQ(ret.text(kTowrec, 1), "Main shop");
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 39), 2000);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 43), 70);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 56), 500);
    // Group A's 500 plus the 50 of towpro 124.
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 57), 550);
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 59), 0);  // 400 - 500, floored
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 62), 0);
    // Nothing is left of the ceiling, so the 250 of towpro 123 is limited to 0 and 2000 + 70 stays
    // whole.
    EXPECT_DOUBLE_EQ(ret.amount(kTowrec, 66), 2070);
    EXPECT_EQ(ret.text(kTowrec, 69), "X");
}

TEST_F(StatementSummariesTest, ReconciliationWithoutStatementsKeepsTheCeiling)
{
    RoutineReturn ret{{kTowrec, kTowpro}};
    ret.setAmount(kTowpro, 241, 400);
    // A leftover from an earlier run; with no statement to list, the worksheet must reset it to 0.
    ret.setAmount(kTowrec, 6, 99);
    Calc_towrec(ret.position());
    for (std::uint16_t n : {32, 55, 22, 23, 24, 59, 60, 61}) EXPECT_DOUBLE_EQ(ret.amount(kTowrec, n), 400) << n;
    for (std::uint16_t n : {6, 25, 28, 29, 56, 62, 65, 66}) EXPECT_DOUBLE_EQ(ret.amount(kTowrec, n), 0) << n;
    EXPECT_EQ(ret.text(kTowrec, 1), "");
    EXPECT_EQ(ret.text(kTowrec, 69), "");
}

// Two business statements, each with a schedule holding a credit base.
struct CreditReturn {
    // Copies 1 and 2 of toabua link to the same-numbered copies of torcaa. Amounts go to the
    // selected copy, so each select must come before the amounts meant for it. The bases are 1000
    // and 500 in cell 43, and -200 in cell 45 of the second schedule.
    RoutineReturn ret{{kTowitc, kToabua, kTorcaa}};
    CreditReturn()
    {
        ret.addCopy(kToabua);
        ret.addCopy(kTorcaa);
        ret.link(kToabua, 1, 80, kTorcaa, 1);
        ret.link(kToabua, 2, 80, kTorcaa, 2);
        ret.select(kTorcaa, 1);
        ret.setAmount(kTorcaa, 43, 1000);
        ret.select(kTorcaa, 2);
        ret.setAmount(kTorcaa, 43, 500);
        ret.setAmount(kTorcaa, 45, -200);
    }
};

TEST_F(StatementSummariesTest, InvestmentTaxCreditTotalsTheSchedulesWhenAsked)
{
    struct Case {
        double use;
        double base, credit;
    } const cases[] = {{0, 1500, 450}, {50, 750, 225}};
    // A use of 0 counts as full use: 1500 x 30 % = 450. A use of 50 halves the base first: 750 x
    // 30 % = 225.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        CreditReturn t;
        t.ret.setAmount(kTowitc, 48, c.use);
        t.ret.select(kToabua, 2);
        RequestUnit(t.ret.position(), 40);
        Calc_towitcCredits(t.ret.position());
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 187), 1500);
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 188), 0);  // -200 floored
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 24), c.base);
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 36), c.credit);
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 46), c.credit);
        EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 54), c.credit);
        EXPECT_EQ(t.ret.text(kTowitc, 1), "X");
        EXPECT_EQ(t.ret.text(kTowitc, 2), "");
        // The run consumes the request, so a later run does not total again unless asked once
        // more.
        EXPECT_TRUE(t.ret.requestedBytes().empty());
        // Totalling visits both statements, yet the copy selected beforehand must be the current
        // one again afterwards.
        EXPECT_EQ(CurrentFormCopyNumber(kToabua, t.ret.set()), 2);
    }
}

TEST_F(StatementSummariesTest, InvestmentTaxCreditKeepsItsBasesUntilAsked)
{
    CreditReturn t;
    t.ret.setAmount(kTowitc, 187, 100);
    Calc_towitcCredits(t.ret.position());
    // Without a request the schedules' 1500 is ignored, and the credit is worked from the stored
    // base: 100 x 30 % = 30.
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 187), 100);
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 36), 30);
    // An asset list run asks for the re-totalling.
    RequestUnit(t.ret.position(), 92);
    Calc_towitcCredits(t.ret.position());
    // Request 92 brings the same re-totalling as request 40 in the test above, and replaces the
    // stored 100.
    EXPECT_DOUBLE_EQ(t.ret.amount(kTowitc, 187), 1500);
}

}  // namespace
}  // namespace quillon
