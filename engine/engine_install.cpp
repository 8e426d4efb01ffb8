// Binds the engine's own steps into the calculation table and installs the
// engine behind the core's hooks. No Qt.
#include "engine/engine_install.h"

#include "calc/series_a/road_install.h"
#include "core/cell_library.h"
#include "core/engine_hooks.h"
#include "core/return_document.h"
#include "engine/calc_table.h"
#include "engine/recalc_drivers.h"
#include "engine/jacket_steps.h"

namespace quillon {

namespace {

template <long (*Step)(FormPosition&)>
long PositionOnly(FormPosition& position, std::span<FormCell* const>)
{
    return Step(position);
}

template <long (*Step)(FormPosition&, const FormCell*)>
long FirstOperand(FormPosition& position, std::span<FormCell* const> args)
{
    return args.empty() ? 0 : Step(position, args[0]);
}

void RunEntry(FormPosition& position, CalcEntry entry)
{
    RunCalcBody(position, entry);
}

// The core's calls into the engine.
void InstallHooks()
{
    EngineHooks& hooks = ProgramEngineHooks();
    hooks.recalculateBothPersons = [](FormPosition& position) {
        return static_cast<int>(RecalculateBothPersons(position));
    };
    hooks.recalculateReturn = [](FormPosition& position, int flag, int year, int version) {
        const FormCell flagCell = MakeLongCell(flag);
        const FormCell yearCell = MakeLongCell(year);
        const FormCell versionCell = MakeLongCell(version);
        RecalculateReturn(position, &flagCell, &yearCell, &versionCell);
    };
    hooks.computeDefaultApplicability = [](FormPosition& position) {
        RunEntry(position, CalcEntry::ComputeDefaultApplicability);
    };
    hooks.resetBeforeRecalc = [](FormPosition& position) { RunEntry(position, CalcEntry::ResetBeforeRecalc); };
    hooks.initFormCopyDefaults = [](FormPosition& position) {
        RunEntry(position, CalcEntry::InitFormCopyDefaults);
    };
    hooks.onOverrideRemoved = [](FormPosition& position) { RunEntry(position, CalcEntry::OnOverrideRemoved); };
    // Side 0 names the taxpayer's own file, any other side the spouse's.
    hooks.storeClientFileNames = [](FormPosition& position, int side, const std::string& name) {
        StoreClientFileNames(position, side == 0 ? 1 : 2, name);
    };
    hooks.updatePersonNames = [](ReturnDocument& document) { UpdatePersonNames(document.position()); };
    hooks.setInterruptionEnabled = [](bool enabled) { SetInterruptionEnabled(enabled); };
    hooks.interruptionEnabled = [] { return InterruptionEnabled(); };
}

}  // namespace

void InstallEngine()
{
    InstallHooks();
    InstallMainRoadBodies();
    BindCalcBody(CalcEntry::Calc_towjacIncome, PositionOnly<Calc_towjacIncome>);
    BindCalcBody(CalcEntry::Calc_towjacSecondStep, PositionOnly<Calc_towjacSecondStep>);
    BindCalcBody(CalcEntry::Calc_towtwoCouple, PositionOnly<Calc_towtwoCouple>);
    BindCalcBody(CalcEntry::Calc_towtwoParts, FirstOperand<Calc_towtwoParts>);
    BindCalcBody(CalcEntry::RunTowminChain, PositionOnly<RunTowminChain>);
    BindCalcBody(CalcEntry::Calc_towclsGroup, FirstOperand<Calc_towclsGroup>);
    BindCalcBody(CalcEntry::EarnedIncomeAmount, PositionOnly<EarnedIncomeAmount>);
}

}  // namespace quillon
