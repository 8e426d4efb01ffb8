// The entry points through which a return is recalculated: the recalculation
// of both persons (transfer, scheduler, result status cells), the whole-return
// recalculation after a client file is opened, the side titles and file names
// carried into the returns, and the rules that run before a form copy is
// deleted. Routines and bodies through the calculation table.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <string_view>

namespace quillon {

// 1 when the scheduler was interrupted, else 0. Leaves the side that was
// current on entry current.
long RecalculateBothPersons(FormPosition& position);
// The nine result status cells of towtab on the current side.
long SetResultStatusCells(FormPosition& position);
// After a client file was read: the whole-return recalculation when towpip.123
// is ticked on the current side, else (flag 0, year 1995, version <= 105) the
// re-attachment of the capital-cost class lists. The three operands are long
// cells (a null one counts as 0). Returns 0.
long RecalculateReturn(FormPosition& position, const FormCell* flag, const FormCell* year, const FormCell* version);
// Reruns the asset lists under a capital-cost schedule link (null: nothing).
void RecalcLinkedClassLists(FormPosition& position, const FormLink* scheduleLink);
// Side titles from towclt.10 of each side.
long UpdatePersonNames(FormPosition& position);
// which 1: the taxpayer's own file name; otherwise the spouse's. The name
// goes into towdep.234 (the side's own file) of its side and, when the
// return has a spouse, into towdep.1 (the partner's file) of the other
// side; without a spouse a spouse's name is stored nowhere.
long StoreClientFileNames(FormPosition& position, short which, std::string_view name);
// 1 lets the current copy of the current form be deleted, 0 refuses (an edit
// check has been shown).
long PrepareCopyRemoval(FormPosition& position);

}  // namespace quillon
