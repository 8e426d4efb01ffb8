// Start-up bindings of the personal-data, investment-income, transfer and
// summary bodies, with the adapters of the bodies that take operands.
#include "calc/summary_install.h"

#include "calc/deductions/child_care.h"
#include "calc/summaries/comparisons.h"
#include "calc/income/investment_income.h"
#include "calc/deductions/schedule_bodies.h"
#include "calc/summaries/toacfd.h"
#include "calc/summaries/towsum.h"
#include "calc/summaries/towtks.h"
#include "calc/tax/transfers.h"
#include "calc/tax/worksheet_bodies.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"

namespace quillon {

namespace {

// The target, the two amounts and the count (a long cell).
long ScaledSlipAmountBody(FormPosition& position, const CalcArgs& args)
{
    // The size is tested before any element is read, so a list of three operands stops at the
    // first test. A null among the first four also ends the call with 0 and the body does not run;
    // operands past the fourth are ignored.
    if (args.cells.size() < 4 || args.cells[0] == nullptr || args.cells[1] == nullptr || args.cells[2] == nullptr ||
        args.cells[3] == nullptr)
        return 0;
    // The target and the amounts go on as cells, while the count is read out of its cell here and
    // passed as a number.
    return Calc_toatsgPart(position, *args.cells[0], *args.cells[1], *args.cells[2], args.cells[3]->longValue);
}

}  // namespace

void InstallSummaryBodies()
{
    // Bodies that need just the position go through PositionOnly; Calc_toatsgPart takes operands
    // as well, so it needs an adapter of its own to unpack them.
    static constexpr CalcBinding kBindings[] = {
        {CalcEntry::Calc_towinv, PositionOnly<Calc_towinv>},
        {CalcEntry::Calc_towint, PositionOnly<Calc_towint>},
        {CalcEntry::Calc_towrpi, PositionOnly<Calc_towrpi>},
        {CalcEntry::Calc_toatsgPart, ScaledSlipAmountBody},
        {CalcEntry::Calc_towcldChildren, PositionOnly<Calc_towcldChildren>},
        {CalcEntry::Calc_towtrn, PositionOnly<Calc_towtrn>},
        {CalcEntry::Calc_towtwo, PositionOnly<Calc_towtwo>},
        {CalcEntry::Calc_towsum, PositionOnly<Calc_towsum>},
        {CalcEntry::Calc_towtks, PositionOnly<Calc_towtks>},
        {CalcEntry::Calc_toaref, PositionOnly<Calc_toaref>},
        {CalcEntry::Calc_toarev, PositionOnly<Calc_toarev>},
        {CalcEntry::Calc_toacfd, PositionOnly<Calc_toacfd>},
    };
    BindCalcBodies(kBindings);
    InstallWorksheetBodies();
    InstallScheduleBodies();
}

}  // namespace quillon
