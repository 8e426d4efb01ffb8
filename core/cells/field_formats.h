// Field formats: how a cell is shown in an entry field of a form layout and
// how typed text is turned back into the cell's value. Codes 0 to 33 are the
// formats of FieldFormatTable (formatter, parser, edit mask, printf format);
// 64 to 127 show numbered texts, 128 to 191 popup choices and 192 to 255
// their descriptions. Refusals are shown as numbered message boxes.
#pragma once

#include "core/model/form_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The codes of FieldFormatTable.
namespace field_format {
inline constexpr int kString = 0;
inline constexpr int kPostalCode = 1;
inline constexpr int kYesNo = 2;
inline constexpr int kCheckBox = 3;
inline constexpr int kTelephone = 4;
inline constexpr int kDollar = 5;
inline constexpr int kDollarNoCents = 6;
inline constexpr int kDollarNotNeg = 7;
inline constexpr int kHiPrecision = 8;
inline constexpr int kDecimalInteger = 9;
inline constexpr int kInteger = 10;
inline constexpr int kIntegerNotNeg = 11;
inline constexpr int kSin = 12;
inline constexpr int kRadio0 = 13;  // radio_0 .. radio_9 are 13 .. 22
inline constexpr int kRadio9 = 22;
inline constexpr int kDmy = 23;
inline constexpr int kDMonY = 24;  // dMy: day, three-letter month, year
inline constexpr int kDmY4 = 25;   // dmY: four-digit year
inline constexpr int kYmd = 26;
inline constexpr int kY4md = 27;  // Ymd: four-digit year
inline constexpr int kDm = 28;
inline constexpr int kMd = 29;
inline constexpr int kYm = 30;
inline constexpr int kMy = 31;
inline constexpr int kYyymd = 32;
inline constexpr int kWordyDate = 33;
inline constexpr int kTableSize = 34;
inline constexpr int kNumberedTextFirst = 64;       // .. 127
inline constexpr int kPopupChoiceFirst = 128;       // .. 191
inline constexpr int kPopupDescriptionFirst = 192;  // .. 255
}  // namespace field_format

// Messages of group 900 that the parsers show.
inline constexpr int kMessageBadSin = 29;
inline constexpr int kMessageBadAmount = 30;
inline constexpr int kMessageBadPopupValue = 31;
inline constexpr int kMessageBadDate = 32;

// Formatter: the display text of the cell in a field of `width` characters.
using FieldFormatter = std::string (*)(const FormCell& cell, int code, int width);
// Parser: 1 when the typed text was accepted and stored, 0 when refused
// (after the format's message).
using FieldParser = int (*)(FormCell& cell, std::string_view text, int code);

struct FieldFormat {
    std::uint16_t id;  // = code
    std::string_view name;
    CellType cellType;  // the kind of cell the format shows
    FieldFormatter formatter;
    FieldParser parser;
    std::string_view editMask;  // up to 15 characters; empty: none
    std::string_view printfFormat;
};

// The format of a code 0..33, null for any other code.
[[nodiscard]] const FieldFormat* FindFieldFormat(int code);

// The display text of a cell: at most `width` characters (-1: the format's
// natural width, the length of its edit mask; no limit without one). An
// empty cell (IsFieldEmpty; never for code 9) shows its mask's blank
// pattern. Amounts are rounded half away from zero at the shown precision;
// an amount too wide for its field shows "*". A code 34 to 63 shows as
// format 0.
[[nodiscard]] std::string FormatFieldValue(const FormCell& cell, int code, int width);
// Parses typed text into the cell with the format of `code`: 1 accepted and
// stored, 0 refused after the format's message (the cell is unchanged). An
// entry that the client file could not keep (WhyFileCannotKeep) is refused
// with message 74 naming `where` (form, copy and cell) and the reason.
int ParseFieldValue(FormCell& cell, std::string_view text, int code, const CellAddress& where = {});

// Why a client file could not keep the cell's value: 0 when it can, else the
// number of the text of group 900 that says why: 75 an amount whose dollars
// do not fit 32 bits (or that is not finite), 76 a text of more than 255
// characters in the file's character set, 77 a text holding a NUL byte.
int WhyFileCannotKeep(const FormCell& cell);
// Whether the dollars of an amount (truncated toward zero) fit 32 bits; false
// for an amount that is not finite. Inline: every save checks every amount.
[[nodiscard]] inline bool FileCanKeepAmount(double amount)
{
    return amount > -2147483649.0 && amount < 2147483648.0;
}

// The edit mask of a format, or its last n characters when n is not -1; the
// empty text when the mask is shorter than n (then, except for codes 0 and
// 33, the beeper sounds three times) and for codes 34 and above.
[[nodiscard]] std::string_view GetFormatMask(int code, int n);
// The sound of a refused field width; the frame installs the real one.
void SetFieldFormatBeeper(std::function<void()> beeper);

// The blank pattern of an edit mask, as an empty field shows it: each mask
// letter's placeholder (d, m, y, or j, m, a in French; "0" for 0, "." for $,
// a blank for the other letters), literals as they are ("/" quotes the next
// character).
[[nodiscard]] std::string MaskTemplate(std::string_view mask, bool french);

// Commas into a right-justified number: before the last three digits of
// the whole part when p > 5, the character at index 1 is a blank and the
// one at p - 5 a digit (the leading characters shift one place left), then
// likewise at p - 9 when p > 9 and index 0 is a blank.
[[nodiscard]] std::string InsertThousandsSeparators(std::string_view text, int p);

// A cell is empty for display: text "", long 0; an amount never; other
// types always.
[[nodiscard]] int IsFieldEmpty(const FormCell& cell);

// Amount text: digits with at most one decimal point, one sign before
// them or parentheses around them for a negative amount ("(1,234.50)"),
// and blanks, commas and "$" anywhere, which fall away. A text without
// digits is 0. Nothing for any other character or arrangement ("4o000",
// "1.2.3", "12-"), so that a typo never changes an amount silently.
[[nodiscard]] std::optional<double> ParseAmountText(std::string_view text);
// Fixed point with four decimals: leading blanks skipped, whole digits,
// after a point up to four decimals (padded with zeros). No sign. The value
// saturates in 32 bits.
[[nodiscard]] std::int32_t ParseFixedPoint4(std::string_view text);
// Every digit of the text as one number; nothing when there are more than
// nine digits.
[[nodiscard]] std::optional<std::int32_t> ParseSinDigits(std::string_view text);
// 0, or 100,000,000 to 999,999,999 passing the Luhn check.
[[nodiscard]] bool IsValidSin(std::int32_t sin);
// Every digit of the text as one number, with the count of digits; nothing
// when there are more than `maxDigits`.
struct DateDigits {
    std::int32_t value = 0;
    int count = 0;
};
[[nodiscard]] std::optional<DateDigits> ParseDateDigits(std::string_view text, int maxDigits);

// The shown part of a popup description cell (formats 192 to 255).
[[nodiscard]] std::string PopupDescriptionText(const FormCell& cell, int list);

}  // namespace quillon
