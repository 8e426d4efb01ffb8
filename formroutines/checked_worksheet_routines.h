// The routines of the checked worksheets (towmin, townor, towoet, towont,
// towovr, towtcm, towtia) and of the small worksheets towabl to towpro: their
// limit tables, day counts, box groups and texts.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each returns 0, or 1 after an edit check that refuses the entry.
std::int32_t Form_towmin(FormPosition& position);
std::int32_t Form_townor(FormPosition& position);
std::int32_t Form_towoet(FormPosition& position);
std::int32_t Form_towont(FormPosition& position);
std::int32_t Form_towovr(FormPosition& position);
std::int32_t Form_towtcm(FormPosition& position);
std::int32_t Form_towtia(FormPosition& position);

std::int32_t Form_towabl(FormPosition& position);
std::int32_t Form_towadd(FormPosition& position);
std::int32_t Form_towala(FormPosition& position);
std::int32_t Form_towama(FormPosition& position);
std::int32_t Form_towamt(FormPosition& position);
std::int32_t Form_towbil(FormPosition& position);
std::int32_t Form_towcpp(FormPosition& position);
std::int32_t Form_towegt(FormPosition& position);
std::int32_t Form_towemp(FormPosition& position);
std::int32_t Form_towern(FormPosition& position);
std::int32_t Form_towflm(FormPosition& position);
std::int32_t Form_towgst(FormPosition& position);
std::int32_t Form_towins(FormPosition& position);
std::int32_t Form_towoti(FormPosition& position);
std::int32_t Form_towotp(FormPosition& position);
std::int32_t Form_towpen(FormPosition& position);
std::int32_t Form_towpro(FormPosition& position);
// The client letter: exclusive box groups, the date text, then the letter
// rebuilt by the letter builder.
std::int32_t Form_towlet(FormPosition& position);

}  // namespace quillon
