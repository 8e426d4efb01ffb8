// The rules' vocabulary over the cell library: cells of the side being
// calculated by form and line, reads that treat a missing cell as 0, and
// writes that skip a missing or overridden target.
#include "engine/rule_cells.h"

#include "core/cells/cell_library.h"

namespace quillon {

FormSet* OtherFormSet(FormPosition& position)
{
    // The spouse set is tested first because without it neither side has another side: the result
    // is null whichever side is current, and OtherCellOn then hands out a null cell that the
    // stores and copies below skip.
    if (!position.spouseSet) return nullptr;
    return IsSpouseCurrent(position) ? position.taxpayerSet : position.spouseSet;
}

bool HasSpouseReturn(const FormPosition& position)
{
    return HasSpouse(position) != 0;
}

bool IsUnitRequested(const FormPosition& position, int byte)
{
    // A position without request flags counts every unit as not requested, so the scheduler passes
    // over its conditional units and still runs the unconditional ones.
    return position.currentFlags && position.currentFlags->IsSet(byte);
}

void RequestUnit(FormPosition& position, int byte)
{
    if (position.currentFlags) position.currentFlags->Set(byte);
}

void ClearUnitRequest(FormPosition& position, int byte)
{
    if (position.currentFlags) position.currentFlags->Clear(byte);
}

FormCell* OtherCellOn(FormPosition& position, CellRef ref)
{
    FormSet* set = OtherFormSet(position);
    return set ? CellOf(ref.form, ref.cell, *set) : nullptr;
}

std::string_view TextIn(const FormCell* cell)
{
    return cell ? TextOf(*cell) : std::string_view{};
}

bool IsTickedCell(const FormCell* cell)
{
    return cell && IsTicked(*cell);
}

bool IsYesCell(const FormCell* cell)
{
    return cell && IsYes(*cell);
}

bool IsOverriddenCell(const FormCell* cell)
{
    return cell && IsOverridden(*cell);
}

void StoreLongInto(FormCell* target, std::int32_t value)
{
    if (target) StoreLong(*target, value);
}

void CopyLongInto(FormCell* target, const FormCell* source)
{
    // The operands change places here: these wrappers name the target first, while the cell
    // library's copies take the source first.
    if (target && source) CopyLong(*source, *target);
}

void CopyTextInto(FormCell* target, const FormCell* source)
{
    if (target && source) CopyText(*source, *target);
}

void StoreTextInto(FormCell* target, std::string_view text)
{
    if (target) StoreText(*target, text);
}

void SetOverrideMark(FormCell* cell)
{
    if (cell) SetOverride(*cell);
}

void ClearOverrideMark(FormCell* cell)
{
    if (cell) ClearOverride(*cell);
}

void ClearCellRange(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t last)
{
    // ClearCells is given the position and not a form set, so a missing current set has to be
    // caught before the call.
    if (CurrentFormSet(position)) ClearCells(position, form, first, last, 0);
}

void Min(FormPosition& position, CellRef target, CellRef a, CellRef b)
{
    FormCell* t = CellOn(position, target);
    const FormCell* x = CellOn(position, a);
    const FormCell* y = CellOn(position, b);
    // Here a missing operand does not read as 0; it leaves the target as it was. On a tie the
    // first operand is copied, and the amount is not rounded. With a = 120.00 and b = 80.00 the
    // test 80.00 >= 120.00 fails, so b is copied.
    if (t && x && y) CopyInto(t, AmountIn(y) >= AmountIn(x) ? x : y);
}

double Sum(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t last)
{
    if (!CurrentFormSet(position)) return 0.0;
    return AmountOf(SumCells(position, form, first, last));
}

std::int32_t YearOfDayNumber(std::int32_t dayNumber)
{
    FormCell part = MakeLongCell(0);
    // The library delivers a part of a date into a cell, so a scratch long cell receives it and is
    // read back at once; no cell of the return is touched. The month and day below work the same
    // way.
    StoreYearOfDate(part, dayNumber);
    return LongOf(part);
}

std::int32_t MonthOfDayNumber(std::int32_t dayNumber)
{
    FormCell part = MakeLongCell(0);
    StoreMonthOfDate(part, dayNumber);
    return LongOf(part);
}

std::int32_t DayOfDayNumber(std::int32_t dayNumber)
{
    FormCell part = MakeLongCell(0);
    StoreDayOfDate(part, dayNumber);
    return LongOf(part);
}

std::optional<std::int32_t> DayNumberOfDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    FormCell date = MakeLongCell(0);
    const std::int32_t dayNumber = SetDateYMD(date, year, month, day);
    // A result of 0 stands for a date that does not exist, such as 30 February, so callers get no
    // value instead of a 0 they might take for a day number.
    if (dayNumber == 0) return std::nullopt;
    return dayNumber;
}

}  // namespace quillon
