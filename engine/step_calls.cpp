// Runs form routines through the form registry for the steps that rerun
// a statement or a worksheet. No cell access here.
#include "engine/step_calls.h"

#include "core/model/form_registry.h"

namespace quillon {

std::int32_t RunFormRoutineOf(FormPosition& position, std::uint16_t form)
{
    const FormRoutine routine = GetFormRoutine(form);
    return routine != nullptr ? routine(position) : 0;
}

}  // namespace quillon
