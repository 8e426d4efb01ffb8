// What happens when the user removes the override of a cell: a summary row
// of a statement is refilled by rerunning the linked statement, or cleared
// for the next recalculation to fill; a few forms request or run the
// calculation that owns the cell. Cells only through the cell
// library; other bodies and routines are run by name.
#pragma once

namespace quillon {

struct FormPosition;

// The position names the cell whose override was removed (form, copy, cell
// and side, on the current set). At most one form's reaction applies; a
// form without one does nothing. Leaves a rerun statement copy current.
// Returns 0.
long OnOverrideRemoved(FormPosition& position);

}  // namespace quillon
