// Runs form routines through the form registry. No Qt.
#include "engine/step_calls.h"

#include "core/form_registry.h"

namespace quillon {

std::int32_t RunFormRoutineOf(FormPosition& position, std::uint16_t form)
{
    const FormRoutine routine = GetFormRoutine(form);
    return routine != nullptr ? routine(position) : 0;
}

}  // namespace quillon
