// Runs the form routine of a form number, as a commit of one of its cells
// does, for the steps that rerun a statement or a worksheet's routine. No
// Qt; no cell access here.
#pragma once

#include <cstdint>

namespace quillon {

struct FormPosition;

// The routine installed for the form in the form registry; 0 (accepted,
// nothing run) when the form has none.
std::int32_t RunFormRoutineOf(FormPosition& position, std::uint16_t form);

}  // namespace quillon
