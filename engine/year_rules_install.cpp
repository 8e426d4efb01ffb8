// Binds the year, default, province, dependant, override and applicability
// steps into the calculation table.
#include "engine/year_rules_install.h"

#include "core/document/form_position.h"
#include "engine/applicability.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"
#include "engine/dependant_steps.h"
#include "engine/override_reactions.h"
#include "engine/return_defaults.h"
#include "engine/year_parameters.h"

namespace quillon {

namespace {

using Operands = const CalcArgs&;

// Adapts a step that needs the owner to the signature shared by the table's bodies. A position
// without an owner skips the work and still returns 0, so the result does not tell the two apart.
long ApplicabilityBody(FormPosition& position, Operands)
{
    if (position.owner != nullptr) ComputeDefaultApplicability(position, *position.owner);
    return 0;
}

// The form is the first operand (a long cell) or else the position's form.
long CopyDefaultsBody(FormPosition& position, Operands args)
{
    // A first operand that is present wins even when it holds 0; the position's form is used only
    // when the operand is absent or null.
    const std::int32_t form =
        !args.cells.empty() && args.cells[0] != nullptr ? args.cells[0]->longValue : position.form;
    // The range check must come before the narrowing cast, which would otherwise turn 65537 into
    // form 1.
    if (form > 0 && form <= 0xFFFF) InitFormCopyDefaults(position, static_cast<std::uint16_t>(form));
    return 0;
}

long DateTextBody(FormPosition& position, Operands args)
{
    const auto& cells = args.cells;
    // The size is tested first, so a short operand list is never indexed. Operands after the
    // second are ignored.
    if (cells.size() < 2 || cells[0] == nullptr || cells[1] == nullptr) return 0;
    return DateToText(position, *cells[0], *cells[1]);
}

long DependantCounterBody(FormPosition& position, Operands args)
{
    const auto& cells = args.cells;
    // All four cells are dereferenced below, so one missing operand drops the whole step and
    // returns 0.
    if (cells.size() < 4 || cells[0] == nullptr || cells[1] == nullptr || cells[2] == nullptr || cells[3] == nullptr)
        return 0;
    return Calc_towdepTowtab(position, *cells[0], *cells[1], *cells[2], *cells[3]);
}

}  // namespace

void InstallYearRules()
{
    // Steps that take just the position go through PositionOnly; the four with operands or an
    // owner use the adapters above. A new step needs its own row here.
    static constexpr CalcBinding kBindings[] = {
        {CalcEntry::LoadYearParameters, PositionOnly<LoadYearParameters>},
        {CalcEntry::SetProvinceCode, PositionOnly<SetProvinceCode>},
        {CalcEntry::SelectProvincialTax, PositionOnly<SelectProvincialTax>},
        {CalcEntry::ResetBeforeRecalc, PositionOnly<ResetBeforeRecalc>},
        {CalcEntry::InitFormCopyDefaults, CopyDefaultsBody},
        {CalcEntry::DateToText, DateTextBody},
        {CalcEntry::OnOverrideRemoved, PositionOnly<OnOverrideRemoved>},
        {CalcEntry::CopyTransferRanges, PositionOnly<CopyTransferRanges>},
        {CalcEntry::Calc_towdepTowtab, DependantCounterBody},
        {CalcEntry::Calc_towdepLoop, PositionOnly<Calc_towdepLoop>},
        {CalcEntry::Calc_towdepStatus, PositionOnly<Calc_towdepStatus>},
        {CalcEntry::Calc_towdepTowsix, PositionOnly<Calc_towdepTowsix>},
        {CalcEntry::Calc_towdepTowtcm, PositionOnly<Calc_towdepTowtcm>},
        {CalcEntry::Calc_towripStep, PositionOnly<Calc_towripStep>},
        {CalcEntry::ComputeDefaultApplicability, ApplicabilityBody},
    };
    BindCalcBodies(kBindings);
}

}  // namespace quillon
