// core/cells: the cell library through which calculation code and form
// routines reach cells, the field formats of entry fields and the popup
// choices. May use core/text, core/settings, core/model and core/document.
//
// The cell library: every store, copy, clear, sum and test that calculation
// code and form routines apply to cells, the cell maps that copy groups of
// cells between forms and sides, the place and postal-code tables, dates in
// cells and the poll for waiting user input. Its central rule: a
// calculated write never changes a cell whose overridden bit is set.
#pragma once

#include "core/document/form_position.h"
#include "core/model/cell_use_audit.h"
#include "core/model/form_model.h"
#include "core/settings/resource_files.h"
#include "core/text/string_object.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// ---------------------------------------------------------------------------
// Numbers

// The whole number of cents of x, half a cent away from zero, as dollars:
// floor(100 x + 0.5) / 100 at or above 0, ceil(100 x - 0.5) / 100 below,
// which is the double nearest that number of cents (19.99 stores as the
// constant 19.99). A non-finite x is returned as it is.
// Inline, with the amount stores below: every stored amount is rounded.
[[nodiscard]] inline double RoundToCents(double x)
{
    if (!std::isfinite(x)) return x;
    // Whole cents, half away from zero, then divided (not multiplied by
    // 0.01) so that the result is the double nearest the cent value: a stored
    // 19.99 then equals the constant 19.99 in every comparison.
    if (x >= 0.0) return std::floor(x * 100.0 + 0.5) / 100.0;
    return std::ceil(x * 100.0 - 0.5) / 100.0;
}
// x truncated toward zero into 32 bits; saturates at the limits, NaN gives 0.
[[nodiscard]] std::int32_t SaturateToLong(double x);
// The leading number of a text: blanks and tabs skipped, an optional sign,
// digits with an optional decimal point and exponent; reading stops at the
// first other character; no number gives 0.
[[nodiscard]] double AmountValueOfText(std::string_view text);
// The same with digits only (no point, no exponent); saturates in 32 bits.
[[nodiscard]] std::int32_t LongValueOfText(std::string_view text);

// Scratch operand cells (flags 0). Inline: calculations make thousands.
[[nodiscard]] inline FormCell MakeLongCell(std::int32_t value)
{
    FormCell cell;
    cell.type = CellType::kLong;
    cell.longValue = value;
    return cell;
}
[[nodiscard]] inline FormCell MakeAmountCell(double value)
{
    FormCell cell;
    cell.type = CellType::kAmount;
    cell.amount = value;
    return cell;
}
[[nodiscard]] FormCell MakeAmountCellFromText(std::string_view text);
[[nodiscard]] FormCell MakeLongCellFromText(std::string_view text);

// ---------------------------------------------------------------------------
// Stores into cells. Each leaves an overridden target unchanged unless its
// comment says otherwise; none tests the target's type.

// Reports an amount use of a cell that is not an amount while the cell-use
// watch is on (core/model/cell_use_audit.h).
inline void WatchAmountUse(const FormCell& cell)
{
    if (cell_use_watch::watched) CheckAmountUse(cell);
}
// The same for a store of `value` about to be made into the cell.
inline void WatchAmountStore(const FormCell& cell, double value, bool rounded)
{
    if (cell_use_watch::watched) CheckAmountStore(cell, value, rounded);
}

inline void StoreAmount(FormCell& cell, double amount)  // rounded to cents
{
    WatchAmountStore(cell, amount, true);
    if ((cell.flags & kCellOverridden) == 0) cell.amount = RoundToCents(amount);
}
void StoreAmountAlways(FormCell& cell, double amount);            // rounded, even over an override (the user's entry)
inline void CopyAmount(const FormCell& source, FormCell& target)  // unrounded
{
    WatchAmountUse(source);
    WatchAmountStore(target, source.amount, false);
    if ((target.flags & kCellOverridden) == 0) target.amount = source.amount;
}
// target + source, unrounded. Inline: slip totals call it for every cell of
// every copy.
inline void AddAmount(const FormCell& source, FormCell& target)
{
    WatchAmountUse(source);
    WatchAmountStore(target, target.amount + source.amount, false);
    if ((target.flags & kCellOverridden) == 0) target.amount = target.amount + source.amount;
}
void StoreAmountFromText(std::string_view text, FormCell& target);
void NegateAmount(FormCell& cell);
// Whole dollars: n = the amount truncated toward zero; n + 1 when the
// fraction (amount - n), computed in double precision, is above 0.49, else
// n; stored through StoreAmount. Negative amounts are truncated toward zero.
void RoundToDollar(FormCell& cell);
// StoreAmount of (b / c) x a, the quotient first. A zero c stores 0.0.
void StoreProrated(FormCell& target, double a, double b, double c);
void ClearAmount(FormCell& cell);

// Stores the value; returns the value given, whether stored or not.
std::int32_t StoreLong(FormCell& cell, std::int32_t value);
// Copies the long; returns it, or 0 when the target is overridden.
std::int32_t CopyLong(const FormCell& source, FormCell& target);
void ClearLong(FormCell& cell);
void StoreLongFromText(std::string_view text, FormCell& target);

// Texts. A source text is any text (a text cell's through TextOf).
void CopyText(const FormCell& source, FormCell& target);
void StoreText(FormCell& target, std::string_view text);
void ClearText(FormCell& cell);
void StoreAmountAsText(FormCell& target, double amount);     // "%.2f"
void StoreLongAsText(FormCell& target, std::int32_t value);  // "%ld"
void SetTextLeft(FormCell& target, std::size_t n, std::string_view source);
// count characters from the 1-based start, cut at the source's end (start
// 0 counts as 1; a start beyond the end gives the empty text).
void SetTextMid(FormCell& target, std::size_t start, std::size_t count, std::string_view source);
// The last n characters; all of the source when n is 0 or not below its length.
void SetTextRight(FormCell& target, std::size_t n, std::string_view source);
void AppendWord(FormCell& target, std::string_view source);                    // a blank, then the source
void AppendTextAfterBlanks(FormCell& target, std::string_view source, int n);  // n blanks (0..79), then the source
// The text becomes the numbered text (group, index); a missing text is empty.
void SetTextFromResource(FormCell& cell, int group, int index);

// Flag bit 0, with no other test.
void SetOverride(FormCell& cell);
void ClearOverride(FormCell& cell);

// ---------------------------------------------------------------------------
// Dates in long cells (day numbers). A date that does not exist, or the
// all-zero date, stores nothing.

void SetDateDMY(FormCell& cell, std::int32_t day, std::int32_t month, std::int32_t year);
// Returns the day number stored, 0 when the date does not exist.
std::int32_t SetDateYMD(FormCell& cell, std::int32_t year, std::int32_t month, std::int32_t day);
void StoreDayOfDate(FormCell& cell, std::int32_t dayNumber);
void StoreMonthOfDate(FormCell& cell, std::int32_t dayNumber);
void StoreYearOfDate(FormCell& cell, std::int32_t dayNumber);
void StoreToday(FormCell& cell);  // local date of the system clock
// The release date of the program, 15 February 1996, read from its text.
void StoreProgramDate(FormCell& cell);
// The day number of a date text in the form "Mmm dd yyyy" ("Feb 15 1996";
// a blank first day digit counts as 0); 0 when the text names no date.
[[nodiscard]] std::int32_t DayNumberOfBuildDate(std::string_view text);

// ---------------------------------------------------------------------------
// Ranges of cells. Ranges are inclusive; a cell index outside the copy is
// skipped (reads as blank). The copy is the form's current copy in the
// position's current form set unless a copy number is given (0 = current).

// Texts become empty, amounts 0.0 (StoreAmount), longs 0; overridden cells
// stay. Returns last + 1.
int ClearCells(FormPosition& position, std::uint16_t form, int first, int last, std::uint16_t copy = 0);
// A scratch amount cell with the plain (unrounded) sum of the amounts.
[[nodiscard]] FormCell SumCells(FormPosition& position, std::uint16_t form, int first, int last);
// The same for first, first + step, ... up to last (a step below 1 counts as 1).
[[nodiscard]] FormCell SumCellsStep(FormPosition& position, std::uint16_t form, int first, int last, int step);
// 1 when every cell of the range is blank (IsBlankCell); 1 for a missing copy.
[[nodiscard]] int AreCellsBlank(FormPosition& position, std::uint16_t form, int first, int last);
[[nodiscard]] int AnyCellOverridden(FormPosition& position, std::uint16_t form, int first, int last);
// Each cell by the source's type: text CopyText, amount CopyAmount, long
// copied unless the target is overridden. Cells missing in either copy are
// skipped.
void CopyCellRange(const FormCopy& source, FormCopy& target, int first, int last, int step = 1);

// Cell maps (numbered resources (600, n)) are pairs {source cell, target
// cell} (CellMapPair, LoadCellMap of core/settings/resource_files.h).

// For each pair whose word in `column` (0 source, 1 target) equals the
// selector (every pair when it is 0) the source cell's value is converted
// to the target's type and stored, never into an overridden target:
//   target text:   text copied; amount "%.2f"; long "%ld";
//   target amount: the text's value (rounded); amount copied; long stored (rounded);
//   target long:   the text's value; amount truncated toward zero; long copied.
// Cells of type 0, and cell numbers outside either copy, copy nothing.
void CopyMappedCellValues(const FormCopy& source, FormCopy& target, std::span<const CellMapPair> map,
                          std::uint16_t selector, int column);
void CopyMappedCellValues(const FormCopy& source, FormCopy& target, int mapNumber, std::uint16_t selector, int column);
// The same between the current copies of two forms of the current set.
void CopyMappedCells(FormPosition& position, std::uint16_t sourceForm, std::uint16_t targetForm, int mapNumber,
                     std::uint16_t selector, int column = 0);

// Carries values with their override and attachment marks from one side's
// copy to the other side's (normally the taxpayer's to the spouse's), for
// each pair whose source cell equals the selector (every pair when it is
// 0): an attachment of the source (found under its line in the current copy
// of the source form of the source's return: form 41 for a text cell, 115
// otherwise) is linked from the target cell on the target's side too; the
// target's override bit follows the source's; the value is copied by the
// source's type. The argument names keep the usual direction.
void CopyMappedCellMarks(FormPosition& position, const FormCopy& taxpayerCopy, FormCopy& spouseCopy,
                         std::span<const CellMapPair> map, std::uint16_t selector);
void CopyMappedCellMarks(FormPosition& position, const FormCopy& taxpayerCopy, FormCopy& spouseCopy, int mapNumber,
                         std::uint16_t selector);

// ---------------------------------------------------------------------------
// Tests and values

[[nodiscard]] int IsZeroAmount(const FormCell& cell);
// By type: text of length 0, amount 0.0, long 0; type 0 or any other type is blank.
[[nodiscard]] int IsBlankCell(const FormCell& cell);
// With strict set, any nonzero flags byte makes the cell not empty; then by
// type: type 0 empty, text "", amount 0.0, long 0; any other type not empty.
// Decides which cells reach a client file.
[[nodiscard]] inline int IsCellEmpty(const FormCell& cell, int strict)
{
    if (strict != 0 && cell.flags != 0) return 0;
    switch (cell.type) {
        case CellType::kNone:
            return 1;
        case CellType::kText:
            return cell.text.empty() ? 1 : 0;
        case CellType::kAmount:
            return cell.amount == 0.0 ? 1 : 0;
        case CellType::kLong:
            return cell.longValue == 0 ? 1 : 0;
    }
    return 0;  // a type outside the four is not empty
}
[[nodiscard]] int IsLongZero(const FormCell& cell);
[[nodiscard]] int IsTextEmpty(const FormCell& cell);
[[nodiscard]] int IsOverridden(const FormCell& cell);
[[nodiscard]] int IsTicked(const FormCell& cell);  // exactly "x" or "X"
[[nodiscard]] int IsYes(const FormCell& cell);     // exactly "y" or "Y"
[[nodiscard]] int IsNo(const FormCell& cell);      // exactly "n" or "N"
[[nodiscard]] int TextDiffers(std::string_view text, const FormCell& cell);
// Every character an ASCII letter or digit / letter / digit (the empty text
// passes; characters above 127 are neither); the ...Or forms also admit the
// characters of `extra`.
[[nodiscard]] int IsAlnumText(const FormCell& cell);
[[nodiscard]] int IsAlphaText(const FormCell& cell);
[[nodiscard]] int IsDigitText(const FormCell& cell);
[[nodiscard]] int IsAlnumTextOr(const FormCell& cell, std::string_view extra);
[[nodiscard]] int IsAlphaTextOr(const FormCell& cell, std::string_view extra);
[[nodiscard]] int IsDigitTextOr(const FormCell& cell, std::string_view extra);
[[nodiscard]] std::size_t TrimmedLength(const FormCell& cell);  // without trailing blanks
[[nodiscard]] int IsCurrentForm(const FormPosition& position, std::uint16_t form);
// 1 when the position has a current form, its side is the side of its
// current set, and `cell` is the cell (current form, copy, cell) of that set.
[[nodiscard]] int IsCurrentCell(const FormPosition& position, const FormCell* cell);
[[nodiscard]] int IsFrench();  // -1 when the program runs in French, else 0
// The computed default of the form's entry in the print-format table of the
// position's current side; 0 without a document, a table or such a form.
[[nodiscard]] std::uint16_t PrintFormatEntryValue(FormPosition& position, std::uint16_t form);

[[nodiscard]] inline std::int32_t LongOf(const FormCell& cell)
{
    return cell.longValue;
}
[[nodiscard]] inline double AmountOf(const FormCell& cell)
{
    WatchAmountUse(cell);
    return cell.amount;
}
[[nodiscard]] std::string_view TextOf(const FormCell& cell);  // empty for a cell that is not text
// x / y, or 0.0 when y equals 0.0.
[[nodiscard]] double SafeDivide(double x, double y);
[[nodiscard]] StringObject LongToText(const FormCell& cell);    // a new text, "%ld"
[[nodiscard]] StringObject AmountToText(const FormCell& cell);  // a new text, "%f"

// Placeholders that calculation code calls.
void NoOperation(int, int);
void EmptyStub();

// ---------------------------------------------------------------------------
// Places and postal codes

// The place code of a place in a province's table, -1 when the province
// text names no table or the place is not in it. "BC" is compared exactly,
// the other provinces without regard to case.
[[nodiscard]] int LookupPlaceCode(std::string_view place, std::string_view province);
// The same on the bytes of a place table (NUL-terminated names, each
// followed by its code byte = code + 1, sorted without regard to case); a
// damaged table finds nothing.
[[nodiscard]] int LookupPlaceCodeIn(std::span<const std::uint8_t> table, std::string_view place);
// 1 when the postal code belongs to the place code.
[[nodiscard]] int PostalPrefixMatches(std::string_view postalCode, int placeCode);
[[nodiscard]] int PostalPrefixMatchesIn(std::span<const std::uint8_t> table, std::string_view postalCode,
                                        int placeCode);
// The table number (1 to 12) of a province text, -1 when none.
[[nodiscard]] int ProvinceTableOf(std::string_view province);

// ---------------------------------------------------------------------------
// Interruption of a long recalculation by the user

// Nonzero (the start value) lets a recalculation stop between scheduler
// phases when user input waits.
[[nodiscard]] bool InterruptionEnabled();
void SetInterruptionEnabled(bool enabled);
// The frame supplies the test "a key press, a loss of focus, a left or right
// button press or a system command is waiting". It must look without
// removing anything and without yielding. None installed: nothing waits.
void SetUserInputWaitingPredicate(std::function<bool()> predicate);
// Called when an interruption is reported: marks the active document's
// recalculation pending again.
void SetRecalcPendingMarker(std::function<void()> marker);
// 1 when interruption is enabled and user input waits (the active document's
// recalculation is then marked pending), else 0.
[[nodiscard]] int CheckUserInterrupt();

}  // namespace quillon
