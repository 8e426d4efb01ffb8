// The cell library: stores, copies, clears, sums and tests of cells, cell
// maps, dates in cells, place and postal tables and the user-input poll.
// Every calculated write tests the target's overridden bit first.
#include "core/cells/cell_library.h"

#include "core/document/print_format.h"
#include "core/document/return_document.h"
#include "core/model/cell_use_audit.h"
#include "core/model/form_link.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "core/text/day_numbers.h"
#include "core/text/string_object.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace quillon {

namespace {

// The stores, copies and range helpers below ask this before writing, so a value the user has
// overridden survives a recalculation. The other flag bits play no part in the answer.
bool Overridden(const FormCell& cell)
{
    return (cell.flags & kCellOverridden) != 0;
}

// The text of a text cell is replaced without the override test (callers
// have made it).
void AssignText(FormCell& cell, std::string_view text)
{
    cell.text.Assign(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbers

std::int32_t SaturateToLong(double x)
{
    // These tests have to come before the cast: converting a NaN or an out-of-range double to an
    // integer is undefined in C++. Both limits are exactly representable as doubles, so the
    // comparisons are exact.
    if (std::isnan(x)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    if (x >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (x <= kMin) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

namespace {

// Skips blanks and tabs; returns the position of the first other character.
std::size_t SkipBlanks(std::string_view text, std::size_t i = 0)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i;
}

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Scans the prefix by hand and passes only that part to strtod, so forms that strtod alone would
// accept are not read: "0x10" gives 0 and "inf" gives 0. Text after the number is ignored, as in "
// -3.25abc", which gives -3.25.
double AmountValueOfText(std::string_view text)
{
    // The longest prefix that forms a number: sign, digits, point, digits,
    // then an exponent only when it has digits.
    std::size_t i = SkipBlanks(text);
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigitChar(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigitChar(text[i])) {
            ++i;
            ++digits;
        }
    }
    // The count covers both sides of the point, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with a separate index, and the end moves only once a digit is
        // found. "12.5e+" therefore keeps the end after "12.5" and still yields 12.5.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigitChar(text[j])) {
            while (j < text.size() && IsDigitChar(text[j])) ++j;
            end = j;
        }
    }
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    const std::string number(text.substr(start, end - start));
    return std::strtod(number.c_str(), nullptr);
}

// Reads an optional sign and the digits after it and stops at the first other character, so "12.9"
// gives 12 and a text without digits gives 0. Too large a number ends at the nearest 32-bit limit.
std::int32_t LongValueOfText(std::string_view text)
{
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // The cap lies beyond both 32-bit limits, yet is small enough that ten times it plus a digit
    // fits in 64 bits, however many digits follow. "5000000000" is capped at 4294967296, and the
    // final clamp makes it 2147483647.
    constexpr std::int64_t kLimit = std::int64_t{1} << 32;
    while (i < text.size() && IsDigitChar(text[i])) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) value = kLimit;  // saturated below
        ++i;
    }
    // The sign is applied before the clamp, so "-2147483648" keeps its exact value although its
    // positive counterpart does not fit in 32 bits.
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

FormCell MakeAmountCellFromText(std::string_view text)
{
    return MakeAmountCell(AmountValueOfText(text));
}

FormCell MakeLongCellFromText(std::string_view text)
{
    return MakeLongCell(LongValueOfText(text));
}

// ---------------------------------------------------------------------------
// Amounts

void StoreAmountAlways(FormCell& cell, double amount)
{
    CheckAmountStore(cell, amount, true);
    cell.amount = RoundToCents(amount);
}

void StoreAmountFromText(std::string_view text, FormCell& target)
{
    StoreAmount(target, AmountValueOfText(text));
}

void NegateAmount(FormCell& cell)
{
    StoreAmount(cell, -cell.amount);
}

// Splits the amount into whole dollars and a fraction and raises the dollars by one when the
// fraction is above 0.49: 12.50 becomes 13 and 12.25 becomes 12.
void RoundToDollar(FormCell& cell)
{
    const double amount = cell.amount;
    // An infinity or NaN is passed on as it is, because the split below has no meaning for it:
    // infinity minus infinity is NaN.
    if (!std::isfinite(amount)) {
        StoreAmount(cell, amount);
        return;
    }
    const double n = std::trunc(amount);
    const double fraction = amount - n;
    StoreAmount(cell, fraction > 0.49 ? n + 1.0 : n);
}

// Stores a times b / c, for example 1000 * 73 / 365 = 200. A zero divisor stores 0 instead of an
// infinity or NaN.
void StoreProrated(FormCell& target, double a, double b, double c)
{
    if (c == 0.0) {
        StoreAmount(target, 0.0);
        return;
    }
    // The division comes first. Multiplying first could round differently in the last bits and so
    // change a result that lies on the edge of a cent.
    const double quotient = b / c;
    StoreAmount(target, quotient * a);
}

void ClearAmount(FormCell& cell)
{
    StoreAmount(cell, 0.0);
}

// ---------------------------------------------------------------------------
// Longs

std::int32_t StoreLong(FormCell& cell, std::int32_t value)
{
    if (!Overridden(cell)) cell.longValue = value;
    return value;
}

// A result of 0 means either that the target is overridden or that the source holds 0. The cell
// types are not tested; the long field is copied as it stands.
std::int32_t CopyLong(const FormCell& source, FormCell& target)
{
    if (Overridden(target)) return 0;
    target.longValue = source.longValue;
    return source.longValue;
}

void ClearLong(FormCell& cell)
{
    StoreLong(cell, 0);
}

void StoreLongFromText(std::string_view text, FormCell& target)
{
    StoreLong(target, LongValueOfText(text));
}

// ---------------------------------------------------------------------------
// Texts

void CopyText(const FormCell& source, FormCell& target)
{
    if (!Overridden(target) && &source != &target) AssignText(target, source.text.view());
}

void StoreText(FormCell& target, std::string_view text)
{
    if (!Overridden(target)) AssignText(target, text);
}

void ClearText(FormCell& cell)
{
    StoreText(cell, {});
}

// The inner call goes to the overload that takes the cell's text object, so this is not a
// recursion. This layer adds only the override test.
void StoreAmountAsText(FormCell& target, double amount)
{
    if (!Overridden(target)) StoreAmountAsText(target.text, amount);
}

void StoreLongAsText(FormCell& target, std::int32_t value)
{
    if (!Overridden(target)) AssignText(target, std::to_string(value));
}

// Takes the first n bytes, or the whole source when it is shorter.
void SetTextLeft(FormCell& target, std::size_t n, std::string_view source)
{
    StoreText(target, source.substr(0, std::min(n, source.size())));
}

// The start position counts from 1, and 0 is treated like 1. With "ABCDE", start 2 and count 3 the
// offset is 1 and the stored text is "BCD".
void SetTextMid(FormCell& target, std::size_t start, std::size_t count, std::string_view source)
{
    const std::size_t from = start == 0 ? 0 : start - 1;
    // A start past the end clears the target. Without this test substr would throw for an offset
    // greater than the length.
    if (from >= source.size()) {
        StoreText(target, {});
        return;
    }
    StoreText(target, source.substr(from, count));
}

// Stores the last n bytes: "ABCDE" with n = 2 gives "DE". When n is 0 or reaches the length, the
// whole source is stored.
void SetTextRight(FormCell& target, std::size_t n, std::string_view source)
{
    if (n == 0 || n >= source.size()) {
        StoreText(target, source);
        return;
    }
    StoreText(target, source.substr(source.size() - n));
}

// The blank is added even when the target is empty, so "x" appended to an empty text gives " x".
void AppendWord(FormCell& target, std::string_view source)
{
    if (Overridden(target)) return;
    // The new text is built in a separate string, so the source may be a view of the target's own
    // text: that stays intact until the assignment.
    std::string text(target.text.view());
    text += ' ';
    text += source;
    AssignText(target, text);
}

void AppendTextAfterBlanks(FormCell& target, std::string_view source, int n)
{
    if (Overridden(target)) return;
    std::string text(target.text.view());
    // The clamp keeps a negative count from turning into a huge unsigned length and limits the gap
    // to 79 blanks.
    text.append(static_cast<std::size_t>(std::clamp(n, 0, 79)), ' ');
    text += source;
    AssignText(target, text);
}

void SetTextFromResource(FormCell& cell, int group, int index)
{
    StoreText(cell, GetText(group, index));
}

// Changes this one bit and keeps the others. From here on the testing stores leave the cell alone
// until ClearOverride, so a value that belongs with the override must be stored first.
void SetOverride(FormCell& cell)
{
    SetCellFlags(cell, static_cast<std::uint8_t>(cell.flags | kCellOverridden));
}

void ClearOverride(FormCell& cell)
{
    SetCellFlags(cell, static_cast<std::uint8_t>(cell.flags & ~kCellOverridden));
}

// ---------------------------------------------------------------------------
// Dates

void SetDateDMY(FormCell& cell, std::int32_t day, std::int32_t month, std::int32_t year)
{
    SetDateYMD(cell, year, month, day);
}

// Converts the date to a day number and stores that as a long. An invalid date returns 0 and
// leaves the cell as it was. A valid date returns its day number even if an override kept it from
// being stored.
std::int32_t SetDateYMD(FormCell& cell, std::int32_t year, std::int32_t month, std::int32_t day)
{
    std::int32_t dayNumber = 0;
    // The all-zero date is refused separately, whatever the conversion says of it.
    if (DateToDayNumber(dayNumber, day, month, year) == 0 || (day == 0 && month == 0 && year == 0)) return 0;
    StoreLong(cell, dayNumber);
    return dayNumber;
}

// The three part stores take a day number, split it back into a date and keep one part. The parts
// start at 0 before the conversion.
void StoreDayOfDate(FormCell& cell, std::int32_t dayNumber)
{
    std::int32_t day = 0, month = 0, year = 0;
    DayNumberToDate(dayNumber, day, month, year);
    StoreLong(cell, day);
}

void StoreMonthOfDate(FormCell& cell, std::int32_t dayNumber)
{
    std::int32_t day = 0, month = 0, year = 0;
    DayNumberToDate(dayNumber, day, month, year);
    StoreLong(cell, month);
}

void StoreYearOfDate(FormCell& cell, std::int32_t dayNumber)
{
    std::int32_t day = 0, month = 0, year = 0;
    DayNumberToDate(dayNumber, day, month, year);
    StoreLong(cell, year);
}

void StoreToday(FormCell& cell)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return;
    // The tm structure counts years from 1900 and months from 0, hence the two corrections.
    SetDateYMD(cell, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Returns 0 for a text that is too short or malformed and for a date the conversion refuses. "Feb
// 15 1996" finds the month at offset 3, so month 3 / 3 + 1 = 2, then day 15 and year 1996.
std::int32_t DayNumberOfBuildDate(std::string_view text)
{
    // "Mmm dd yyyy": the month from its first three letters, the day from
    // the two characters after the blank (a blank counts as 0), the year
    // from the last four.
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (text.size() < 11) return 0;
    const std::size_t at = kMonths.find(text.substr(0, 3));
    // Only offsets divisible by 3 start a month. "anF" is found at offset 1, across two names, and
    // is refused here.
    if (at == std::string_view::npos || at % 3 != 0) return 0;
    const auto digit = [](char c) { return c == ' ' ? 0 : c - '0'; };
    // The first day character may be a blank, as in "Feb  5 1996", where it counts as 0 and the
    // day is 5. The second must be a digit.
    if ((text[4] != ' ' && !IsDigitChar(text[4])) || !IsDigitChar(text[5])) return 0;
    const std::int32_t day = digit(text[4]) * 10 + digit(text[5]);
    std::int32_t year = 0;
    for (std::size_t i = 7; i < 11; ++i) {
        if (!IsDigitChar(text[i])) return 0;
        year = year * 10 + (text[i] - '0');
    }
    const std::int32_t month = static_cast<std::int32_t>(at / 3) + 1;
    std::int32_t dayNumber = 0;
    if (DateToDayNumber(dayNumber, day, month, year) == 0) return 0;
    return dayNumber;
}

void StoreProgramDate(FormCell& cell)
{
    const std::int32_t dayNumber = DayNumberOfBuildDate("Feb 15 1996");
    if (dayNumber != 0) StoreLong(cell, dayNumber);
}

// ---------------------------------------------------------------------------
// Ranges

namespace {

// Looks in the position's current set only. Without a current set the result is null, which the
// range functions treat as a range without cells.
FormCopy* CopyOfForm(const FormPosition& position, std::uint16_t form, std::uint16_t copy)
{
    if (position.currentSet == nullptr) return nullptr;
    return FindFormCopy(form, copy, *position.currentSet);
}

// Turns a cell number into a pointer, or null when the number lies outside the copy. The negative
// test comes before the cast, which would otherwise wrap to a huge index. The pointer refers into
// the copy's own cell list and lasts only while that list is not resized.
FormCell* CellOfCopy(FormCopy& copy, int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= copy.cells.size()) return nullptr;
    return &copy.cells[static_cast<std::size_t>(n)];
}

const FormCell* CellOfCopy(const FormCopy& copy, int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= copy.cells.size()) return nullptr;
    return &copy.cells[static_cast<std::size_t>(n)];
}

// The first index of first, first + step, ... that is not negative.
std::int64_t FirstIndexOf(int first, int step)
{
    // Adds whole steps, so the result stays on the caller's sequence: first = -5 with step 3 adds
    // 6 and gives 1, the next member after -5 and -2. The 64-bit type keeps the negation valid for
    // the smallest int.
    std::int64_t n = first;
    if (n < 0) n += ((-n + step - 1) / step) * step;
    return n;
}

// Calls f(cell) for the existing cells first, first + step, ... last.
template <class Copy, class F>
void ForEachCell(Copy& copy, int first, int last, int step, F f)
{
    // A step below 1 would never reach the end, or would divide by zero in FirstIndexOf.
    if (step < 1) step = 1;
    // The end is cut to the last existing cell. The size is made signed before 1 is subtracted, so
    // an empty copy gives -1 and the loop does not run.
    const std::int64_t end = std::min<std::int64_t>(last, static_cast<std::int64_t>(copy.cells.size()) - 1);
    for (std::int64_t n = FirstIndexOf(first, step); n <= end; n += step) f(copy.cells[static_cast<std::size_t>(n)]);
}

}  // namespace

// Empties each cell in the way its own type requires; overridden cells keep their values. The
// result is the number after the range, even when the form is not found, so a caller can go on
// from there.
int ClearCells(FormPosition& position, std::uint16_t form, int first, int last, std::uint16_t copy)
{
    if (FormCopy* target = CopyOfForm(position, form, copy)) {
        ForEachCell(*target, first, last, 1, [](FormCell& cell) {
            switch (cell.type) {
                case CellType::kText:
                    ClearText(cell);
                    break;
                case CellType::kAmount:
                    ClearAmount(cell);
                    break;
                case CellType::kLong:
                    ClearLong(cell);
                    break;
                case CellType::kNone:
                    break;
            }
        });
    }
    return last + 1;
}

FormCell SumCells(FormPosition& position, std::uint16_t form, int first, int last)
{
    return SumCellsStep(position, form, first, last, 1);
}

// Adds up every step-th cell of copy 0 of the form, starting at first, into a fresh amount cell
// that is returned by value. A form that is not found gives 0, and cell numbers outside the copy
// are passed over.
FormCell SumCellsStep(FormPosition& position, std::uint16_t form, int first, int last, int step)
{
    FormCell sum = MakeAmountCell(0.0);
    if (const FormCopy* copy = CopyOfForm(position, form, 0))
        ForEachCell(*copy, first, last, step, [&sum](const FormCell& cell) { AddAmount(cell, sum); });
    return sum;
}

// Starts from blank and lets one filled cell turn the answer, so a missing form or an empty range
// counts as blank. AnyCellOverridden starts from the opposite side and gives 0 there.
int AreCellsBlank(FormPosition& position, std::uint16_t form, int first, int last)
{
    int blank = 1;
    if (const FormCopy* copy = CopyOfForm(position, form, 0))
        ForEachCell(*copy, first, last, 1, [&blank](const FormCell& cell) {
            if (!IsBlankCell(cell)) blank = 0;
        });
    return blank;
}

int AnyCellOverridden(FormPosition& position, std::uint16_t form, int first, int last)
{
    int any = 0;
    if (const FormCopy* copy = CopyOfForm(position, form, 0))
        ForEachCell(*copy, first, last, 1, [&any](const FormCell& cell) {
            if (Overridden(cell)) any = 1;
        });
    return any;
}

namespace {

// Copies one cell by the source's type.
void CopyCellByType(const FormCell& source, FormCell& target)
{
    switch (source.type) {
        case CellType::kText:
            CopyText(source, target);
            break;
        case CellType::kAmount:
            CopyAmount(source, target);
            break;
        case CellType::kLong:
            CopyLong(source, target);
            break;
        case CellType::kNone:
            break;
    }
}

}  // namespace

// Copies between equal cell numbers of two copies. Overridden targets keep their values, because
// the copies underneath test for it.
void CopyCellRange(const FormCopy& source, FormCopy& target, int first, int last, int step)
{
    if (step < 1) step = 1;
    for (std::int64_t n = FirstIndexOf(first, step); n <= last; n += step) {
        const FormCell* from = CellOfCopy(source, static_cast<int>(n));
        FormCell* to = CellOfCopy(target, static_cast<int>(n));
        // The numbers only rise from here, so once one lies outside either copy the later ones do
        // too, and the loop can end.
        if (from == nullptr || to == nullptr) break;
        if (from != to) CopyCellByType(*from, *to);
    }
}

// ---------------------------------------------------------------------------
// Cell maps

namespace {

// Selector 0 takes the whole map. Otherwise column 0 compares the selector with the pair's source
// cell, and another column value compares it with the target cell.
bool PairSelected(const CellMapPair& pair, std::uint16_t selector, int column)
{
    if (selector == 0) return true;
    return (column == 0 ? pair.source : pair.target) == selector;
}

// The conversions of a mapped cell by (target type, source type); every
// one leaves an overridden target unchanged. Pairs not listed (a cell of
// type 0 on either side) copy nothing.
struct MapConversion {
    CellType target;
    CellType source;
    void (*convert)(const FormCell& source, FormCell& target);
};

// The table is searched by both types, so the order of its rows does not matter as long as each
// pair of types appears once. A new cell type needs a row for each conversion it should support.
constexpr MapConversion kMapConversions[] = {
    {CellType::kText, CellType::kText, [](const FormCell& s, FormCell& t) { CopyText(s, t); }},
    {CellType::kText, CellType::kAmount, [](const FormCell& s, FormCell& t) { StoreAmountAsText(t, s.amount); }},
    {CellType::kText, CellType::kLong, [](const FormCell& s, FormCell& t) { StoreLongAsText(t, s.longValue); }},
    {CellType::kAmount, CellType::kText, [](const FormCell& s, FormCell& t) { StoreAmountFromText(s.text.view(), t); }},
    {CellType::kAmount, CellType::kAmount, [](const FormCell& s, FormCell& t) { CopyAmount(s, t); }},
    {CellType::kAmount, CellType::kLong,
     [](const FormCell& s, FormCell& t) { StoreAmount(t, static_cast<double>(s.longValue)); }},
    {CellType::kLong, CellType::kText, [](const FormCell& s, FormCell& t) { StoreLongFromText(s.text.view(), t); }},
    {CellType::kLong, CellType::kAmount,
     [](const FormCell& s, FormCell& t) { StoreLong(t, SaturateToLong(s.amount)); }},
    {CellType::kLong, CellType::kLong, [](const FormCell& s, FormCell& t) { CopyLong(s, t); }},
};

// The first row that fits both types does the work. When none fits, the target stays as it is.
void CopyConvertedValue(const FormCell& source, FormCell& target)
{
    for (const MapConversion& conversion : kMapConversions)
        if (conversion.target == target.type && conversion.source == source.type) {
            conversion.convert(source, target);
            return;
        }
}

}  // namespace

// Pairs are handled in map order, so when two name the same target the later one writes last. A
// pair that points outside either copy, or from a cell to itself, is skipped and the rest still
// run.
void CopyMappedCellValues(const FormCopy& source, FormCopy& target, std::span<const CellMapPair> map,
                          std::uint16_t selector, int column)
{
    for (const CellMapPair& pair : map) {
        if (!PairSelected(pair, selector, column)) continue;
        const FormCell* from = CellOfCopy(source, pair.source);
        FormCell* to = CellOfCopy(target, pair.target);
        if (from == nullptr || to == nullptr || from == to) continue;
        CopyConvertedValue(*from, *to);
    }
}

void CopyMappedCellValues(const FormCopy& source, FormCopy& target, int mapNumber, std::uint16_t selector, int column)
{
    const std::vector<CellMapPair> map = LoadCellMap(static_cast<std::uint16_t>(mapNumber));
    CopyMappedCellValues(source, target, map, selector, column);
}

// Finds copy 0 of both forms in the current set and does nothing if either is missing. The map is
// loaded only after both are found.
void CopyMappedCells(FormPosition& position, std::uint16_t sourceForm, std::uint16_t targetForm, int mapNumber,
                     std::uint16_t selector, int column)
{
    const FormCopy* source = CopyOfForm(position, sourceForm, 0);
    FormCopy* target = CopyOfForm(position, targetForm, 0);
    if (source == nullptr || target == nullptr) return;
    CopyMappedCellValues(*source, *target, mapNumber, selector, column);
}

// Carries values together with their override and attachment marks from one return to the other.
// Despite the parameter names it works in both directions, depending on which set holds the source
// copy. The steps for each pair depend on their order, because the value copy respects the
// override bit that steps 2 and 4 change.
void CopyMappedCellMarks(FormPosition& position, const FormCopy& taxpayerCopy, FormCopy& spouseCopy,
                         std::span<const CellMapPair> map, std::uint16_t selector)
{
    // The source's return is the one that holds the source copy; the
    // links are made from the other side.
    const FormSet* sourceSet = position.taxpayerSet;
    std::int16_t targetSide = 1;
    if (position.spouseSet != nullptr &&
        FindFormCopy(taxpayerCopy.formNumber, taxpayerCopy.copyNumber, *position.spouseSet) == &taxpayerCopy) {
        sourceSet = position.spouseSet;
        targetSide = 0;
    }
    for (const CellMapPair& pair : map) {
        if (selector != 0 && pair.source != selector) continue;
        const FormCell* from = CellOfCopy(taxpayerCopy, pair.source);
        FormCell* to = CellOfCopy(spouseCopy, pair.target);
        if (from == nullptr || to == nullptr || from == to) continue;

        // 1. The attachment under the source's line is linked from the
        // target cell too.
        if ((from->flags & kCellAttachment) != 0 && (to->flags & kCellAttachment) == 0 && sourceSet != nullptr) {
            // The type of the source cell decides which form the attachment is looked for on: 41
            // for a text cell, 115 for the others.
            const std::uint16_t attachmentForm = from->type == CellType::kText ? 41 : 115;
            Location pattern = InitLocationAny();
            pattern.form = attachmentForm;
            const CellAddress line = InitCellAddress(taxpayerCopy.formNumber, 0, pair.source);
            if (const FormLink* attachment = FirstLineChild(*sourceSet, line, pattern)) {
                Location a = InitLocationCell(spouseCopy.formNumber, spouseCopy.copyNumber, pair.target, targetSide);
                Location b = attachment->key;
                // The mark is set only after the link has been made. If no attachment is found or
                // the link fails, the target's mark stays off.
                if (CreateCopyLink(position, a, b))
                    SetCellFlags(*to, static_cast<std::uint8_t>(to->flags | kCellAttachment));
            }
        }
        // 2. An entry the taxpayer did not override is not overridden for
        // the spouse either.
        if (!Overridden(*from)) ClearOverride(*to);
        // 3. The value by the source's type.
        CopyCellByType(*from, *to);
        // 4. An override of the taxpayer's entry is carried over.
        if (Overridden(*from)) SetOverride(*to);
    }
}

void CopyMappedCellMarks(FormPosition& position, const FormCopy& taxpayerCopy, FormCopy& spouseCopy, int mapNumber,
                         std::uint16_t selector)
{
    const std::vector<CellMapPair> map = LoadCellMap(static_cast<std::uint16_t>(mapNumber));
    CopyMappedCellMarks(position, taxpayerCopy, spouseCopy, map, selector);
}

// ---------------------------------------------------------------------------
// Tests and values

int IsZeroAmount(const FormCell& cell)
{
    return cell.amount == 0.0 ? 1 : 0;
}

int IsBlankCell(const FormCell& cell)
{
    switch (cell.type) {
        case CellType::kText:
            return cell.text.empty() ? 1 : 0;
        case CellType::kAmount:
            return cell.amount == 0.0 ? 1 : 0;
        case CellType::kLong:
            return cell.longValue == 0 ? 1 : 0;
        case CellType::kNone:
            return 1;
    }
    return 1;  // a type outside the four counts as blank
}

int IsLongZero(const FormCell& cell)
{
    return cell.longValue == 0 ? 1 : 0;
}

int IsTextEmpty(const FormCell& cell)
{
    return TextOf(cell).empty() ? 1 : 0;
}

int IsOverridden(const FormCell& cell)
{
    return Overridden(cell) ? 1 : 0;
}

// The text must be exactly this one letter in either case; " x" or "xx" does not count. A cell
// that is not a text cell reads as empty and gives 0. IsYes and IsNo work the same way.
int IsTicked(const FormCell& cell)
{
    const std::string_view text = TextOf(cell);
    return text == "x" || text == "X" ? 1 : 0;
}

int IsYes(const FormCell& cell)
{
    const std::string_view text = TextOf(cell);
    return text == "y" || text == "Y" ? 1 : 0;
}

int IsNo(const FormCell& cell)
{
    const std::string_view text = TextOf(cell);
    return text == "n" || text == "N" ? 1 : 0;
}

// The comparison is exact, including case and trailing blanks. A cell that is not a text cell
// compares as an empty text.
int TextDiffers(std::string_view text, const FormCell& cell)
{
    return text == TextOf(cell) ? 0 : 1;
}

namespace {

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

template <class Class>
int EveryCharacterIs(const FormCell& cell, std::string_view extra, Class inClass)
{
    for (const char c : TextOf(cell)) {
        // Characters are tested as unsigned bytes against ASCII ranges, so the result does not
        // depend on the locale. An accented letter fails unless its bytes are in the extra set.
        const auto u = static_cast<unsigned char>(c);
        if (!inClass(u) && extra.find(c) == std::string_view::npos) return 0;
    }
    return 1;
}

}  // namespace

int IsAlnumText(const FormCell& cell)
{
    return IsAlnumTextOr(cell, {});
}

int IsAlphaText(const FormCell& cell)
{
    return IsAlphaTextOr(cell, {});
}

int IsDigitText(const FormCell& cell)
{
    return IsDigitTextOr(cell, {});
}

int IsAlnumTextOr(const FormCell& cell, std::string_view extra)
{
    return EveryCharacterIs(cell, extra, [](unsigned char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); });
}

int IsAlphaTextOr(const FormCell& cell, std::string_view extra)
{
    return EveryCharacterIs(cell, extra, IsAsciiLetter);
}

int IsDigitTextOr(const FormCell& cell, std::string_view extra)
{
    return EveryCharacterIs(cell, extra, IsAsciiDigit);
}

// Counts bytes without the trailing blanks: "ab  " gives 2. Leading blanks and tabs are counted,
// and a cell that is not a text cell gives 0.
std::size_t TrimmedLength(const FormCell& cell)
{
    std::string_view text = TextOf(cell);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text.size();
}

int IsCurrentForm(const FormPosition& position, std::uint16_t form)
{
    return position.form == static_cast<std::int16_t>(form) ? 1 : 0;
}

// Resolves the position to a cell and compares addresses, so an equal value in another cell or
// copy does not match.
int IsCurrentCell(const FormPosition& position, const FormCell* cell)
{
    if (position.form == -1 || position.currentSet == nullptr || cell == nullptr) return 0;
    if (position.side != CurrentSideOf(position)) return 0;
    // The position's numbers are signed, and negative ones must be stopped here, before the casts
    // below turn them into large valid-looking numbers.
    if (position.form < 0 || position.copy < 0 || position.cell < 0) return 0;
    const FormCell* current =
        CellAt(static_cast<std::uint16_t>(position.form), static_cast<std::uint16_t>(position.cell),
               static_cast<std::uint16_t>(position.copy), *position.currentSet);
    return current == cell ? 1 : 0;
}

std::uint16_t PrintFormatEntryValue(FormPosition& position, std::uint16_t form)
{
    // The form number indexes the table directly, so it is checked against the table's size first.
    // Without an owner or a table the answer is also 0.
    if (position.owner == nullptr || form >= limits::kPrintFormatEntries) return 0;
    const PrintFormatTable* table = position.owner->printFormatTable(CurrentSideOf(position));
    return table == nullptr ? 0 : (*table)[form].computedDefault;
}

// True is -1 here, not 1 as in the other tests, so callers should compare with 0.
int IsFrench()
{
    return CurrentOptions().UseFrench() ? -1 : 0;
}

// The view points into the cell and holds only until the cell's text changes or the cell goes
// away. Other types give an empty view, which is what lets the text tests accept a cell of any
// type.
std::string_view TextOf(const FormCell& cell)
{
    return cell.type == CellType::kText ? cell.text.view() : std::string_view{};
}

double SafeDivide(double x, double y)
{
    return y == 0.0 ? 0.0 : x / y;
}

StringObject LongToText(const FormCell& cell)
{
    return StringFromText(std::to_string(cell.longValue));
}

StringObject AmountToText(const FormCell& cell)
{
    // The format writes six decimals, so 12.5 becomes "12.500000".
    return StringFromText(FormatText("%f", cell.amount));
}

void NoOperation(int, int) {}

void EmptyStub() {}

// ---------------------------------------------------------------------------
// Places and postal codes (the tables' layouts are beside their readers in
// core/settings/resource_files.cpp)

namespace {

// ASCII letters folded to lower case; other bytes as they are.
std::vector<std::uint8_t> ResourceBytes(std::uint16_t group, std::uint16_t index)
{
    // A resource that cannot be read becomes an empty list of bytes, which is then handed to the
    // decoder like any other table.
    return Resources().Read(group, index).value_or(std::vector<std::uint8_t>{});
}

}  // namespace

// The list order fixes the table numbers: an entry's index plus 2 is its table, so "ON" at index 3
// gives 5. Entries must not be reordered without renumbering the tables. An unknown province gives
// -1.
int ProvinceTableOf(std::string_view province)
{
    if (province == "BC") return 1;
    static constexpr std::string_view kOthers[] = {"AB", "SK", "MB", "ON", "QC", "NB", "NS", "PE", "NF", "YT", "NT"};
    for (std::size_t i = 0; i < std::size(kOthers); ++i)
        if (CompareIgnoringCase(province, kOthers[i]) == 0) return static_cast<int>(i) + 2;
    return -1;
}

// The search relies on the table being sorted in the same case-ignoring order that
// CompareIgnoringCase uses. A table that does not decode gives -1, just like a place that is not
// found.
int LookupPlaceCodeIn(std::span<const std::uint8_t> table, std::string_view place)
{
    const Expected<std::vector<PlaceEntry>> places = DecodePlaceTable(table, "place table");
    if (!places) return -1;
    const std::vector<PlaceEntry>& records = places.value();
    // Bisection over the sorted names.
    std::size_t low = 0;
    std::size_t high = records.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = CompareIgnoringCase(place, records[middle].name);
        if (order == 0) return records[middle].code;
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return -1;
}

int LookupPlaceCode(std::string_view place, std::string_view province)
{
    const int table = ProvinceTableOf(province);
    if (table < 0) return -1;
    return LookupPlaceCodeIn(ResourceBytes(resource_group::kPlaceTables, static_cast<std::uint16_t>(table)), place);
}

// Finds the record for the first three characters and accepts the place if its code is the
// record's own, or else if an exception lists the last three characters with that code. "K1A 0B1"
// is split into "K1A" and "0B1". The comparison is case-sensitive, and the records must be sorted
// by prefix.
int PostalPrefixMatchesIn(std::span<const std::uint8_t> table, std::string_view postalCode, int placeCode)
{
    if (postalCode.size() < 3) return 0;
    const std::string_view prefix = postalCode.substr(0, 3);
    // The last three characters: those after the prefix, without the blank
    // of the written form "A9A 9A9".
    std::string suffix;
    for (const char c : postalCode.substr(3))
        if (c != ' ' && suffix.size() < 3) suffix += c;
    const Expected<std::vector<PostalEntry>> entries = DecodePostalTable(table, "postal table");
    if (!entries) return 0;
    const std::vector<PostalEntry>& records = entries.value();
    std::size_t low = 0;
    std::size_t high = records.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const PostalEntry& record = records[middle];
        const int order = prefix.compare(record.prefix.chars);
        if (order == 0) {
            if (record.prefix.code == placeCode) return 1;
            // Exceptions need a full three-character suffix, so a code with only its prefix typed
            // can match through the record's own code alone.
            for (const PostalGroup& group : record.exceptions)
                if (suffix.size() == 3 && group.chars == suffix && group.code == placeCode) return 1;
            // The search ends at the first record with this prefix, so a prefix is expected to
            // have a single record holding all its exceptions.
            return 0;
        }
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return 0;
}

int PostalPrefixMatches(std::string_view postalCode, int placeCode)
{
    // The postal table lies in the same resource group as the place tables, under its own index.
    return PostalPrefixMatchesIn(ResourceBytes(resource_group::kPlaceTables, kPostalTableIndex), postalCode, placeCode);
}

// ---------------------------------------------------------------------------
// Interruption

namespace {

// Shared by the functions below. Both callbacks start empty, and the poll works without them, so
// calculations can run with no user interface attached.
struct InterruptState {
    bool enabled = true;
    std::function<bool()> inputWaiting;
    std::function<void()> markPending;
};

InterruptState& Interrupt()
{
    // The state is created on first use, so the setters can be called at any time, even during
    // static initialization.
    static InterruptState state;
    return state;
}

}  // namespace

bool InterruptionEnabled()
{
    return Interrupt().enabled;
}

void SetInterruptionEnabled(bool enabled)
{
    Interrupt().enabled = enabled;
}

void SetUserInputWaitingPredicate(std::function<bool()> predicate)
{
    Interrupt().inputWaiting = std::move(predicate);
}

void SetRecalcPendingMarker(std::function<void()> marker)
{
    Interrupt().markPending = std::move(marker);
}

// Meant to be polled during long work: 1 tells the caller that input is waiting. The pending
// marker runs before the return, so the unfinished recalculation is already noted when the caller
// stops.
int CheckUserInterrupt()
{
    InterruptState& state = Interrupt();
    // The order matters: the switch comes first, so the predicate is not called while interruption
    // is off, and an empty predicate is tested before the call because calling an empty
    // std::function throws.
    if (!state.enabled || !state.inputWaiting || !state.inputWaiting()) return 0;
    if (state.markPending) state.markPending();
    return 1;
}

}  // namespace quillon
