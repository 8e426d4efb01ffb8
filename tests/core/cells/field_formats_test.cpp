// Field formats: display of every format at its width (separators, "*",
// blank patterns, dates, radio buttons, French yes), parsing of typed text
// with the messages of refused text, edit masks, numbered-text and popup
// fields over a resource file of the test's own.
#include "core/cells/field_formats.h"

#include "core/cells/cell_library.h"
#include "core/cells/popup_choices.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/text/day_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace ff = field_format;

// Runs tables of typed text, cell values and format codes through the formatting, parsing and mask
// functions, comparing whole results, blanks included. The fixture puts a recording host in place
// of real message boxes, so a refused entry is checked by its return value, by the cell it leaves
// and by the message indexes it showed. Shown() reads and empties that record, so it has to be
// called between groups whose messages are compared apart. The resource tests extend the same
// fixture with a file written to a temporary folder and loaded into the program-wide resources.
// The message box host, the language option, the beeper and the resources are shared state, which
// has to be put back before the next test runs.
FormCell Text(std::string_view text)
{
    FormCell cell;
    cell.type = CellType::kText;
    cell.text.Assign(text);
    return cell;
}

// Takes year, month, day, while DateToDayNumber wants day, month, year after its output; swapping
// them here would shift every expected date. A refused date marks the test as failed but does not
// stop it, since EXPECT goes on.
std::int32_t DayNumber(int year, int month, int day)
{
    std::int32_t n = 0;
    EXPECT_EQ(DateToDayNumber(n, day, month, year), 1);
    return n;
}

// Records every box and answers OK.
class RecordingHost : public MessageBoxHost {
public:
    std::optional<int> RunMessageBox(const MessageBoxRequest& box) override
    {
        boxes.push_back(box);
        return kButtonCancel;
    }
    int RunPrompt(const PromptRequest&, std::string&) override { return 2; }
    void ShowPlainMessage(const std::string&) override {}
    void EndProgram() override {}

    // Kept in the order shown, so a test can compare a run of several refusals with one list of
    // indexes.
    std::vector<MessageBoxRequest> boxes;
};

class FieldFormats : public ::testing::Test {
protected:
    void SetUp() override { SetMessageBoxHost(&host_); }
    void TearDown() override
    {
        // The host is registered by address and is a member of the fixture, so it is taken out
        // before the fixture is destroyed. The language option is put back here rather than in the
        // test that sets it, so a test that stops early cannot leave later ones in French.
        SetMessageBoxHost(nullptr);
        CurrentOptions().Set(ProgramOptions::kUseFrench, false);
    }

    // The message indexes shown since the last call.
    std::vector<int> Shown()
    {
        std::vector<int> indexes;
        for (const MessageBoxRequest& box : host_.boxes) indexes.push_back(box.index);
        // Emptied so that the next call reports just the boxes shown after this one; the parsing
        // table compares each case on its own because of it.
        host_.boxes.clear();
        return indexes;
    }

    RecordingHost host_;
};

// The expected strings include the padding: numbers stand at the right of the width, text that is
// too long is cut, and a number that cannot fit becomes a single "*" rather than losing digits.
TEST_F(FieldFormats, DisplayAtTheFieldWidth)
{
    struct Case {
        const char* name;
        FormCell cell;
        // A plain int, so that sums such as kRadio0 + 2 and a bare code such as 40 can be given as
        // well as the named formats.
        int code;
        // -1 asks for the format's natural width, as in the SIN case, which comes out at 11
        // characters.
        int width;
        const char* shown;
    };
    // 1234567.5 with commas is "1,234,567.50", 12 characters: width 13 adds one blank, width 10
    // fits it exactly without the commas, and width 9 leaves "*". 0.125 and 2.5 are exact in
    // binary, so 0.13 and 3 show the rounding rule itself and no representation error. The
    // high-precision format counts ten-thousandths, 12345 being 1.2345; its "*" for 10000000 at
    // width 12 comes from a limit on the value, since 1000.0000 would fit. SIN 46454286 gets its
    // leading zero back to make nine digits.
    const Case cases[] = {
        {"dollar 12", MakeAmountCell(12345.67), ff::kDollar, 12, "   12,345.67"},
        {"dollar 13", MakeAmountCell(1234567.5), ff::kDollar, 13, " 1,234,567.50"},
        {"dollar 10, no room for commas", MakeAmountCell(1234567.5), ff::kDollar, 10, "1234567.50"},
        {"dollar too wide", MakeAmountCell(1234567.5), ff::kDollar, 9, "*"},
        {"dollar negative", MakeAmountCell(-12345.67), ff::kDollar, 12, "  -12,345.67"},
        {"dollar half cent up", MakeAmountCell(0.125), ff::kDollar, 6, "  0.13"},
        {"dollar no negative zero", MakeAmountCell(-0.004), ff::kDollar, 6, "  0.00"},
        {"dollar zero is shown", MakeAmountCell(0.0), ff::kDollar, 6, "  0.00"},
        {"dollar not a number", MakeAmountCell(std::nan("")), ff::kDollar, 6, "*"},
        {"whole dollars half up", MakeAmountCell(2.5), ff::kDollarNotNeg, 6, "     3"},
        {"whole dollars commas", MakeAmountCell(1234567.4), ff::kDollarNotNeg, 12, "   1,234,567"},
        {"no cents truncates", MakeAmountCell(-1234.99), ff::kDollarNoCents, 8, "  -1,234"},
        {"no cents too wide", MakeAmountCell(123456789.0), ff::kDollarNoCents, 8, "*"},
        {"decimal integer 0", MakeLongCell(0), ff::kDecimalInteger, 4, "   0"},
        {"decimal integer", MakeLongCell(1234567), ff::kDecimalInteger, 12, "   1,234,567"},
        {"integer", MakeLongCell(-42), ff::kInteger, 5, "  -42"},
        {"integer 0 is blank", MakeLongCell(0), ff::kInteger, 5, "     "},
        {"hi precision", MakeLongCell(12345), ff::kHiPrecision, 10, "    1.2345"},
        {"hi precision small", MakeLongCell(7), ff::kHiPrecision, 8, "  0.0007"},
        {"hi precision limit", MakeLongCell(10000000), ff::kHiPrecision, 12, "*"},
        {"SIN", MakeLongCell(130692544), ff::kSin, 11, "130-692-544"},
        {"SIN natural width", MakeLongCell(46454286), ff::kSin, -1, "046-454-286"},
        {"SIN empty", MakeLongCell(0), ff::kSin, 11, "   -   -   "},
        {"string cut", Text("Johnson"), ff::kString, 4, "John"},
        {"postal right", Text("K1A 0B1"), ff::kPostalCode, 8, " K1A 0B1"},
        {"check box", Text("X"), ff::kCheckBox, 1, "X"},
        {"yes in English", Text("Y"), ff::kYesNo, 1, "Y"},
        {"radio on", MakeLongCell(2), ff::kRadio0 + 2, 1, "X"},
        {"radio off", MakeLongCell(1), ff::kRadio0 + 2, 1, " "},
        {"radio 0 on", MakeLongCell(0), ff::kRadio0, 1, "X"},
        {"format 40 is a string", Text("abc"), 40, 2, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFieldValue(c.cell, c.code, c.width), c.shown);
    }
}

// Day 5 and month 8 differ and have one digit each, so swapped parts and lost leading zeros both
// show. The value 0 means an empty date and gives the layout's blank pattern.
TEST_F(FieldFormats, EachDateLayout)
{
    const FormCell date = MakeLongCell(DayNumber(1995, 8, 5));
    const FormCell empty = MakeLongCell(0);
    struct Case {
        int code;
        const char* shown;
        const char* blank;
    };
    // The layout with a month name leaves three blanks for it in its pattern, where the others
    // repeat a letter. The three-digit year drops the first digit: 1995 is shown as 995.
    const Case cases[] = {
        {ff::kDmy, "05-08-95", "dd-mm-yy"},
        {ff::kDMonY, "05-AUG-95", "dd-   -yy"},
        {ff::kDmY4, "05-08-1995", "dd-mm-yyyy"},
        {ff::kYmd, "95-08-05", "yy-mm-dd"},
        {ff::kY4md, "1995-08-05", "yyyy-mm-dd"},
        {ff::kDm, "05-08", "dd-mm"},
        {ff::kMd, "08-05", "mm-dd"},
        {ff::kYm, "95-08", "yy-mm"},
        {ff::kMy, "08-95", "mm-yy"},
        {ff::kYyymd, "995-08-05", "yyy-mm-dd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FormatFieldValue(date, c.code, -1), c.shown);
        EXPECT_EQ(FormatFieldValue(empty, c.code, -1), c.blank);
    }
    // A fixed number for 1 January 1995. The dates above are made by DateToDayNumber, so a shifted
    // day count could still agree with itself there; here it would not.
    EXPECT_EQ(FormatFieldValue(MakeLongCell(728614), ff::kDmy, 8), "01-01-95");
    EXPECT_EQ(FormatFieldValue(MakeLongCell(DayNumber(2005, 3, 1)), ff::kDmy, 8), "01-03-05");

    // French changes the letters of the pattern, j for the day and a for the year with m kept, and
    // shows a stored Y as O. The cell's own value stays Y.
    CurrentOptions().Set(ProgramOptions::kUseFrench, true);
    EXPECT_EQ(FormatFieldValue(empty, ff::kDmY4, -1), "jj-mm-aaaa");
    EXPECT_EQ(FormatFieldValue(Text("Y"), ff::kYesNo, 1), "O");
}

// Each case starts from a fresh cell with just its type set, so a refused entry is expected to
// leave zero amounts, zero longs and empty text.
TEST_F(FieldFormats, ParsesTypedTextIntoTheCell)
{
    struct Case {
        const char* name;
        int code;
        CellType type;
        const char* typed;
        int accepted;
        double amount;
        std::int32_t longValue;
        const char* text;
        // The message indexes the parse has to show, in order; empty when the text is accepted.
        std::vector<int> messages;
    };
    const std::int32_t aug15 = DayNumber(1995, 8, 15);
    // Amounts round to the cent, -12.345 giving -12.35, but high-precision values are cut:
    // 2.123456 is 21234.56 ten-thousandths and is stored as 21234. Decimal integers drop their
    // cents toward zero, -1,234.99 giving -1234. Date layouts without a year take 1995 and those
    // without a day take day 1. A date of separators and blanks alone counts as empty and stores
    // 0. The "dmy" layout refuses eight digits, while "dmY" takes six or eight.
    const Case cases[] = {
        {"dollar sign and comma", ff::kDollar, CellType::kAmount, "$1,234.5", 1, 1234.50, 0, "", {}},
        {"parentheses are negative", ff::kDollar, CellType::kAmount, "(1,234.50)", 1, -1234.50, 0, "", {}},
        {"minus", ff::kDollar, CellType::kAmount, " -12.345", 1, -12.35, 0, "", {}},
        {"empty amount", ff::kDollar, CellType::kAmount, "", 1, 0.0, 0, "", {}},
        {"garbage amount", ff::kDollar, CellType::kAmount, "abc", 0, 0.0, 0, "", {kMessageBadAmount}},
        {"letter o for a zero", ff::kDollar, CellType::kAmount, "4o000", 0, 0.0, 0, "", {kMessageBadAmount}},
        {"letters around digits", ff::kDollar, CellType::kAmount, "abc12x", 0, 0.0, 0, "", {kMessageBadAmount}},
        {"two points", ff::kDollar, CellType::kAmount, "1.2.3", 0, 0.0, 0, "", {kMessageBadAmount}},
        {"sign after the digits", ff::kDollar, CellType::kAmount, "12-", 0, 0.0, 0, "", {kMessageBadAmount}},
        {"unclosed parenthesis", ff::kDollar, CellType::kAmount, "(12", 0, 0.0, 0, "", {kMessageBadAmount}},
        {"exponent", ff::kDollar, CellType::kAmount, "1e5", 0, 0.0, 0, "", {kMessageBadAmount}},
        {"plus sign, dollar and blanks", ff::kDollar, CellType::kAmount, " + $ 40 000.5 ", 1, 40000.50, 0, "", {}},
        {"sign before the dollar", ff::kDollar, CellType::kAmount, "-$12", 1, -12.0, 0, "", {}},
        {"decimal integer typo", ff::kDecimalInteger, CellType::kLong, "1,2l4", 0, 0, 0, "", {kMessageBadAmount}},
        {"no cents keeps cents", ff::kDollarNoCents, CellType::kAmount, "12.34", 1, 12.34, 0, "", {}},
        {"decimal integer truncates", ff::kDecimalInteger, CellType::kLong, "-1,234.99", 1, 0, -1234, "", {}},
        {"integer", ff::kInteger, CellType::kLong, " -42", 1, 0, -42, "", {}},
        {"hi precision", ff::kHiPrecision, CellType::kLong, " 1.5", 1, 0, 15000, "", {}},
        {"hi precision cut at four", ff::kHiPrecision, CellType::kLong, "2.123456", 1, 0, 21234, "", {}},
        {"SIN valid", ff::kSin, CellType::kLong, "130 692 544", 1, 0, 130692544, "", {}},
        {"SIN check digit", ff::kSin, CellType::kLong, "130 692 545", 0, 0, 0, "", {kMessageBadSin}},
        {"SIN leading 0", ff::kSin, CellType::kLong, "046 454 286", 0, 0, 0, "", {kMessageBadSin}},
        {"SIN ten digits", ff::kSin, CellType::kLong, "1306925440", 0, 0, 0, "", {kMessageBadSin}},
        {"SIN empty", ff::kSin, CellType::kLong, "", 1, 0, 0, "", {}},
        {"dmy 31-04", ff::kDmy, CellType::kLong, "31-04-95", 0, 0, 0, "", {kMessageBadDate}},
        {"dmy", ff::kDmy, CellType::kLong, "01-01-95", 1, 0, 728614, "", {}},
        {"dmy too many digits", ff::kDmy, CellType::kLong, "01-01-1995", 0, 0, 0, "", {kMessageBadDate}},
        {"dmy empty", ff::kDmy, CellType::kLong, "  -  -  ", 1, 0, 0, "", {}},
        {"dMy letters", ff::kDMonY, CellType::kLong, "15-aug-95", 1, 0, aug15, "", {}},
        {"dMy digits", ff::kDMonY, CellType::kLong, "150895", 1, 0, aug15, "", {}},
        {"dmY four digits", ff::kDmY4, CellType::kLong, "15-08-1995", 1, 0, aug15, "", {}},
        {"dmY six digits", ff::kDmY4, CellType::kLong, "15-08-95", 1, 0, aug15, "", {}},
        {"ymd", ff::kYmd, CellType::kLong, "95-08-15", 1, 0, aug15, "", {}},
        {"Ymd", ff::kY4md, CellType::kLong, "1995-08-15", 1, 0, aug15, "", {}},
        {"dm takes 1995", ff::kDm, CellType::kLong, "15-08", 1, 0, aug15, "", {}},
        {"md takes 1995", ff::kMd, CellType::kLong, "08-15", 1, 0, aug15, "", {}},
        {"ym takes day 1", ff::kYm, CellType::kLong, "95-08", 1, 0, DayNumber(1995, 8, 1), "", {}},
        {"my takes day 1", ff::kMy, CellType::kLong, "08-95", 1, 0, DayNumber(1995, 8, 1), "", {}},
        {"my month 13", ff::kMy, CellType::kLong, "13-95", 0, 0, 0, "", {kMessageBadDate}},
        {"yyymd as shown", ff::kYyymd, CellType::kLong, "995-08-15", 1, 0, aug15, "", {}},
        {"yes as O", ff::kYesNo, CellType::kText, "O", 1, 0, 0, "Y", {}},
        {"yes as lower o", ff::kYesNo, CellType::kText, "o", 1, 0, 0, "Y", {}},
        {"no in lower case", ff::kYesNo, CellType::kText, "n", 1, 0, 0, "N", {}},
        {"tick in lower case", ff::kCheckBox, CellType::kText, "x", 1, 0, 0, "X", {}},
        {"no tick", ff::kCheckBox, CellType::kText, "a", 1, 0, 0, "", {}},
        {"string as typed", ff::kString, CellType::kText, " Smith ", 1, 0, 0, " Smith ", {}},
        {"numbered text code", 64, CellType::kLong, "65537", 1, 0, 65537, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormCell cell;
        cell.type = c.type;
        EXPECT_EQ(ParseFieldValue(cell, c.typed, c.code), c.accepted);
        // Amount, long and text are compared whatever the cell's type, so a parser that also wrote
        // to a member the type does not use would be caught.
        EXPECT_DOUBLE_EQ(cell.amount, c.amount);
        EXPECT_EQ(cell.longValue, c.longValue);
        EXPECT_EQ(TextOf(cell), c.text);
        // Also shows that accepted text raised no box, and clears the record for the next case.
        EXPECT_EQ(Shown(), c.messages);
    }
}

// These cells hold real values first, so a parser that cleared the cell before refusing the text
// would fail here though it could pass the table above.
TEST_F(FieldFormats, RefusedTextLeavesTheCellAsItWas)
{
    FormCell date = MakeLongCell(728614);
    EXPECT_EQ(ParseFieldValue(date, "30-02-95", ff::kDmy), 0);
    EXPECT_EQ(date.longValue, 728614);
    FormCell sin = MakeLongCell(130692544);
    EXPECT_EQ(ParseFieldValue(sin, "999 999 999 9", ff::kSin), 0);
    EXPECT_EQ(sin.longValue, 130692544);
    FormCell income = MakeAmountCell(4000.0);
    EXPECT_EQ(ParseFieldValue(income, "4o000", ff::kDollar), 0);
    EXPECT_DOUBLE_EQ(income.amount, 4000.0);
    // One message for each refusal, in the order of the three attempts, since nothing has emptied
    // the record in between.
    EXPECT_EQ(Shown(), (std::vector<int>{kMessageBadDate, kMessageBadSin, kMessageBadAmount}));

    // The user's entry replaces an overridden amount; a numbered-text field
    // keeps an overridden cell.
    FormCell amount = MakeAmountCell(1.0);
    SetOverride(amount);
    // The double nearest 2.005 lies slightly below it, so plain rounding of the binary value would
    // give 2.00; the expected 2.01 rounds the half cent as it was typed.
    EXPECT_EQ(ParseFieldValue(amount, "2.005", ff::kDollar), 1);
    EXPECT_DOUBLE_EQ(amount.amount, 2.01);
    FormCell numbered = MakeLongCell(3);
    SetOverride(numbered);
    // The result is 1 although the cell keeps its 3, so a return of 1 means the text was not
    // refused, not that the value changed.
    EXPECT_EQ(ParseFieldValue(numbered, "9", 70), 1);
    EXPECT_EQ(numbered.longValue, 3);
}

TEST_F(FieldFormats, RadioButtonsToggle)
{
    struct Case {
        int button;
        std::int32_t before;
        const char* typed;
        std::int32_t after;
    };
    // Ticking a button stores its number. Clearing the button that is on stores 0, except for
    // button 0, where 0 would leave it on and 1 is stored instead. Clearing a button that is off
    // changes nothing: button 2 over a value of 1 keeps 1, and button 0 over 5 keeps 5. A blank
    // counts as cleared, like empty text.
    const Case cases[] = {
        {2, 0, "X", 2}, {2, 2, "", 0}, {2, 1, "", 1}, {2, 2, " ", 0}, {0, 0, "", 1}, {0, 1, "X", 0}, {0, 5, "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radio_" << c.button << " " << c.before << " '" << c.typed << "'");
        FormCell cell = MakeLongCell(c.before);
        EXPECT_EQ(ParseFieldValue(cell, c.typed, ff::kRadio0 + c.button), 1);
        EXPECT_EQ(cell.longValue, c.after);
    }
}

TEST_F(FieldFormats, EditMasksAndTheirBlankPatterns)
{
    int beeps = 0;
    SetFieldFormatBeeper([&] { ++beeps; });
    // The three calls from here pass a width other than the format's own length and add up to
    // three beeps. For a date the width can still pick another mask: 5 gives "mm-yy", and 9, which
    // fits none, gives an empty mask.
    EXPECT_EQ(GetFormatMask(ff::kSin, -1), "999-999-999");
    EXPECT_EQ(GetFormatMask(ff::kDmy, 5), "mm-yy");
    EXPECT_EQ(GetFormatMask(ff::kDmy, 9), "");
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(GetFormatMask(ff::kString, 9), "");
    EXPECT_EQ(GetFormatMask(ff::kWordyDate, 9), "");
    EXPECT_EQ(beeps, 3);  // no beeps for the formats without a mask
    EXPECT_EQ(GetFormatMask(64, 1), "");
    // The beeper holds a reference to the local counter, so it has to be removed before the test
    // returns; a later beep would otherwise write to a variable that is gone.
    SetFieldFormatBeeper(nullptr);

    // A template is what an empty field shows: places for 9 and 8 become blanks, "$" becomes the
    // decimal point and "0" stays. A "/" makes the next character literal, so "a/9d" gives "a9d"
    // with its 9 kept. The French flag turns y into a and d into j.
    EXPECT_EQ(MaskTemplate("(999)999-9999", false), "(   )   -    ");
    EXPECT_EQ(MaskTemplate("888888888$00", false), "         .00");
    EXPECT_EQ(MaskTemplate("a/9d", false), "a9d");
    EXPECT_EQ(MaskTemplate("yy-mm-dd", true), "aa-mm-jj");
}

// For 130692544, every second digit from the right is doubled and its digits added: 4 gives 8, 2
// gives 4, 6 gives 12 and so 3, 3 gives 6. With the others, 4, 5, 9, 0 and 1, the sum is 40, a
// multiple of 10. Ending in 5 makes it 41. Zero passes because it stands for an empty field.
// 046454286 sums to 50 and is refused by its size alone.
TEST(SinCheck, LuhnOverNineDigits)
{
    EXPECT_TRUE(IsValidSin(0));
    EXPECT_TRUE(IsValidSin(130692544));
    EXPECT_FALSE(IsValidSin(130692545));
    EXPECT_FALSE(IsValidSin(46454286));  // a leading 0 puts it below 100,000,000
    EXPECT_FALSE(IsValidSin(-130692544));
    EXPECT_EQ(ParseSinDigits("130-692-544"), 130692544);
    // Blanks and dashes are skipped, but a tenth digit gives no number at all rather than the
    // first nine.
    EXPECT_EQ(ParseSinDigits("1 2 3 4 5 6 7 8 9 0"), std::nullopt);
}

// A resource file with numbered texts, the date texts and popup list 3,
// loaded as the program's resources for the test.
class ResourceFields : public FieldFormats {
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the message box host has to be installed by
        // this call.
        FieldFormats::SetUp();
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's folder.
        folder_ =
            std::filesystem::temp_directory_path() / ("quillon_fields_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        PopupList list;
        list.codeWidth = 2;
        list.title = "Kinds";
        // The "?note" part and the trailing blanks are there to be cut: the expected choice texts
        // end before them.
        list.choices = {{-1, "Heading"}, {1, "1 Rental!Rental income?note"}, {2, "2 Business!Business income  "}};
        const auto text = [](std::uint16_t group, std::uint16_t index, std::string_view s) {
            return ResourceItem{group, index, std::vector<std::uint8_t>(s.begin(), s.end())};
        };
        // Text 0 of group 1400 is the layout of a long date and text 8 the name of the eighth
        // month. Popup list 3 is item 3 of group 500.
        const std::vector<ResourceItem> items = {
            text(7, 9, "Nine of seven"),
            text(1400, 0, "%s %d, %d"),
            text(1400, 8, "August"),
            ResourceItem{500, 3, EncodePopupList(list)},
        };
        const std::vector<std::uint8_t> bytes = EncodeResourceFile(items);
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before Load reads them.
        std::ofstream(folder_ / "fields.res", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A fatal failure here skips the test body, but TearDown still runs and removes the
        // folder.
        ASSERT_FALSE(Resources().Load(folder_, {"fields.res"}).has_value());
    }
    void TearDown() override
    {
        Resources().Clear();
        std::filesystem::remove_all(folder_);
        FieldFormats::TearDown();
    }

    std::filesystem::path folder_;
};

TEST_F(ResourceFields, NumberedTextsAndWordyDates)
{
    // A numbered text is stored as its group in the high 16 bits and its index in the low 16:
    // group 7, index 9 is 7 * 65536 + 9 = 458761. Zero shows as empty text, without padding.
    EXPECT_EQ(FormatFieldValue(MakeLongCell((7 << 16) | 9), 64, 20), "Nine of seven");
    EXPECT_EQ(FormatFieldValue(MakeLongCell((7 << 16) | 9), 100, 4), "Nine");
    EXPECT_EQ(FormatFieldValue(MakeLongCell(0), 64, 20), "");
    EXPECT_EQ(FormatFieldValue(MakeLongCell(DayNumber(1995, 8, 15)), ff::kWordyDate, 30), "August 15, 1995");

    FormCell cell = MakeLongCell(0);
    SetTextFromResource(cell, 7, 9);  // a long cell's text is not shown, but the store works on any cell
    EXPECT_EQ(cell.text.view(), "Nine of seven");
}

TEST_F(ResourceFields, PopupChoicesAndDescriptions)
{
    EXPECT_EQ(GetPopupChoiceText(1, 3), "1 Rental!Rental income");
    EXPECT_EQ(GetPopupChoiceText(2, 3), "2 Business!Business income");
    // A code the list lacks and a list that does not exist both give no value, not an empty text.
    EXPECT_EQ(GetPopupChoiceText(9, 3), std::nullopt);
    EXPECT_EQ(GetPopupChoiceText(1, 4), std::nullopt);

    // A popup format's code is the first code of its range plus the number of the list, so the two
    // fields here share list 3.
    const int choice = ff::kPopupChoiceFirst + 3;
    const int description = ff::kPopupDescriptionFirst + 3;
    FormCell code = MakeLongCell(2);
    EXPECT_EQ(FormatFieldValue(code, choice, 30), "2 Business!Business income");
    EXPECT_EQ(FormatFieldValue(code, description, 30), "Business income");
    // A text cell's choice is cut from its own text before the "!". Its description comes from the
    // list when the code is there, which is why "mine" gives way to "Rental income"; code 7 is not
    // listed, so its own "typed" is shown.
    FormCell text = Text("1 Rental!mine");
    EXPECT_EQ(FormatFieldValue(text, choice, 30), "1 Rental");
    EXPECT_EQ(FormatFieldValue(text, choice, 3), "1 R");
    EXPECT_EQ(FormatFieldValue(text, description, 30), "Rental income");
    EXPECT_EQ(FormatFieldValue(Text("7 -!typed"), description, 30), "typed");
    EXPECT_EQ(FormatFieldValue(Text("plain"), description, 30), "plain");
    // The list a field's Pop-up List opens is the one its values use.
    EXPECT_EQ(PopupListOfFormat(choice), 3);
    EXPECT_EQ(PopupListOfFormat(description), 3);

    // A long cell takes only codes of the list.
    EXPECT_EQ(ParseFieldValue(code, "1", choice), 1);
    EXPECT_EQ(code.longValue, 1);
    EXPECT_EQ(ParseFieldValue(code, "9", choice), 0);
    EXPECT_EQ(code.longValue, 1);
    EXPECT_EQ(Shown(), std::vector<int>{kMessageBadPopupValue});
    // A text cell takes the choice text, or "code -!" for a code the list lacks.
    FormCell typed = Text("");
    EXPECT_EQ(ParseFieldValue(typed, "2", choice), 1);
    EXPECT_EQ(TextOf(typed), "2 Business!Business income");
    EXPECT_EQ(ParseFieldValue(typed, "7", choice), 1);
    EXPECT_EQ(TextOf(typed), "7 -!");
    // Text that gives no code is refused even in a text cell, while blanks alone are accepted and
    // empty the cell.
    EXPECT_EQ(ParseFieldValue(typed, "words", choice), 0);
    EXPECT_EQ(ParseFieldValue(typed, "  ", choice), 1);
    EXPECT_EQ(TextOf(typed), "");
    // A description replaces the part after "!" of a code the list lacks.
    FormCell own = Text("7 -!");
    EXPECT_EQ(ParseFieldValue(own, "my words", description), 1);
    EXPECT_EQ(TextOf(own), "7 -!my words");
    FormCell listed = Text("1 Rental!x");
    // The description of a listed code belongs to the list, so it cannot be replaced and the cell
    // keeps its text.
    EXPECT_EQ(ParseFieldValue(listed, "other words", description), 0);
    EXPECT_EQ(TextOf(listed), "1 Rental!x");
    // Two boxes, for "words" and "other words"; the one for code 9 was taken out of the record by
    // the earlier call.
    EXPECT_EQ(Shown(), (std::vector<int>{kMessageBadPopupValue, kMessageBadPopupValue}));
}

}  // namespace
}  // namespace quillon
