// The dependant worksheet and disability form bodies. Cells only
// through the cell library, other steps through the engine's table.
#include "calc/personal/towdep.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

namespace quillon {

namespace {

using namespace forms;

// Exactly "X": a lower-case tick is neither ticked nor empty here.
bool IsX(FormPosition& p, CellRef ref)
{
    return TextIn(CellOn(p, ref)) == "X";
}
bool IsEmpty(FormPosition& p, CellRef ref)
{
    return TextIn(CellOn(p, ref)).empty();
}
// Leaves a missing or overridden box alone, so an overridden X still counts in the tests that
// follow.
void ClearBox(FormPosition& p, CellRef ref)
{
    if (FormCell* cell = CellOn(p, ref); cell != nullptr && !IsOverriddenCell(cell)) ClearText(*cell);
}

}  // namespace

long Calc_towdep(FormPosition& p)
{
    const CellRef a{kTowdep, 38};
    const CellRef b{kTowdep, 39};
    const CellRef c{kTowdep, 40};
    if (IsEmpty(p, a) && IsEmpty(p, b) && IsEmpty(p, c)) StoreTextInto(CellOn(p, a), "X");
    // The order gives the higher box priority: a yields to b or c, then b yields to c. The third
    // test can fire only when a lower box could not be cleared: with b overridden to X and c
    // ticked, b stays and c is emptied.
    if (IsX(p, a) && (IsX(p, b) || IsX(p, c))) ClearBox(p, a);
    if (IsX(p, b) && (IsX(p, a) || IsX(p, c))) ClearBox(p, b);
    if (IsX(p, c) && (IsX(p, a) || IsX(p, b))) ClearBox(p, c);
    if (IsX(p, a) && HasSpouseReturn(p) && Lng(p, {kTowidt, 36}) != 0) StoreTextInto(CellOn(p, b), "X");
    RunCalcBody(p, CalcEntry::Calc_towdepStatus);
    RunCalcBody(p, CalcEntry::Calc_towdepLoop);
    RunCalcBody(p, CalcEntry::Calc_towdepTowsix);
    // The routine is looked up by name and skipped when none is installed.
    if (const FormRoutine childCare = InstalledFormRoutine("Form_towcld")) childCare(p);
    return 0;
}

long Calc_toadis(FormPosition& p)
{
    const auto cell = [](std::uint16_t n) { return CellRef{kToadis, n}; };
    // Reset first, so that cell 15 does not keep the number of an earlier choice when neither box
    // is ticked.
    StoreLongInto(CellOn(p, cell(15)), 0);
    if (IsX(p, cell(9))) {
        // Cells 10, 11 and 12 take cells 1, 2 and 3 of this same form.
        for (std::uint16_t n : {10, 11, 12})
            CopyTextInto(CellOn(p, cell(n)), CellOn(p, cell(static_cast<std::uint16_t>(n - 9))));
        CopyLongInto(CellOn(p, cell(15)), CellOn(p, cell(8)));
        CopyLongInto(CellOn(p, cell(14)), CellOn(p, {kTowidt, 89}));
    }
    // A separate test and not an else: with both boxes ticked this block overwrites what the first
    // one wrote.
    if (IsX(p, cell(80))) {
        for (std::uint16_t n : {10, 11, 12})
            CopyTextInto(CellOn(p, cell(n)), CellOn(p, {kTowdep, static_cast<std::uint16_t>(n - 2)}));
        CopyLongInto(CellOn(p, cell(15)), CellOn(p, {kTowdep, 6}));
        CopyLongInto(CellOn(p, cell(14)), CellOn(p, {kTowdep, 7}));
    }
    return 0;
}

}  // namespace quillon
