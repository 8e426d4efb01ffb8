// The override reaction of the two-column slip worksheets. Cells only
// through the cell library.
#include "formroutines/slip_balance.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"

namespace quillon {

void StoreOverriddenResult(FormCell* cell, double amount)
{
    if (cell == nullptr) return;
    ClearOverride(*cell);
    StoreAmount(*cell, amount);
    SetOverride(*cell);
}

long UpdateSlipBalance(FormPosition& p, std::uint16_t form)
{
    // Column A is cells 2, 4, 6 and balance 8; column B is 3, 5, 7 and 9.
    std::uint16_t first = 0;
    switch (p.cell) {
        case 2:
        case 4:
        case 6:
            first = 2;
            break;
        case 3:
        case 5:
        case 7:
            first = 3;
            break;
        default:
            return 0;
    }
    const double balance = Amt(p, {form, first}) - Amt(p, {form, static_cast<std::uint16_t>(first + 4)}) -
                           Amt(p, {form, static_cast<std::uint16_t>(first + 2)});
    StoreOverriddenResult(CellOn(p, {form, static_cast<std::uint16_t>(first + 6)}), balance);
    return 0;
}

}  // namespace quillon
