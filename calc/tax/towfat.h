// The spread-income tax worksheet towfat and its continuation.
#pragma once

namespace quillon {

struct FormPosition;

long Calc_towfat(FormPosition& position);
long Calc_towfat2(FormPosition& position);

}  // namespace quillon
