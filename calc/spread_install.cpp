// Start-up bindings of the multiple-jurisdiction, spread-income,
// foreign-income and investment-credit bodies. The foreign-income steps
// take their copy form, ordinal, limits and pass counter as cells when run
// through the table, and write the counter back.
#include "calc/spread_install.h"

#include "calc/income/foreign_income.h"
#include "calc/tax/towfat.h"
#include "calc/tax/towitc.h"
#include "calc/provincial/towmla.h"
#include "calc/provincial/towmlf.h"
#include "calc/deductions/towpro.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"

namespace quillon {

namespace {

// Accepts 1 to 65535 and turns any other value into 0, since a plain cast would wrap: 65537 would
// come out as form 1. The index is not checked here, so a wrapper must test the number of cells
// before it calls this.
std::uint16_t FormOperand(const CalcArgs& args, std::size_t i)
{
    const std::int32_t form = LongIn(args.cells[i]);
    return form > 0 && form < 0x10000 ? static_cast<std::uint16_t>(form) : std::uint16_t{0};
}

// Runs a step with the pass counter of the cell and stores it back.
template <typename Step>
long WithCounter(FormCell* cell, Step step)
{
    // The step changes this local copy through a reference. The cell gets the new count after the
    // step has returned, and the step's result passes through unchanged.
    std::int32_t counter = LongIn(cell);
    const long result = step(counter);
    StoreLongInto(cell, counter);
    return result;
}

long StepOf(FormPosition& p, const CalcArgs& args)
{
    // With too few cells the step is not run, no counter is written and the result is 0.
    if (args.cells.size() < 2) return 0;
    return WithCounter(args.cells[1], [&](std::int32_t& n) { return Calc_toaftStep(p, FormOperand(args, 0), n); });
}

long CopyOf(FormPosition& p, const CalcArgs& args)
{
    if (args.cells.size() < 5) return 0;
    // The cells come in the order form, ordinal, two amounts, counter. The lambda takes the
    // counter by reference so that WithCounter can store what Calc_toaftCopy leaves in it.
    return WithCounter(args.cells[4], [&](std::int32_t& n) {
        return Calc_toaftCopy(p, FormOperand(args, 0), LongIn(args.cells[1]), AmountIn(args.cells[2]),
                              AmountIn(args.cells[3]), n);
    });
}

long RerunOf(FormPosition& p, const CalcArgs& args)
{
    if (args.cells.size() < 3) return 0;
    return WithCounter(args.cells[2], [&](std::int32_t& n) {
        return RerunCalcChain(p, FormOperand(args, 0), LongIn(args.cells[1]), n);
    });
}

long FederalPartOf(FormPosition& p, const CalcArgs& args)
{
    // No counter cell is involved, so the step is called directly instead of through WithCounter.
    if (args.cells.size() < 2) return 0;
    return Calc_toaftFederalPart(p, FormOperand(args, 0), AmountIn(args.cells[1]));
}

long ProvincialPartOf(FormPosition& p, const CalcArgs& args)
{
    if (args.cells.empty()) return 0;
    return Calc_toaftProvincialPart(p, FormOperand(args, 0));
}

// Bodies that need nothing but the position go through PositionOnly. A body that also takes
// operands needs a wrapper like those above, which checks the size of args.cells and unpacks it.
constexpr CalcBinding kBindings[] = {
    {CalcEntry::Calc_towpro, PositionOnly<Calc_towpro>},
    {CalcEntry::Calc_towmla, PositionOnly<Calc_towmla>},
    {CalcEntry::Calc_towmlf, PositionOnly<Calc_towmlf>},
    {CalcEntry::Calc_towfat, PositionOnly<Calc_towfat>},
    {CalcEntry::Calc_towfat2, PositionOnly<Calc_towfat2>},
    {CalcEntry::Calc_towitc, PositionOnly<Calc_towitc>},
    {CalcEntry::Calc_towfit, PositionOnly<Calc_towfit>},
    {CalcEntry::Calc_towstc, PositionOnly<Calc_towstc>},
    {CalcEntry::Calc_toaftCopies, PositionOnly<Calc_toaftCopies>},
    {CalcEntry::Calc_toaftCopy, CopyOf},
    {CalcEntry::Calc_toaftStep, StepOf},
    {CalcEntry::Calc_toaftFederalPart, FederalPartOf},
    {CalcEntry::Calc_toaftProvincialPart, ProvincialPartOf},
    {CalcEntry::RerunCalcChain, RerunOf},
};

}  // namespace

void InstallSpreadAndForeignBodies()
{
    BindCalcBodies(kBindings);
}

}  // namespace quillon
