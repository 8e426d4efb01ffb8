// Start-up of the toa routines: every routine the registry names for a toa
// form is bound, so none of them is left pending.
#include "formroutines/install_form_routines.h"

#include "core/model/form_registry.h"
#include "engine/calc_table.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace quillon {
namespace {

TEST(InstallFormRoutinesTest, EveryToaRoutineOfTheRegistryIsBound)
{
    UninstallFormRoutines();
    InstallFormRoutines();
    InstallFormRoutines();  // idempotent
    std::vector<std::string_view> missing;
    for (std::string_view name : UninstalledFormRoutines()) {
        if (name.starts_with("Form_toa")) missing.push_back(name);
    }
    EXPECT_EQ(missing, std::vector<std::string_view>{});
    for (std::string_view name : PendingCalcEntries()) EXPECT_FALSE(name.starts_with("Form_toa")) << name;
    EXPECT_NE(GetFormRoutine(500), nullptr);  // toabub, a further copy of toabua
    EXPECT_EQ(GetFormRoutine(500), GetFormRoutine(24));
    UninstallFormRoutines();
}

}  // namespace
}  // namespace quillon
