// Start-up bindings of the benefit, credit, contribution and deduction
// worksheets' bodies. No Qt.
#include "calc/series_b/benefits_install.h"

#include "calc/series_b/amount_summaries.h"
#include "calc/series_b/child_benefit.h"
#include "calc/series_b/child_care_claim.h"
#include "calc/series_b/contribution_limit.h"
#include "calc/series_b/deduction_summaries.h"
#include "calc/series_b/earned_income.h"
#include "calc/series_b/gst_credit.h"
#include "calc/series_b/instalments.h"
#include "calc/series_b/limited_claims.h"
#include "calc/series_b/pooled_deductions.h"
#include "engine/calc_table.h"

namespace quillon {

namespace {

// Connects entries of the engine's calculation table to the functions that compute the worksheets.
// PositionOnly wraps each function as a CalcBody, a constant table pairs it with its entry, and
// InstallBenefitBodies hands the pairs to BindCalcBody one by one. No worksheet is calculated
// here.
struct Binding {
    CalcEntry entry;
    CalcBody body;
};

// Each entry must stand beside the function of the same name; a mixed-up pair would still compile
// and run the wrong worksheet. Row order sets only the order of binding, not of calculation. That
// matters for Calc_towrip and Calc_towrip2, which are bound separately although the second reads
// cells 4, 14 and 30 that the first stores.
constexpr Binding kBindings[] = {
    {.entry = CalcEntry::Calc_towctbIncome, .body = PositionOnly<Calc_towctbIncome>},
    {.entry = CalcEntry::Calc_towctb, .body = PositionOnly<Calc_towctb>},
    {.entry = CalcEntry::Calc_towgst, .body = PositionOnly<Calc_towgst>},
    {.entry = CalcEntry::Calc_towcld, .body = PositionOnly<Calc_towcld>},
    {.entry = CalcEntry::Calc_towcldWeekly, .body = PositionOnly<Calc_towcldWeekly>},
    {.entry = CalcEntry::Calc_towcldCount, .body = PositionOnly<Calc_towcldCount>},
    {.entry = CalcEntry::Calc_towins, .body = PositionOnly<Calc_towins>},
    {.entry = CalcEntry::Calc_towamt, .body = PositionOnly<Calc_towamt>},
    {.entry = CalcEntry::Calc_towdis, .body = PositionOnly<Calc_towdis>},
    {.entry = CalcEntry::Calc_towaut, .body = PositionOnly<Calc_towaut>},
    {.entry = CalcEntry::Calc_towast, .body = PositionOnly<Calc_towast>},
    {.entry = CalcEntry::Calc_towern, .body = PositionOnly<Calc_towern>},
    {.entry = CalcEntry::Calc_towrss2, .body = PositionOnly<Calc_towrss2>},
    {.entry = CalcEntry::Calc_towrss, .body = PositionOnly<Calc_towrss>},
    {.entry = CalcEntry::Calc_towlsf, .body = PositionOnly<Calc_towlsf>},
    {.entry = CalcEntry::Calc_towrip, .body = PositionOnly<Calc_towrip>},
    {.entry = CalcEntry::Calc_towrip2, .body = PositionOnly<Calc_towrip2>},
    {.entry = CalcEntry::Calc_towrpt, .body = PositionOnly<Calc_towrpt>},
    {.entry = CalcEntry::Calc_towrpp, .body = PositionOnly<Calc_towrpp>},
    {.entry = CalcEntry::Calc_towrex, .body = PositionOnly<Calc_towrex>},
    {.entry = CalcEntry::Calc_towotd, .body = PositionOnly<Calc_towotd>},
    {.entry = CalcEntry::Calc_towabl, .body = PositionOnly<Calc_towabl>},
    {.entry = CalcEntry::Calc_towala, .body = PositionOnly<Calc_towala>},
};

}  // namespace

// Has to run before the engine calls on these entries for their bodies. Writing a new Calc_
// function doesn't connect it; it also needs a row in kBindings, which this loop then picks up
// unchanged.
void InstallBenefitBodies()
{
    for (const Binding& binding : kBindings) BindCalcBody(binding.entry, binding.body);
}

}  // namespace quillon
