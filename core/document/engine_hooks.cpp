// The engine hook table and its no-op entries, used until the engine
// installs its own. Names no engine code.
#include "core/document/engine_hooks.h"

#include "core/document/form_position.h"
#include "core/model/form_registry.h"

#include <memory>

namespace quillon {
namespace {

EngineHooks MakeDefaultHooks()
{
    EngineHooks hooks;
    hooks.recalculateBothPersons = [](FormPosition&) { return 0; };
    hooks.recalculateReturn = [](FormPosition&, int, int, int) {};
    hooks.computeDefaultApplicability = [](FormPosition&) {};
    hooks.resetBeforeRecalc = [](FormPosition&) {};
    hooks.initFormCopyDefaults = [](FormPosition&) {};
    hooks.prepareCopyRemoval = [](FormPosition&) -> long { return 1; };
    hooks.onOverrideRemoved = [](FormPosition&) {};
    hooks.storeClientFileNames = [](FormPosition&, int, const std::string&) {};
    hooks.updatePersonNames = [](ReturnDocument&) {};
    hooks.prepareSideForSave = [](FormPosition& position) {
        // The form routines that bring the filing status, the send box,
        // the information return and the filing record up to date, in this
        // order; each runs only when installed.
        for (const char* name : {"Form_towefl", "Form_towsnd", "Form_toaefa", "Form_toaefr"}) {
            if (FormRoutine routine = InstalledFormRoutine(name)) {
                routine(position);
            }
        }
    };
    hooks.printViewForm = [](ReturnDocument&, const Location&) {};
    auto interruption = std::make_shared<bool>(true);
    hooks.setInterruptionEnabled = [interruption](bool on) { *interruption = on; };
    hooks.interruptionEnabled = [interruption] { return *interruption; };
    return hooks;
}

}  // namespace

EngineHooks& ProgramEngineHooks()
{
    static EngineHooks hooks = MakeDefaultHooks();
    return hooks;
}

void ResetEngineHooks()
{
    ProgramEngineHooks() = MakeDefaultHooks();
}

}  // namespace quillon
