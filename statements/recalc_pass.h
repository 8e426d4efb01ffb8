// The recalculation pass over every income statement of one side: marked
// copies recomputed kind by kind, chosen twins with their assets and
// eligible-capital worksheets, stopping when the user acts so that a later
// pass resumes where it stopped.
#pragma once

#include "core/document/form_position.h"

namespace quillon::statements {

// 1 when it stopped for waiting user input (the request byte of the group
// it was working on stays set), 0 when every group is done.
long RecalcAllStatements(FormPosition& position);

}  // namespace quillon::statements
