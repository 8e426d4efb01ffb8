// Eligible capital: the worksheet's three-quarter inclusions and the
// allowance steps in their order. Cells through the cell library.
#include "statements/eligible_capital.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

namespace quillon::statements {

// Each line reads cells stored just above it, so the order is fixed. With cells 1, 2 and 5 at 200,
// 1000 and 400, cell 3 becomes 750, cell 4 950, cell 6 300 and cell 7 650.
long Calc_toweaa(FormPosition& position)
{
    const Sheet w = CurrentSheet(kToweaa, position.currentSet);
    w.Store(3, 0.75 * w.A(2));
    w.Store(4, w.A(3) + w.A(1));
    w.Store(6, w.A(5) * 0.75);
    w.Store(7, w.A(4) - w.A(6));
    w.Store(13, w.A(11) - w.A(12));
    w.Floor(13);
    w.Store(15, 0.5 * w.A(13));
    return 0;
}

long ApplyEligibleCapital(FormPosition& position, const FormCell* yesNo, FormCell* target, const FormLink* link)
{
    if (!link || !position.currentSet) return 0;
    // 1. The worksheet copy the link names, on its side.
    SetPositionSide(link->key.side == 1 ? 1 : 0, position);
    // Without the linked copy the step ends here and `target` keeps what it held.
    if (!position.currentSet || SelectFormCopy(kToweaa, link->key.copy, *position.currentSet) == 0) return 0;
    const Sheet w = CurrentSheet(kToweaa, position.currentSet);
    const bool negative = w.A(7) < 0.0;
    if (negative) {
        w.Store(8, 0.0);
        w.Store(10, 0.0 - w.A(7));
    } else {
        if (IsYesCell(yesNo))
            w.Copy(8, w[7]);
        else
            w.Store(8, 0.07 * w.A(7));
        w.Store(10, 0.0);
    }
    w.Store(9, w.A(7) - w.A(8));
    // 4. to 6.
    w.Store(17, w.A(10) - w.A(15));
    w.Floor(17);
    w.Store(14, w.A(17) - w.A(16));
    w.Floor(14);
    w.Store(18, w.A(16) - w.A(14));
    w.Floor(18);
    // A negative balance ends as a negative amount in `target`: with cell 7 at -500, cell 15 at
    // 100 and cell 16 at 150, cell 10 is 500, cell 17 400, cell 14 250 and `target` -250.
    if (!negative)
        CopyInto(target, w[8]);
    else
        StoreInto(target, 0.0 - w.A(14));
    return 0;
}

}  // namespace quillon::statements
