// The business and commission statements through their bodies: the choice
// of period ending and the rest of the year, the twin rule and what the twin
// takes over, the capital cost link, the partner share and the commission's
// own links and summary cells.
#include "statements/business_statement.h"
#include "statements/commission_statement.h"
#include "statements/fishing_statement.h"
#include "statements/professional_statement.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testing::RoutineReturn;

constexpr std::uint16_t kToabua = 24, kToabuf = 391, kTowbus = 193, kTowtab = 364, kTowpro = 423, kTorcaa = 124,
                        kToweaa = 221, kTowidt = 237, kToacoa = 23, kToacof = 393, kTowcom = 200;

std::int32_t Day(int year, int month, int day)
{
    return DayNumberOfDate(year, month, day).value();
}

class IncomeStatementsTest : public testing::RoutineTest {};

struct Statements {
    RoutineReturn ret{
        {kToabua, kToabuf, kTowbus, kTowtab, kTowpro, kTorcaa, kToweaa, kTowidt, kToacoa, kToacof, kTowcom}};
    Statements()
    {
        ret.setLong(kTowtab, 1, Day(1995, 1, 1));
        ret.setLong(kTowtab, 2, Day(1995, 12, 31));
    }
    FormLink* Link(std::uint16_t form, std::uint16_t line, std::uint16_t target)
    {
        return FirstLineChild(ret.set(), CellAddress{form, 1, line}, InitLocationForm(target, -1));
    }
    void Business(std::uint16_t form, std::uint16_t column, FormLink* cca = nullptr, FormLink* capital = nullptr)
    {
        FormCell statement = MakeLongCell(form);
        FormCell summary = MakeLongCell(kTowbus);
        FormCell* cells[] = {&statement, &summary};
        FormLink* links[] = {cca, capital};
        EXPECT_EQ(statements::Calc_toabua(ret.position(), {cells, links, &column}), 0);
    }
    void Commission(std::uint16_t form)
    {
        FormCell statement = MakeLongCell(form);
        FormCell summary = MakeLongCell(kTowcom);
        FormCell* cells[] = {&statement, &summary};
        EXPECT_EQ(statements::Calc_toacoa(ret.position(), {cells}), 0);
    }
};

// 60,000 of sales and no expenses but meals over a period; the second half
// of the year has 184 days after a period ending on 30 June (181 days).
TEST_F(IncomeStatementsTest, BusinessChoicePathsWithAJuneYearEnd)
{
    const double extra = 60994.48;  // 60,000 x 184 / 181
    struct Case {
        std::int32_t choice;
        std::int32_t end;
        double meals;  // cell 146, of which 80 % is deducted (cell 147)
        std::int32_t wantChoice;
        double summaryIncome;  // towbus column + 5
        double proYearEnd;     // towpro 4 x column + 117
        double extraIncome;    // cell 237
        double net;            // cell 22
    } const cases[] = {
        {0, Day(1995, 12, 31), 0, 1, 60000, 0, 0, 60000},
        {0, Day(1995, 6, 30), 0, 2, 60000 + extra, extra, extra, 60000},
        {1, Day(1995, 6, 30), 0, 1, 60000, 0, 0, 60000},
        {2, Day(1995, 6, 30), 0, 2, 60000 + extra, extra, extra, 60000},
        {3, Day(1995, 6, 30), 0, 3, 60000, 0, 0, 60000},
        // 60,000 - 0.8 x 1,000
        {0, Day(1995, 12, 31), 1000, 1, 60000, 0, 0, 59200},
        // A loss of 60,000 - 0.8 x 100,000 = -20,000 takes no share of the
        // rest of the year: the summary keeps the sales of cell 12, and the
        // year-end part (-20,000 x 184 / 181) is raised to 0.
        {2, Day(1995, 6, 30), 100000, 2, 60000, 0, 0, -20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice) + " " + std::to_string(c.end));
        Statements st;
        RoutineReturn& r = st.ret;
        r.setLong(kToabua, 105, c.choice);
        r.setLong(kToabua, 8, c.end);
        r.setAmount(kToabua, 46, 60000);
        r.setAmount(kToabua, 146, c.meals);
        r.setAmount(kTowpro, 1, 55);
        st.Business(kToabua, 1);
        EXPECT_EQ(r.longValue(kToabua, 7), Day(1995, 1, 1));
        EXPECT_EQ(r.longValue(kToabua, 105), c.wantChoice);
        EXPECT_NEAR(r.amount(kToabua, 22), c.net, 0.001);
        EXPECT_NEAR(r.amount(kToabua, 237), c.extraIncome, 0.001);
        EXPECT_NEAR(r.amount(kTowbus, 6), c.summaryIncome, 0.001);
        EXPECT_NEAR(r.amount(kTowpro, 121), c.proYearEnd, 0.001);
        // The statement's own year-end part only for a twin; choices 1 and 2
        // clear it.
        EXPECT_NEAR(r.amount(kTowpro, 1), c.wantChoice == 3 ? 55 : 0, 0.001);
        EXPECT_EQ(r.longValue(kTowbus, 26), Day(1995, 1, 1));
        EXPECT_EQ(r.longValue(kTowbus, 119), c.wantChoice);
        EXPECT_TRUE(r.flags().IsSet(5) && r.flags().IsSet(56));
    }
}

TEST_F(IncomeStatementsTest, BusinessTwinOnlyWhenChosenAndWhatItTakesOver)
{
    Statements st;
    RoutineReturn& r = st.ret;
    r.setText(kToabua, 2, "Corner shop");
    r.setLong(kToabua, 8, Day(1995, 6, 30));
    r.setAmount(kToabua, 57, 400);
    r.setAmount(kToabua, 24, 75);
    // First vehicle: no second reduction, so the twin opens with its closing
    // balance 5,000 + 2,000 - 300 - 0 - 1,000 (allowance, line 166).
    r.setText(kToabua, 153, "Van");
    r.setLong(kToabua, 154, Day(1995, 3, 1));
    r.setAmount(kToabua, 155, 2000);
    r.setAmount(kToabua, 171, 5000);
    r.setAmount(kToabua, 172, 300);
    r.setAmount(kToabua, 173, 2000);
    r.setAmount(kToabua, 166, 1000);
    // Second vehicle: sold (a second reduction), the twin's chart is cleared.
    r.setText(kToabua, 178, "Car");
    r.setAmount(kToabua, 199, 50);
    r.setText(kToabuf, 178, "old");
    r.setLong(kToabuf, 179, 77);

    r.setLong(kToabua, 105, 2);
    const std::vector<std::string> before = r.snapshot();
    st.Business(kToabuf, 1);
    EXPECT_EQ(r.snapshot(), before) << "a twin the main copy did not choose is left alone";

    r.setLong(kToabua, 105, 3);
    st.Business(kToabuf, 1);
    EXPECT_EQ(r.text(kToabuf, 2), "Corner shop");
    EXPECT_EQ(r.longValue(kToabuf, 7), Day(1995, 7, 1));
    EXPECT_EQ(r.longValue(kToabuf, 8), Day(1995, 12, 31));
    EXPECT_NEAR(r.amount(kToabuf, 52), 400, 0.001);
    EXPECT_NEAR(r.amount(kToabuf, 47), 75, 0.001);
    EXPECT_EQ(r.text(kToabuf, 153), "Van");
    EXPECT_EQ(r.longValue(kToabuf, 154), Day(1995, 3, 1));
    EXPECT_NEAR(r.amount(kToabuf, 155), 2000, 0.001);
    EXPECT_NEAR(r.amount(kToabuf, 171), 5700, 0.001);
    EXPECT_EQ(r.text(kToabuf, 178), "");
    EXPECT_EQ(r.longValue(kToabuf, 179), 0);
    // The twin's column: summary lines 5k + 69 to 5k + 72.
    EXPECT_EQ(r.longValue(kTowbus, 74), Day(1995, 7, 1));
    EXPECT_EQ(r.longValue(kTowbus, 75), Day(1995, 12, 31));
}

TEST_F(IncomeStatementsTest, BusinessCapitalCostLink)
{
    struct Case {
        const char* what;
        bool linked;
        bool overridden;
        double line80, line246, summary;
    } const cases[] = {
        {"missing", false, false, 0, 0, 0},
        {"present", true, false, 1500, 500, 1700},
        {"overridden", true, true, 999, 1001, 999},
    };
    for (std::uint16_t form : {kToabua, kToabuf}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(form));
            Statements st;
            RoutineReturn& r = st.ret;
            r.setLong(kToabua, 105, 3);
            r.setAmount(kTowbus, 51, 12);
            r.setAmount(kTowbus, 112, 12);
            if (c.linked) r.link(form, 1, 80, kTorcaa, 1);
            r.setAmount(kTorcaa, 31, 1500);
            r.setAmount(kTorcaa, 48, 1700);
            r.setAmount(kTorcaa, 49, 2000);
            if (c.overridden) {
                r.setAmount(form, 80, 999);
                r.override(form, 80);
            }
            st.Business(form, 1, c.linked ? st.Link(form, 80, kTorcaa) : nullptr);
            EXPECT_NEAR(r.amount(form, 80), c.line80, 0.001);
            // The rest of the allowance is a year-end item: the main copy
            // that does not end its period early clears it again.
            EXPECT_NEAR(r.amount(form, 246), form == kToabuf ? c.line246 : 0.0, 0.001);
            // Main column + 50, twin column + 111.
            EXPECT_NEAR(r.amount(kTowbus, form == kToabua ? 51 : 112), c.summary, 0.001);
        }
    }
}

TEST_F(IncomeStatementsTest, CapitalCostLinkOnTheSpouseSide)
{
    RoutineReturn r{{kToabua, kToabuf, kTowbus, kTowtab, kTowpro, kTorcaa, kTowidt}, true};
    ASSERT_TRUE(LinkCopyValues(r.position(), 0, kToabua, 1, 80, 1, kTorcaa, 1, 0).has_value());
    CellOf(kTorcaa, 31, r.set(1))->amount = 1500;
    CellOf(kTorcaa, 48, r.set(1))->amount = 1700;
    r.setAmount(kTorcaa, 31, 99);  // the taxpayer's own copy is not the linked one
    FormLink* link = FirstLineChild(r.set(), CellAddress{kToabua, 1, 80}, InitLocationForm(kTorcaa, -1));
    ASSERT_NE(link, nullptr);
    FormCell statement = MakeLongCell(kToabua);
    FormCell summary = MakeLongCell(kTowbus);
    FormCell* cells[] = {&statement, &summary};
    FormLink* links[] = {link, nullptr};
    std::uint16_t column = 1;
    statements::Calc_toabua(r.position(), {cells, links, &column});
    EXPECT_NEAR(r.amount(kToabua, 80), 1500, 0.001);
    EXPECT_NEAR(r.amount(kTowbus, 51), 1700, 0.001);
    EXPECT_EQ(r.position().currentSet, &r.set(0)) << "back on the taxpayer's side";
}

TEST_F(IncomeStatementsTest, BusinessShareOfAPartnership)
{
    struct Case {
        double percent;
        double share, allocatedAlone, allocatedShared;
        const char* text;
    } const cases[] = {{0, 0, 3000, 0, ""}, {50, 30000, 0, 3000, "Ann Lee"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        Statements st;
        RoutineReturn& r = st.ret;
        r.setText(kTowidt, 9, "Ann");
        r.setText(kTowidt, 8, "Lee");
        r.setAmount(kToabua, 46, 60000);
        r.setAmount(kToabua, 110, c.percent);
        r.setAmount(kToabua, 168, 3000);  // vehicle business part, recomputed below
        r.setLong(kToabua, 157, 1);
        r.setLong(kToabua, 158, 1);
        r.setAmount(kToabua, 159, 3000);
        st.Business(kToabua, 1);
        EXPECT_NEAR(r.amount(kToabua, 34), c.share, 0.001);
        EXPECT_NEAR(r.amount(kToabua, 151), c.allocatedAlone, 0.001);
        EXPECT_NEAR(r.amount(kToabua, 152), c.allocatedShared, 0.001);
        EXPECT_EQ(r.text(kToabua, 247), c.text);
        // The net income of the column: line 22 alone, 38 when shared.
        EXPECT_NEAR(r.amount(kTowbus, 12), c.percent == 0 ? 57000 : 27000, 0.001);
        EXPECT_EQ(r.text(kToabua, 423), "          0");
    }
}

TEST_F(IncomeStatementsTest, CommissionFindsItsLinksAndPostsItsCells)
{
    Statements st;
    RoutineReturn& r = st.ret;
    r.setAmount(kToacoa, 5, 30000);
    r.setAmount(kToacoa, 12, 2000);
    r.setText(kToacoa, 294, "Y");  // the whole balance is never taken here
    r.link(kToacoa, 1, 23, kTorcaa, 1);
    r.link(kToacoa, 1, 106, kToweaa, 1);
    r.setAmount(kTorcaa, 31, 600);
    r.setAmount(kTorcaa, 48, 650);
    r.setAmount(kTorcaa, 49, 800);
    r.setAmount(kToweaa, 7, 10000);
    r.setAmount(kTowcom, 42, 9);
    st.Commission(kToacoa);
    EXPECT_EQ(r.longValue(kToacoa, 241), 1);
    EXPECT_NEAR(r.amount(kToacoa, 23), 600, 0.001);
    EXPECT_NEAR(r.amount(kToacoa, 252), 0, 0.001);  // a year-end item, cleared with choice 1
    EXPECT_NEAR(r.amount(kToacoa, 106), 700, 0.001);
    EXPECT_NEAR(r.amount(kToacoa, 253), 0, 0.001);
    // 30,000 less 2,000, 600 and 700.
    EXPECT_NEAR(r.amount(kToacoa, 44), 26700, 0.001);
    EXPECT_NEAR(r.amount(kTowcom, 24), 650, 0.001);
    EXPECT_NEAR(r.amount(kTowcom, 42), 9, 0.001);
    EXPECT_NEAR(r.amount(kTowcom, 4), 30000, 0.001);
    EXPECT_NEAR(r.amount(kTowcom, 9), 26700, 0.001);
    EXPECT_EQ(r.longValue(kTowcom, 40), 1);
    EXPECT_TRUE(r.flags().IsSet(8) && r.flags().IsSet(56));

    // The twin's capital cost goes to its own summary cell; it carries the
    // main copy's unused cost pool in line 47.
    r.setLong(kToacoa, 241, 3);
    r.setLong(kToacoa, 3, Day(1995, 6, 30));
    r.setAmount(kToacoa, 51, 40);
    r.link(kToacof, 1, 23, kTorcaa, 1);
    st.Commission(kToacof);
    EXPECT_EQ(r.longValue(kToacof, 2), Day(1995, 7, 1));
    EXPECT_NEAR(r.amount(kToacof, 47), 40, 0.001);
    EXPECT_NEAR(r.amount(kToacof, 252), 200, 0.001);
    EXPECT_NEAR(r.amount(kTowcom, 42), 650, 0.001);
    EXPECT_EQ(r.longValue(kTowcom, 35), Day(1995, 7, 1));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

constexpr std::uint16_t kToapra = 44, kToaprf = 401, kTowprf = 268, kToafia = 26, kTowfis = 231, kToatta = 405,
                        kToattk = 409, kTowdep = 216;

struct MoreStatements {
    RoutineReturn ret{{kToapra, kToaprf, kTowprf, kToafia, 399, kTowfis, kTowtab, kTowpro, kTowidt, kTowdep}};
    MoreStatements()
    {
        ret.setLong(kTowtab, 1, Day(1995, 1, 1));
        ret.setLong(kTowtab, 2, Day(1995, 12, 31));
    }
    void Professional(std::uint16_t form, std::uint16_t column)
    {
        FormCell statement = MakeLongCell(form);
        FormCell summary = MakeLongCell(kTowprf);
        FormCell* cells[] = {&statement, &summary};
        FormLink* links[] = {nullptr, nullptr};
        EXPECT_EQ(statements::Calc_toapra(ret.position(), {cells, links, &column}), 0);
    }
    void Fishing(std::uint16_t column)
    {
        FormCell statement = MakeLongCell(kToafia);
        FormCell summary = MakeLongCell(kTowfis);
        FormCell* cells[] = {&statement, &summary};
        FormLink* links[] = {nullptr, nullptr, nullptr};
        EXPECT_EQ(statements::Calc_toafia(ret.position(), {cells, links, &column}), 0);
    }
};

TEST_F(IncomeStatementsTest, ProfessionalWorkInProgressAndShares)
{
    struct Case {
        const char* wip;  // cells 272 and 273
        double percent;   // cell 100
        double fees, alone, shared;
    } const cases[] = {
        {"x", 0, 39500, 1000, 0},  // an unclear answer means yes: no work in progress lines
        {"N", 0, 40000, 1000, 0},
        {"Y", 60, 39500, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wip) + " " + std::to_string(c.percent));
        MoreStatements st;
        RoutineReturn& r = st.ret;
        r.setText(kToapra, 8, "y");
        r.setText(kToapra, 272, c.wip);
        r.setText(kToapra, 273, c.wip);
        r.setAmount(kToapra, 269, 40000);
        r.setAmount(kToapra, 271, 500);  // work in progress at the end of the year
        r.setAmount(kToapra, 100, c.percent);
        r.setLong(kToapra, 151, 1);
        r.setLong(kToapra, 152, 1);
        r.setAmount(kToapra, 153, 1000);  // a vehicle expense, all for the business
        st.Professional(kToapra, 2);
        EXPECT_EQ(r.text(kToapra, 8), "N");
        EXPECT_EQ(r.text(kToapra, 272), std::string(c.wip) == "x" ? "Y" : c.wip);
        EXPECT_NEAR(r.amount(kToapra, 18), c.fees, 0.001);
        EXPECT_NEAR(r.amount(kToapra, 225), c.alone, 0.001);
        EXPECT_NEAR(r.amount(kToapra, 226), c.shared, 0.001);
        EXPECT_NEAR(r.amount(kTowprf, 7), c.fees, 0.001);  // column 2 + 5
        const double net = c.percent == 0 ? c.fees - 1000 : c.percent / 100 * c.fees - 1000;
        EXPECT_NEAR(r.amount(kTowprf, 13), net, 0.001);
        EXPECT_TRUE(r.flags().IsSet(46) && r.flags().IsSet(56));
    }
}

TEST_F(IncomeStatementsTest, ProfessionalTwinPostsItsYearEndPart)
{
    MoreStatements st;
    RoutineReturn& r = st.ret;
    r.setLong(kToapra, 97, 3);
    r.setLong(kToapra, 7, Day(1995, 6, 30));
    r.setText(kToapra, 272, "Y");
    r.setText(kToapra, 273, "Y");
    r.setAmount(kToaprf, 269, 20000);
    r.setAmount(kTowpro, 4 * 1 + 89, 1);
    st.Professional(kToaprf, 1);
    EXPECT_EQ(r.longValue(kToaprf, 6), Day(1995, 7, 1));
    EXPECT_NEAR(r.amount(kToaprf, 261), 20000, 0.001);
    EXPECT_NEAR(r.amount(kTowpro, 93), 20000, 0.001);
    EXPECT_NEAR(r.amount(kTowprf, 76), 20000, 0.001);  // 5 x 1 + 71
}

// Income of 18,300 over a period ending early; with no days in the period
// the extra income is 0.0, not a division by zero.
TEST_F(IncomeStatementsTest, FishingRestOfTheYearAndItsGuardedDivision)
{
    struct Case {
        std::int32_t start, end;
        std::int32_t days, after;
        double extra;
    } const cases[] = {
        {Day(1995, 4, 1), Day(1995, 9, 30), 183, 92, 9200},  // 18,300 / 183 x 92
        {Day(1995, 5, 2), Day(1995, 5, 1), 0, 244, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        MoreStatements st;
        RoutineReturn& r = st.ret;
        r.setLong(kToafia, 2, c.start);
        r.setLong(kToafia, 3, c.end);
        r.setLong(kToafia, 269, 2);
        r.setAmount(kToafia, 29, 18300);
        st.Fishing(1);
        EXPECT_EQ(r.longValue(kToafia, 7), c.days);
        EXPECT_EQ(r.longValue(kToafia, 282), c.after);
        EXPECT_NEAR(r.amount(kToafia, 283), c.extra, 0.001);
        EXPECT_NEAR(r.amount(kTowfis, 6), 18300 + c.extra, 0.001);
    }
}

TEST_F(IncomeStatementsTest, FishingDeductionOfAPeriodFrom1988)
{
    for (int year : {1995, 1988}) {
        SCOPED_TRACE(year);
        MoreStatements st;
        RoutineReturn& r = st.ret;
        r.setLong(kToafia, 2, Day(year, 1, 1));
        r.setAmount(kToafia, 29, 5000);
        r.setAmount(kToafia, 64, 200);  // carried pool, below the limit
        st.Fishing(1);
        EXPECT_NEAR(r.amount(kToafia, 67), 5000, 0.001);
        EXPECT_NEAR(r.amount(kToafia, 60), year == 1988 ? 5000 : 200, 0.001);
    }
}

}  // namespace
}  // namespace quillon
