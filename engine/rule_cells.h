// The vocabulary in which the engine's steps are written: cells of the side
// being calculated named by form and line, and the copy, store, min, floor and
// sum of the rules, each a call into the cell library that leaves an
// overridden target untouched. A missing copy or cell skips the write and
// reads as 0.
#pragma once

#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillon {

// A line of the current copy of a form.
struct CellRef {
    std::uint16_t form;
    std::uint16_t cell;
};

// The side's form sets and request bytes.
// The few words below that every step uses are inline.
[[nodiscard]] inline FormSet* CurrentFormSet(FormPosition& position)
{
    return position.currentSet;
}
[[nodiscard]] FormSet* OtherFormSet(FormPosition& position);  // null without a spouse return
[[nodiscard]] bool HasSpouseReturn(const FormPosition& position);
[[nodiscard]] bool IsUnitRequested(const FormPosition& position, int byte);
void RequestUnit(FormPosition& position, int byte);
void ClearUnitRequest(FormPosition& position, int byte);

// The cell on the current side, or on the other side; null when missing.
[[nodiscard]] inline FormCell* CellOn(FormPosition& position, CellRef ref)
{
    FormSet* set = CurrentFormSet(position);
    return set ? CellOf(ref.form, ref.cell, *set) : nullptr;
}
[[nodiscard]] FormCell* OtherCellOn(FormPosition& position, CellRef ref);

// Values; a null or missing cell reads as 0, the empty text.
[[nodiscard]] inline double AmountIn(const FormCell* cell)
{
    return cell ? AmountOf(*cell) : 0.0;
}
[[nodiscard]] inline std::int32_t LongIn(const FormCell* cell)
{
    return cell ? LongOf(*cell) : 0;
}
[[nodiscard]] std::string_view TextIn(const FormCell* cell);
[[nodiscard]] bool IsTickedCell(const FormCell* cell);  // "x" or "X"
[[nodiscard]] bool IsYesCell(const FormCell* cell);     // "y" or "Y"
[[nodiscard]] bool IsOverriddenCell(const FormCell* cell);

// Writes through the cell library; a null target writes nothing.
inline void StoreInto(FormCell* target, double amount)  // rounded to cents
{
    if (target) StoreAmount(*target, amount);
}
inline void CopyInto(FormCell* target, const FormCell* source)  // amount unrounded; null source skips
{
    if (target && source) CopyAmount(*source, *target);
}
void StoreLongInto(FormCell* target, std::int32_t value);
void CopyLongInto(FormCell* target, const FormCell* source);  // null source skips
void CopyTextInto(FormCell* target, const FormCell* source);  // null source skips
void StoreTextInto(FormCell* target, std::string_view text);
void SetOverrideMark(FormCell* cell);
void ClearOverrideMark(FormCell* cell);
void ClearCellRange(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t last);

// The rules' words on the current side.
[[nodiscard]] inline double Amt(FormPosition& position, CellRef ref)
{
    return AmountIn(CellOn(position, ref));
}
[[nodiscard]] inline std::int32_t Lng(FormPosition& position, CellRef ref)
{
    return LongIn(CellOn(position, ref));
}
inline void Store(FormPosition& position, CellRef target, double amount)
{
    StoreInto(CellOn(position, target), amount);
}
inline void Copy(FormPosition& position, CellRef target, CellRef source)
{
    CopyInto(CellOn(position, target), CellOn(position, source));
}
inline void Floor(FormPosition& position, CellRef cell)
{
    FormCell* c = CellOn(position, cell);
    if (c && AmountIn(c) < 0.0) StoreInto(c, 0.0);
}
void Min(FormPosition& position, CellRef target, CellRef a, CellRef b);
// Plain (unrounded) sum of lines first..last of the current copy.
[[nodiscard]] double Sum(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t last);

// Day numbers of the dates in long cells. DayNumberOfDate gives nothing for a
// date that does not exist.
[[nodiscard]] std::int32_t YearOfDayNumber(std::int32_t dayNumber);
[[nodiscard]] std::int32_t MonthOfDayNumber(std::int32_t dayNumber);
[[nodiscard]] std::int32_t DayOfDayNumber(std::int32_t dayNumber);
[[nodiscard]] std::optional<std::int32_t> DayNumberOfDate(std::int32_t year, std::int32_t month, std::int32_t day);

// A scratch amount or long cell, the operand of helpers that take cells.
[[nodiscard]] inline FormCell AmountCell(double amount)
{
    return MakeAmountCell(amount);
}
[[nodiscard]] inline FormCell LongCell(std::int32_t value)
{
    return MakeLongCell(value);
}

}  // namespace quillon
