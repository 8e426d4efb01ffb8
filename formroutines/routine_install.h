// One row of a start-up table of form routines by name, written with
// QUILLON_NAMED(Form_x) so that the name is the function's own, and the walk
// that installs a whole table into the form registry. Header only; no Qt.
#pragma once

#include "core/model/form_registry.h"

#include <span>
#include <string_view>

namespace quillon {

struct NamedRoutine {
    std::string_view name;
    FormRoutine routine;
};

#define QUILLON_NAMED(routine) \
    NamedRoutine               \
    {                          \
#routine, routine      \
    }

// Installs every row in table order.
inline void InstallNamedRoutines(std::span<const NamedRoutine> routines)
{
    for (const NamedRoutine& named : routines) InstallFormRoutine(named.name, named.routine);
}

}  // namespace quillon
