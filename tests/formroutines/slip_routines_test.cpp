// The slips that copy, cap and add their boxes: the commission statement
// made on demand exactly once, the caps and the refusal of toatsc, and the
// income-kind slip's exclusive groups, period end and summary.
#include "formroutines/slip_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillon {
namespace {

using testing::RoutineReturn;

constexpr std::uint16_t kToatsb = 105, kToatsc = 106, kToatsn = 113, kTowtab = 364;
constexpr std::uint16_t kToacoa = 23, kToacof = 393, kTowcom = 200, kBus = 193;
// The first and the last day of 1995; the two are 364 apart, which makes a full year when both
// ends count.
constexpr std::int32_t kJan1 = 728614, kDec31 = 728978;

class ToaSlipRoutinesTest : public testing::RoutineTest {};

TEST_F(ToaSlipRoutinesTest, ACommissionBoxCreatesTheCommissionStatementExactlyOnce)
{
    RoutineReturn ret{{kToatsb, kToacoa, kToacof, kTowcom, 307, 358, 414}};
    // The four forms are removed first, so that a count of 1 afterwards means a copy made by the
    // commit. The forms 200 and 307 keep their copies, because the new statements are linked under
    // copy 1 of each.
    ret.removeCopies(kToacoa);
    ret.removeCopies(kToacof);
    ret.removeCopies(358);
    ret.removeCopies(414);
    ret.setAmount(kToatsb, 5, 100.00);
    EXPECT_EQ(ret.commit(kToatsb, 5), 0);
    EXPECT_EQ(CountFormCopies(kToacoa, ret.set()), 1);
    EXPECT_EQ(CountFormCopies(358, ret.set()), 1);
    EXPECT_EQ(CountFormCopies(kToacof, ret.set()), 1);
    EXPECT_EQ(CountFormCopies(414, ret.set()), 1);
    EXPECT_EQ(FindFormCopy(358, FirstFormCopyNumber(358, ret.set()), ret.set())->parentForm, 966);
    EXPECT_EQ(FindFormCopy(414, FirstFormCopyNumber(414, ret.set()), ret.set())->parentForm, 967);
    EXPECT_NE(FirstLineChild(ret.set(), {kTowcom, 1, 14}, {kToacoa, 0, 0, -1}), nullptr);
    EXPECT_NE(FirstLineChild(ret.set(), {307, 1, 14}, {kToacoa, 0, 0, -1}), nullptr);
    EXPECT_NE(FirstLineChild(ret.set(), {kTowcom, 1, 35}, {kToacof, 0, 0, -1}), nullptr);
    // Committed again: the statement exists, nothing more is made.
    EXPECT_EQ(ret.commit(kToatsb, 5), 0);
    EXPECT_EQ(CountFormCopies(kToacoa, ret.set()), 1);
    EXPECT_EQ(CountFormCopies(358, ret.set()), 1);
}

TEST_F(ToaSlipRoutinesTest, NoStatementIsMadeForAnotherBoxAZeroAmountOrARecalculation)
{
    struct Case {
        const char* name;
        std::uint16_t line;
        double amount;
        bool recalculation;
    } const cases[] = {
        {"another box", 6, 100.00, false},
        {"zero amount", 5, 0.0, false},
        {"recalculation run", 5, 100.00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kToatsb, kToacoa, kToacof, kTowcom, 307, 358, 414}};
        // Just toacoa is removed, as it is the one counted at the end.
        ret.removeCopies(kToacoa);
        ret.setAmount(kToatsb, c.line, c.amount);
        ret.setAmount(kToatsb, 5, c.amount);
        if (c.recalculation)
            ret.run(kToatsb);
        else
            ret.commit(kToatsb, c.line);
        EXPECT_EQ(CountFormCopies(kToacoa, ret.set()), 0);
    }
}

TEST_F(ToaSlipRoutinesTest, ToatsbCapsAndTotalsItsBoxes)
{
    RoutineReturn ret{{kToatsb}};
    ret.setAmount(kToatsb, 13, 50.00);
    ret.setAmount(kToatsb, 14, 80.00);
    ret.setAmount(kToatsb, 35, 1.00);  // overridden below, kept
    ret.override(kToatsb, 35);
    ret.setAmount(kToatsb, 11, 40.00);
    ret.setAmount(kToatsb, 9, 2.50);
    ret.run(kToatsb);
    EXPECT_EQ(ret.amount(kToatsb, 14), 50.00);
    EXPECT_EQ(ret.amount(kToatsb, 37), 50.00);
    EXPECT_EQ(ret.amount(kToatsb, 35), 1.00);
    EXPECT_EQ(ret.amount(kToatsb, 71), 3.50);   // 35 + 33 (33 := 9)
    EXPECT_EQ(ret.amount(kToatsb, 77), 42.50);  // 11 + 9
}

TEST_F(ToaSlipRoutinesTest, ToatscRefusesTheBoxesAboveLineFourOrTwelve)
{
    struct Case {
        const char* name;
        std::uint16_t line;
        double value;
        double line4;
        double line12;
        std::int32_t expected;
    } const cases[] = {
        {"21 above line 4", 21, 600.00, 500.00, 0.0, 1},
        {"21 equal to line 4", 21, 500.00, 500.00, 0.0, 0},
        {"21 above a negative line 4", 21, 600.00, -1.00, 0.0, 0},
        {"26 above line 12", 26, 10.00, 0.0, 5.00, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kToatsc, kTowtab}};
        ret.setAmount(kToatsc, 4, c.line4);
        ret.setAmount(kToatsc, 12, c.line12);
        ret.setAmount(kToatsc, c.line, c.value);
        // Taken after the boxes are filled, so the comparison covers the refused entry too, which
        // the routine leaves untouched.
        const auto before = ret.snapshot();
        EXPECT_EQ(ret.commit(kToatsc, c.line), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 15);
            EXPECT_EQ(ret.snapshot(), before);
        }
    }
}

TEST_F(ToaSlipRoutinesTest, ToatscCapsByTheYearParameters)
{
    RoutineReturn ret{{kToatsc, kTowtab}};
    ret.setAmount(kTowtab, 23, 34900.00);
    ret.setAmount(kTowtab, 178, 815.00);
    ret.setAmount(kToatsc, 4, 50000.00);
    ret.setAmount(kToatsc, 21, 400.00);
    ret.setAmount(kToatsc, 7, 100.00);
    ret.setAmount(kToatsc, 8, 30.00);
    ret.setAmount(kToatsc, 35, 90.00);
    ret.run(kToatsc);
    EXPECT_EQ(ret.amount(kToatsc, 21), 400.00);
    EXPECT_EQ(ret.amount(kToatsc, 10), 815.00);
    EXPECT_EQ(ret.amount(kToatsc, 11), 34900.00);
    EXPECT_EQ(ret.amount(kToatsc, 35), 70.00);  // capped by 7 - 8
    EXPECT_EQ(ret.amount(kToatsc, 40), 70.00);
    EXPECT_EQ(ret.amount(kToatsc, 12), 50000.00);
    EXPECT_EQ(ret.amount(kToatsc, 18), 34900.00);
    EXPECT_EQ(ret.amount(kToatsc, 26), 400.00);
}

TEST_F(ToaSlipRoutinesTest, ToatsnAllowsOneAmountPerGroup)
{
    struct Case {
        const char* name;
        std::uint16_t line;
        double value;
        std::uint16_t other;
        double otherValue;
        std::int32_t expected;
    } const cases[] = {
        {"second amount in group A", 6, 500.00, 5, 100.00, 1},
        {"zero beside an amount", 6, 0.00, 5, 100.00, 0},
        {"second amount in group B", 27, 50.00, 25, 10.00, 1},
        {"amounts in both groups", 6, 50.00, 25, 10.00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kToatsn, kBus, 268, kTowcom, 234, 231}};
        ret.setAmount(kToatsn, c.other, c.otherValue);
        ret.setAmount(kToatsn, c.line, c.value);
        const auto before = ret.snapshot();
        EXPECT_EQ(ret.commit(kToatsn, c.line), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 16);
            EXPECT_EQ(ret.snapshot(), before);
            EXPECT_TRUE(ret.requestedBytes().empty());
        }
    }
}

// The end is the same date one year on, less one day: 1 April 1995 goes to 1 April 1996 and back
// to 31 March. For 29 February 1996 the start is taken as the 28th, which gives 28 February 1997
// less one day, the 27th.
TEST_F(ToaSlipRoutinesTest, ThePeriodEndsOneYearLaterLessOneDay)
{
    struct Case {
        const char* name;
        std::int32_t year, month, day;
        std::optional<std::int32_t> endYear, endMonth, endDay;
    } const cases[] = {
        {"1 April", 1995, 4, 1, 1996, 3, 31},
        {"1 January", 1995, 1, 1, 1995, 12, 31},
        {"29 February counts as 28 February", 1996, 2, 29, 1997, 2, 27},
        {"after 1999", 2001, 6, 15, 2002, 6, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = DayNumberOfDate(c.year, c.month, c.day);
        // Asserted because the day number is dereferenced on the next line.
        ASSERT_TRUE(first);
        EXPECT_EQ(routines::PeriodEndAfterOneYear(*first), DayNumberOfDate(*c.endYear, *c.endMonth, *c.endDay));
    }
    // Day number 0 stands for an empty date and yields no end at all, not a date computed from
    // zero.
    EXPECT_EQ(routines::PeriodEndAfterOneYear(0), std::nullopt);
}

TEST_F(ToaSlipRoutinesTest, CommittingTheFirstDaySetsTheLastUnlessOverridden)
{
    RoutineReturn ret{{kToatsn, kBus, 268, kTowcom, 234, 231}};
    ret.setLong(kToatsn, 75, *DayNumberOfDate(1995, 4, 1));
    ret.commit(kToatsn, 75);
    EXPECT_EQ(ret.longValue(kToatsn, 76), *DayNumberOfDate(1996, 3, 31));
    // A value that no computed period end could give here, so finding it after the second commit
    // proves that the override was respected.
    ret.setLong(kToatsn, 76, 5);
    ret.override(kToatsn, 76);
    ret.setLong(kToatsn, 75, kJan1);
    ret.commit(kToatsn, 75);
    EXPECT_EQ(ret.longValue(kToatsn, 76), 5);
}

TEST_F(ToaSlipRoutinesTest, TheFirstFilledKindReceivesThePeriodAndTexts)
{
    RoutineReturn ret{{kToatsn, kBus, 268, kTowcom, 234, 231}};
    ret.setLong(kToatsn, 75, kJan1);
    ret.setLong(kToatsn, 76, kDec31);
    ret.setText(kToatsn, 77, "Sales");
    ret.setText(kToatsn, 78, "Acme");
    ret.setAmount(kToatsn, 7, 300.00);
    ret.setAmount(kToatsn, 4, 10.00);
    ret.run(kToatsn);
    EXPECT_EQ(ret.longValue(kTowcom, 30), kJan1);
    EXPECT_EQ(ret.longValue(kTowcom, 31), kDec31);
    EXPECT_EQ(ret.text(kTowcom, 27), "Acme");
    EXPECT_EQ(ret.text(kTowcom, 29), "Sales");
    EXPECT_EQ(ret.longValue(kBus, 61), 0);
    EXPECT_EQ(ret.amount(kToatsn, 25), 10.00);  // line 4 copied into group B
    EXPECT_EQ(ret.amount(kToatsn, 80), 310.00);
    // A business amount as well (possible after a transfer): the business
    // summary takes the period instead.
    ret.setAmount(kToatsn, 5, 10.00);
    // The second run works on the same return, so the commission summary may still hold the
    // earlier period; the test asks only what the business summary received.
    ret.run(kToatsn);
    EXPECT_EQ(ret.longValue(kBus, 61), kJan1);
    EXPECT_EQ(ret.text(kBus, 58), "Acme");
    EXPECT_EQ(ret.requestedBytes(), std::vector<int>{54});
}

}  // namespace
}  // namespace quillon
