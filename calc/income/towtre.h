// The worksheet towtre: the two totals reduced to three quarters and the
// split of its entered amount against the loss limit.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towtre(FormPosition& position);

}  // namespace quillon
