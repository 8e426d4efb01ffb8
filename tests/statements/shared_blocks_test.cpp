// The blocks every statement shares: the summary column rules of every
// kind, the vehicle chart, the eligible-capital allowance, the class
// schedule and the rates of a class, and the three-cell balance.
#include "statements/cca_rates.h"
#include "statements/eligible_capital.h"
#include "statements/statement_frame.h"
#include "statements/vehicle_block.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillon {
namespace {

using namespace statements;
using testing::RoutineReturn;

// The result is unwrapped unchecked, so pass real calendar dates only. The tests need day numbers
// because the routines count days by subtraction.
std::int32_t Day(int year, int month, int day)
{
    return DayNumberOfDate(year, month, day).value();
}

// The fixture holds no return of its own: the tests build a RoutineReturn or Chart where they need
// one, so entries and overrides cannot leak from one case into the next.
class SharedBlocksTest : public testing::RoutineTest {};

TEST_F(SharedBlocksTest, SummaryColumnsOfEveryKind)
{
    struct Case {
        std::uint16_t statement;
        std::uint16_t summary;
        int line;
        std::optional<int> column;
    } const cases[] = {
        {24, 193, 26, 1},   {24, 193, 30, 5},   {24, 193, 31, {}},  {24, 193, 25, {}},  {44, 268, 27, 2},
        {26, 231, 28, 3},   {28, 234, 29, 4},   {29, 234, 30, 5},   {391, 193, 74, 1},  {391, 193, 94, 5},
        {391, 193, 64, {}}, {391, 193, 20, {}}, {401, 268, 79, 2},  {399, 231, 84, 3},  {395, 234, 89, 4},
        {397, 234, 94, 5},  {405, 193, 31, 24}, {406, 231, 32, 25}, {409, 268, 99, 24}, {410, 234, 104, 25},
        {409, 193, 93, {}}, {405, 200, 15, 2},  {409, 200, 16, 2},  {405, 200, 12, {}}, {23, 200, 14, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.statement) + " line " + std::to_string(c.line));
        // Optionals are compared whole, so a line without a column must give an empty result, not
        // column 0.
        EXPECT_EQ(SummaryColumn(c.statement, c.summary, c.line), c.column);
    }
}

// One vehicle chart of the business statement (base 154, block 1).
struct Chart {
    RoutineReturn ret{{24, 364}};
    // Cells of the chart are addressed as offsets from this base: the date is at b itself, the
    // cost at b+1, the extra amount at b+2.
    static constexpr int b = 154;
    // Form 364 carries the tax year, which the daily cap counts its days in. It is separate from
    // the period handed to Run, so a test can empty one and keep the other.
    Chart()
    {
        ret.setLong(364, 1, Day(1995, 1, 1));
        ret.setLong(364, 2, Day(1995, 12, 31));
    }
    // The routine takes its arguments as cells, and in another order: the period comes before the
    // block. Keep the call in step when changing either list. Since ret holds only forms 24 and
    // 364, form has to be 24 here.
    void Run(std::uint16_t form, int base, std::int32_t block, std::int32_t start, std::int32_t end)
    {
        FormCell formCell = MakeLongCell(form);
        FormCell baseCell = MakeLongCell(base);
        FormCell blockCell = MakeLongCell(block);
        FormCell startCell = MakeLongCell(start);
        FormCell endCell = MakeLongCell(end);
        ComputeVehicleCapitalCost(ret.position(), &formCell, &baseCell, &startCell, &endCell, &blockCell);
    }
};

TEST_F(SharedBlocksTest, VehicleChartCapitalCostAndAllowance)
{
    const std::int32_t jan1 = Day(1995, 1, 1);
    const std::int32_t dec31 = Day(1995, 12, 31);
    // For the 30,000 row the cost stops at 24,000 and the extra becomes 4,500 x 24,000 / 30,000 =
    // 3,600, giving 27,600; half is 13,800, and 30 % of the remaining 13,800 is 4,140. An ordinary
    // second reduction comes off before halving: (20,000 - 500) / 2 = 9,750 as both half and base.
    // The negative capped row has no date, so the cost alone, even with no addition, makes a
    // vehicle count as capped.
    struct Case {
        const char* what;
        double cost, extra, opening, second;
        std::int32_t date, start, end;
        double capital, half, base, allowance;
    } const cases[] = {
        // 24,000 is capped: 24,000 + 1,000 x 24,000 / 24,000.
        {"exactly 24,000", 24000, 1000, 0, 0, Day(1995, 3, 1), jan1, dec31, 25000, 12500, 12500, 3750},
        // Four fifths of 4,500 follow the cap.
        {"30,000 and 4,500", 30000, 4500, 0, 0, Day(1995, 3, 1), jan1, dec31, 27600, 13800, 13800, 4140},
        {"first day counts", 20000, 0, 0, 0, jan1, jan1, dec31, 20000, 10000, 10000, 3000},
        {"date before the period", 20000, 0, 10000, 0, Day(1994, 12, 31), jan1, dec31, 0, 0, 10000, 3000},
        {"no date", 20000, 0, 0, 0, 0, jan1, dec31, 0, 0, 0, 0},
        {"end before start", 20000, 0, 1000, 0, Day(1995, 3, 1), dec31, jan1, 0, 0, 1000, 0},
        // 182 days of an allowance of 1,000.00: 182,000 / 365.
        {"182-day period", 0, 0, 3333.33, 0, 0, jan1, jan1 + 181, 0, 0, 3333.33, 498.63},
        // A capped vehicle with a second reduction: half rate, not subtracted.
        {"capped half rate", 30000, 0, 0, 500, Day(1995, 3, 1), jan1, dec31, 24000, 12000, 12000, 1800},
        {"ordinary second reduction", 20000, 0, 0, 500, Day(1995, 3, 1), jan1, dec31, 20000, 9750, 9750, 2925},
        // Negative bases: an ordinary vehicle's allowance is the base, a
        // capped one keeps rate x base; net additions below 0 halve nothing.
        {"negative ordinary base", 0, 0, -2000, 0, 0, jan1, dec31, 0, 0, -2000, -2000},
        {"negative capped base", 30000, 0, -1000, 0, 0, jan1, dec31, 0, 0, -1000, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new chart for each case, because the routine writes its results into the same cells
        // the next case would read.
        Chart chart;
        RoutineReturn& r = chart.ret;
        const int b = Chart::b;
        r.setLong(24, b, c.date);
        r.setAmount(24, b + 1, c.cost);
        r.setAmount(24, b + 2, c.extra);
        r.setAmount(24, b + 17, c.opening);
        r.setAmount(24, b + 20, c.second);
        chart.Run(24, b, 1, c.start, c.end);
        EXPECT_NEAR(r.amount(24, b + 19), c.capital, 0.001);
        EXPECT_NEAR(r.amount(24, b + 21), c.half, 0.001);
        EXPECT_NEAR(r.amount(24, b + 22), c.base, 0.001);
        EXPECT_NEAR(r.amount(24, b + 23), c.allowance, 0.001);
        // The allowance is stored twice, in the schedule at b+23 and among the chart's expenses at
        // b+12, and both must agree.
        EXPECT_NEAR(r.amount(24, b + 12), c.allowance, 0.001);
    }
}

TEST_F(SharedBlocksTest, VehicleChartDailyCapAndBusinessPart)
{
    // From 1 July to 31 December is 184 days, at 10.00 a day 1,840; the smaller of that and b+9 is
    // allowed, and the 100 from b+5 is added to give 1,940. The business part is that sum times
    // business over total use. With no business use the days drop to 0 as well, whereas a total of
    // 0 keeps its 365 days but yields a part of 0 instead of a division by zero.
    struct Case {
        const char* what;
        std::int32_t date, business, total;
        double capped;  // b+9
        std::int32_t days;
        double limit, allowed, all, part;
    } const cases[] = {
        {"from 1 July", Day(1995, 7, 1), 1, 1, 5000, 184, 1840, 1840, 1840 + 100, 1940},
        {"before the year", Day(1994, 5, 1), 1, 1, 5000, 365, 3650, 3650, 3750, 3750},
        {"after the year", Day(1996, 1, 2), 1, 1, 5000, 0, 0, 0, 100, 100},
        {"no business use", Day(1995, 7, 1), 0, 1, 5000, 0, 0, 0, 100, 0},
        {"limit above the line", Day(1995, 7, 1), 1, 1, 500, 184, 1840, 500, 600, 600},
        // Business use above total use is lowered to it.
        {"business above total", Day(1994, 5, 1), 1200, 1000, 0, 365, 3650, 0, 100, 100},
        {"no total use", Day(1994, 5, 1), 1, 0, 0, 365, 3650, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chart chart;
        RoutineReturn& r = chart.ret;
        const int b = Chart::b;
        r.setLong(24, b, c.date);
        r.setLong(24, b + 3, c.business);
        r.setLong(24, b + 4, c.total);
        r.setAmount(24, b + 5, 100);
        r.setAmount(24, b + 9, c.capped);
        // The period ends the day before it starts, which keeps the capital-cost side at zero. The
        // days are still counted, since they come from the year on form 364.
        chart.Run(24, b, 1, Day(1996, 1, 1), Day(1996, 1, 1) - 1);  // no acquisition, no allowance
        // Cells 113, 259 and 261 are fixed numbers on form 24, not offsets from b.
        EXPECT_EQ(r.longValue(24, 113), c.days);
        EXPECT_NEAR(r.amount(24, 259), c.limit, 0.001);
        EXPECT_NEAR(r.amount(24, 261), c.allowed, 0.001);
        EXPECT_NEAR(r.amount(24, b + 13), c.all, 0.001);
        EXPECT_NEAR(r.amount(24, b + 14), c.part, 0.001);
    }
}

TEST_F(SharedBlocksTest, VehicleChartNetPartOnlyOutsideBusinessStatements)
{
    // With business and total use equal, the part is the full 100. On form 26, block 5 takes off
    // the 40 at b+15 and leaves 60, while block 8 takes off nothing. On form 24 the cell must not
    // be written at all.
    struct Case {
        std::uint16_t form;
        int base;
        std::int32_t block;
        double net;
    } const cases[] = {{26, 169, 5, 60}, {26, 169, 8, 100}, {24, 154, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        RoutineReturn r2{{c.form, 364}};
        FormCell formCell = MakeLongCell(c.form);
        FormCell baseCell = MakeLongCell(c.base);
        FormCell blockCell = MakeLongCell(c.block);
        FormCell period = MakeLongCell(0);
        r2.setLong(c.form, c.base + 3, 1);
        r2.setLong(c.form, c.base + 4, 1);
        r2.setAmount(c.form, c.base + 5, 100);
        r2.setAmount(c.form, c.base + 15, 40);
        // The -1 is a marker no case computes, so an untouched cell can be told from one written
        // as 0.
        r2.setAmount(c.form, c.base + 16, -1);
        ComputeVehicleCapitalCost(r2.position(), &formCell, &baseCell, &period, &period, &blockCell);
        EXPECT_NEAR(r2.amount(c.form, c.base + 16), c.net, 0.001);
    }
}

TEST_F(SharedBlocksTest, DayDifferenceIsClampedToTheSpan)
{
    // Day 100 lies past the span, so the answer stops at the span's inclusive length, 95 - 90 + 1
    // = 6.
    EXPECT_EQ(ClampedDayDifference(100, 0, 90, 95), 6);
    // Mode 1 measures from the day to the end of the span: 120 - 100 = 20.
    EXPECT_EQ(ClampedDayDifference(100, 1, 90, 120), 20);
    EXPECT_EQ(ClampedDayDifference(89, 2, 90, 120), 0);
    // Mode 2 counts from the start with both ends included, so the first day itself gives 1 and
    // the day before it gives 0.
    EXPECT_EQ(ClampedDayDifference(90, 2, 90, 120), 1);
    EXPECT_EQ(ClampedDayDifference(100, 2, 120, 90), 0);
    // Both extremes at once: the inclusive length of 0 to INT32_MAX is one more than a 32-bit
    // integer can hold, so the arithmetic has to be wider than its arguments.
    EXPECT_EQ(ClampedDayDifference(INT32_MIN, 0, 0, INT32_MAX), 0);
}

TEST_F(SharedBlocksTest, EligibleCapitalAllowance)
{
    // A positive balance gives 7 %, or all of it on a yes, and the remainder is what is left. A
    // negative balance gives no allowance even though the remainder keeps its sign: cell 10 shows
    // 1,200 without the sign, and the statement receives -400, cell 14 negated, so the line
    // becomes income.
    struct Case {
        const char* what;
        double balance, c15, c16;
        const char* yesNo;
        bool overrideAllowance;
        double allowance, remainder, negative, c17, c14, c18, target;
    } const cases[] = {
        {"7 per cent", 10000, 0, 0, "N", false, 700, 9300, 0, 0, 0, 0, 700},
        {"whole balance", 10000, 0, 0, "Y", false, 10000, 0, 0, 0, 0, 0, 10000},
        {"lower-case yes", 10000, 0, 0, "y", false, 10000, 0, 0, 0, 0, 0, 10000},
        {"negative balance", -1200, 300, 500, "N", false, 0, -1200, 1200, 900, 400, 100, -400},
        {"zero balance", 0, 0, 0, "Y", false, 0, 0, 0, 0, 0, 0, 0},
        {"overridden allowance", 10000, 0, 0, "N", true, 123, 9877, 0, 0, 0, 0, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoutineReturn r{{24, 221}};
        r.link(24, 1, 61, 221, 1);
        // The balance is entered directly because the worksheet's own routine, which would work
        // out cell 7, is not run in this test.
        r.setAmount(221, 7, c.balance);
        r.setAmount(221, 15, c.c15);
        r.setAmount(221, 16, c.c16);
        if (c.overrideAllowance) {
            // 123 is neither 7 % of the balance nor the whole of it, so a recomputed allowance
            // would show. The remainder must follow the typed amount: 10,000 - 123 = 9,877.
            r.setAmount(221, 8, 123);
            r.override(221, 8);
        }
        r.setText(24, 9, c.yesNo);
        FormLink* link = FirstLineChild(r.set(), CellAddress{24, 1, 61}, InitLocationForm(kToweaa, -1));
        // An assertion, not an expectation: the link is handed on in the next call, so the test
        // has to stop if none was found.
        ASSERT_NE(link, nullptr);
        ApplyEligibleCapital(r.position(), &r.cell(24, 9), &r.cell(24, 61), link);
        EXPECT_NEAR(r.amount(221, 8), c.allowance, 0.001);
        EXPECT_NEAR(r.amount(221, 9), c.remainder, 0.001);
        EXPECT_NEAR(r.amount(221, 10), c.negative, 0.001);
        EXPECT_NEAR(r.amount(221, 17), c.c17, 0.001);
        EXPECT_NEAR(r.amount(221, 14), c.c14, 0.001);
        EXPECT_NEAR(r.amount(221, 18), c.c18, 0.001);
        EXPECT_NEAR(r.amount(24, 61), c.target, 0.001);
    }
}

TEST_F(SharedBlocksTest, EligibleCapitalWorksheetLines)
{
    RoutineReturn r{{221}};
    r.setAmount(221, 1, 1000);
    r.setAmount(221, 2, 4000);
    r.setAmount(221, 5, 800);
    r.setAmount(221, 11, 100);
    r.setAmount(221, 12, 300);
    // Three quarters of 4,000 is 3,000, and with the opening 1,000 makes 4,000; three quarters of
    // 800 is 600, leaving 3,400 in cell 7. Cells 11 and 12 would differ by -200, but cell 13 stops
    // at 0.
    Calc_toweaa(r.position());
    EXPECT_NEAR(r.amount(221, 3), 3000, 0.001);
    EXPECT_NEAR(r.amount(221, 4), 4000, 0.001);
    EXPECT_NEAR(r.amount(221, 6), 600, 0.001);
    EXPECT_NEAR(r.amount(221, 7), 3400, 0.001);
    EXPECT_NEAR(r.amount(221, 13), 0, 0.001);
    EXPECT_NEAR(r.amount(221, 15), 0, 0.001);
}

TEST_F(SharedBlocksTest, RatesOfAClass)
{
    // The two lookups differ in two ways. The numeric one reads "10.10" and " 10" as numbers and
    // finds 30, while the text one wants the exact spelling and gives 0. Only the text one looks
    // at the period start: class 38 is 35 for a period starting in July 1989 and 30 in July 1994.
    // A class without a rate gives 0 in both.
    const std::int32_t jan1 = Day(1995, 1, 1);
    struct Case {
        const char* text;
        double byNumber;
        double byText;
        std::int32_t start;
    } const cases[] = {
        {"10.1", 30, 30, jan1},
        {"10.10", 30, 0, jan1},
        {" 10", 30, 0, jan1},
        {"31", 5, 5, jan1},
        {"32", 10, 10, jan1},
        {"", 0, 0, jan1},
        {"abc", 0, 0, jan1},
        {"13", 0, 0, jan1},
        {"39", 25, 25, Day(1994, 7, 1)},
        {"38", 30, 30, Day(1994, 7, 1)},
        {"38", 30, 35, Day(1989, 7, 1)},
        {"40", 30, 40, Day(1988, 7, 1)},
        {"39", 25, 30, Day(1990, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(RateOfClassNumber(c.text), c.byNumber);
        EXPECT_EQ(RateOfClassText(c.text, c.start), c.byText);
    }
    // Into cells, an overridden target kept.
    RoutineReturn r{{198}};
    r.setText(198, 2, "10.1");
    FormCell start = MakeLongCell(jan1);
    CcaRateOfClassText(r.position(), &r.cell(198, 1), &r.cell(198, 2), &start, &start);
    EXPECT_EQ(r.amount(198, 1), 30);
    // The override is set only after the first rate has landed, so the second routine meets a
    // filled, protected cell and must leave the 30 there.
    r.override(198, 1);
    r.setText(198, 2, "8");
    CcaRateOfClass(r.position(), &r.cell(198, 1), &r.cell(198, 2));
    EXPECT_EQ(r.amount(198, 1), 30);
}

TEST_F(SharedBlocksTest, ClassScheduleRows)
{
    // Row n keeps its rate in cell 7+n, its base in 20+n and its allowance in 33+n: row 2 uses 9,
    // 22 and 35.
    RoutineReturn r{{134}};
    // Row 0's rate is not typed but worked out from cells 1 and 2, which give the 80 in cell 7.
    r.setAmount(134, 1, 100);
    r.setAmount(134, 2, 20);
    r.setAmount(134, 20, 1000);  // row 0 at 80 %
    r.setAmount(134, 9, 12.5);   // row 2 at 13 %: the rate is rounded to cents
    r.setAmount(134, 22, 1000);
    r.setAmount(134, 10, 100);  // row 3 over 6 months
    r.setAmount(134, 23, 1000);
    // Six months out of twelve halve row 3: 1,000 at 100 % becomes 500.
    r.setLong(134, 77, 6);
    r.setAmount(134, 45, 7);  // row 12 overridden
    r.override(134, 45);
    FormCell form = MakeLongCell(134);
    Calc_toacaa(r.position(), &form);
    EXPECT_NEAR(r.amount(134, 7), 80, 0.001);
    EXPECT_NEAR(r.amount(134, 33), 800, 0.001);
    EXPECT_NEAR(r.amount(134, 35), 130, 0.001);
    EXPECT_NEAR(r.amount(134, 36), 500, 0.001);
    // The total adds the overridden 7 as it stands, so a typed allowance still counts: 1,437 in
    // all.
    EXPECT_NEAR(r.amount(134, 59), 800 + 130 + 500 + 7, 0.001);
}

TEST_F(SharedBlocksTest, BalanceOfThreeParts)
{
    // Which part gives way depends on the cell just entered. After the total (205) the third part
    // is recomputed, 100 - 30 = 70; after the third part (207) the second is, 100 - 40 = 60. A
    // total of zero or less clears both parts. An overridden third part stays even if the parts no
    // longer add up, and an entry in an unrelated cell changes nothing.
    struct Case {
        std::int32_t a, b, c;
        int current;
        bool overrideC;
        std::int32_t wantB, wantC;
    } const cases[] = {
        {100, 30, 0, 205, false, 30, 70}, {100, 0, 40, 207, false, 60, 40}, {0, 30, 40, 206, false, 0, 0},
        {-5, 30, 40, 206, false, 0, 0},   {100, 30, 5, 205, true, 30, 5},   {100, 30, 5, 300, false, 30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.current));
        RoutineReturn r{{24}};
        r.setLong(24, 205, c.a);
        r.setLong(24, 206, c.b);
        r.setLong(24, 207, c.c);
        if (c.overrideC) r.override(24, 207);
        // The position is set by hand to stand for the cell the user has just committed, which is
        // what the routine decides by.
        r.position().form = 24;
        r.position().copy = 1;
        r.position().cell = static_cast<std::int16_t>(c.current);
        BalanceTotalParts(r.position(), 205, 206, 207, 24);
        EXPECT_EQ(r.longValue(24, 206), c.wantB);
        EXPECT_EQ(r.longValue(24, 207), c.wantC);
    }
    // An entry on another form leaves the parts alone.
    RoutineReturn r{{24, 44}};
    // Cell 205 is also the current cell number here, but on form 44. If the routine compared only
    // the number, cell 207 would become 100.
    r.setLong(24, 205, 100);
    r.position().form = 44;
    r.position().cell = 205;
    BalanceTotalParts(r.position(), 205, 206, 207, 24);
    EXPECT_EQ(r.longValue(24, 207), 0);
}

}  // namespace
}  // namespace quillon
