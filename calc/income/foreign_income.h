// The five foreign-income copies toafta to toafte: their set-up, the passes
// of their iteration with the rerun of the worksheets that consume them, the
// summary worksheet towstc of their columns, and the slip amounts that
// towfit puts into the first copy.
#pragma once

#include <cstdint>

namespace quillon {

struct FormPosition;

inline constexpr int kForeignCopies = 5;

// The calculation unit: every copy that takes part, in order, with its limits.
long Calc_toaftCopies(FormPosition& position);
// One copy's passes (at most 16); 1 when the user interrupted.
long Calc_toaftCopy(FormPosition& position, std::uint16_t form, int ordinal, double firstLimit, double secondLimit,
                    std::int32_t& counter);
// The end of a pass: summary lines, the worksheet chain and the counter
// step with the convergence test; 1 when the user interrupted before the chain.
long RerunCalcChain(FormPosition& position, std::uint16_t form, int ordinal, std::int32_t& counter);
// The set-up of a copy: working lines, line 48 and the income table; the
// counter becomes 0.
long Calc_toaftStep(FormPosition& position, std::uint16_t form, std::int32_t& counter);
long Calc_toaftFederalPart(FormPosition& position, std::uint16_t form, double secondLimit);
long Calc_toaftProvincialPart(FormPosition& position, std::uint16_t form);

long Calc_towstc(FormPosition& position);
long Calc_towfit(FormPosition& position);

}  // namespace quillon
