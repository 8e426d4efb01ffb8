// The vehicle chart every statement carries twice: the capital cost of a
// vehicle bought in the period (capped at 24,000), the allowance prorated for
// a short period, the daily cap on one expense line and the business share.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

namespace quillon::statements {

// (position, statement form, base cell b, period start, period end, block
// number): the chart b..b+23 of the statement form's current copy. Returns 0.
long ComputeVehicleCapitalCost(FormPosition& position, const FormCell* form, const FormCell* base,
                               const FormCell* periodStart, const FormCell* periodEnd, const FormCell* block);

// Mode 0: date - start; 1: end - date; 2: 1 when start <= date <= end.
// Lowered to the span end - start + 1, never below 0.
std::int32_t ClampedDayDifference(std::int32_t date, int mode, std::int32_t start, std::int32_t end);

}  // namespace quillon::statements
