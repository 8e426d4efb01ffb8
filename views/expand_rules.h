// The first stage of Expand: a rule base keyed by (form, line) that rewrites
// a location to the form and line supporting its amount, according to the
// values of the current side's return. Forms without rules go on to the
// linked-copy tables (views/navigation_tables.h).
#pragma once

#include "core/model/form_model.h"

namespace quillon {

struct FormPosition;

// Rewrites only the form and cell of `location`, never its copy or side.
// 1 when a rule applied (the location may be left as it was); 0 when the
// form has rules but none for the line, or the rule leaves it unchanged;
// for forms and lines handed on, the result of ExpandTarget.
int ResolveExpandTarget(FormPosition& position, Location& location);

}  // namespace quillon
