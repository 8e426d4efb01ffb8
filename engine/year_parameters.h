// The constants of the 1995 tax year, written into the cells of the
// year-parameter worksheet where every calculation reads them and the user
// may override them; the province code of a return and the selection of the
// provincial tax that belongs to it. Cells only through the cell
// library.
#pragma once

#include "core/text/day_numbers.h"

#include <cstdint>
#include <span>

namespace quillon {

struct FormPosition;

// One amount of the year and the worksheet cell that holds it.
struct YearParameter {
    std::uint16_t cell;
    double value;
};

inline constexpr std::int32_t kTaxYearFirstDay = kDayNumber1995Jan1;
inline constexpr std::int32_t kTaxYearLastDay = kDayNumber1995Dec31;

// The 158 amounts of the year, in cell order.
std::span<const YearParameter> YearParameters();

// Writes the two dates of the year (long cells 1 and 2) and every amount
// (rounded to cents) into the current towtab copy of the current side. An
// overridden cell keeps the user's value; a missing worksheet writes
// nothing. Returns 0.
long LoadYearParameters(FormPosition& position);

// towtab.524 := towidt.32 when towidt.31 is 13, 14 or 15, else towidt.31;
// then, when that gave 0 or 16, towidt.31. An overridden code is kept.
// Returns 0.
long SetProvinceCode(FormPosition& position);

// Runs every provincial and territorial worksheet calculation, carries the
// provincial tax of the return's province into towjac.97 (0.00 for
// Saskatchewan, Quebec and any code outside 1 to 12; an overridden line
// keeps its value) and adds the taxes of the other provinces. Returns 0.
long SelectProvincialTax(FormPosition& position);

}  // namespace quillon
