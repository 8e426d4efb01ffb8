// Which forms of a return apply by default: the computed default (1 or 0)
// of every print-format entry that a rule names, for one side per run, from
// the cells of that side; the link rules of the schedules may also write the
// other side's table. Cells only through the cell library.
#pragma once

#include "core/document/print_format.h"

#include <string>
#include <vector>

namespace quillon {

struct FormPosition;
class ReturnDocument;

// Evaluates every rule once, in the fixed order, for the side of the
// position's current form set, writing only the computed defaults of
// `current` (and, through the link rules, of `other`, which is null without
// a spouse return). Every current copy that a rule changes and the
// position's current side are restored. Returns 0.
long ComputeDefaultApplicability(FormPosition& position, PrintFormatTable& current, PrintFormatTable* other);
// The same on the document's print-format tables of the position's side
// and of the other side; nothing when the side has no table.
long ComputeDefaultApplicability(FormPosition& position, ReturnDocument& document);

// The rules that do not read as the rules' vocabulary, and the single-form
// rules of the run order that have no row, or more than one; empty when
// all is well. For the checks of the rule data.
std::vector<std::string> ApplicabilityRuleProblems();

}  // namespace quillon
