// The routines of the loss worksheets (towlos, towlsc, towlsf), of the
// capital-gains schedule towcap with its hand-over to towabl, of towaut and
// of the prorating worksheet towdpr.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

// Each returns 0, or 1 after an edit check (towcap cell 77, towdpr cell 6).
std::int32_t Form_towlos(FormPosition& position);
std::int32_t Form_towlsc(FormPosition& position);
std::int32_t Form_towlsf(FormPosition& position);
std::int32_t Form_towaut(FormPosition& position);
std::int32_t Form_towcap(FormPosition& position);
std::int32_t Form_towdpr(FormPosition& position);

// Binds the routines above, those of the small and the electronic-filing
// worksheets into the form registry, and Fill_toaefa into the engine's table.
void InstallWorksheetRoutines();

}  // namespace quillon
