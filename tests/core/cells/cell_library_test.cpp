// The cell library: rounding of stores, whole dollars, the override rule of
// every writer, the three emptiness tests, ranges, cell maps between types
// and sides, place and postal tables, dates in cells and the input poll.
#include "core/cells/cell_library.h"

#include "core/model/form_link.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "core/text/day_numbers.h"
#include "tests/support/form_fixtures.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/cell_use_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::FormShape;
using testing::PostalRecord;
using testing::ReturnFixture;

// Exercises the cell library from single cells up to whole returns. Small builders make a cell of
// one type with given flags, a store or test function is applied, and the value fields are
// compared. The override rule is checked by one parameterised test run over a table of writers,
// while range, map and position tests work on a fixture holding a taxpayer's and a spouse's forms.
// Resources, the interruption switch and its callbacks are shared state, so the tests that change
// them put them back at their end.
FormCell TextCell(std::string_view text, std::uint8_t flags = 0)
{
    FormCell cell;
    cell.type = CellType::kText;
    cell.text.Assign(text);
    SetCellFlags(cell, flags);
    return cell;
}

FormCell AmountCell(double value, std::uint8_t flags = 0)
{
    FormCell cell = MakeAmountCell(value);
    SetCellFlags(cell, flags);
    return cell;
}

FormCell LongCell(std::int32_t value, std::uint8_t flags = 0)
{
    FormCell cell = MakeLongCell(value);
    SetCellFlags(cell, flags);
    return cell;
}

// Takes year, month, day, while DateToDayNumber wants day, month, year, hence the reversed
// arguments. An invalid date is reported as a failure here, but the number is still returned.
std::int32_t DayNumber(int year, int month, int day)
{
    std::int32_t n = 0;
    EXPECT_EQ(DateToDayNumber(n, day, month, year), 1);
    return n;
}

TEST(StoreAmount, RoundsToCentsHalfAwayFromZero)
{
    struct Case {
        double amount;
        double stored;
    };
    // 0.125 is exact in binary, so it is a true half cent. 2.675 is not, yet 2.675 * 100 comes out
    // as exactly 267.5 in double precision and the expected result is 2.68, whereas 1.005 * 100
    // gives 100.49999999999999 and stays at 1.00.
    const Case cases[] = {
        {0.125, 0.13},
        {-0.125, -0.13},
        {0.004, 0.0},
        {-0.004, 0.0},
        {12.345678, 12.35},
        {0.005, 0.01},
        {-0.005, -0.01},
        {2.675, 2.68},
        {-2.675, -2.68},
        {1.005, 1.00},  // 1.005 is stored in binary just below the half cent
        {1234567.894, 1234567.89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The cell starts at 99.0, a value no case expects, so a store that did nothing would be
        // noticed.
        FormCell cell = AmountCell(99.0);
        StoreAmount(cell, c.amount);
        EXPECT_DOUBLE_EQ(cell.amount, c.stored);
        FormCell always = AmountCell(99.0, kCellOverridden);
        StoreAmountAlways(always, c.amount);  // the user's entry: written over the override
        EXPECT_DOUBLE_EQ(always.amount, c.stored);
    }
}

TEST(RoundToDollar, TruncatesThenAddsOneAboveFortyNineCents)
{
    struct Case {
        double amount;
        double stored;
    };
    // Traced for 2.50: truncation gives 2, the fraction 0.50 is above 0.49, so the result is 3.
    // For -2.70 truncation gives -2 and the fraction -0.70 is not above 0.49, so nothing is added.
    const Case cases[] = {
        {2.50, 3.00},        {2.40, 2.00},   {-2.70, -2.00},  // negative amounts are truncated toward zero
        {-2.50, -2.00},      {0.49, 0.00},   {2.49, 3.00},    // 2.49 - 2 is slightly above 0.49 in double precision
        {249 * 0.01, 3.00},  {99.49, 99.00},                  // here the fraction is not above 0.49
        {1234.999, 1235.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        FormCell cell = AmountCell(c.amount);
        RoundToDollar(cell);
        EXPECT_DOUBLE_EQ(cell.amount, c.stored);
    }
}

TEST(StoreProrated, QuotientFirstAndZeroDivisorStoresZero)
{
    FormCell cell = AmountCell(5.0);
    StoreProrated(cell, 1000.0, 1.0, 3.0);  // (1 / 3) x 1000 = 333.333...
    EXPECT_DOUBLE_EQ(cell.amount, 333.33);
    // The cell still holds 333.33 from the call before, so this shows that a zero divisor writes a
    // zero instead of leaving the old result.
    StoreProrated(cell, 1000.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(cell.amount, 0.0);
    EXPECT_DOUBLE_EQ(SafeDivide(1.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(SafeDivide(1.0, 4.0), 0.25);
}

// Every calculated writer leaves an overridden cell as it is, and changes
// the same cell when it is not overridden.
struct WriterCase {
    const char* name;
    // A factory rather than a ready cell, because the test needs two identical fresh cells: one to
    // be changed and one to be protected.
    std::function<FormCell()> make;
    std::function<void(FormCell&)> write;
};

// Joins all three value fields, so a writer that touches a field other than the one its cell type
// uses is caught too. Amounts are printed with six decimals; smaller changes would not show.
std::string ValueOf(const FormCell& cell)
{
    return std::string(TextOf(cell)) + "|" + std::to_string(cell.amount) + "|" + std::to_string(cell.longValue);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WriterCase. Failures then show the writer's name instead of raw bytes.
void PrintTo(const WriterCase& c, std::ostream* out)
{
    *out << c.name;
}

class OverrideRule : public ::testing::TestWithParam<WriterCase> {};

TEST_P(OverrideRule, LeavesAnOverriddenCellUnchanged)
{
    const WriterCase& c = GetParam();
    // The free cell goes first: without proof that the writer changes something, a writer that
    // does nothing would pass the override half.
    FormCell free = c.make();
    const std::string before = ValueOf(free);
    c.write(free);
    EXPECT_NE(ValueOf(free), before) << "the writer changes a cell that is not overridden";

    FormCell kept = c.make();
    SetOverride(kept);
    c.write(kept);
    EXPECT_EQ(ValueOf(kept), before);
    // The write must leave the override mark standing as well as the value, or the next
    // calculation would overwrite the entry.
    EXPECT_EQ(IsOverridden(kept), 1);
}

// Kept at namespace scope so that the lambdas below can use them without a capture.
const FormCell kAmountSource = MakeAmountCell(10.0);
const FormCell kLongSource = MakeLongCell(77);

// Each starting value must differ from what the writer stores, or the first half of the test
// fails. RoundToDollar therefore starts at 1.6, since 1.0 is already whole. Day 728614 is 1
// January 1995, so adding 14 gives day 15 and adding 40 gives 10 February, month 2; the unshifted
// date would give 1 for both, the value already in the cell. The case names become test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryWriter, OverrideRule,
    ::testing::Values(
        WriterCase{"StoreAmount", [] { return AmountCell(1.0); }, [](FormCell& c) { StoreAmount(c, 2.0); }},
        WriterCase{"CopyAmount", [] { return AmountCell(1.0); }, [](FormCell& c) { CopyAmount(kAmountSource, c); }},
        WriterCase{"AddAmount", [] { return AmountCell(1.0); }, [](FormCell& c) { AddAmount(kAmountSource, c); }},
        WriterCase{"StoreAmountFromText", [] { return AmountCell(1.0); },
                   [](FormCell& c) { StoreAmountFromText(" -12.345", c); }},
        WriterCase{"NegateAmount", [] { return AmountCell(1.0); }, [](FormCell& c) { NegateAmount(c); }},
        WriterCase{"RoundToDollar", [] { return AmountCell(1.6); }, [](FormCell& c) { RoundToDollar(c); }},
        WriterCase{"StoreProrated", [] { return AmountCell(1.0); },
                   [](FormCell& c) { StoreProrated(c, 9.0, 1.0, 2.0); }},
        WriterCase{"ClearAmount", [] { return AmountCell(1.0); }, [](FormCell& c) { ClearAmount(c); }},
        WriterCase{"StoreLong", [] { return LongCell(1); }, [](FormCell& c) { StoreLong(c, 2); }},
        WriterCase{"CopyLong", [] { return LongCell(1); }, [](FormCell& c) { CopyLong(kLongSource, c); }},
        WriterCase{"ClearLong", [] { return LongCell(1); }, [](FormCell& c) { ClearLong(c); }},
        WriterCase{"StoreLongFromText", [] { return LongCell(1); }, [](FormCell& c) { StoreLongFromText("42", c); }},
        WriterCase{"CopyText", [] { return TextCell("old"); }, [](FormCell& c) { CopyText(TextCell("new"), c); }},
        WriterCase{"StoreText", [] { return TextCell("old"); }, [](FormCell& c) { StoreText(c, "new"); }},
        WriterCase{"ClearText", [] { return TextCell("old"); }, [](FormCell& c) { ClearText(c); }},
        WriterCase{"StoreAmountAsText", [] { return TextCell("old"); }, [](FormCell& c) { StoreAmountAsText(c, 2.5); }},
        WriterCase{"StoreLongAsText", [] { return TextCell("old"); }, [](FormCell& c) { StoreLongAsText(c, 7); }},
        WriterCase{"SetTextLeft", [] { return TextCell("old"); }, [](FormCell& c) { SetTextLeft(c, 2, "abc"); }},
        WriterCase{"SetTextMid", [] { return TextCell("old"); }, [](FormCell& c) { SetTextMid(c, 2, 1, "abc"); }},
        WriterCase{"SetTextRight", [] { return TextCell("old"); }, [](FormCell& c) { SetTextRight(c, 1, "abc"); }},
        WriterCase{"AppendWord", [] { return TextCell("old"); }, [](FormCell& c) { AppendWord(c, "x"); }},
        WriterCase{"AppendTextAfterBlanks", [] { return TextCell("old"); },
                   [](FormCell& c) { AppendTextAfterBlanks(c, "x", 3); }},
        WriterCase{"SetDateDMY", [] { return LongCell(1); }, [](FormCell& c) { SetDateDMY(c, 1, 1, 1995); }},
        WriterCase{"SetDateYMD", [] { return LongCell(1); }, [](FormCell& c) { (void)SetDateYMD(c, 1995, 1, 1); }},
        WriterCase{"StoreDayOfDate", [] { return LongCell(1); }, [](FormCell& c) { StoreDayOfDate(c, 728614 + 14); }},
        WriterCase{"StoreMonthOfDate", [] { return LongCell(1); },
                   [](FormCell& c) { StoreMonthOfDate(c, 728614 + 40); }},
        WriterCase{"StoreYearOfDate", [] { return LongCell(1); }, [](FormCell& c) { StoreYearOfDate(c, 728614); }},
        WriterCase{"StoreToday", [] { return LongCell(1); }, [](FormCell& c) { StoreToday(c); }},
        WriterCase{"StoreProgramDate", [] { return LongCell(1); }, [](FormCell& c) { StoreProgramDate(c); }}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(TextStores, CutAndJoinTexts)
{
    struct Case {
        const char* name;
        std::function<void(FormCell&)> write;
        const char* expected;
    };
    // Every case starts from "John". The left, mid and right writers replace that text, while the
    // append writers extend it. Mid positions count from 1: position 4 of "abcdef" is "d", and
    // asking for 5 characters yields the 3 that remain. A count of 0 for the right part means the
    // whole text, not an empty one.
    const Case cases[] = {
        {"left 2", [](FormCell& c) { SetTextLeft(c, 2, "abcdef"); }, "ab"},
        {"left beyond", [](FormCell& c) { SetTextLeft(c, 9, "abc"); }, "abc"},
        {"mid from 4, 5", [](FormCell& c) { SetTextMid(c, 4, 5, "abcdef"); }, "def"},
        {"mid beyond the end", [](FormCell& c) { SetTextMid(c, 4, 2, "abc"); }, ""},
        {"right 2", [](FormCell& c) { SetTextRight(c, 2, "abcdef"); }, "ef"},
        {"right 0 is all", [](FormCell& c) { SetTextRight(c, 0, "abcdef"); }, "abcdef"},
        {"right beyond is all", [](FormCell& c) { SetTextRight(c, 9, "abc"); }, "abc"},
        {"append word", [](FormCell& c) { AppendWord(c, "Smith"); }, "John Smith"},
        {"after blanks", [](FormCell& c) { AppendTextAfterBlanks(c, "x", 3); }, "John   x"},
        {"after at most 79 blanks", [](FormCell& c) { AppendTextAfterBlanks(c, "", 200); },
         "John                                                                               "},
        {"amount as text", [](FormCell& c) { StoreAmountAsText(c, 0.125); }, "0.13"},
        {"long as text", [](FormCell& c) { StoreLongAsText(c, -42); }, "-42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormCell cell = TextCell("John");
        c.write(cell);
        EXPECT_EQ(TextOf(cell), c.expected);
    }
}

TEST(TextValues, LeadingNumbersOfTexts)
{
    // Leading blanks and tabs are skipped and reading stops at the first character that cannot
    // continue the number. In "3e" the exponent has no digits, so it is dropped and 3 remains. A
    // text without any digit gives 0, which cannot be told from a real zero.
    EXPECT_DOUBLE_EQ(AmountValueOfText("  -12.5abc"), -12.5);
    EXPECT_DOUBLE_EQ(AmountValueOfText("\t1.5e2x"), 150.0);
    EXPECT_DOUBLE_EQ(AmountValueOfText("3e"), 3.0);
    EXPECT_DOUBLE_EQ(AmountValueOfText("abc"), 0.0);
    EXPECT_DOUBLE_EQ(AmountValueOfText("."), 0.0);
    // The fraction is cut off, not rounded: 42.9 gives 42.
    EXPECT_EQ(LongValueOfText(" +42.9"), 42);
    EXPECT_EQ(LongValueOfText("-7x"), -7);
    EXPECT_EQ(LongValueOfText("99999999999999"), 2147483647);  // saturates
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minimum cannot
    // be written as a negated int literal.
    EXPECT_EQ(LongValueOfText("-99999999999999"), -2147483647 - 1);
    EXPECT_EQ(SaturateToLong(1e300), 2147483647);
    EXPECT_EQ(SaturateToLong(-2.9), -2);
    // Converting a NaN to an integer is undefined in C++, so the result has to be chosen
    // explicitly.
    EXPECT_EQ(SaturateToLong(std::nan("")), 0);
}

TEST(CellTests, BlankEmptyAndFieldEmptyDiffer)
{
    struct Case {
        const char* name;
        FormCell cell;
        int blank;
        int empty;
        int strictEmpty;
    };
    FormCell typeNone;
    // A cell type beyond the text, amount and long ones used elsewhere here. Such a cell counts as
    // blank yet not as empty, which sets the first two tests apart.
    FormCell typeFour = MakeLongCell(0);
    typeFour.type = static_cast<CellType>(4);
    // The last column adds the flags to the question: a cell without a value but with an override
    // or estimate mark is empty in the ordinary sense and not in the strict one. A single space is
    // already content for all three tests.
    const Case cases[] = {
        {"type 0", typeNone, 1, 1, 1},
        {"type 4", typeFour, 1, 0, 0},
        {"empty text", TextCell(""), 1, 1, 1},
        {"overridden empty text", TextCell("", kCellOverridden), 1, 1, 0},
        {"estimate mark on 0.00", AmountCell(0.0, kCellEstimate), 1, 1, 0},
        {"text", TextCell(" "), 0, 0, 0},
        {"zero amount", AmountCell(0.0), 1, 1, 1},
        {"amount", AmountCell(0.01), 0, 0, 0},
        {"zero long", LongCell(0), 1, 1, 1},
        {"long", LongCell(-1), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBlankCell(c.cell), c.blank);
        EXPECT_EQ(IsCellEmpty(c.cell, 0), c.empty);
        EXPECT_EQ(IsCellEmpty(c.cell, 1), c.strictEmpty);
    }
}

TEST(CellTests, AnswersAndCharacterClasses)
{
    // The answer must be exactly one character in either case. Nothing is trimmed, so a leading
    // blank or a second letter makes it no answer.
    EXPECT_EQ(IsTicked(TextCell("x")), 1);
    EXPECT_EQ(IsTicked(TextCell("X")), 1);
    EXPECT_EQ(IsTicked(TextCell("xx")), 0);
    EXPECT_EQ(IsTicked(TextCell(" x")), 0);
    EXPECT_EQ(IsYes(TextCell("y")), 1);
    EXPECT_EQ(IsYes(TextCell("O")), 0);
    EXPECT_EQ(IsNo(TextCell("N")), 1);
    EXPECT_EQ(IsTicked(AmountCell(1.0)), 0);  // not a text cell

    EXPECT_EQ(IsAlnumText(TextCell("AB12")), 1);
    EXPECT_EQ(IsAlphaText(TextCell("AB12")), 0);
    // An empty text has no character that breaks the rule, so it passes. Code that needs at least
    // one digit must test for emptiness separately.
    EXPECT_EQ(IsDigitText(TextCell("")), 1);
    // The literal is split because "b", "e" and "c" are hex digits and would otherwise be taken
    // into the \xE9 escape.
    EXPECT_EQ(IsAlphaText(TextCell("Qu\xE9"
                                   "bec")),
              0);  // an accented letter is no ASCII letter
    // The second argument lists further characters to accept beside the letters, which is how the
    // accented name gets through.
    EXPECT_EQ(IsAlphaTextOr(TextCell("Qu\xE9"
                                     "bec"),
                            "\xE9"),
              1);
    EXPECT_EQ(IsDigitTextOr(TextCell("12-34"), "-"), 1);
    EXPECT_EQ(TrimmedLength(TextCell("ab  ")), 2u);
    // The sense is that of a comparison: 0 means equal and 1 different, so a true result must not
    // be read as a match.
    EXPECT_EQ(TextDiffers("ab", TextCell("ab")), 0);
    EXPECT_EQ(TextDiffers("ab", TextCell("abc")), 1);
}

TEST(Dates, ProgramDateAndDateStores)
{
    // The text has the layout of the standard __DATE__ macro: a three-letter month, a day padded
    // to two places and a four-digit year. An unknown month or an impossible day gives 0.
    EXPECT_EQ(DayNumberOfBuildDate("Feb 15 1996"), DayNumber(1996, 2, 15));
    EXPECT_EQ(DayNumberOfBuildDate("Feb  5 1996"), DayNumber(1996, 2, 5));  // blank first digit
    EXPECT_EQ(DayNumberOfBuildDate("Foo 15 1996"), 0);
    EXPECT_EQ(DayNumberOfBuildDate("Feb 30 1996"), 0);

    FormCell cell = LongCell(5);
    StoreProgramDate(cell);
    EXPECT_EQ(cell.longValue, DayNumber(1996, 2, 15));
    // The result tells whether the date was stored. The cell keeps its earlier day number when the
    // date is refused, so callers cannot detect the failure from the cell.
    EXPECT_EQ(SetDateYMD(cell, 1995, 4, 31), 0);  // no such date: nothing stored
    EXPECT_EQ(cell.longValue, DayNumber(1996, 2, 15));
    // The two-digit year 95 is taken as 1995, giving the day number of 1 January 1995.
    SetDateDMY(cell, 1, 1, 95);
    EXPECT_EQ(cell.longValue, 728614);
    // 728978 is 728614 + 364, the last day of 1995, so the month is 12 and the year has not yet
    // turned. The date is passed as a number because each store replaces the cell's own value.
    StoreMonthOfDate(cell, 728978);
    EXPECT_EQ(cell.longValue, 12);
    StoreYearOfDate(cell, 728978);
    EXPECT_EQ(cell.longValue, 1995);
}

// A taxpayer and a spouse with a single-copy form 10 of text, amount and
// long cells, multi-copy form 20 and the attachment forms 41 and 115.
ReturnFixture MakeReturn()
{
    // By cell number, counted from 0: amounts are 0, 2, 4 and 5, texts 1 and 6, longs 3 and 7. The
    // tests below pick their cells by these types.
    const std::vector<CellType> mixed = {CellType::kAmount, CellType::kText,   CellType::kAmount, CellType::kLong,
                                         CellType::kAmount, CellType::kAmount, CellType::kText,   CellType::kLong};
    return ReturnFixture(
        {FormShape(10, 0, 8, mixed), FormShape(20, 1, 8, mixed), FormShape(41, 1, 4), FormShape(115, 1, 4)});
}

TEST(Ranges, ClearCellsKeepsOverriddenCellsAndReturnsTheNextIndex)
{
    ReturnFixture f({FormShape(10, 0, 8,
                               {CellType::kAmount, CellType::kText, CellType::kAmount, CellType::kLong,
                                CellType::kAmount, CellType::kAmount, CellType::kText, CellType::kLong})});
    FormSet& set = f.taxpayer();
    // All three fields are filled whatever the cell's type, so that the field each type uses has
    // something to clear.
    for (std::uint16_t n = 1; n <= 7; ++n) {
        FormCell& cell = *CellOf(10, n, set);
        cell.amount = n;
        cell.longValue = n;
        cell.text.Assign("t");
    }
    SetOverride(*CellOf(10, 4, set));
    // Both ends of the range are included. The result is the last number plus one, 7 here, so that
    // calls for adjoining ranges can be chained.
    EXPECT_EQ(ClearCells(f.position(), 10, 1, 6), 7);
    EXPECT_TRUE(TextOf(*CellOf(10, 1, set)).empty());
    EXPECT_EQ(CellOf(10, 2, set)->amount, 0.0);
    EXPECT_EQ(CellOf(10, 3, set)->longValue, 0);
    EXPECT_EQ(CellOf(10, 4, set)->amount, 4.0);  // overridden: kept
    EXPECT_EQ(CellOf(10, 5, set)->amount, 0.0);
    EXPECT_EQ(CellOf(10, 7, set)->longValue, 7);           // beyond the range
    EXPECT_EQ(ClearCells(f.position(), 10, 5, 900), 901);  // beyond the copy: nothing read or written
    EXPECT_EQ(ClearCells(f.position(), 99, 1, 3), 4);      // no such form
}

TEST(Ranges, SumsTestsAndCopies)
{
    // As the first local it is destroyed last, after the fixture, so it lasts through every access
    // in the test.
    const testing::CellUseWatchPause deliberate;  // past the last cell or against the type, on purpose
    ReturnFixture f = MakeReturn();
    FormSet& set = f.taxpayer();
    CellOf(10, 0, set)->amount = 0.1;
    CellOf(10, 2, set)->amount = 0.2;
    // The half cent would vanish or grow if the sum or the later copy rounded to cents.
    CellOf(10, 4, set)->amount = 1000.005;
    EXPECT_DOUBLE_EQ(SumCells(f.position(), 10, 0, 4).amount, 0.1 + 0.2 + 1000.005);  // unrounded
    // Visits 0, 2, 4 and 6. With a step of 4 just 0 and 4 are reached, so the 0.2 in cell 2 drops
    // out.
    EXPECT_DOUBLE_EQ(SumCellsStep(f.position(), 10, 0, 7, 2).amount, 0.1 + 0.2 + 1000.005);
    EXPECT_DOUBLE_EQ(SumCellsStep(f.position(), 10, 0, 7, 4).amount, 0.1 + 1000.005);
    EXPECT_DOUBLE_EQ(SumCellsStep(f.position(), 10, -6, 7, 4).amount, 0.2);  // -6, -2, 2, 6: only 2 and 6 exist
    // Checks the arithmetic of the loop at the limits: it steps from -2147483648 to -1 and then to
    // 2147483646, and one more step would overflow 32 bits. None of these cells exists, so the sum
    // is zero.
    EXPECT_DOUBLE_EQ(SumCellsStep(f.position(), 10, -2147483647 - 1, 2147483647, 2147483647).amount, 0.0);
    EXPECT_DOUBLE_EQ(SumCells(f.position(), 20, 0, 7).amount, 0.0);  // no current copy

    EXPECT_EQ(AreCellsBlank(f.position(), 10, 5, 7), 1);
    // Starting at 3 takes in cell 4, which holds 1000.005; the range from 5 has no values.
    EXPECT_EQ(AreCellsBlank(f.position(), 10, 3, 7), 0);
    EXPECT_EQ(AnyCellOverridden(f.position(), 10, 0, 7), 0);
    SetOverride(*CellOf(10, 6, set));
    EXPECT_EQ(AnyCellOverridden(f.position(), 10, 0, 7), 1);

    // Form 20 has no copy until this call. Both references are taken after it, so adding the copy
    // cannot leave them dangling.
    const std::uint16_t copy = AddFormCopy(20, set);
    FormCopy& source = *FindFormCopy(10, 1, set);
    FormCopy& target = *FindFormCopy(20, copy, set);
    source.cells[1].text.Assign("name");
    source.cells[3].longValue = 5;
    target.cells[3].longValue = 9;
    SetOverride(target.cells[3]);
    // The end, 20, lies past the 8 cells of either copy, so the range must stop at the last cell
    // that exists.
    CopyCellRange(source, target, 0, 20);
    EXPECT_EQ(TextOf(target.cells[1]), "name");
    EXPECT_DOUBLE_EQ(target.cells[4].amount, 1000.005);  // copied unrounded
    EXPECT_EQ(target.cells[3].longValue, 9);             // overridden long kept
}

TEST(CellMaps, ConvertBetweenTypesAndSkipOverriddenTargets)
{
    ReturnFixture f(
        {FormShape(10, 0, 3, {CellType::kText, CellType::kAmount, CellType::kLong}),
         FormShape(20, 0, 10,
                   {CellType::kNone, CellType::kText, CellType::kText, CellType::kText, CellType::kAmount,
                    CellType::kAmount, CellType::kAmount, CellType::kLong, CellType::kLong, CellType::kLong})});
    FormSet& set = f.taxpayer();
    FormCopy& source = *FindFormCopy(10, 1, set);
    // Chosen to show three conversions at once: copied to a text it stays whole, as an amount its
    // leading number is rounded to 12.35, and as a long it is cut to 12.
    source.cells[0].text.Assign(" 12.345 dollars");
    source.cells[1].amount = -7.5;
    source.cells[2].longValue = 42;

    // target cell n <- source cell: 1..3 texts, 4..6 amounts, 7..9 longs,
    // each from the text, the amount and the long in turn; 0 is of type 0.
    const std::vector<CellMapPair> map = {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {1, 5}, {2, 6},
                                          {0, 7}, {1, 8}, {2, 9}, {0, 0}, {1, 99}};
    struct Expect {
        std::uint16_t cell;
        std::string text;
        double amount;
        std::int32_t longValue;
    };
    // Cell 0 is left out because a target of type 0 takes no value. The map also names target 99,
    // which does not exist; that pair has to be passed over without harm.
    const Expect expected[] = {
        {1, " 12.345 dollars", 0, 0},
        {2, "-7.50", 0, 0},
        {3, "42", 0, 0},
        {4, "", 12.35, 0},
        {5, "", -7.5, 0},
        {6, "", 42.0, 0},
        {7, "", 0, 12},
        {8, "", 0, -7},
        {9, "", 0, 42},
    };
    for (int overridden = 0; overridden <= 1; ++overridden) {
        SCOPED_TRACE(overridden ? "overridden targets" : "free targets");
        FormCopy& target = *FindFormCopy(20, 1, set);
        // The first pass has filled these cells, so they are emptied before the second one;
        // otherwise leftovers would look like writes to overridden cells.
        for (FormCell& cell : target.cells) {
            cell.text.Assign("");
            cell.amount = 0;
            cell.longValue = 0;
            SetCellFlags(cell, overridden ? kCellOverridden : 0);
        }
        // A selector of 0 means no selection here: pairs from source cells 0, 1 and 2 are all
        // expected to arrive.
        CopyMappedCellValues(source, target, map, 0, 0);
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.cell);
            const FormCell& cell = target.cells[e.cell];
            EXPECT_EQ(TextOf(cell), overridden ? "" : e.text);
            EXPECT_DOUBLE_EQ(cell.amount, overridden ? 0.0 : e.amount);
            EXPECT_EQ(cell.longValue, overridden ? 0 : e.longValue);
        }
    }

    // A selector copies only the pairs whose source (column 0) or target
    // (column 1) cell it names.
    FormCopy& target = *FindFormCopy(20, 1, set);
    // The last pass left every target overridden, which would block the copies that follow.
    for (FormCell& cell : target.cells) SetCellFlags(cell, 0);
    target.cells[5].amount = 0;
    target.cells[9].longValue = 0;
    // Source cell 2 is named, so the pairs to 3, 6 and 9 run: cell 9 receives 42, while cell 5,
    // fed from source 1, stays at zero.
    CopyMappedCellValues(source, target, map, 2, 0);
    EXPECT_DOUBLE_EQ(target.cells[5].amount, 0.0);
    EXPECT_EQ(target.cells[9].longValue, 42);
    // Now the number is a target: the single pair from 1 to 5 runs.
    CopyMappedCellValues(source, target, map, 5, 1);
    EXPECT_DOUBLE_EQ(target.cells[5].amount, -7.5);
}

TEST(CellMaps, MarksFollowTheTaxpayersEntries)
{
    ReturnFixture f = MakeReturn();
    FormCopy& taxpayer = *FindFormCopy(10, 1, f.taxpayer());
    FormCopy& spouse = *FindFormCopy(10, 1, f.spouse());
    taxpayer.cells[0].amount = 5.0;
    SetOverride(taxpayer.cells[0]);
    taxpayer.cells[2].amount = 6.0;
    spouse.cells[2].amount = 1.0;
    SetOverride(spouse.cells[2]);  // the taxpayer's entry is not overridden: neither is the spouse's

    // An attachment (form 115) under line 4 of the taxpayer's copy.
    ASSERT_TRUE(LinkCopyValues(f.position(), 0, 10, 1, 4, 0, 115, 0, 0).has_value());
    // The mark on the cell and the link are set separately, and both are expected to arrive on the
    // other side.
    SetCellFlags(taxpayer.cells[4], kCellAttachment);

    const std::vector<CellMapPair> map = {{0, 0}, {2, 2}, {4, 5}};
    // Unlike the value copy, this one writes over an overridden target. The spouse's overridden
    // 1.0 becomes 6.0 and loses its mark, because the override state is taken from the source
    // cell. The pair from 4 to 5 moves the attachment to another line.
    CopyMappedCellMarks(f.position(), taxpayer, spouse, map, 0);
    EXPECT_DOUBLE_EQ(spouse.cells[0].amount, 5.0);
    EXPECT_EQ(IsOverridden(spouse.cells[0]), 1);
    EXPECT_DOUBLE_EQ(spouse.cells[2].amount, 6.0);
    EXPECT_EQ(IsOverridden(spouse.cells[2]), 0);
    EXPECT_NE(spouse.cells[5].flags & kCellAttachment, 0);
    const FormLink* linked = FirstLineChildAny(f.spouse(), InitCellAddress(10, 1, 5));
    // A fatal check, since the pointer is dereferenced next.
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->key.form, 115);
    EXPECT_EQ(linked->key.side, 0);  // the taxpayer's copy itself
}

TEST(CellMaps, MarksFromTheSpouseLookInTheSpousesReturn)
{
    ReturnFixture f = MakeReturn();
    FormCopy& spouse = *FindFormCopy(10, 1, f.spouse());
    FormCopy& taxpayer = *FindFormCopy(10, 1, f.taxpayer());
    ASSERT_TRUE(LinkCopyValues(f.position(), 1, 10, 1, 1, 1, 41, 0, 0).has_value());  // a note on a text line
    SetCellFlags(spouse.cells[1], kCellAttachment);
    spouse.cells[1].text.Assign("see note");

    const std::vector<CellMapPair> map = {{1, 6}};
    // The last argument is the side of the source copy, 1 for the spouse and 0 in the test before.
    // It must agree with the copy passed, since the attachments of the source line are looked up
    // in that side's return.
    CopyMappedCellMarks(f.position(), spouse, taxpayer, map, 1);
    EXPECT_EQ(TextOf(taxpayer.cells[6]), "see note");
    const FormLink* linked = FirstLineChildAny(f.taxpayer(), InitCellAddress(10, 1, 6));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->key.form, 41);
    EXPECT_EQ(linked->key.side, 1);
}

TEST(Places, LookupByProvinceAndPostalPrefix)
{
    EXPECT_EQ(ProvinceTableOf("BC"), 1);
    EXPECT_EQ(ProvinceTableOf("bc"), -1);  // BC alone is compared exactly
    EXPECT_EQ(ProvinceTableOf("on"), 5);
    EXPECT_EQ(ProvinceTableOf("NT"), 12);
    EXPECT_EQ(ProvinceTableOf("XX"), -1);

    // The entries are given out of order and in mixed case. Ignoring case, barrie sorts first and
    // Zurich last, so the lookups also cover both ends of a bisection.
    const std::vector<std::uint8_t> places =
        EncodePlaceTable({{"Ottawa", 3}, {"barrie", 0}, {"Toronto", 7}, {"Kingston", 1}, {"Zurich", 9}});
    EXPECT_EQ(LookupPlaceCodeIn(places, "ottawa"), 3);
    // Code 0 belongs to a real place. A miss is -1, so callers must test for a negative result and
    // not for zero.
    EXPECT_EQ(LookupPlaceCodeIn(places, "Barrie"), 0);
    EXPECT_EQ(LookupPlaceCodeIn(places, "Zurich"), 9);
    EXPECT_EQ(LookupPlaceCodeIn(places, "Hull"), -1);
    EXPECT_EQ(LookupPlaceCodeIn({}, "Hull"), -1);

    // A record gives one code for a three-character prefix and may list endings with a code of
    // their own. Under K1A the ending 0B1 leads to 8, while 0A6 is not listed and falls back to 3.
    const std::vector<std::uint8_t> postal = EncodePostalTable({
        PostalRecord("K1A", 3, {{"0B1", 8}}),
        PostalRecord("M5V", 7),
        PostalRecord("K7L", 1),
    });
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "K1A 0A6", 3), 1);
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "K1A 0B1", 8), 1);  // a later group of the record
    // The blank in the middle of a postal code is optional.
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "K1A0B1", 8), 1);
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "K1A 0B2", 8), 0);
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "M5V 2T6", 7), 1);
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "k1a 0a6", 3), 0);  // case matters
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "H3Z", 3), 0);
    // A text shorter than the three-character prefix matches nothing.
    EXPECT_EQ(PostalPrefixMatchesIn(postal, "K1", 3), 0);
}

// The place and postal tables of the built resource files.
TEST(Places, TheProgramsTablesFindRealPlaces)
{
    const std::filesystem::path ini = std::filesystem::path(QUILLON_RUNTIME_DIR) / kSystemIniName;
    std::vector<std::string> names;
    // The keys are numbered from 0 without gaps; the first missing number ends the list.
    for (int i = 0;; ++i) {
        auto name = IniReadKey(ini, "Resources", std::to_string(i));
        if (!name) break;
        names.push_back(*name);
    }
    // Load returns a problem if there is one, so an empty result means success.
    ASSERT_FALSE(Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", names).has_value());

    EXPECT_EQ(LookupPlaceCode("Vancouver", "BC"), 0);
    EXPECT_EQ(LookupPlaceCode("vancouver", "bc"), -1);  // "bc" names no table
    EXPECT_EQ(LookupPlaceCode("OTTAWA", "on"), 28);
    EXPECT_EQ(LookupPlaceCode("Ottawa", "QC"), -1);
    EXPECT_EQ(PostalPrefixMatches("K1P 5J2", 28), 1);
    EXPECT_EQ(PostalPrefixMatches("K1P 5J2", 27), 0);
    // The same prefix leads to two places: ending 0T0 belongs to 69, while 1A0 has no entry of its
    // own and takes the prefix's code, 68.
    EXPECT_EQ(PostalPrefixMatches("X0E 0T0", 69), 1);  // an exception within the prefix of place 68
    EXPECT_EQ(PostalPrefixMatches("X0E 1A0", 68), 1);
    // Resources() is shared by the whole program, so the tables are dropped again to keep later
    // tests from depending on them.
    Resources().Clear();
}

TEST(Position, CurrentFormAndCell)
{
    ReturnFixture f = MakeReturn();
    FormPosition& p = f.position();
    p.form = 10;
    p.copy = 1;
    p.cell = 2;
    p.side = 0;
    EXPECT_EQ(IsCurrentForm(p, 10), 1);
    EXPECT_EQ(IsCurrentCell(p, CellOf(10, 2, f.taxpayer())), 1);
    EXPECT_EQ(IsCurrentCell(p, CellOf(10, 3, f.taxpayer())), 0);
    // The form and cell numbers agree, but the cell lies in the other person's set, so the numbers
    // alone do not decide.
    EXPECT_EQ(IsCurrentCell(p, CellOf(10, 2, f.spouse())), 0);
    p.side = 1;  // the position's side is not the side of its current set
    EXPECT_EQ(IsCurrentCell(p, CellOf(10, 2, f.taxpayer())), 0);
    // A negative form number must be handled without finding a current cell.
    p.form = -1;
    EXPECT_EQ(IsCurrentCell(p, CellOf(10, 2, f.taxpayer())), 0);
}

TEST(Interruption, AnswersOnlyWhenEnabledAndInputWaits)
{
    int asked = 0;
    int marked = 0;
    bool waiting = false;
    // The callbacks hold references to this test's locals, so they must be removed before it
    // returns.
    SetUserInputWaitingPredicate([&] {
        ++asked;
        return waiting;
    });
    SetRecalcPendingMarker([&] { ++marked; });

    EXPECT_EQ(CheckUserInterrupt(), 0);
    waiting = true;
    EXPECT_EQ(CheckUserInterrupt(), 1);
    // Finding input does two things: it answers 1 and marks the recalculation as pending, so that
    // the interrupted work can be taken up again.
    EXPECT_EQ(marked, 1);
    SetInterruptionEnabled(false);
    // Saved to show that a disabled check skips the predicate altogether, rather than asking it
    // and ignoring the answer.
    const int askedBefore = asked;
    EXPECT_EQ(CheckUserInterrupt(), 0);
    EXPECT_EQ(asked, askedBefore);  // not even looked at
    EXPECT_EQ(marked, 1);
    // The switch outlives the test, and leaving it off would silence interruption for whatever
    // runs next.
    SetInterruptionEnabled(true);

    SetUserInputWaitingPredicate(nullptr);
    SetRecalcPendingMarker(nullptr);
    EXPECT_EQ(CheckUserInterrupt(), 0);  // no frame: nothing waits
}

}  // namespace
}  // namespace quillon

namespace {

// A stored amount must equal the decimal constant of the same cents, or a
// rule such as "more than 19.99" would count a stored 19.99 as more.
TEST(RoundToCentsNearest, StoredCentsEqualTheirDecimalConstant)
{
    // The cases include amounts whose scaling to cents is inexact: 0.07 * 100 gives
    // 7.000000000000001 in double precision, so the result must be brought back to the double
    // nearest to 0.07.
    const struct {
        double typed;
        double constant;
    } cases[] = {
        {19.99, 19.99},   {1.99, 1.99},  {0.07, 0.07},    {1234.56, 1234.56},
        {-19.99, -19.99}, {0.125, 0.13}, {-0.125, -0.13}, {19.989, 19.99},
    };
    for (const auto& c : cases) {
        // Compared exactly, not with EXPECT_DOUBLE_EQ, which tolerates a difference of a few units
        // in the last place. A difference of one such unit is enough to make a "more than" rule
        // answer wrongly.
        EXPECT_EQ(quillon::RoundToCents(c.typed), c.constant) << c.typed;
        EXPECT_FALSE(quillon::RoundToCents(c.typed) > c.constant) << c.typed;
    }
}

}  // namespace
