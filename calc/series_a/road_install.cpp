// Start-up bindings of the main road's bodies and routines. No Qt.
#include "calc/series_a/road_install.h"

#include "calc/series_a/towone.h"
#include "calc/series_a/towtab.h"
#include "core/form_registry.h"
#include "engine/calc_table.h"
#include "formroutines/slip_routines.h"
#include "formroutines/year_parameter_routine.h"

#include <span>

namespace quillon {

namespace {

using Operands = std::span<FormCell* const>;

template <long (*Body)(FormPosition&)>
long PositionOnly(FormPosition& position, Operands)
{
    return Body(position);
}

// The step is the first operand, a long cell; none runs nothing.
long TowtabBody(FormPosition& position, Operands args)
{
    if (args.empty() || args[0] == nullptr)
        return 0;
    return Calc_towtab(position, args[0]->longValue);
}

}  // namespace

void InstallMainRoadBodies()
{
    BindCalcBody(CalcEntry::Calc_towtab, TowtabBody);
    BindCalcBody(CalcEntry::Calc_towone, PositionOnly<Calc_towone>);
    InstallFormRoutine("Form_towtab", &Form_towtab);
    InstallSlipRoutines();
}

}  // namespace quillon
