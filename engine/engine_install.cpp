// Binds the engine's own steps into the calculation table and installs the
// engine behind the core's hooks.
#include "engine/engine_install.h"

#include "core/cells/cell_library.h"
#include "core/document/engine_hooks.h"
#include "core/document/return_document.h"
#include "engine/amount_helpers.h"
#include "engine/body_install.h"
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
    // Has to come before the expansion below, which indexes cells 0 to N - 1 without a further
    // test. Cells beyond N are ignored.
    if (args.cells.size() < N) return 0;
    // Spreads the operand list into separate arguments: for N = 3 the call becomes Step(position,
    // cells[0], cells[1], cells[2]), and the step's result is handed back unchanged.
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return Step(position, args.cells[I]...);
    }
    (std::make_index_sequence<N>{});
}

// Lets a hook name a table entry instead of a function, so the body bound to that entry does the
// work. The four entries used this way are not in the kBindings of InstallEngine.
void RunEntry(FormPosition& position, CalcEntry entry)
{
    RunCalcBody(position, entry);
}

// The core's calls into the engine.
void InstallHooks()
{
    // A reference to the shared hook object, not a copy: each assignment below replaces what the
    // hook held, and a second run leaves the same set.
    EngineHooks& hooks = ProgramEngineHooks();
    hooks.recalculateBothPersons = [](FormPosition& position) {
        return static_cast<int>(RecalculateBothPersons(position));
    };
    hooks.recalculateReturn = [](FormPosition& position, int flag, int year, int version) {
        // RecalculateReturn takes its operands as cells, so the three numbers are wrapped here.
        // The cells live only until this hook returns, so their addresses must not be kept beyond
        // the call.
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
        // The two sides are numbered differently: the hook's 0 becomes 1, and every other value
        // becomes 2.
        StoreClientFileNames(position, side == 0 ? 1 : 2, name);
    };
    // The core passes a document, while the step works on a position, so the document's own
    // position is handed on.
    hooks.updatePersonNames = [](ReturnDocument& document) { UpdatePersonNames(document.position()); };
    hooks.setInterruptionEnabled = [](bool enabled) { SetInterruptionEnabled(enabled); };
    hooks.interruptionEnabled = [] { return InterruptionEnabled(); };
}

}  // namespace

// Sets the hooks first, then the year rules, then binds the steps listed here and lastly the
// transfer steps.
void InstallEngine()
{
    InstallHooks();
    InstallYearRules();
    using E = CalcEntry;
    // The number given to WithCells is how many cells the step takes after the position, so it
    // must change together with the step's parameters. StoreSmaller, with 3, runs only when at
    // least three operands are given. The table is static, so it stays valid after this function
    // returns.
    static constexpr CalcBinding kBindings[] = {
        {E::Calc_towjacIncome, PositionOnly<Calc_towjacIncome>},
        {E::Calc_towjacSecondStep, PositionOnly<Calc_towjacSecondStep>},
        {E::Calc_towtwoCouple, PositionOnly<Calc_towtwoCouple>},
        {E::Calc_towtwoParts, WithCells<Calc_towtwoParts, 1>},
        {E::RunTowminChain, PositionOnly<RunTowminChain>},
        {E::Calc_towclsGroup, WithCells<Calc_towclsGroup, 1>},
        {E::EarnedIncomeAmount, PositionOnly<EarnedIncomeAmount>},
        {E::ResetToatsnCells, WithCells<ResetToatsnCells, 1>},
        {E::OnOverrideRemovedTail, PositionOnly<OnOverrideRemovedTail>},
        {E::StoreSmaller, WithCells<StoreSmaller, 3>},
        {E::StoreLarger, WithCells<StoreLarger, 3>},
        {E::FloorAtZero, WithCells<FloorAtZero, 1>},
        {E::StoreWholeDollars, WithCells<StoreWholeDollars, 2>},
        {E::CopyAmountBySign, WithCells<CopyAmountBySign, 2>},
        {E::SplitSignedAmount, WithCells<SplitSignedAmount, 3>},
        {E::AddDecimalFlag, WithCells<AddDecimalFlag, 2>},
        {E::IsDecimalFlagSet, WithCells<IsDecimalFlagSet, 2>},
        {E::ProvincialCreditAmounts, WithCells<ProvincialCreditAmounts, 6>},
        {E::IsStatusCode1Or6, PositionOnly<IsStatusCode1Or6>},
        {E::IsNotStatusCode1Or6, PositionOnly<IsNotStatusCode1Or6>},
        {E::IsEfileBoxTicked, PositionOnly<IsEfileBoxTicked>},
        {E::StorePercentOf, WithCells<StorePercentOf, 3>},
        {E::AgeInYears, WithCells<AgeInYears, 2>},
        {E::StoreInclusiveDayCount, WithCells<StoreInclusiveDayCount, 3>},
        {E::StoreDateFromParts, WithCells<StoreDateFromParts, 4>},
        {E::CopyAmountRange, WithCells<CopyAmountRange, 5>},
        {E::BuildBarSeparatedText, WithCells<BuildBarSeparatedText, 3>},
    };
    BindCalcBodies(kBindings);
    InstallTransferSteps();
}

}  // namespace quillon
