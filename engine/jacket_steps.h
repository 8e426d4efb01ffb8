// Steps of the central return worksheet (towjac) and the couple: total income,
// the second jacket step, earned income, the couple step and the spouse-amount
// parts, the minimum-tax chain, the asset-list owner step and the small reset
// steps. Each takes the position of the side being calculated and returns 0.
// Cells only through the cell library, other bodies through the table; no Qt.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <span>

namespace quillon {

long Calc_towjacIncome(FormPosition& position);
// Must follow Calc_towjacIncome of the same pass.
long Calc_towjacSecondStep(FormPosition& position);
// towcld.119 and toaatc.21 of the current side.
long EarnedIncomeAmount(FormPosition& position);
// Requires a spouse return; without one it does nothing.
long Calc_towtwoCouple(FormPosition& position);
// part: long cell, 1 first part, 2 second part, 0 both; a null part does
// nothing.
long Calc_towtwoParts(FormPosition& position, const FormCell* part);
long RunTowminChain(FormPosition& position);
// listForm: long cell holding 198, 227, 244 or 270.
long Calc_towclsGroup(FormPosition& position, const FormCell* listForm);
// flag: long cell; 1 clears the five cells of the current toatsn copy.
long ResetToatsnCells(FormPosition& position, const FormCell* flag);
long OnOverrideRemovedTail(FormPosition& position);

}  // namespace quillon
