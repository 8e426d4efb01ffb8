// The statement summary pages of a return filed electronically: up to six
// pages rebuilt from the rental, business, commission, professional,
// fishing and farming statements, with their figures posted into the
// electronic-filing worksheet.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using forms::kTowefl;
inline constexpr int kMostSummaryPages = 6;

// Removes every summary page, its link with it, the last first.
void DeleteSummaryPages(FormPosition& position);

// Throws the pages away and builds them again when request byte 63 of the
// current side is set (the callers clear the byte). Returns 0.
long RebuildStatementSummary(FormPosition& position);

}  // namespace quillon::statements
