// The steps over the ten dependant rows of the dependant worksheet: the
// transferred amounts, the counters by age and relationship, the lists of
// qualifying dependants in two other worksheets, the claim shares of the
// two spouses, and three lines of the RRSP worksheet. Cells only
// through the cell library; an overridden target keeps its value.
#pragma once

#include <cstdint>

namespace quillon {

struct FormPosition;
struct FormCell;

inline constexpr int kDependantRows = 10;

// The code cell k of dependant row r (0 to 9): 56 + 18 r.
[[nodiscard]] constexpr std::uint16_t DependantCodeCell(int row)
{
    return static_cast<std::uint16_t>(56 + 18 * row);
}

// Thirty unrounded copies of the transferred amounts of towtrn into cells
// k - 5, k - 4 and k - 3 of every dependant row. Returns 0.
long CopyTransferRanges(FormPosition& position);

// Adds 1 to the one counter of towdep that the dependant's age, text code
// ("1" or "2"), relationship code and amount select (compared with the
// year parameters towtab.164 and towtab.169 + .170); a case the rules do
// not list counts nothing. Returns 0.
long Calc_towdepTowtab(FormPosition& position, const FormCell& age, const FormCell& amount, const FormCell& code,
                       const FormCell& textCode);

// Clears the counters and counts every row with a known age and a code
// other than 4. Returns 0.
long Calc_towdepLoop(FormPosition& position);

// Splits each dependant's claim between the two spouses (cells k - 2 and
// k - 1, in percent). Returns 0.
long Calc_towdepStatus(FormPosition& position);

// Lists the qualifying dependants into towsix: code 1 into its first block,
// up to two of codes 2 and 3 into the next two; a third ticks towdep.416.
long Calc_towdepTowsix(FormPosition& position);

// Lists the dependants aged 1 to 18 into row r of towtcm. Returns 0.
long Calc_towdepTowtcm(FormPosition& position);

// towrip lines 22, 23 and 24. Returns 0.
long Calc_towripStep(FormPosition& position);

}  // namespace quillon
