// The letter switches of the client-letter worksheet towlet: boxes turned on
// or off and three whole numbers that choose the letter's paragraphs from
// the facts of the return.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// True when one of the statements' code cells (the 30 integer cells of
// towbus, towcom, towfrm, towfis and towprf the letter reads) holds a code
// from `low` to `high`.
bool AnyStatementCodeIn(FormPosition& position, std::int32_t low, std::int32_t high);
// 1 when the Quebec wording applies (province code 6 or a Quebec amount).
long IsQuebecConcerned(FormPosition& position);
// mode: 1 for an electronically filed return, else 0. Returns 0; an
// overridden switch keeps its value.
long Calc_towlet(FormPosition& position, std::int32_t mode);

// Binds Calc_towlet (its operand a long cell holding the mode).
void InstallTowletBody();

}  // namespace quillon
