// The building blocks that the form routines share: the committed-cell test,
// lines of the current copies, exclusive check boxes, links between copies
// and the operands handed to calculation bodies through the engine's table.
// Cells are reached only through the cell library.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace quillon::routines {

// Line `line` of the current copy of `form` on the current side; null when
// the form, its current copy or the line is missing.
[[nodiscard]] FormCell* Line(FormPosition& position, std::uint16_t form, std::uint16_t line);

// True when the committed cell is line `line` of the current copy of `form`
// (never during a recalculation run, whose position has no current form).
[[nodiscard]] bool IsCommitted(FormPosition& position, std::uint16_t form, std::uint16_t line);
// True when the committed cell is one of the lines of `form`.
[[nodiscard]] bool IsCommittedAny(FormPosition& position, std::uint16_t form,
                                  std::initializer_list<std::uint16_t> lines);
// True when the committed cell is a line from first to last of `form`.
[[nodiscard]] bool IsCommittedIn(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t last);
// The committed line number when the committed cell is on `form`, else 0.
[[nodiscard]] std::uint16_t CommittedLine(FormPosition& position, std::uint16_t form);

// Exactly "X" (the check mark the field formats store).
[[nodiscard]] bool HoldsX(const FormCell* cell);

// Exclusive boxes: when the committed cell is one of `group` and holds
// exactly "X", every other box of the group gets the empty text (overridden
// boxes keep theirs). Returns true when it acted.
bool KeepOneMarked(FormPosition& position, std::uint16_t form, std::initializer_list<std::uint16_t> group);

// Links. A pattern {form, 0, 0, -1} matches any copy of the form on either
// side; form 0 matches any form.
[[nodiscard]] Location AnyCopyOf(std::uint16_t form);
// The target under line `line` of copy `copy` of `form` (copy 0: the
// current copy) whose key matches the pattern; null when missing.
[[nodiscard]] FormLink* LineChild(FormPosition& position, std::uint16_t form, std::uint16_t copy, std::uint16_t line,
                                  const Location& pattern);
// The first parent (a line of another copy) of copy `copy` of `form` (0:
// the current copy) matching the pattern; null when missing.
[[nodiscard]] FormLink* CopyParent(FormPosition& position, std::uint16_t form, std::uint16_t copy,
                                   const Location& pattern);
// Makes the copy that a link's key names current in the form set of the
// key's side. False (nothing changed) for a null link or a missing copy.
bool SelectLinkedCopy(FormPosition& position, const FormLink* link);

// Runs a body of the engine's table with its operands: cells, links (each
// may be null) and a statement's column (a pending body does nothing).
void RunBody(FormPosition& position, CalcEntry body, std::initializer_list<FormCell*> cells = {},
             std::initializer_list<FormLink*> links = {}, std::uint16_t* column = nullptr);
// Runs a routine of the engine's table; its result is ignored.
void RunRoutine(FormPosition& position, CalcEntry routine);

// Request bytes of the current side.
void Request(FormPosition& position, std::initializer_list<int> bytes);

// Every copy of `form` in list order made current in turn (on the current
// side), then the copy current before made current again.
template <class F>
void ForEachCopy(FormPosition& position, std::uint16_t form, F&& visit)
{
    FormSet* set = position.currentSet;
    FormSlot* slot = set ? FormSlotOf(form, *set) : nullptr;
    if (!slot) return;
    const std::uint16_t remembered = CurrentCopyNumber(*slot);
    for (std::uint16_t n = FirstCopyNumber(*slot); n != 0; n = NextCopyNumber(n, *slot)) {
        SelectCopy(n, *slot);
        visit(n);
    }
    if (remembered != 0) SelectCopy(remembered, *slot);
}

}  // namespace quillon::routines
