// Binds the engine's own steps into the calculation table and installs the
// engine behind the core's hooks. No Qt.
#include "engine/engine_install.h"

#include "engine/calc_table.h"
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

}  // namespace

void InstallEngine()
{
    BindCalcBody(CalcEntry::Calc_towjacIncome, PositionOnly<Calc_towjacIncome>);
    BindCalcBody(CalcEntry::Calc_towjacSecondStep, PositionOnly<Calc_towjacSecondStep>);
    BindCalcBody(CalcEntry::Calc_towtwoCouple, PositionOnly<Calc_towtwoCouple>);
    BindCalcBody(CalcEntry::Calc_towtwoParts, FirstOperand<Calc_towtwoParts>);
    BindCalcBody(CalcEntry::RunTowminChain, PositionOnly<RunTowminChain>);
    BindCalcBody(CalcEntry::Calc_towclsGroup, FirstOperand<Calc_towclsGroup>);
    BindCalcBody(CalcEntry::EarnedIncomeAmount, PositionOnly<EarnedIncomeAmount>);
}

}  // namespace quillon
