// Binds the engine's own steps into the calculation table and installs the
// engine behind the core's hooks. No Qt.
#include "engine/engine_install.h"

#include "core/cells/cell_library.h"
#include "core/document/engine_hooks.h"
#include "core/document/return_document.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "engine/jacket_steps.h"
#include "engine/recalc_drivers.h"
#include "engine/transfer_install.h"
#include "engine/year_rules_install.h"

#include <cstddef>
#include <utility>

namespace quillon {

namespace {

// Adapters from the table's operands to the steps' own parameters; a step
// given fewer cells than it takes does nothing.
template <auto Step, std::size_t N>
long WithCells(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() < N) return 0;
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return Step(position, args.cells[I]...);
    }
    (std::make_index_sequence<N>{});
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
    hooks.initFormCopyDefaults = [](FormPosition& position) { RunEntry(position, CalcEntry::InitFormCopyDefaults); };
    hooks.onOverrideRemoved = [](FormPosition& position) { RunEntry(position, CalcEntry::OnOverrideRemoved); };
    hooks.prepareCopyRemoval = [](FormPosition& position) { return PrepareCopyRemoval(position); };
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
    InstallYearRules();
    using E = CalcEntry;
    BindCalcBody(E::Calc_towjacIncome, PositionOnly<Calc_towjacIncome>);
    BindCalcBody(E::Calc_towjacSecondStep, PositionOnly<Calc_towjacSecondStep>);
    BindCalcBody(E::Calc_towtwoCouple, PositionOnly<Calc_towtwoCouple>);
    BindCalcBody(E::Calc_towtwoParts, WithCells<Calc_towtwoParts, 1>);
    BindCalcBody(E::RunTowminChain, PositionOnly<RunTowminChain>);
    BindCalcBody(E::Calc_towclsGroup, WithCells<Calc_towclsGroup, 1>);
    BindCalcBody(E::EarnedIncomeAmount, PositionOnly<EarnedIncomeAmount>);
    BindCalcBody(E::ResetToatsnCells, WithCells<ResetToatsnCells, 1>);
    BindCalcBody(E::OnOverrideRemovedTail, PositionOnly<OnOverrideRemovedTail>);
    BindCalcBody(E::StoreSmaller, WithCells<StoreSmaller, 3>);
    BindCalcBody(E::StoreLarger, WithCells<StoreLarger, 3>);
    BindCalcBody(E::FloorAtZero, WithCells<FloorAtZero, 1>);
    BindCalcBody(E::StoreWholeDollars, WithCells<StoreWholeDollars, 2>);
    BindCalcBody(E::CopyAmountBySign, WithCells<CopyAmountBySign, 2>);
    BindCalcBody(E::SplitSignedAmount, WithCells<SplitSignedAmount, 3>);
    BindCalcBody(E::AddDecimalFlag, WithCells<AddDecimalFlag, 2>);
    BindCalcBody(E::IsDecimalFlagSet, WithCells<IsDecimalFlagSet, 2>);
    BindCalcBody(E::ProvincialCreditAmounts, WithCells<ProvincialCreditAmounts, 6>);
    BindCalcBody(E::IsStatusCode1Or6, PositionOnly<IsStatusCode1Or6>);
    BindCalcBody(E::IsNotStatusCode1Or6, PositionOnly<IsNotStatusCode1Or6>);
    BindCalcBody(E::IsEfileBoxTicked, PositionOnly<IsEfileBoxTicked>);
    BindCalcBody(E::StorePercentOf, WithCells<StorePercentOf, 3>);
    BindCalcBody(E::AgeInYears, WithCells<AgeInYears, 2>);
    BindCalcBody(E::StoreInclusiveDayCount, WithCells<StoreInclusiveDayCount, 3>);
    BindCalcBody(E::StoreDateFromParts, WithCells<StoreDateFromParts, 4>);
    BindCalcBody(E::CopyAmountRange, WithCells<CopyAmountRange, 5>);
    BindCalcBody(E::BuildBarSeparatedText, WithCells<BuildBarSeparatedText, 3>);
    InstallTransferSteps();
}

}  // namespace quillon
