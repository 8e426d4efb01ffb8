// The farming loss adjustment worksheet: its own weighted lines and totals,
// and the step a farming statement runs on its linked copy to bound the two
// amounts it may take back by its loss and to tick the box of the one it
// takes.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"

#include <cstdint>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using forms::kTowmia;

// The year-dependent part of the worksheet for a fiscal period that began in
// `year`: a reduction of the first amount and thousandths of the second base.
struct TransitionalPart {
    std::int32_t year;
    double reduction;
    std::int32_t thousandths;
};
// The row of `year`; a year without a row gives {year, 0, 0}.
[[nodiscard]] TransitionalPart TransitionalPartOf(std::int32_t year);

// The worksheet's own lines on copy `copy` (made current) of the current
// side. Returns 0.
long Calc_towmia(FormPosition& position, std::uint16_t copy);

// The statement's step on its linked copy, the position already on the
// link's side: cell 44 holds the statement's loss; `periodStart` is a long
// cell with the first day of the statement's period. Returns 0.
long Calc_towmiaLink(FormPosition& position, const FormLink& link, const FormCell* periodStart);

}  // namespace quillon::statements
