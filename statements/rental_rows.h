// The six capital-cost rows of a rental statement (and of the share form
// that carries the same rows): row balances, allowances against a limit the
// rows consume in order, closed rows and the share block.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using forms::kToasra;
// The share form that carries the rental rows: form 80, which has no code
// in the forms catalogue.
inline constexpr std::uint16_t kRentalShare = 80;

// The balance part of the row with base cell n of the current copy of
// `form`; a base that names no row does nothing.
void RentalRowBalance(FormPosition& position, std::uint16_t form, int base);
// Every row's balance, then target := the sum of the allowance cells.
void SumRentalGroup(FormPosition& position, FormCell* target, std::uint16_t form);
// The allowance of the row with base n at `rate` percent against `limit`
// (below 0.0: none), which the row lowers by what it takes; `closed` "y"
// or "Y" closes the row, `cap` caps the reductions in that test. A base
// that names no row does nothing.
void RentalRowAllowance(FormPosition& position, std::uint16_t form, const FormCell* rate, int base, FormCell* limit,
                        const FormCell* closed, const FormCell* cap);
// Every row's allowance in row order against one limit, the closed rows'
// balances, then the total (and the share block for the share form).
void RentalAllowances(FormPosition& position, FormCell* limit, std::uint16_t form);
// result := the sum of the overridden allowance cells at or above 0.0.
void SumOverriddenAllowances(FormPosition& position, FormCell* result, std::uint16_t form);

}  // namespace quillon::statements
