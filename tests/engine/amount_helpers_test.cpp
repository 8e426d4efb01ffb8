// The amount helpers and shared predicates on scratch cells and on a small
// return: rounding and sign rules, decimal flags, the credit bands, ages, day
// counts, dates from parts and bar-separated texts, and overridden targets.
#include "engine/amount_helpers.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/cell_use_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace forms;
using testing::EngineReturn;

// Scratch cells built here and by the next helper belong to no form, so a test can set a target's
// starting value freely and see whether the helper under test wrote to it.
FormCell Amount(double v)
{
    return MakeAmountCell(v);
}
FormCell Long(std::int32_t v)
{
    return MakeLongCell(v);
}

// GoogleTest builds a new fixture object for each test, so entries made in one test do not reach
// the next.
class AmountHelpersTest : public ::testing::Test {
protected:
    EngineReturn ret{false};
    // This refers to the position held through `ret`, so `ret` must stay declared before it:
    // members are initialised in order of declaration.
    FormPosition& p = ret.position();
};

TEST_F(AmountHelpersTest, SmallerAndLargerCopyTheChosenAmountTiesTakeA)
{
    struct Case {
        double a, b, smaller, larger;
    };
    // The comparison is signed and not by size, so of -2.0 and -7.125 the smaller is -7.125. That
    // value also has three decimals and is compared exactly, which shows that the chosen amount is
    // copied without rounding to cents.
    for (const Case& c : {Case{5.0, 5.0, 5.0, 5.0}, Case{1.25, 3.5, 1.25, 3.5}, Case{-2.0, -7.125, -7.125, -2.0}}) {
        FormCell target = Amount(99.0);
        const FormCell a = Amount(c.a);
        const FormCell b = Amount(c.b);
        StoreSmaller(p, &target, &a, &b);
        EXPECT_EQ(target.amount, c.smaller);
        StoreLarger(p, &target, &a, &b);
        EXPECT_EQ(target.amount, c.larger);
    }
    // An overridden target keeps its amount: 500.00 stays although both sources hold 1.00.
    FormCell kept = Amount(500.0);
    SetOverride(kept);
    const FormCell a = Amount(1.0);
    StoreSmaller(p, &kept, &a, &a);
    EXPECT_EQ(kept.amount, 500.0);
    StoreSmaller(p, nullptr, &a, &a);  // a missing target writes nothing
}

TEST_F(AmountHelpersTest, FloorAtZeroWritesOnlyNegativeAmounts)
{
    for (double value : {-0.01, 0.0, 12.5}) {
        FormCell cell = Amount(value);
        FloorAtZero(p, &cell);
        EXPECT_EQ(cell.amount, value < 0.0 ? 0.0 : value);
    }
}

TEST_F(AmountHelpersTest, WholeDollarsTruncateAndRoundNegativesToCentsFirst)
{
    struct Case {
        double amount;
        std::int32_t whole;
    };
    // Positive amounts are simply cut, so 12.996 gives 12. Negative ones are first rounded to
    // cents: -12.996 becomes -13.00 and gives -13, while -12.99 gives -12. Amounts too large for
    // the cell stop at the largest 32-bit value, with the negative limit being its negation and
    // not the type's minimum, and a NaN gives 0.
    for (const Case& c : {Case{12.99, 12}, Case{-12.99, -12}, Case{-12.996, -13}, Case{12.996, 12}, Case{0.99, 0},
                          Case{-0.99, 0}, Case{12345.67, 12345}, Case{1e12, std::numeric_limits<std::int32_t>::max()},
                          Case{-1e12, -std::numeric_limits<std::int32_t>::max()}, Case{std::nan(""), 0}}) {
        SCOPED_TRACE(c.amount);
        // Starting at 7 makes a result of 0 a proven write and not a leftover.
        FormCell target = Long(7);
        const FormCell source = Amount(c.amount);
        StoreWholeDollars(p, &target, &source);
        EXPECT_EQ(target.longValue, c.whole);
    }
}

TEST_F(AmountHelpersTest, CopyBySignMovesOnlyTowardZero)
{
    struct Case {
        double a, b, result;
    };
    // The second amount replaces the first when it has the same sign, is not zero and lies nearer
    // to zero: 100 with 40 gives 40, and -100 with -40 gives -40. With 150, 0 or -5 the 100 stays,
    // and a first amount of 0 stays whatever the second is.
    for (const Case& c : {Case{100.0, 40.0, 40.0}, Case{100.0, 0.0, 100.0}, Case{100.0, 100.0, 100.0},
                          Case{100.0, 150.0, 100.0}, Case{100.0, -5.0, 100.0}, Case{-100.0, -40.0, -40.0},
                          Case{-100.0, 5.0, -100.0}, Case{0.0, 3.0, 0.0}, Case{0.0, -3.0, 0.0}}) {
        FormCell a = Amount(c.a);
        const FormCell b = Amount(c.b);
        CopyAmountBySign(p, &a, &b);
        EXPECT_EQ(a.amount, c.result) << c.a << " " << c.b;
    }
}

TEST_F(AmountHelpersTest, SplitSignedAmount)
{
    struct Case {
        double source, positive, negative;
    };
    // The negative part is stored without its sign, so -250 gives 0 and 250. The side that does
    // not apply is written as 0, replacing the 9 it starts with, and 12.345 passes through
    // unrounded.
    for (const Case& c : {Case{-250.0, 0.0, 250.0}, Case{0.0, 0.0, 0.0}, Case{12.345, 12.345, 0.0}}) {
        FormCell pos = Amount(9.0);
        FormCell neg = Amount(9.0);
        const FormCell source = Amount(c.source);
        SplitSignedAmount(p, &source, &pos, &neg);
        EXPECT_EQ(pos.amount, c.positive);
        EXPECT_EQ(neg.amount, c.negative);
    }
}

TEST_F(AmountHelpersTest, DecimalFlagsAddAndTest)
{
    struct AddCase {
        std::int32_t start, n, result;
    };
    // Flag n is worth 1 in the nth decimal digit from the right, so flag 3 adds 100. It is added
    // and not merely set: flag 2 on 10 gives 20, so adding a flag twice changes its digit to 2. A
    // flag number of 0 or less adds nothing.
    for (const AddCase& c :
         {AddCase{0, 1, 1}, AddCase{0, 3, 100}, AddCase{5, 0, 5}, AddCase{5, -2, 5}, AddCase{10, 2, 20}}) {
        FormCell target = Long(c.start);
        const FormCell n = Long(c.n);
        AddDecimalFlag(p, &target, &n);
        EXPECT_EQ(target.longValue, c.result) << c.start << " + flag " << c.n;
    }
    struct TestCase {
        std::int32_t value, n;
        long set;
    };
    // The test reads the nth digit: in 101 flags 1 and 3 are set and flag 2 is not. A negative
    // value has no flags, even where its digits match.
    for (const TestCase& c : {TestCase{101, 1, 1}, TestCase{101, 2, 0}, TestCase{101, 3, 1}, TestCase{0, 1, 0},
                              TestCase{0, 4, 0}, TestCase{-101, 1, 0}}) {
        const FormCell value = Long(c.value);
        const FormCell n = Long(c.n);
        EXPECT_EQ(IsDecimalFlagSet(p, &value, &n), c.set) << c.value << " flag " << c.n;
    }
}

TEST_F(AmountHelpersTest, ProvincialCreditBands)
{
    struct Case {
        std::int32_t code;
        double base;
        double first, second, third, total;
    };
    // The code chooses the band limits. The first band gives 75% up to its limit, the second 50%
    // up to the next, and the third one third of the rest. For code 5, a base of 800 gives 200 x
    // 0.75 = 150 and (800 - 200) x 0.5 = 300, together 450. The cap of 750 applies to the total
    // alone, so the bands may add up to more than it. A negative base gives zeros throughout.
    const std::vector<Case> cases = {
        {2, 100.00, 75.00, 0.0, 0.0, 75.00},          {2, 500.00, 112.50, 175.00, 0.0, 287.50},  // (500 - 150) x 0.5
        {2, 2000.00, 112.50, 337.50, 391.67, 750.00},  // (2000 - 825) / 3 = 391.67; 841.67 capped
        {7, 100.00, 75.00, 0.0, 0.0, 75.00},          {7, 1000.00, 75.00, 225.00, 150.00, 450.00},  // (1000 - 550) / 3
        {5, 800.00, 150.00, 300.00, 0.0, 450.00},     {0, -5.00, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.base));
        FormCell first = Amount(1.0), second = Amount(1.0), third = Amount(1.0), total = Amount(1.0);
        const FormCell base = Amount(c.base);
        const FormCell code = Long(c.code);
        ProvincialCreditAmounts(p, &first, &second, &third, &total, &base, &code);
        EXPECT_DOUBLE_EQ(first.amount, c.first);
        EXPECT_DOUBLE_EQ(second.amount, c.second);
        EXPECT_DOUBLE_EQ(third.amount, c.third);
        EXPECT_DOUBLE_EQ(total.amount, c.total);
    }
    // An overridden band is read back as kept: the total uses it.
    FormCell first = Amount(10.0), second = Amount(0.0), third = Amount(0.0), total = Amount(0.0);
    SetOverride(first);
    const FormCell base = Amount(300.0);
    const FormCell code = Long(0);
    ProvincialCreditAmounts(p, &first, &second, &third, &total, &base, &code);
    EXPECT_DOUBLE_EQ(total.amount, 110.00);  // 10.00 kept + (300 - 100) x 0.5
}

TEST_F(AmountHelpersTest, StatusAndEfilePredicates)
{
    for (std::int32_t status : {0, 1, 2, 6, 7}) {
        // The status is read from the return and not passed in, so it is stored before each pair
        // of calls. The two predicates must stay exact opposites.
        ret.setLong(0, kTowidt, 26, status);
        EXPECT_EQ(IsStatusCode1Or6(p), status == 1 || status == 6 ? 1 : 0);
        EXPECT_EQ(IsNotStatusCode1Or6(p), status == 1 || status == 6 ? 0 : 1);
    }
    struct Case {
        const char* box3;
        const char* box150;
        const char* answer36;
        long ticked;
    };
    // Box 3 must be ticked, with a capital or a small x; an answer of Y alone is not enough. An
    // answer of N turns the result off when box 150 is ticked too, but has no effect while box 150
    // is empty.
    for (const Case& c : {Case{"X", "X", "N", 0}, Case{"X", "X", "Y", 1}, Case{"", "", "Y", 0}, Case{"x", "", "", 1},
                          Case{"X", "", "N", 1}}) {
        ret.setText(0, kTowefl, 3, c.box3);
        ret.setText(0, kTowefl, 150, c.box150);
        ret.setText(0, kTowefl, 36, c.answer36);
        EXPECT_EQ(IsEfileBoxTicked(p), c.ticked) << c.box3 << "/" << c.box150 << "/" << c.answer36;
    }
}

TEST_F(AmountHelpersTest, PercentAgeAndDayCount)
{
    FormCell target = Amount(0.0);
    const FormCell a = Amount(333.33), b = Amount(15.0);
    StorePercentOf(p, &target, &a, &b);
    EXPECT_DOUBLE_EQ(target.amount, 50.0);  // 49.9995 rounded to cents

    FormCell first = Long(0);
    SetDateYMD(first, 1995, 1, 1);
    FormCell last = Long(0);
    SetDateYMD(last, 1995, 12, 31);
    // AgeInYears receives a birth date but no date to measure from, so the start of the year has
    // to be in the return before the loop.
    ret.setLong(0, kTowtab, 1, first.longValue);
    struct AgeCase {
        int year;  // 0: no date
        std::int32_t age;
    };
    // The age is a difference of calendar years: someone born on 30 June 1930 is 65 for 1995,
    // although the birthday falls after 1 January. A birth in 1995 itself gives 1, the same as one
    // in 1994. A later year or a missing date gives 0.
    for (const AgeCase& c : {AgeCase{1995, 1}, AgeCase{1994, 1}, AgeCase{1996, 0}, AgeCase{0, 0}, AgeCase{1930, 65}}) {
        FormCell birth = Long(0);
        if (c.year) SetDateYMD(birth, c.year, 6, 30);
        FormCell age = Long(-9);
        AgeInYears(p, &age, &birth);
        EXPECT_EQ(age.longValue, c.age) << c.year;
    }
    FormCell keptAge = Long(-4);
    SetOverride(keptAge);
    AgeInYears(p, &keptAge, &first);
    EXPECT_EQ(keptAge.longValue, -4);

    FormCell days = Long(0);
    StoreInclusiveDayCount(p, &days, &first, &last);
    EXPECT_EQ(days.longValue, 365);
    StoreInclusiveDayCount(p, &days, &first, &first);
    EXPECT_EQ(days.longValue, 1);
    // A date cell's long value counts days, so subtracting 1 gives the day before. An end before
    // the start gives 0 days, and so does a missing start, which would otherwise produce a huge
    // count.
    const FormCell dayBefore = Long(first.longValue - 1);
    StoreInclusiveDayCount(p, &days, &first, &dayBefore);
    EXPECT_EQ(days.longValue, 0);
    const FormCell none = Long(0);
    StoreInclusiveDayCount(p, &days, &none, &last);
    EXPECT_EQ(days.longValue, 0);
}

TEST_F(AmountHelpersTest, DateFromParts)
{
    FormCell day = Long(0), month = Long(0), year = Long(0);
    SetDateYMD(day, 1990, 4, 17);
    SetDateYMD(month, 1991, 9, 2);
    SetDateYMD(year, 1995, 1, 1);
    FormCell target = Long(0);
    // Each source gives one part and its other parts are ignored: day 17 from the first, September
    // from the second and 1995 from the third.
    StoreDateFromParts(p, &target, &day, &month, &year);
    FormCell expected = Long(0);
    SetDateYMD(expected, 1995, 9, 17);
    EXPECT_EQ(target.longValue, expected.longValue);
    // One cell may serve as all three sources and gives back its own date. This also leaves 17
    // April 1990 in the target, the value that the failing call below must not disturb.
    StoreDateFromParts(p, &target, &day, &day, &day);
    EXPECT_EQ(target.longValue, day.longValue);
    // 31 of a 30-day month makes no date: the target is left alone.
    FormCell day31 = Long(0);
    SetDateYMD(day31, 1995, 1, 31);
    StoreDateFromParts(p, &target, &day31, &month, &year);
    EXPECT_EQ(target.longValue, day.longValue);
}

TEST_F(AmountHelpersTest, AmountRangeCopiesInsideBothForms)
{
    const testing::CellUseWatchPause deliberate;  // past the last cell or against the type, on purpose
    ret.setAmount(0, kTowjac, 10, 1.5);
    ret.setAmount(0, kTowjac, 11, 2.5);
    // The range is described by cells too: form and first cell of the target, form and first cell
    // of the source, then the count. The two amounts differ, so a copy in the wrong order would
    // show.
    const FormCell to = Long(kTowtwo), toFirst = Long(52), from = Long(kTowjac), fromFirst = Long(10), count = Long(3);
    CopyAmountRange(p, &to, &toFirst, &from, &fromFirst, &count);
    EXPECT_EQ(ret.amount(0, kTowtwo, 52), 1.5);
    EXPECT_EQ(ret.amount(0, kTowtwo, 53), 2.5);
    // towtwo has 54 cells: a range running past its end stops there.
    const FormCell longCount = Long(500);
    CopyAmountRange(p, &to, &toFirst, &from, &fromFirst, &longCount);
    EXPECT_EQ(ret.amount(0, kTowtwo, 53), 2.5);
}

TEST_F(AmountHelpersTest, BarSeparatedText)
{
    struct Case {
        const char* source;
        std::int32_t minimum;
        const char* result;
    };
    // The minimum is a length of the finished text, bars included, and not a number of letters:
    // "AB" with 9 is filled with two blanks to reach nine characters. Longer text is not cut, so
    // "ABCD" with 3 still gives all four letters. Trailing spaces are dropped, and empty text with
    // no minimum leaves a single bar.
    for (const Case& c : {Case{"AB", 9, "|A|B|_|_|"}, Case{"", 5, "|_|_|"}, Case{"", 0, "|"}, Case{"AB  ", 0, "|A|B|"},
                          Case{"ABCD", 3, "|A|B|C|D|"}}) {
        ret.setText(0, kTowjac, 417, c.source);
        // The earlier text shows that the result replaces the target's content and is not added to
        // it.
        ret.setText(0, kTowjac, 418, "old");
        const FormCell minimum = Long(c.minimum);
        BuildBarSeparatedText(p, &ret.cell(0, kTowjac, 418), &minimum, &ret.cell(0, kTowjac, 417));
        EXPECT_EQ(ret.text(0, kTowjac, 418), c.result) << c.source;
    }
}

}  // namespace
}  // namespace quillon
