// The towidt routine, its rows in the order of their rules. Cells only
// through the cell library.
#include "formroutines/identification_form_routine.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "engine/form_cells.h"

#include <initializer_list>

namespace quillon {

using namespace forms;

namespace {

// Answers a commit on towidt or on the first cells of towdep. Form_towidt tests the towdep entries
// first, because a refusal there ends the call before the derived cells are touched.
// IdentificationRows then applies the rules tied to the committed towidt cell, and a tail that
// does not ask which cell was committed refreshes the derived cells and runs the calculation
// bodies. Rows pass data to one another only through the cells, so a later row sees what an
// earlier one stored.
FormCell* IdtCell(FormPosition& p, std::uint16_t cell)
{
    return CellOn(p, Towidt(cell));
}

// The committed cell when it is a cell of the form's current copy on the
// current side.
bool IsCommittedCell(FormPosition& p, std::uint16_t form, std::uint16_t cell)
{
    const FormCell* c = CellOn(p, {form, cell});
    return c != nullptr && IsCurrentCell(p, c);
}

bool IsCommittedOneOf(FormPosition& p, std::uint16_t form, std::initializer_list<std::uint16_t> cells)
{
    for (std::uint16_t cell : cells)
        if (IsCommittedCell(p, form, cell)) return true;
    return false;
}

void RequestTaxpayerUnit96(FormPosition& p)
{
    PositionFlags(0, p).Set(96);
}

void Empty(FormPosition& p, std::uint16_t cell)
{
    StoreTextInto(IdtCell(p, cell), "");
}

// An exclusive box emptied and left overridden, so that calculations leave
// it empty.
void EmptyAndLock(FormPosition& p, std::uint16_t cell)
{
    FormCell* c = IdtCell(p, cell);
    // The mark comes off before the store and goes back on after it, so the store meets a cell
    // that is not overridden.
    ClearOverrideMark(c);
    StoreTextInto(c, "");
    SetOverrideMark(c);
}

constexpr std::uint16_t kAddressLines[] = {10, 68, 69, 70, 71, 74};

void GroupStep(FormPosition& p, std::uint16_t a, std::uint16_t b)
{
    // Both callers pass 22 as `b`, so its tick has to be tested before the boxes are emptied.
    // Tested later it would read as blank, and the address lines locked by box 22 would stay
    // overridden.
    if (IsTickedCell(IdtCell(p, 22)))
        for (std::uint16_t cell : kAddressLines) ClearOverrideMark(IdtCell(p, cell));
    EmptyAndLock(p, a);
    EmptyAndLock(p, b);
}

void RunTowtabStep(FormPosition& p, std::int32_t step)
{
    // The step number travels as a temporary long cell, which lives only until the body returns.
    FormCell selector = LongCell(step);
    FormCell* const cells[] = {&selector};
    RunCalcBody(p, CalcEntry::Calc_towtab, {.cells = cells});
}

void ResidenceStep(FormPosition& p)
{
    // The three answers are stored ahead of the bodies, so a body that reads them finds the new
    // values.
    StoreTextInto(CellOn(p, {kTowcrd, 32}), "N");
    StoreTextInto(CellOn(p, {kTowcre, 47}), "Y");
    StoreTextInto(CellOn(p, {kTowcre, 48}), "N");
    RunCalcBody(p, CalcEntry::ProvinceNameText);
    RunCalcBody(p, CalcEntry::Calc_towone);
    RunCalcBody(p, CalcEntry::SelectProvincialTax);
    RunTowtabStep(p, 4);
    RequestUnit(p, 80);
}

void IdentificationRows(FormPosition& p)
{
    const auto committed = [&](std::initializer_list<std::uint16_t> cells) {
        return IsCommittedOneOf(p, kTowidt, cells);
    };
    const auto committedTicked = [&](std::uint16_t cell) {
        return committed({cell}) && IsTickedCell(IdtCell(p, cell));
    };
    if (committed({8, 9})) RequestTaxpayerUnit96(p);
    if (committed({26})) {
        const std::int32_t status = Lng(p, Towidt(26));
        // Status 1 copies cell 8 whatever cell 81 holds, and status 2 copies it only when 81 is
        // not zero. Status 2 with 81 at 0 blanks towdep 9, as any other status does.
        if (status == 1 || (status == 2 && Lng(p, Towidt(81)) != 0))
            CopyTextInto(CellOn(p, {kTowdep, 9}), IdtCell(p, 8));
        else
            StoreTextInto(CellOn(p, {kTowdep, 9}), "");
    }
    if (committedTicked(72)) GroupStep(p, 73, 22);
    if (committedTicked(73)) GroupStep(p, 72, 22);
    if (committedTicked(22)) {
        EmptyAndLock(p, 72);
        EmptyAndLock(p, 73);
        // Only the marks are set; the text of the address lines stays. GroupStep takes the marks
        // off again when 72 or 73 is ticked.
        for (std::uint16_t cell : kAddressLines) SetOverrideMark(IdtCell(p, cell));
    }
    if (committedTicked(65)) Empty(p, 66);
    if (committedTicked(66)) Empty(p, 65);
    if (committedTicked(78)) {
        Empty(p, 79);
        Empty(p, 80);
    }
    if (committedTicked(79)) {
        Empty(p, 78);
        Empty(p, 80);
    }
    if (committedTicked(80)) {
        Empty(p, 78);
        Empty(p, 79);
        // Ticking 80 fills 76 only where it is blank, while committing 80 empty, in the row below,
        // overwrites whatever 76 holds.
        if (TextIn(IdtCell(p, 76)).empty()) StoreTextInto(IdtCell(p, 76), "N");
    }
    if (committed({80}) && TextIn(IdtCell(p, 80)).empty()) StoreTextInto(IdtCell(p, 76), "N");
    if (committedTicked(1)) {
        Empty(p, 46);
        Empty(p, 56);
    }
    if (committedTicked(46)) {
        Empty(p, 1);
        Empty(p, 56);
    }
    if (committedTicked(56)) {
        Empty(p, 1);
        Empty(p, 46);
    }
    if (committed({89}))
        for (int unit : {45, 37, 44, 53}) RequestUnit(p, unit);
    if (committed({31, 32})) ResidenceStep(p);
    if (committed({33, 34, 35, 78, 79, 80, 77})) RunTowtabStep(p, 5);
}

}  // namespace

std::int32_t Form_towidt(FormPosition& p)
{
    if (IsCurrentForm(p, kTowdep)) {
        if (IsCommittedOneOf(p, kTowdep, {9, 10})) RequestTaxpayerUnit96(p);
        // Cells 6 and 7 count when they are not zero, cells 8 to 10 when they hold text, so
        // clearing one of them never raises the check.
        bool ruleA = false;
        for (std::uint16_t cell : {6, 7})
            ruleA = ruleA || (IsCommittedCell(p, kTowdep, cell) && Lng(p, {kTowdep, cell}) != 0);
        for (std::uint16_t cell : {8, 9, 10})
            ruleA = ruleA || (IsCommittedCell(p, kTowdep, cell) && !TextIn(CellOn(p, {kTowdep, cell})).empty());
        if (ruleA && Lng(p, Towidt(26)) == 5 && Lng(p, Towidt(81)) == 0) {
            ShowEditCheck(4);
            return 1;
        }
    }
    if (IsCurrentForm(p, kTowidt)) IdentificationRows(p);

    // The common tail.
    StoreTextInto(IdtCell(p, 114), Lng(p, Towidt(31)) == 6 ? "X" : "");
    // Blanked first, so that an X from an earlier call goes away when there is no spouse return or
    // all five lines are zero.
    StoreTextInto(IdtCell(p, 54), "");
    if (HasSpouseReturn(p)) {
        for (std::uint16_t line : {17, 20, 21, 22, 23}) {
            if (AmountIn(OtherCellOn(p, {kTowjac, line})) != 0.0) {
                StoreTextInto(IdtCell(p, 54), "X");
                break;
            }
        }
    }
    RunCalcBody(p, CalcEntry::CopyIdentification);
    RunCalcBody(p, CalcEntry::Calc_towidt);
    RunCalcBody(p, CalcEntry::CopyToDependantRows);
    RunCalcBody(p, CalcEntry::Calc_towdep);
    // Looked up in the registry, and skipped when no routine is bound for toashl.
    if (const FormRoutine shelter = GetFormRoutine(kToashl)) shelter(p);
    return 0;
}

}  // namespace quillon
