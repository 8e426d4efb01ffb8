// The form routines' shared building blocks over the cell library and the
// link graph. No Qt.
#include "formroutines/routine_support.h"

#include "core/cell_library.h"

#include <array>
#include <vector>

namespace quillon::routines {

FormCell* Line(FormPosition& position, std::uint16_t form, std::uint16_t line)
{
    return CellOn(position, {form, line});
}

bool IsCommitted(FormPosition& position, std::uint16_t form, std::uint16_t line)
{
    const FormCell* cell = Line(position, form, line);
    return cell && IsCurrentCell(position, cell) != 0;
}

bool IsCommittedAny(FormPosition& position, std::uint16_t form, std::initializer_list<std::uint16_t> lines)
{
    for (std::uint16_t line : lines) {
        if (IsCommitted(position, form, line))
            return true;
    }
    return false;
}

bool IsCommittedIn(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t last)
{
    const std::uint16_t line = CommittedLine(position, form);
    return line != 0 && line >= first && line <= last;
}

std::uint16_t CommittedLine(FormPosition& position, std::uint16_t form)
{
    if (position.cell <= 0)
        return 0;
    const auto line = static_cast<std::uint16_t>(position.cell);
    return IsCommitted(position, form, line) ? line : 0;
}

bool HoldsX(const FormCell* cell)
{
    return cell && cell->type == CellType::kText && TextOf(*cell) == "X";
}

bool KeepOneMarked(FormPosition& position, std::uint16_t form, std::initializer_list<std::uint16_t> group)
{
    for (std::uint16_t marked : group) {
        if (!IsCommitted(position, form, marked) || !HoldsX(Line(position, form, marked)))
            continue;
        for (std::uint16_t other : group) {
            if (other != marked)
                StoreTextInto(Line(position, form, other), "");
        }
        return true;
    }
    return false;
}

Location AnyCopyOf(std::uint16_t form)
{
    return Location{form, 0, 0, -1};
}

FormLink* LineChild(FormPosition& position, std::uint16_t form, std::uint16_t copy, std::uint16_t line,
                    const Location& pattern)
{
    FormSet* set = position.currentSet;
    if (!set)
        return nullptr;
    if (copy == 0)
        copy = CurrentFormCopyNumber(form, *set);
    if (copy == 0)
        return nullptr;
    return FirstLineChild(*set, CellAddress{form, copy, line}, pattern);
}

FormLink* CopyParent(FormPosition& position, std::uint16_t form, std::uint16_t copy, const Location& pattern)
{
    FormSet* set = position.currentSet;
    if (!set)
        return nullptr;
    if (copy == 0)
        copy = CurrentFormCopyNumber(form, *set);
    if (copy == 0)
        return nullptr;
    return FirstCopyParent(*set, form, copy, pattern);
}

bool SelectLinkedCopy(FormPosition& position, const FormLink* link)
{
    if (!link)
        return false;
    FormSet* set = link->key.side == 1 ? position.spouseSet : position.taxpayerSet;
    if (!set)
        return false;
    return SelectFormCopy(link->key.form, link->key.copy, *set) != 0;
}

FormCell LinkOperand(const FormLink* link)
{
    if (!link)
        return MakeLongCell(0);
    const std::int32_t side = link->key.side == 1 ? 1 : 0;
    return MakeLongCell(static_cast<std::int32_t>(link->key.copy) | (side << 16));
}

void RunBody(FormPosition& position, CalcEntry body, std::initializer_list<FormCell*> operands)
{
    const std::vector<FormCell*> args(operands);
    RunCalcBody(position, body, args);
}

void RunRoutine(FormPosition& position, CalcEntry routine)
{
    RunCalcRoutine(position, routine);
}

void Request(FormPosition& position, std::initializer_list<int> bytes)
{
    for (int byte : bytes)
        RequestUnit(position, byte);
}

}  // namespace quillon::routines
