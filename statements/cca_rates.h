// The capital cost allowance class schedule and the rate of a class, read as
// a number or matched as a text (three classes by the owner's period).
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>
#include <string_view>

namespace quillon::statements {

// The schedule's thirteen rows on the current copy of the form (134).
long Calc_toacaa(FormPosition& position, const FormCell* form);

// The rate in percent of the class: by its value as a number (a numeric
// prefix, no number gives 0), or by its exact text for a period starting on
// `start`. Unknown classes give 0.
[[nodiscard]] double RateOfClassNumber(std::string_view text);
[[nodiscard]] double RateOfClassText(std::string_view text, std::int32_t start);

// target := the rate of the class cell's text.
long CcaRateOfClass(FormPosition& position, FormCell* target, const FormCell* classCell);
// target := the rate of the class text for the period start..end.
long CcaRateOfClassText(FormPosition& position, FormCell* target, const FormCell* classText, const FormCell* start,
                        const FormCell* end);

}  // namespace quillon::statements
