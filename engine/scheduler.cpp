// The calculation-unit scheduler: eight phases over the request bytes of both
// sides, the crossings between the spouses in the once-only phases, and the
// interruption checks between phases. Step lists are in the order of the
// phases; the units are bodies and routines of the calculation table.
#include "engine/scheduler.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

namespace quillon {

namespace {

using E = CalcEntry;
using namespace forms;

bool InputWaiting()
{
    return CheckUserInterrupt() != 0;
}

void Run(FormPosition& p, CalcEntry entry)
{
    RunCalcBody(p, entry);
}
void RunRoutine(FormPosition& p, CalcEntry entry)
{
    RunCalcRoutine(p, entry);
}

// Runs `body` for the taxpayer and then, with a spouse return, for the
// spouse; ends with the taxpayer current.
template <class Body>
void ForEachSide(FormPosition& p, Body body)
{
    // The first run takes whichever side is current as the taxpayer. RunCalcUnits makes the
    // taxpayer current at its start and each phase hands that side back, so a new phase must do
    // the same.
    body(p);
    if (HasSpouseReturn(p)) {
        SetPositionSpouse(p);
        body(p);
    }
    SetPositionTaxpayer(p);
}

// Runs the unit when its byte is set, then clears the byte.
template <class Unit>
void WhenRequested(FormPosition& p, int byte, Unit unit)
{
    if (!IsUnitRequested(p, byte)) return;
    unit();
    // The byte is cleared only after the unit has run, so the unit still finds its own request
    // set, and a request it raises for the same byte is lost. A request for a byte tested further
    // on is still served in the same pass.
    ClearUnitRequest(p, byte);
}

bool IsCoupleStatus(FormPosition& p)
{
    // A 2 in towidt.26 counts only together with a nonzero towidt.81; 2 with 0 does not pass this
    // second test.
    return IsStatusCode1Or6(p) || (Lng(p, {kTowidt, 26}) == 2 && Lng(p, {kTowidt, 81}) != 0);
}

void PhaseOneSide(FormPosition& p)
{
    WhenRequested(p, 79, [&] {
        // The rental statements are rerun here only for a return without a spouse; with one, unit
        // 79 goes straight to Calc_towrnt.
        if (!HasSpouseReturn(p)) {
            FormCell statement = LongCell(kToasra);
            FormCell summary = LongCell(kTowrnt);
            FormCell* args[] = {&statement, &summary};
            RunCalcBody(p, E::RecalcRentalStatements, {.cells = args});
        }
        Run(p, E::Calc_towrnt);
    });
    WhenRequested(p, 34, [&] { Run(p, E::Calc_towemp); });
    Run(p, E::Calc_towaut);
    Run(p, E::Calc_towlsf);
    WhenRequested(p, 80, [&] { Run(p, E::Calc_towtxd); });
    WhenRequested(p, 45, [&] {
        Run(p, E::Calc_towotp);
        Run(p, E::Calc_towadd);
    });
    WhenRequested(p, 10, [&] { Run(p, E::Calc_towcpp); });
    WhenRequested(p, 53, [&] {
        Run(p, E::Calc_toabon);
        Run(p, E::Calc_towrpi);
    });
    if (FormSet* set = CurrentFormSet(p)) {
        const FormLink* schedule = FirstLineChild(*set, InitCellAddress(kTowrss, 0, 29), InitLocationForm(kTorcaa, -1));
        // This must stay ahead of the test of byte 54: a torcaa link under towrss.29 together with
        // a nonzero towrss.109 forces Calc_towrss2 even when nothing else asked for it.
        if (schedule && Amt(p, {kTowrss, 109}) != 0.0) RequestUnit(p, 54);
    }
    WhenRequested(p, 54, [&] { Run(p, E::Calc_towrss2); });
    Run(p, E::Calc_towrss);
    WhenRequested(p, 1, [&] {
        Copy(p, {kTowjac, 12}, {kTowrnt, 35});
        const std::int32_t province = Lng(p, {kTowidt, 31});
        // In provinces 13 and 14 a negative amount is not carried into the jacket: -500.00 in
        // towrnt.35 becomes 0.00 in towjac.12, while in province 12 it stays -500.00. The copy
        // follows unit 79, so it takes the fresh towrnt result.
        if (province == 13 || province == 14) Floor(p, {kTowjac, 12});
        Run(p, E::Calc_towamt);
        Run(p, E::Calc_towbus);
    });
    WhenRequested(p, 37, [&] { Run(p, E::Calc_towinv); });
    Run(p, E::Calc_towint);
    WhenRequested(p, 0, [&] { Run(p, E::Calc_towabl); });
    WhenRequested(p, 55, [&] {
        RunRoutine(p, E::Form_towtre);
        Run(p, E::Calc_towssf);
        RequestUnit(p, 49);
    });
    Run(p, E::Calc_towdis);
    Run(p, E::Calc_towtre);
    WhenRequested(p, 44, [&] { Run(p, E::Calc_towoti); });
    // Any one of the three bytes runs the statements, and several together still run them once.
    // The bytes are only tested here, not cleared, so they remain set after this phase.
    if (IsUnitRequested(p, 56) || IsUnitRequested(p, 6) || IsUnitRequested(p, 9)) Run(p, E::RecalcAllStatements);
    for (CalcEntry entry : {E::Calc_towrex, E::Calc_towrip, E::Calc_towrpt, E::Calc_towrpp, E::Calc_towrip2,
                            E::Calc_towotd, E::Calc_towfac, E::Calc_towjacIncome})
        Run(p, entry);
    WhenRequested(p, 63, [&] { Run(p, E::RebuildStatementSummary); });
}

// Child-care results of one side into the other side's dependant worksheet.
void CrossChildCare(FormSet& into, const FormSet& from)
{
    CopyTextInto(CellOf(kTowdep, 418, into), CellOf(kTowcld, 3, from));
    CopyLongInto(CellOf(kTowdep, 385, into), CellOf(kTowcld, 10, from));
    CopyInto(CellOf(kTowdep, 407, into), CellOf(kTowcld, 120, from));
}

void PhaseTwo(FormPosition& p)
{
    // Both sides' Calc_towcld must be finished before the crossing, since each side receives the
    // other's results. The crossing itself does not depend on byte 7: with a spouse return it
    // copies whatever towcld holds.
    if (IsUnitRequested(p, 7)) Run(p, E::Calc_towcld);
    if (!HasSpouseReturn(p)) return;
    SetPositionSpouse(p);
    if (IsUnitRequested(p, 7)) Run(p, E::Calc_towcld);
    SetPositionTaxpayer(p);
    FormSet& taxpayer = *p.taxpayerSet;
    FormSet& spouse = *p.spouseSet;
    CrossChildCare(taxpayer, spouse);
    CrossChildCare(spouse, taxpayer);
}

void PhaseThreeSide(FormPosition& p)
{
    // Calc_towjac is listed twice on purpose of order: the last run works on the cells as the four
    // units between the two runs left them, so it has to remain at the end.
    for (CalcEntry entry : {E::Calc_towjacSecondStep, E::Calc_towsev, E::Calc_towripStep, E::Calc_towjac,
                            E::Calc_towern, E::Calc_towfac, E::Calc_towcla, E::Calc_towdis, E::Calc_towjac})
        Run(p, entry);
}

void PhaseFour(FormPosition& p)
{
    // The status is read on the taxpayer's side alone and decides for both. The two toggles bring
    // the taxpayer back as the current side, which the next phase starts from.
    if (!HasSpouseReturn(p) || !IsCoupleStatus(p)) return;
    Run(p, E::Calc_towtwoCouple);
    TogglePositionSide(p);
    Run(p, E::Calc_towtwoCouple);
    TogglePositionSide(p);
}

void PhaseFiveSide(FormPosition& p)
{
    // Unlike phase four, this needs no spouse return, and each side is judged by its own status
    // cells.
    if (!IsCoupleStatus(p)) return;
    FormCell part = LongCell(1);
    FormCell* args[] = {&part};
    RunCalcBody(p, E::Calc_towtwoParts, {.cells = args});
}

bool g_foreignEndEarly = true;

bool AnyForeignCopyHoldsAmount(FormPosition& p)
{
    // The loop counts through form numbers, so the forms from kToafta to kToafte must keep
    // consecutive numbers.
    for (std::uint16_t form = kToafta; form <= kToafte; ++form)
        if (ForeignCopyHoldsAmount(p, form)) return true;
    return false;
}

void PhaseSixSide(FormPosition& p)
{
    Run(p, E::Calc_towjac);
    Run(p, E::Calc_townor);
    Run(p, E::Calc_towoet);
    if (IsUnitRequested(p, 42)) Run(p, E::Calc_towitcCredits);
    for (CalcEntry entry : {E::Calc_towmin, E::Calc_towmin, E::Calc_towfit, E::RunTowminChain, E::RunTowminChain,
                            E::SelectProvincialTax, E::Calc_towitc})
        Run(p, entry);
    // Byte 42 is cleared only after the list, so the units in it, Calc_towitc last, still run with
    // the request set.
    ClearUnitRequest(p, 42);
    ClearCellRange(p, kTowstc, 1, 5);
    ClearCellRange(p, kTowstc, 12, 95);
    // Where no copy holds a foreign amount, the second run of the copies
    // repeats the first.
    Run(p, E::Calc_toaftCopies);
    // With the early end switched off the second run is made without looking at the amounts. The
    // test reads the cells after the first run, so an amount which that run produced also brings
    // on the second.
    if (!ForeignPassesEndEarly() || AnyForeignCopyHoldsAmount(p)) Run(p, E::Calc_toaftCopies);
    for (CalcEntry entry :
         {E::Calc_towjac, E::Calc_towone, E::Calc_towjac, E::Calc_towgst, E::Calc_towins, E::Calc_towctbIncome})
        Run(p, entry);
}

// Columns 39/42/45 of one side's towctb from the other side's 38/41/44, then
// the three sums.
void CrossChildBenefit(FormSet& into, const FormSet& from)
{
    CopyInto(CellOf(kTowctb, 39, into), CellOf(kTowctb, 38, from));
    CopyInto(CellOf(kTowctb, 42, into), CellOf(kTowctb, 41, from));
    CopyInto(CellOf(kTowctb, 45, into), CellOf(kTowctb, 44, from));
}

void SumChildBenefit(FormSet& set)
{
    auto sum = [&](std::uint16_t target, std::uint16_t a, std::uint16_t b) {
        // A missing column adds 0, and the sum is stored rounded to cents: 100.00 in column 38 and
        // 50.00 in column 39 give 150.00 in column 40.
        StoreInto(CellOf(kTowctb, target, set), AmountIn(CellOf(kTowctb, a, set)) + AmountIn(CellOf(kTowctb, b, set)));
    };
    sum(40, 38, 39);
    sum(43, 41, 42);
    sum(46, 44, 45);
}

void CrossJacketIntoDependants(FormSet& into, const FormSet& from)
{
    CopyInto(CellOf(kTowdep, 299, into), CellOf(kTowjac, 207, from));
    CopyInto(CellOf(kTowdep, 257, into), CellOf(kTowjac, 132, from));
    CopyInto(CellOf(kTowdep, 239, into), CellOf(kTowjac, 134, from));
    CopyInto(CellOf(kTowdep, 304, into), CellOf(kTowjac, 111, from));
}

void PhaseSeven(FormPosition& p)
{
    if (HasSpouseReturn(p)) {
        FormSet& taxpayer = *p.taxpayerSet;
        FormSet& spouse = *p.spouseSet;
        // Crossing reads columns 38, 41 and 44, which neither the crossing nor the sums write, so
        // finishing the taxpayer first does not alter what the spouse's side receives.
        CrossChildBenefit(taxpayer, spouse);
        SumChildBenefit(taxpayer);
        CrossChildBenefit(spouse, taxpayer);
        SumChildBenefit(spouse);
        CrossJacketIntoDependants(taxpayer, spouse);
        CrossJacketIntoDependants(spouse, taxpayer);
        return;
    }
    if (FormSet* set = CurrentFormSet(p)) {
        // Without a spouse return columns 42 and 45 come from the side's own dependant worksheet.
        // Column 39 is not written here, so the sum in column 40 uses what it already holds.
        CopyInto(CellOf(kTowctb, 42, *set), CellOf(kTowdep, 37, *set));
        CopyInto(CellOf(kTowctb, 45, *set), CellOf(kTowdep, 308, *set));
        SumChildBenefit(*set);
    }
}

void PhaseEightSide(FormPosition& p)
{
    Run(p, E::Calc_towctb);
    RunRoutine(p, E::Form_towdep);
    Run(p, E::Calc_towsum);
    Run(p, E::Calc_towtks);
    Run(p, E::Calc_toacfd);
    Run(p, E::Calc_toaadjStep);
    bool levy = false;
    if (Lng(p, {kTowtab, 524}) == 5) {
        FormCell total = AmountCell(0.0);
        StoreInto(&total, Amt(p, {kTowjac, 17}) + Amt(p, {kTowjac, 20}) + Amt(p, {kTowjac, 21}) +
                              Amt(p, {kTowjac, 22}) + Amt(p, {kTowjac, 23}));
        // The total passes through an amount cell to be rounded to cents before the comparison, so
        // a floating-point sum a hair under the limit still counts. Exactly 40000.00 qualifies and
        // 39999.99 does not.
        levy = AmountIn(&total) >= 40000.00;
    }
    if (levy)
        RunRoutine(p, E::Form_toaoht);
    else
        ClearCellRange(p, kTowpip, 108, 108);
    Run(p, E::Calc_towdpr);
}

}  // namespace

void SetForeignPassesEndEarly(bool endEarly)
{
    g_foreignEndEarly = endEarly;
}

bool ForeignPassesEndEarly()
{
    return g_foreignEndEarly;
}

bool ForeignCopyHoldsAmount(FormPosition& p, std::uint16_t form)
{
    // Any nonzero amount counts, negative ones included, and only the listed lines are looked at.
    // A missing form copy reads as 0 throughout and so gives false.
    for (std::uint16_t line = 13; line <= 42; ++line)
        if (Amt(p, {form, line}) != 0.0) return true;
    for (std::uint16_t line : {44, 50, 52, 62, 63})
        if (Amt(p, {form, line}) != 0.0) return true;
    return false;
}

long RunCalcUnits(FormPosition& p)
{
    SetPositionTaxpayer(p);
    // An interruption leaves the finished phases' results in place, and the request bytes not yet
    // cleared stay set for a later run. The checks stand only between phases, where the taxpayer
    // is current, so a phase is not cut off by them halfway through the two sides.
    if (InputWaiting()) return 1;
    ForEachSide(p, PhaseOneSide);
    if (InputWaiting()) return 1;
    PhaseTwo(p);
    if (InputWaiting()) return 1;
    ForEachSide(p, PhaseThreeSide);
    if (InputWaiting()) return 1;
    PhaseFour(p);
    if (InputWaiting()) return 1;
    ForEachSide(p, PhaseFiveSide);
    if (InputWaiting()) return 1;
    ForEachSide(p, PhaseSixSide);
    if (InputWaiting()) return 1;
    PhaseSeven(p);
    if (InputWaiting()) return 1;
    ForEachSide(p, PhaseEightSide);
    // Input that arrives during phase eight also returns 1, although all phases have then run.
    if (InputWaiting()) return 1;
    return 0;
}

}  // namespace quillon
