// The form routines' shared building blocks over the cell library and the
// link graph.
#include "formroutines/routine_support.h"

#include "core/cells/cell_library.h"

#include <array>
#include <vector>

namespace quillon::routines {

// The result can be null, so callers test it or hand it to a function that accepts null.
FormCell* Line(FormPosition& position, std::uint16_t form, std::uint16_t line)
{
    return CellOn(position, {form, line});
}

// A line whose cell is missing counts as not committed.
bool IsCommitted(FormPosition& position, std::uint16_t form, std::uint16_t line)
{
    const FormCell* cell = Line(position, form, line);
    return cell && IsCurrentCell(position, cell) != 0;
}

// Stops at the first match; an empty list gives false.
bool IsCommittedAny(FormPosition& position, std::uint16_t form, std::initializer_list<std::uint16_t> lines)
{
    for (std::uint16_t line : lines) {
        if (IsCommitted(position, form, line)) return true;
    }
    return false;
}

// Both ends belong to the range. The test against 0 comes first because CommittedLine uses 0 for
// "none", which a range starting at 0 would otherwise match.
bool IsCommittedIn(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t last)
{
    const std::uint16_t line = CommittedLine(position, form);
    return line != 0 && line >= first && line <= last;
}

std::uint16_t CommittedLine(FormPosition& position, std::uint16_t form)
{
    if (position.cell <= 0) return 0;
    const auto line = static_cast<std::uint16_t>(position.cell);
    return IsCommitted(position, form, line) ? line : 0;
}

// Accepts the capital letter alone, so "x" or " X" fails. The type is checked before the text is
// read.
bool HoldsX(const FormCell* cell)
{
    return cell && cell->type == CellType::kText && TextOf(*cell) == "X";
}

// The committed box wins. For the group 10, 11, 12 with an X just entered in 11, boxes 10 and 12
// are emptied and the result is true. If the committed box was emptied or lies outside the group,
// nothing changes and the result is false.
bool KeepOneMarked(FormPosition& position, std::uint16_t form, std::initializer_list<std::uint16_t> group)
{
    for (std::uint16_t marked : group) {
        if (!IsCommitted(position, form, marked) || !HoldsX(Line(position, form, marked))) continue;
        for (std::uint16_t other : group) {
            if (other != marked) StoreTextInto(Line(position, form, other), "");
        }
        return true;
    }
    return false;
}

// Pins the form only; it serves as the pattern argument of LineChild and CopyParent.
Location AnyCopyOf(std::uint16_t form)
{
    return Location{form, 0, 0, -1};
}

namespace {

// The copy number a walker starts from: the given one, or the current copy
// for 0; 0 when the side or the copy is missing.
std::uint16_t CopyToWalk(FormPosition& position, std::uint16_t form, std::uint16_t copy)
{
    if (!position.currentSet) return 0;
    return copy != 0 ? copy : CurrentFormCopyNumber(form, *position.currentSet);
}

}  // namespace

// A copy of 0 means the form's current copy. CopyToWalk also answers 0 when there is no current
// set, so testing the copy guards the dereference as well.
FormLink* LineChild(FormPosition& position, std::uint16_t form, std::uint16_t copy, std::uint16_t line,
                    const Location& pattern)
{
    copy = CopyToWalk(position, form, copy);
    return copy ? FirstLineChild(*position.currentSet, CellAddress{form, copy, line}, pattern) : nullptr;
}

// The upward counterpart of LineChild: it finds what the copy hangs under, and null means no
// matching parent. The rental statement skips its body in that case.
FormLink* CopyParent(FormPosition& position, std::uint16_t form, std::uint16_t copy, const Location& pattern)
{
    copy = CopyToWalk(position, form, copy);
    return copy ? FirstCopyParent(*position.currentSet, form, copy, pattern) : nullptr;
}

// The link's own side picks the set: 1 is the spouse, any other value the taxpayer. This changes
// which copy is selected in that set, so a caller that needs the earlier selection must restore
// it. False when the link or the set is missing.
bool SelectLinkedCopy(FormPosition& position, const FormLink* link)
{
    if (!link) return false;
    FormSet* set = link->key.side == 1 ? position.spouseSet : position.taxpayerSet;
    if (!set) return false;
    return SelectFormCopy(link->key.form, link->key.copy, *set) != 0;
}

// The cells and links reach the body in the order the caller lists them, so that order is part of
// the call. The two local vectors keep the lists alive until the body returns.
void RunBody(FormPosition& position, CalcEntry body, std::initializer_list<FormCell*> cells,
             std::initializer_list<FormLink*> links, std::uint16_t* column)
{
    const std::vector<FormCell*> cellList(cells);
    const std::vector<FormLink*> linkList(links);
    RunCalcBody(position, body, CalcArgs{cellList, linkList, column});
}

void RunRoutine(FormPosition& position, CalcEntry routine)
{
    RunCalcRoutine(position, routine);
}

// Makes one request per number, in the order given.
void Request(FormPosition& position, std::initializer_list<int> bytes)
{
    for (int byte : bytes) RequestUnit(position, byte);
}

}  // namespace quillon::routines
