// The routines of thirteen small worksheets: most run their worksheet's body,
// towres and towrrs total their schedules' copies, towsar checks two
// percentages, towfac derives its line 6.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each returns 0; Form_towsar returns 1 after edit check 46 for a committed
// line 19 or 21 outside 0 to 100.
std::int32_t Form_towfac(FormPosition& position);
std::int32_t Form_towitc(FormPosition& position);
std::int32_t Form_towrec(FormPosition& position);
std::int32_t Form_towres(FormPosition& position);
std::int32_t Form_towrfl(FormPosition& position);
std::int32_t Form_towrpi(FormPosition& position);
std::int32_t Form_towrpp(FormPosition& position);
std::int32_t Form_towrrs(FormPosition& position);
std::int32_t Form_towrss(FormPosition& position);
std::int32_t Form_towsar(FormPosition& position);
std::int32_t Form_towsix(FormPosition& position);
std::int32_t Form_towssf(FormPosition& position);
std::int32_t Form_towsum(FormPosition& position);

}  // namespace quillon
