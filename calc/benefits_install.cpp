// Start-up bindings of the benefit, credit, contribution and deduction
// worksheets' bodies.
#include "calc/benefits_install.h"

#include "calc/tax/amount_summaries.h"
#include "calc/tax/child_benefit.h"
#include "calc/deductions/child_care_claim.h"
#include "calc/deductions/contribution_limit.h"
#include "calc/deductions/deduction_summaries.h"
#include "calc/deductions/earned_income.h"
#include "calc/tax/gst_credit.h"
#include "calc/tax/instalments.h"
#include "calc/deductions/limited_claims.h"
#include "calc/deductions/pooled_deductions.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"

namespace quillon {

namespace {

// Ties each worksheet's entry number in the engine's table to the function that calculates it.
// InstallBenefitBodies hands the whole table to BindCalcBodies in one call, and nothing is
// calculated at that point. The functions bound here need no argument beyond the form position,
// which is why each one goes through PositionOnly. A binding serves calls made by entry number
// only: Calc_towcldWeekly calls Calc_towcldCount directly, so changing the Calc_towcldCount row
// does not change that call.
constexpr CalcBinding kBindings[] = {
    {CalcEntry::Calc_towctbIncome, PositionOnly<Calc_towctbIncome>},
    {CalcEntry::Calc_towctb, PositionOnly<Calc_towctb>},
    {CalcEntry::Calc_towgst, PositionOnly<Calc_towgst>},
    {CalcEntry::Calc_towcld, PositionOnly<Calc_towcld>},
    {CalcEntry::Calc_towcldWeekly, PositionOnly<Calc_towcldWeekly>},
    {CalcEntry::Calc_towcldCount, PositionOnly<Calc_towcldCount>},
    {CalcEntry::Calc_towins, PositionOnly<Calc_towins>},
    {CalcEntry::Calc_towamt, PositionOnly<Calc_towamt>},
    {CalcEntry::Calc_towdis, PositionOnly<Calc_towdis>},
    {CalcEntry::Calc_towaut, PositionOnly<Calc_towaut>},
    {CalcEntry::Calc_towast, PositionOnly<Calc_towast>},
    {CalcEntry::Calc_towern, PositionOnly<Calc_towern>},
    {CalcEntry::Calc_towrss2, PositionOnly<Calc_towrss2>},
    {CalcEntry::Calc_towrss, PositionOnly<Calc_towrss>},
    {CalcEntry::Calc_towlsf, PositionOnly<Calc_towlsf>},
    {CalcEntry::Calc_towrip, PositionOnly<Calc_towrip>},
    {CalcEntry::Calc_towrip2, PositionOnly<Calc_towrip2>},
    {CalcEntry::Calc_towrpt, PositionOnly<Calc_towrpt>},
    {CalcEntry::Calc_towrpp, PositionOnly<Calc_towrpp>},
    {CalcEntry::Calc_towrex, PositionOnly<Calc_towrex>},
    {CalcEntry::Calc_towotd, PositionOnly<Calc_towotd>},
    {CalcEntry::Calc_towabl, PositionOnly<Calc_towabl>},
    {CalcEntry::Calc_towala, PositionOnly<Calc_towala>},
};

}  // namespace

// Makes the bodies reachable by entry number, so it has to run before a calculation looks one of
// them up. A new row in the table above needs no change here.
void InstallBenefitBodies()
{
    BindCalcBodies(kBindings);
}

}  // namespace quillon
