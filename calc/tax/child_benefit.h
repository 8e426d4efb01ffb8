// The child tax benefit worksheet (towctb): this side's income lines, then
// the eligible children counted month by month and by age group and the
// monthly benefit from the year's amounts. Cells only through the
// cell library.
#pragma once

namespace quillon {

struct FormPosition;

// Clears the counters and monthly lines (overridden cells keep their values)
// and fills this side's earned income (38), income figure (41, at least 0)
// and child-care claim (44). Returns 0.
long Calc_towctbIncome(FormPosition& position);
// Counts the children of towdep by month and age group and stores one
// twelfth of the year's benefit in each month with a child; nothing is
// counted without the benefit box or outside provinces 1 to 12 and 15.
// Always copies the total and the first month into towpip 45 and 46.
// Returns 0.
long Calc_towctb(FormPosition& position);

}  // namespace quillon
