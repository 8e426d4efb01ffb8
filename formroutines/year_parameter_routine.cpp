// The towtab routine. Cells only through the cell library.
#include "formroutines/year_parameter_routine.h"

#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"

namespace quillon {

std::int32_t Form_towtab(FormPosition& p)
{
    // Tested only when 519 is the cell just committed, so a zero there does not block commits
    // elsewhere; a refusal returns before any step has run.
    if (p.form == static_cast<std::int16_t>(forms::kTowtab) && p.cell == 519 && Amt(p, {forms::kTowtab, 519}) <= 0.0) {
        ShowEditCheck(55);
        return 1;
    }
    for (std::int32_t step : {0, 1, 2, 3, 4, 5, 8}) {
        // The body receives its step number through a cell, as its sole argument.
        FormCell selector = LongCell(step);
        FormCell* const args[] = {&selector};
        RunCalcBody(p, CalcEntry::Calc_towtab, {.cells = args});
    }
    return 0;
}

}  // namespace quillon
