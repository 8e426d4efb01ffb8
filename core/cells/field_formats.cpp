// Field formats: the table of the 34 formats with their formatters and
// parsers, numbered-text and popup fields, edit masks and their blank
// patterns, thousands separators, SIN and date parsing.
#include "core/cells/field_formats.h"

#include "core/cells/cell_library.h"
#include "core/base/limits.h"
#include "core/cells/popup_choices.h"
#include "core/model/form_registry.h"
#include "core/text/charset.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/text/day_numbers.h"
#include "core/text/string_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace quillon {

namespace {

// Turns cell values into the text shown in entry fields and typed text back into cell values. A
// field's code picks the way: codes below the numbered-text range go through one constant table
// that pairs a formatter with a parser and an edit mask, and higher codes go to numbered texts or
// popup lists. Formatting reads the cell and shows a blank pattern made from the mask when the
// field is empty. Parsing works on a copy that replaces the cell only when the text was accepted
// and the client file can hold the result. The one piece of shared state is the beeper returned
// here, which is empty until SetFieldFormatBeeper installs one and is called by GetFormatMask.
std::function<void()>& Beeper()
{
    static std::function<void()> beeper;
    return beeper;
}

bool French()
{
    return IsFrench() != 0;
}

// A negative width means no limit. The end of the text is dropped, which suits words but not
// numbers; numbers go through NumberInField, which shows a star instead of a shortened and
// therefore wrong figure.
std::string CutToWidth(std::string text, int width)
{
    if (width >= 0 && text.size() > static_cast<std::size_t>(width)) text.resize(static_cast<std::size_t>(width));
    return text;
}

// Right-justified in `width` characters (printf "%*s"); a longer text is
// kept whole.
std::string RightJustify(std::string_view text, int width)
{
    std::string out;
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    out += text;
    return out;
}

// A number right-justified at the width, or "*" when it does not fit.
std::string NumberInField(std::string_view digits, int width)
{
    if (width >= 0 && digits.size() > static_cast<std::size_t>(width)) return "*";
    return RightJustify(digits, width);
}

// The amount in fixed point with 0 or 2 decimals, rounded half away from
// zero at that precision (the rule of stored amounts, not printf's).
std::string FixedPointText(double amount, int decimals)
{
    const double scale = decimals == 2 ? 100.0 : 1.0;
    const double units = amount >= 0.0 ? std::floor(amount * scale + 0.5) : std::ceil(amount * scale - 0.5);
    if (std::fabs(units) >= 9.0e15) return FormatText("%.*f", decimals, amount);  // far wider than any field
    const long long whole = std::llabs(static_cast<long long>(units));
    // The sign comes from the rounded units, not from the amount, so -0.001 with two decimals
    // shows 0.00 without a minus. The digits are then built from the magnitude: -1234.5 gives
    // 123450 units, hence 1234 and 50.
    std::string text = units < 0.0 ? "-" : "";
    if (decimals == 2)
        text += FormatText("%lld.%02lld", whole / 100, whole % 100);
    else
        text += std::to_string(whole);
    return text;
}

std::string TextValue(const FormCell& cell)
{
    return std::string(TextOf(cell));
}

// ---- Formatters ----

std::string FormatString(const FormCell& cell, int, int width)
{
    return CutToWidth(TextValue(cell), width);
}

std::string FormatRightText(const FormCell& cell, int, int width)
{
    return RightJustify(TextOf(cell), width);
}

// The cell holds Y in both languages and only the display changes to O in French; ParseYesNo turns
// the O back into Y, so tests on the stored text need not know the language.
std::string FormatYesNo(const FormCell& cell, int, int width)
{
    if (TextOf(cell) == "Y" && French()) return RightJustify("O", width);
    return RightJustify(TextOf(cell), width);
}

std::string FormatDollar(const FormCell& cell, int, int width)
{
    if (!std::isfinite(cell.amount)) return "*";
    std::string text = NumberInField(FixedPointText(cell.amount, 2), width);
    if (text == "*") return text;
    // The decimal point and cents take the last three columns, so the separator position is two
    // less than the width. At width 12, 1234.5 is first right-justified as 1234.50 from index 5
    // and then becomes 1,234.50.
    return InsertThousandsSeparators(text, width - 2);
}

// Whole-dollar displays: the separators go before the last three digits of
// the number, which ends at the field's last character.
std::string FormatWholeNumber(std::string_view digits, int width)
{
    std::string text = NumberInField(digits, width);
    if (text == "*") return text;
    // With no cents, the last three digits end the field, so the position passed is three higher
    // than for dollars and cents. At width 12 it is 13, and the thousands digit is looked for at
    // index 8.
    return InsertThousandsSeparators(text, width + 1);
}

// Drops the cents by truncation toward zero: 1234.99 shows 1,234. FormatDollarNotNeg rounds
// instead and shows 1,235 for the same amount.
std::string FormatDollarNoCents(const FormCell& cell, int, int width)
{
    if (!std::isfinite(cell.amount)) return "*";
    return FormatWholeNumber(std::to_string(SaturateToLong(cell.amount)), width);
}

std::string FormatDollarNotNeg(const FormCell& cell, int, int width)
{
    if (!std::isfinite(cell.amount)) return "*";
    return FormatWholeNumber(FixedPointText(cell.amount, 0), width);
}

// The long counts ten-thousandths: 12345 shows as 1.2345. Values from 10000000, which is
// 1000.0000, show a star whatever the width.
std::string FormatHiPrecision(const FormCell& cell, int, int width)
{
    // Held in 64 bits so that the lowest 32-bit value can be negated without overflow.
    const std::int64_t value = cell.longValue;
    if (value >= 10000000) return "*";
    const std::int64_t magnitude = value < 0 ? -value : value;
    // The sign is written separately because the whole part can be 0: -5 must show -0.0005, and -5
    // / 10000 alone would lose the minus.
    const std::string whole = FormatText("%s%lld", value < 0 ? "-" : "", static_cast<long long>(magnitude / 10000));
    std::string text =
        RightJustify(whole, width - 5) + FormatText(".%04lld", static_cast<long long>(magnitude % 10000));
    if (width >= 0 && text.size() > static_cast<std::size_t>(width)) return "*";
    return text;
}

std::string FormatDecimalInteger(const FormCell& cell, int, int width)
{
    return FormatWholeNumber(std::to_string(cell.longValue), width);
}

std::string FormatInteger(const FormCell& cell, int, int width)
{
    return NumberInField(std::to_string(cell.longValue), width);
}

// Each group is padded with zeros to three digits, so 123456782 shows 123-456-782. The value 0
// does not get here from FormatFieldValue, which shows the blank pattern for it.
std::string FormatSin(const FormCell& cell, int, int)
{
    const std::int64_t sin = cell.longValue;
    return FormatText("%03lld-%03lld-%03lld", static_cast<long long>(sin / 1000000),
                      static_cast<long long>((sin / 1000) % 1000), static_cast<long long>(sin % 1000));
}

// The buttons of a group can share one long cell: each has its own code, and the button whose
// offset from the first radio code equals the cell's value shows the mark.
std::string FormatRadio(const FormCell& cell, int code, int)
{
    return cell.longValue == code - field_format::kRadio0 ? "X" : " ";
}

// A calendar date between a day number and its text. All three parts at 0 stand for the empty
// date, which ParseDate stores as day number 0.
struct DateParts {
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
};

DateParts PartsOf(const FormCell& cell)
{
    DateParts parts;
    DayNumberToDate(cell.longValue, parts.day, parts.month, parts.year);
    return parts;
}

// Two-digit years show the year modulo 100 (2005 shows 05).
long TwoDigitYear(std::int32_t year)
{
    // The second step keeps the result in 0 to 99 for a negative year too, where the remainder
    // alone would be negative.
    return ((year % 100) + 100) % 100;
}

std::string FormatDate(const FormCell& cell, int code, int)
{
    const DateParts d = PartsOf(cell);
    const long day = d.day, month = d.month, year = d.year;
    switch (code) {
        case field_format::kDmy:
            return FormatText("%02ld-%02ld-%02ld", day, month, TwoDigitYear(d.year));
        case field_format::kDMonY: {
            static constexpr std::string_view kMonths = "JAN01FEB02MAR03APR04MAY05JUN06JUL07AUG08SEP09OCT10NOV11DEC12";
            const std::string digits = FormatText("%02ld", month);
            // The two-digit month is searched for in a string where it follows its own letters: 02
            // is found at index 8, and the three characters before it are FEB. Letters separate
            // the digit pairs, so a search cannot match across two months. A month outside 1 to 12
            // is not found and shows question marks.
            const std::size_t at = kMonths.find(digits);
            const std::string letters =
                at != std::string_view::npos && at >= 3 ? std::string(kMonths.substr(at - 3, 3)) : std::string("???");
            return FormatText("%02ld-%s-%02ld", day, letters.c_str(), TwoDigitYear(d.year));
        }
        case field_format::kDmY4:
            return FormatText("%02ld-%02ld-%04ld", day, month, year);
        case field_format::kYmd:
            return FormatText("%02ld-%02ld-%02ld", TwoDigitYear(d.year), month, day);
        case field_format::kY4md:
            return FormatText("%04ld-%02ld-%02ld", year, month, day);
        case field_format::kDm:
            return FormatText("%02ld-%02ld", day, month);
        case field_format::kMd:
            return FormatText("%02ld-%02ld", month, day);
        case field_format::kYm:
            return FormatText("%02ld-%02ld", TwoDigitYear(d.year), month);
        case field_format::kMy:
            return FormatText("%02ld-%02ld", month, TwoDigitYear(d.year));
        case field_format::kYyymd:
            // Three year digits are shown by subtracting 1000, so 15 February 1995 shows
            // 995-02-15; ParseDate adds the 1000 back, and the two must change together.
            return FormatText("%3ld-%02ld-%02ld", year - 1000, month, day);
        default:
            return {};
    }
}

std::string FormatWordyDate(const FormCell& cell, int, int)
{
    const DateParts d = PartsOf(cell);
    // texts: 1400/1-12
    const std::string format = Text(1400, 0);
    const std::string monthName =
        d.month >= 1 && d.month <= 12 ? Text(resource_group::kDateTexts, static_cast<std::uint16_t>(d.month)) : "";
    // The two languages fill the same numbered pattern with arguments in a different order: day,
    // month, year in French and month, day, year otherwise. A changed pattern text must keep to
    // this order.
    if (French()) {
        const MessageArg args[] = {MessageArg(d.day), MessageArg(monthName), MessageArg(d.year)};
        return FormatMessageText(format, args);
    }
    const MessageArg args[] = {MessageArg(monthName), MessageArg(d.day), MessageArg(d.year)};
    return FormatMessageText(format, args);
}

// ---- Parsers ----

int ParseString(FormCell& cell, std::string_view text, int)
{
    cell.text.Assign(text);
    return 1;
}

std::string UpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

int ParseYesNo(FormCell& cell, std::string_view text, int)
{
    const std::string upper = UpperAscii(text);
    // An entry starting with O, such as oui, is stored as Y whatever the program's language. Other
    // entries are kept whole in upper case, so n becomes N.
    cell.text.Assign(!upper.empty() && upper[0] == 'O' ? std::string("Y") : upper);
    return 1;
}

int ParseCheckBox(FormCell& cell, std::string_view text, int)
{
    // Only the first character counts, and the cell ends up as exactly X or empty, the form that
    // IsTicked tests for.
    cell.text.Assign(!text.empty() && (text[0] == 'X' || text[0] == 'x') ? "X" : "");
    return 1;
}

int ParseAmount(FormCell& cell, std::string_view text, int)
{
    const std::optional<double> amount = ParseAmountText(text);
    if (!amount) {
        ShowError(kMessageBadAmount);
        return 0;
    }
    // This store writes even over an overridden cell, since the text is the user's own entry, and
    // rounds to cents. A calculated store would leave such a cell unchanged.
    StoreAmountAlways(cell, *amount);
    return 1;
}

int ParseHiPrecision(FormCell& cell, std::string_view text, int)
{
    cell.longValue = ParseFixedPoint4(text);
    return 1;
}

// Accepts the same notation as an amount, then truncates toward zero: 1,234.9 gives 1234 and (50)
// gives -50. ParseInteger instead reads the leading digits and refuses nothing, so 12a gives 12
// and a text without a number gives 0.
int ParseDecimalInteger(FormCell& cell, std::string_view text, int)
{
    const std::optional<double> amount = ParseAmountText(text);
    if (!amount) {
        ShowError(kMessageBadAmount);
        return 0;
    }
    cell.longValue = SaturateToLong(*amount);
    return 1;
}

int ParseInteger(FormCell& cell, std::string_view text, int)
{
    cell.longValue = LongValueOfText(text);
    return 1;
}

int ParseSin(FormCell& cell, std::string_view text, int)
{
    const std::optional<std::int32_t> sin = ParseSinDigits(text);
    // A text without digits reads as 0, which passes the validity test, so clearing the field
    // stores 0 rather than raising the message.
    if (!sin || !IsValidSin(*sin)) {
        ShowError(29);  // kMessageBadSin
        return 0;
    }
    cell.longValue = *sin;
    return 1;
}

int ParseRadio(FormCell& cell, std::string_view text, int code)
{
    const std::int32_t n = code - field_format::kRadio0;
    if (!text.empty() && (text[0] == 'X' || text[0] == 'x'))
        cell.longValue = n;
    else if (cell.longValue == n)
        cell.longValue = n == 0 ? 1 : 0;
    return 1;
}

// The three letters of a month name in a date text (JAN to DEC, any case):
// its number, and the digits before and after it; nothing when the text
// names no month.
struct LetterDate {
    std::int32_t month = 0;
    // An unset side means more than two digits stood there. A side without digits is set, with
    // count and value 0.
    std::optional<DateDigits> before;
    std::optional<DateDigits> after;
};

std::optional<LetterDate> FindMonthLetters(std::string_view text)
{
    static constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    const std::string upper = UpperAscii(text);
    for (std::size_t i = 0; i + 3 <= upper.size(); ++i) {
        const std::size_t at = kMonths.find(std::string_view(upper).substr(i, 3));
        // Only matches at a multiple of three are months. ANF, for instance, is found at index 1,
        // across JAN and FEB, and is passed over.
        if (at == std::string_view::npos || at % 3 != 0) continue;
        LetterDate date;
        date.month = static_cast<std::int32_t>(at / 3) + 1;
        // The upper-case copy has the same length as the text, so the index holds for both. In
        // 15feb96 the letters are found at index 2, giving 15 before, month 2 and 96 after.
        date.before = ParseDateDigits(text.substr(0, i), 2);
        date.after = ParseDateDigits(text.substr(i + 3), 2);
        return date;
    }
    return std::nullopt;
}

// The most digits each date format holds.
int DateDigitLimit(int code)
{
    switch (code) {
        case field_format::kDmY4:
        case field_format::kY4md:
            return 8;
        case field_format::kYyymd:
            return 7;
        case field_format::kDm:
        case field_format::kMd:
        case field_format::kYm:
        case field_format::kMy:
            return 4;
        default:
            return 6;
    }
}

// Shows the message and returns the parser's failure value, so that a parser can refuse with a
// single return.
int RefuseDate()
{
    ShowError(32);  // kMessageBadDate
    return 0;
}

// Reads the digits as one number and splits it by the order of the format, so separators do not
// matter: 15-02-96 and 150296 both become 150296. An entry without digits stores 0, the empty
// date. A date that cannot be turned into a day number is refused and the cell is not written.
int ParseDate(FormCell& cell, std::string_view text, int code)
{
    DateParts d;
    // Month letters take precedence in this format; without them the entry is read as six digits
    // in day, month, year order by the branch below.
    if (code == field_format::kDMonY && FindMonthLetters(text)) {
        const LetterDate letters = *FindMonthLetters(text);
        if (!letters.before || !letters.after) return RefuseDate();
        d = DateParts{letters.before->value, letters.month, letters.after->value};
    } else {
        const std::optional<DateDigits> digits = ParseDateDigits(text, DateDigitLimit(code));
        if (!digits) return RefuseDate();
        std::int32_t n = digits->value;
        switch (code) {
            case field_format::kDmy:
            case field_format::kDMonY:
                d = DateParts{n / 10000, (n / 100) % 100, n % 100};
                break;
            case field_format::kDmY4:
                // A short entry is widened so that one split serves both lengths: 150296 becomes
                // 15020096, which gives day 15, month 2, year 96. An eight-digit 15021996 is split
                // as it stands.
                if (digits->count <= 6) n = (n / 100) * 10000 + n % 100;  // ddmmyy as ddmm00yy
                d = DateParts{n / 1000000, (n / 10000) % 100, n % 10000};
                break;
            case field_format::kYmd:
            case field_format::kY4md:
                // Year first leaves it in the top digits whatever its length, so 960215 gives year
                // 96 and 19960215 gives 1996.
                d = DateParts{n % 100, (n / 100) % 100, n / 10000};
                break;
            case field_format::kDm:
                // The format holds no year, so a fixed one completes the date. The test for 0
                // keeps an empty entry all zero; otherwise it would become day 0 of month 0 in
                // 1995 and miss the empty-date case below.
                if (n != 0) d = DateParts{n / 100, n % 100, 1995};
                break;
            case field_format::kMd:
                if (n != 0) d = DateParts{n % 100, n / 100, 1995};
                break;
            case field_format::kYm:
                // The format holds no day, so the first of the month is stored: 9602 becomes day
                // 1, month 2, year 96.
                if (n != 0) d = DateParts{1, n % 100, n / 100};
                break;
            case field_format::kMy:
                if (n != 0) d = DateParts{1, n / 100, n % 100};
                break;
            case field_format::kYyymd:
                // Read as it is shown: year - 1000, month, day.
                if (n != 0) d = DateParts{n % 100, (n / 100) % 100, n / 10000 + 1000};
                break;
            default:
                break;
        }
    }
    // Tested before the conversion, because an all-zero date is how a user clears the field and
    // must not be refused as a date that does not exist.
    if (d.day == 0 && d.month == 0 && d.year == 0) {
        cell.longValue = 0;  // the empty date
        return 1;
    }
    std::int32_t dayNumber = 0;
    if (DateToDayNumber(dayNumber, d.day, d.month, d.year) == 0) return RefuseDate();
    cell.longValue = dayNumber;
    return 1;
}

int ParseWordyDate(FormCell& cell, std::string_view, int)
{
    std::int32_t dayNumber = 0;
    DateToDayNumber(dayNumber, 1, 1, 1901);
    cell.longValue = dayNumber;
    return 1;
}

constexpr CellType kText = CellType::kText;
constexpr CellType kAmount = CellType::kAmount;
constexpr CellType kLong = CellType::kLong;

// Indexed directly by format code, so each row must stay at the position given by its number. The
// edit mask also sets the default width, by its length, and the pattern shown for an empty field.
// The cell type must agree with the member that the row's formatter and parser use, since neither
// checks it.
constexpr std::array<FieldFormat, field_format::kTableSize> kFieldFormatTable = {{
    {0, "string", kText, FormatString, ParseString, "", "%-.*s"},
    {1, "postal_code", kText, FormatRightText, ParseString, "U9U 9U9", "%*s"},
    {2, "yes_no", kText, FormatYesNo, ParseYesNo, "Y", "%*s"},
    {3, "check_box", kText, FormatRightText, ParseCheckBox, "X", "%*s"},
    {4, "telephone", kText, FormatRightText, ParseString, "(999)999-9999", "%*s"},
    {5, "dollar", kAmount, FormatDollar, ParseAmount, "888888888$00", "%*.2f"},
    {6, "dollar_no_cents", kAmount, FormatDollarNoCents, ParseAmount, "888888888888", "%*ld"},
    {7, "dollar_not_neg", kAmount, FormatDollarNotNeg, ParseAmount, "999999999$00", "%*.0f"},
    {8, "hi_precision", kLong, FormatHiPrecision, ParseHiPrecision, "8888888$0000", "%*ld.%04ld"},
    {9, "decimal_integer", kLong, FormatDecimalInteger, ParseDecimalInteger, "888888888888", "%*ld"},
    {10, "integer", kLong, FormatInteger, ParseInteger, "888888888888", "%*ld"},
    {11, "integer_not_neg", kLong, FormatInteger, ParseInteger, "999999999999", "%*ld"},
    {12, "SIN", kLong, FormatSin, ParseSin, "999-999-999", "%03ld-%03ld-%03ld"},
    {13, "radio_0", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {14, "radio_1", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {15, "radio_2", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {16, "radio_3", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {17, "radio_4", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {18, "radio_5", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {19, "radio_6", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {20, "radio_7", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {21, "radio_8", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {22, "radio_9", kLong, FormatRadio, ParseRadio, "X", "%c"},
    {23, "dmy", kLong, FormatDate, ParseDate, "dd-mm-yy", "%02ld-%02ld-%02ld"},
    {24, "dMy", kLong, FormatDate, ParseDate, "dd-UUU-yy", "%02ld-%s-%02ld"},
    {25, "dmY", kLong, FormatDate, ParseDate, "dd-mm-yyyy", "%02ld-%02ld-%04ld"},
    {26, "ymd", kLong, FormatDate, ParseDate, "yy-mm-dd", "%02ld-%02ld-%02ld"},
    {27, "Ymd", kLong, FormatDate, ParseDate, "yyyy-mm-dd", "%04ld-%02ld-%02ld"},
    {28, "dm", kLong, FormatDate, ParseDate, "dd-mm", "%02ld-%02ld"},
    {29, "md", kLong, FormatDate, ParseDate, "mm-dd", "%02ld-%02ld"},
    {30, "ym", kLong, FormatDate, ParseDate, "yy-mm", "%02ld-%02ld"},
    {31, "my", kLong, FormatDate, ParseDate, "mm-yy", "%02ld-%02ld"},
    {32, "yyymd", kLong, FormatDate, ParseDate, "yyy-mm-dd", "%3ld-%02ld-%02ld"},
    {33, "wordy_date", kLong, FormatWordyDate, ParseWordyDate, "", ""},
}};

bool IsRadioFormat(int code)
{
    return code >= field_format::kRadio0 && code <= field_format::kRadio9;
}

// Codes 34 to 63 have no format of their own and behave as format 0.
int TableCode(int code)
{
    // Negative codes and codes from 64 up pass through unchanged, so callers still have to check
    // the range before they index the table.
    return code >= field_format::kTableSize && code < field_format::kNumberedTextFirst ? field_format::kString : code;
}

}  // namespace

// Returns a pointer into the constant table, valid for the whole run. Codes 34 to 63 give null
// here; they are not mapped to format 0 as they are when formatting or parsing.
const FieldFormat* FindFieldFormat(int code)
{
    if (code < 0 || code >= field_format::kTableSize) return nullptr;
    return &kFieldFormatTable[static_cast<std::size_t>(code)];
}

// The code ranges are tested in ascending order, so each test needs only its upper bound. A code
// outside 0 to 255 gives an empty text.
std::string FormatFieldValue(const FormCell& cell, int code, int width)
{
    code = TableCode(code);
    if (code < 0 || code > 255) return {};
    if (code < field_format::kNumberedTextFirst) {
        const FieldFormat& format = kFieldFormatTable[static_cast<std::size_t>(code)];
        // A negative width asks for the format's natural width, the length of its mask: 12 for
        // dollars. Formats without a mask keep the negative width, which CutToWidth reads as no
        // limit.
        if (width < 0 && !format.editMask.empty()) width = static_cast<int>(format.editMask.size());
        // A radio button shows its own mark whatever the value; every other
        // empty field its blank pattern.
        if (code != field_format::kDecimalInteger && !IsRadioFormat(code) && IsFieldEmpty(cell))
            return CutToWidth(MaskTemplate(GetFormatMask(code, width), French()), width);
        return CutToWidth(format.formatter(cell, code, width), width);
    }
    if (code < field_format::kPopupChoiceFirst) {
        if (cell.longValue == 0) return {};
        // The long packs the text group in its high 16 bits and the index in its low 16: 91750403
        // is 1400 x 65536 + 3, text 3 of group 1400. It is made unsigned first so that a group
        // above 32767 does not shift a negative value.
        const auto value = static_cast<std::uint32_t>(cell.longValue);
        return CutToWidth(Text(static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value & 0xFFFF)),
                          width);
    }
    if (code < field_format::kPopupDescriptionFirst)
        return FormatPopupChoice(cell, code - field_format::kPopupChoiceFirst, width);
    return CutToWidth(PopupDescriptionText(cell, code - field_format::kPopupDescriptionFirst), width);
}

namespace {

int ParseWithFormat(FormCell& cell, std::string_view text, int code)
{
    if (code < field_format::kNumberedTextFirst) {
        const FieldFormat& format = kFieldFormatTable[static_cast<std::size_t>(code)];
        return format.parser(cell, text, code);
    }
    if (code < field_format::kPopupChoiceFirst) {
        StoreLongFromText(text, cell);
        return 1;
    }
    // Receives the full code, for choice and description fields alike, whereas the formatting
    // calls pass the list number left after subtracting the start of the range.
    return ParsePopupChoice(cell, text, code);
}

}  // namespace

int ParseFieldValue(FormCell& cell, std::string_view text, int code, const CellAddress& where)
{
    code = TableCode(code);
    if (code < 0 || code > 255) return 0;
    // Parsed aside, so that an entry the file could not keep leaves the
    // cell as it was.
    FormCell parsed = cell;
    if (ParseWithFormat(parsed, text, code) == 0) return 0;
    // The reason doubles as the index of its wording in text group 900. The address is used only
    // for this message, not for finding the cell.
    if (const int reason = WhyFileCannotKeep(parsed); reason != 0) {
        ShowError(74, GetFormCode(where.form), where.copy, where.cell, Text(900, static_cast<std::uint16_t>(reason)));
        return 0;
    }
    cell = std::move(parsed);
    return 1;
}

// Returns 0 when the value can be kept, otherwise the number of a reason text: 75 for an amount,
// 76 for a text that is too long, 77 for a text containing a NUL character. Longs are accepted
// without a test.
int WhyFileCannotKeep(const FormCell& cell)
{
    switch (cell.type) {
        case CellType::kAmount:
            return FileCanKeepAmount(cell.amount) ? 0 : 75;
        case CellType::kText: {
            const std::string_view text = cell.text.view();
            if (text.find('\0') != std::string_view::npos) return 77;
            // The limit applies to the text after conversion to the OEM character set, not to the
            // text as the cell holds it.
            return AnsiToOem(text).size() > limits::kStreamStringMax ? 76 : 0;
        }
        case CellType::kNone:
        case CellType::kLong:
            return 0;
    }
    return 0;
}

// Gives the last n characters of the mask, or the whole mask for -1: telephone with n = 8 gives
// 999-9999, and dollars with n = 6 give 888$00. The view points into the constant table, so it
// stays valid.
std::string_view GetFormatMask(int code, int n)
{
    if (code < 0 || code >= field_format::kTableSize) return {};
    const std::string_view mask = kFieldFormatTable[static_cast<std::size_t>(code)].editMask;
    if (n == -1) return mask;
    if (n < 0 || mask.size() < static_cast<std::size_t>(n)) {
        // A width beyond the mask gives an empty mask and three beeps, if a beeper is installed.
        // Formats 0 and 33 stay silent because their masks are empty and any positive width
        // exceeds them.
        if (code != field_format::kString && code != field_format::kWordyDate && Beeper())
            for (int i = 0; i < 3; ++i) Beeper()();
        return {};
    }
    return mask.substr(mask.size() - static_cast<std::size_t>(n));
}

// Replaces the previous beeper; an empty function turns the sound off.
void SetFieldFormatBeeper(std::function<void()> beeper)
{
    Beeper() = std::move(beeper);
}

// Turns an edit mask into what an empty field shows: input positions become blanks, date letters
// stay visible, and $ becomes the decimal point. So dd-mm-yyyy shows jj-mm-aaaa in French, and
// 888888888$00 shows nine blanks and .00.
std::string MaskTemplate(std::string_view mask, bool french)
{
    std::string out;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        switch (c) {
            case '/':
                // A slash makes the next mask character literal, and the index moves past it. A
                // slash at the very end adds nothing.
                if (i + 1 < mask.size()) out += mask[++i];
                break;
            case 'y':
                out += french ? 'a' : 'y';
                break;
            case 'd':
                out += french ? 'j' : 'd';
                break;
            case 'm':
                out += 'm';
                break;
            case '0':
                out += '0';
                break;
            case '$':
                out += '.';
                break;
            case 'Z':
            case 'Y':
            case 'X':
            case 'U':
            case 'N':
            case 'A':
            case 'L':
            case '9':
            case '8':
                out += ' ';
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// The text must already be right-justified, because separators use up leading blanks and the
// length does not change. At width 12, 1234567.89 starts at index 2 and p is 10: the first step
// puts a comma at index 5 and the second at index 1, giving 1,234,567.89.
std::string InsertThousandsSeparators(std::string_view text, int p)
{
    std::string out(text);
    const auto isDigit = [&out](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < out.size() && out[static_cast<std::size_t>(i)] >= '0' &&
               out[static_cast<std::size_t>(i)] <= '9';
    };
    const auto shiftAndComma = [&out](int at) {
        // Everything up to the digit moves one place left, overwriting the first character, and
        // the comma takes the digit's old place. The callers below first check that a blank is
        // there to be lost.
        for (int i = 1; i <= at; ++i) out[static_cast<std::size_t>(i - 1)] = out[static_cast<std::size_t>(i)];
        out[static_cast<std::size_t>(at)] = ',';
    };
    if (p > 5 && out.size() > 1 && out[1] == ' ' && isDigit(p - 5)) shiftAndComma(p - 5);
    // Runs after the thousands step, which has already moved the millions digit one place left;
    // the offset of 9 counts on that, so the two steps cannot be swapped.
    if (p > 9 && !out.empty() && out[0] == ' ' && isDigit(p - 9)) shiftAndComma(p - 9);
    return out;
}

// Unlike IsBlankCell, an amount is never empty here, so that 0.00 is displayed instead of a blank
// pattern.
int IsFieldEmpty(const FormCell& cell)
{
    switch (cell.type) {
        case CellType::kText:
            return cell.text.empty() ? 1 : 0;
        case CellType::kLong:
            return cell.longValue == 0 ? 1 : 0;
        case CellType::kAmount:
            return 0;
        case CellType::kNone:
            return 1;
    }
    return 1;
}

// Blanks, tabs, commas and dollar signs are skipped wherever they stand; any other character
// outside the number notation refuses the text. (1,234.50) gives -1234.5, while 1-2, 1e5 and -(5)
// are refused. A text with no digits, such as an empty one, gives 0, so clearing a field is a
// valid entry.
std::optional<double> ParseAmountText(std::string_view text)
{
    std::string number;  // the sign, digits and point, in their order
    bool digits = false, point = false, sign = false, open = false, close = false;
    for (const char c : text) {
        // A sign or an opening parenthesis is accepted only while this is false, which means
        // before the first digit or point.
        const bool started = digits || point;
        if (c >= '0' && c <= '9') {
            if (close) return std::nullopt;
            digits = true;
            number += c;
        } else if (c == '.') {
            if (point || close) return std::nullopt;
            point = true;
            number += c;
        } else if (c == '-' || c == '+') {
            if (sign || open || started) return std::nullopt;
            sign = true;
            if (c == '-') number += c;
        } else if (c == '(') {
            // An amount in parentheses, as accountants write a negative
            // one, is negative.
            if (open || sign || started) return std::nullopt;
            open = true;
        } else if (c == ')') {
            if (!open || close) return std::nullopt;
            close = true;
        } else if (c != ' ' && c != '\t' && c != ',' && c != '$') {
            return std::nullopt;
        }
    }
    // Catches an opening parenthesis that was never closed; the opposite case has already been
    // refused in the loop.
    if (open != close) return std::nullopt;
    const double value = AmountValueOfText(number);
    return open ? -value : value;
}

std::int32_t ParseFixedPoint4(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::int64_t whole = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // The cap keeps a long run of digits from overflowing 64 bits, both in this step and in
        // the multiplication by 10000; a capped value is far above the 32-bit limit and saturates
        // at the end.
        whole = std::min<std::int64_t>(whole * 10 + (text[i] - '0'), std::int64_t{1} << 40);
        ++i;
    }
    std::int64_t decimals = 0;
    int places = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && places < 4) {
            decimals = decimals * 10 + (text[i] - '0');
            ++places;
            ++i;
        }
    }
    // Missing decimal places are filled with zeros, so that .5 counts as 5000 and not as 5.
    for (; places < 4; ++places) decimals *= 10;
    return SaturateToLong(static_cast<double>(whole * 10000 + decimals));
}

std::optional<std::int32_t> ParseSinDigits(std::string_view text)
{
    const std::optional<DateDigits> digits = ParseDateDigits(text, 9);
    if (!digits) return std::nullopt;
    return digits->value;
}

// The check is the Luhn sum: from the right, every second digit is doubled, and the total must be
// a multiple of 10. For 123456782 the terms are 2, 7, 7, 3, 5, 8, 3, 4 and 1, which make 40. The
// value 0 passes because it stands for an empty field.
bool IsValidSin(std::int32_t sin)
{
    if (sin == 0) return true;
    if (sin < 100000000 || sin > 999999999) return false;
    int sum = 0;
    bool doubled = false;
    for (std::int32_t rest = sin; rest > 0; rest /= 10) {
        int digit = rest % 10;
        if (doubled) {
            digit *= 2;
            // Taking 9 from a two-digit product equals adding its digits: 16 gives 7.
            if (digit > 9) digit -= 9;
        }
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

// Collects the digits and ignores every other character, so the separators of a mask may be
// present or absent. The count includes leading zeros, which the value loses: 050296 has count 6
// and value 50296, and ParseDate relies on the count to tell short entries from long ones.
std::optional<DateDigits> ParseDateDigits(std::string_view text, int maxDigits)
{
    DateDigits digits;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        // Checked before the digit is added, so with the limits used here, at most 9, the value
        // stays within 32 bits.
        if (++digits.count > maxDigits) return std::nullopt;
        digits.value = digits.value * 10 + (c - '0');
    }
    return digits;
}

// Popup choices are texts with a description after an exclamation mark, and that description is
// returned. A long cell is looked up by its number and gives an empty text when nothing is found.
// A text cell is looked up by the number before its own mark and falls back on what the cell
// holds: the part after the mark, or the whole text when it has none.
std::string PopupDescriptionText(const FormCell& cell, int list)
{
    if (cell.type == CellType::kLong) {
        const std::optional<std::string> choice = GetPopupChoiceText(cell.longValue, list);
        if (!choice) return {};
        const std::size_t bang = choice->find('!');
        return bang == std::string::npos ? std::string{} : choice->substr(bang + 1);
    }
    const std::string_view text = TextOf(cell);
    const std::size_t bang = text.find('!');
    if (bang == std::string_view::npos) return std::string(text);
    const std::string_view after = text.substr(bang + 1);
    const std::optional<std::string> choice = GetPopupChoiceText(LongValueOfText(text.substr(0, bang)), list);
    if (!choice) return std::string(after);
    const std::size_t choiceBang = choice->find('!');
    if (choiceBang == std::string::npos) return std::string(after);
    return choice->substr(choiceBang + 1);
}

}  // namespace quillon
