// The form routines of the provincial and territorial worksheets towcra,
// towcrc, towcrd, towcre, towcrg, towcrh and towcri.
#pragma once

#include <cstdint>

namespace quillon {

struct FormPosition;

// The British Columbia worksheet: one override of the claimed persons
// between the partners, the tiered credit of its line 33 and the split of
// its total at the year's ceiling. Checks nothing; always 0.
std::int32_t Form_towcra(FormPosition& position);

// 1 after the edit check that refuses the committed entry, else 0.
std::int32_t Form_towcrc(FormPosition& position);
std::int32_t Form_towcrd(FormPosition& position);
std::int32_t Form_towcre(FormPosition& position);
std::int32_t Form_towcrg(FormPosition& position);
std::int32_t Form_towcrh(FormPosition& position);
std::int32_t Form_towcri(FormPosition& position);

}  // namespace quillon
