// Total income and the second jacket step of towjac, earned income, the couple
// step and spouse-amount parts, the minimum-tax chain, the asset-list owner
// step and the small reset steps. Rules in the order of their lists; cells
// only through the cell library, other bodies through the calculation table.
#include "engine/jacket_steps.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"
#include "engine/form_cells.h"

#include <array>

namespace quillon {

namespace {

using E = CalcEntry;
using namespace forms;

constexpr double kTwoFifteenths = 0.13333333333333333;

}  // namespace

// Worksheet results are copied line by line first and totalled last. Where a line depends on
// another calculation body, that body runs just before its cells are read.
long Calc_towjacIncome(FormPosition& p)
{
    // 1-2: employment.
    Copy(p, Towjac(1), {kTowtsc, 4});
    Copy(p, Towjac(99), {kTowtsc, 42});
    Copy(p, Towjac(137), {kTowtsc, 21});
    Copy(p, Towjac(2), {kTowemp, 10});
    Store(p, {kTowpip, 130}, Amt(p, Towjac(2)) + Amt(p, Towjac(1)));
    // 3: pensions and benefits.
    Store(p, Towjac(4), Amt(p, {kTowtsa, 9}) + Amt(p, {kTowtsl, 4}));
    Copy(p, Towjac(5), {kTowcpp, 8});
    Copy(p, Towjac(83), {kTowtsa, 6});
    Copy(p, Towjac(6), {kTowotp, 17});
    Copy(p, Towjac(8), {kTowtsm, 3});
    Copy(p, Towjac(9), {kTowint, 28});
    // 4: dividend gross-up shares.
    Store(p, {kTowone, 26}, kTwoFifteenths * Amt(p, Towjac(9)));
    Store(p, {kTowmlt, 86}, Amt(p, Towjac(9)) * kTwoFifteenths);
    // 5-7: investment, rental and other lines.
    Copy(p, Towjac(10), {kTowint, 40});
    Copy(p, Towjac(11), {kTowint, 44});
    Copy(p, Towjac(143), {kTowrnt, 22});
    Copy(p, Towjac(12), {kTowrnt, 35});
    // Only for provinces 13 and 14 is the rental line floored; elsewhere a rental loss stays
    // negative and lowers the total.
    if (const std::int32_t province = Lng(p, {kTowidt, 31}); province == 13 || province == 14) Floor(p, Towjac(12));
    Copy(p, Towjac(13), {kTowtre, 227});
    Floor(p, Towjac(13));
    Store(p, Towjac(14), Amt(p, Towjac(118)) + Amt(p, Towjac(117)));
    Copy(p, Towjac(15), {kTowrpi, 11});
    Copy(p, Towjac(16), {kTowoti, 22});
    // 8: non-taxable amounts.
    Store(p, Towjac(268), Amt(p, {kTownti, 4}) + Amt(p, {kTownti, 20}));
    Store(p, Towjac(269), Amt(p, {kTownti, 7}) - Amt(p, {kTownti, 16}) - Amt(p, {kTownti, 15}));
    Floor(p, Towjac(269));
    Copy(p, Towjac(283), {kTowtsl, 6});
    Floor(p, Towjac(283));
    Store(p, Towjac(53), Amt(p, Towjac(283)) + Amt(p, Towjac(269)) + Amt(p, Towjac(268)));
    // 9. The slips' pension adjustments, the RPP deduction and the RRSP deduction.
    Store(p, Towjac(215), Amt(p, {kTowtsb, 30}) + Amt(p, {kTowtsc, 36}));
    Copy(p, Towjac(274), {kTowrpp, 7});
    Copy(p, Towjac(275), {kTowrip, 20});
    // 10: line 28 by province.
    if (Lng(p, {kTowtab, 524}) != 3) {
        Store(p, Towjac(28), 0.0);
    } else {
        Store(p, Towjac(28), Amt(p, Towjac(152)) + Amt(p, Towjac(153)));
        FormCell t = AmountCell(0.0);
        StoreInto(&t, Amt(p, {kTowrip, 30}) - Amt(p, {kTowrip, 17}) - Amt(p, {kTowrip, 8}));
        if (AmountIn(&t) < Amt(p, Towjac(28))) {
            CopyInto(CellOn(p, Towjac(28)), &t);
            // Flooring is needed in this branch because the room itself can be negative when the
            // two subtracted cells exceed towrip 30.
            Floor(p, Towjac(28));
        }
        CopyInto(&t, CellOn(p, {kTowtab, 25}));
        StoreSmaller(p, CellOn(p, Towjac(28)), CellOn(p, Towjac(28)), &t);
    }
    // 11-13.
    Copy(p, Towjac(29), {kTowtsc, 23});
    Copy(p, Towjac(326), {kToaatc, 8});
    Copy(p, Towjac(90), {kTowabl, 14});
    Copy(p, Towjac(32), {kTowabl, 29});
    Copy(p, Towjac(34), {kToaalm, 8});
    Copy(p, Towjac(35), {kTowint, 53});
    Copy(p, Towjac(36), {kTowint, 58});
    RunCalcBody(p, E::Calc_towoex);
    RunCalcBody(p, E::Calc_toadec);
    Copy(p, Towjac(37), {kTowoex, 9});
    Copy(p, Towjac(39), {kTowotd, 15});
    Copy(p, Towjac(365), {kTowpip, 137});
    Copy(p, Towjac(33), {kTowpip, 138});
    // 14: other income, in five stores.
    Store(p, Towjac(40), Amt(p, Towjac(274)) + Amt(p, Towjac(275)));
    Store(p, Towjac(40), Amt(p, Towjac(40)) + Sum(p, kTowjac, 28, 30));
    Store(p, Towjac(40), Amt(p, Towjac(40)) + Amt(p, Towjac(326)));
    Store(p, Towjac(40), Amt(p, Towjac(40)) + Sum(p, kTowjac, 32, 37));
    Store(p, Towjac(40), Amt(p, Towjac(40)) + Amt(p, Towjac(365)) + Amt(p, Towjac(39)));
    // 15-17: statement summaries.
    RunCalcBody(p, E::Calc_towpro);
    // Any one of the three requests recomputes all six statements, since the lines below copy from
    // several of the summaries.
    if (IsUnitRequested(p, 56) || IsUnitRequested(p, 6) || IsUnitRequested(p, 9)) {
        for (CalcEntry entry :
             {E::Calc_towbus, E::Calc_towcom, E::Calc_towfrm, E::Calc_towfis, E::Calc_towprf, E::Calc_towrec})
            RunCalcBody(p, entry);
        // Requests 56 and 6 are used up here; request 9 also leads into this block but stays set.
        ClearUnitRequest(p, 56);
        ClearUnitRequest(p, 6);
    }
    // Has to follow the statement runs, as Calc_towrec would otherwise fill the cleared cells
    // again.
    if (TextIn(CellOn(p, {kTowidt, 82})) == "Y") ClearCellRange(p, kTowrec, 1, 70);
    // 18-21: statement results.
    Copy(p, Towjac(144), {kTowbus, 11});
    Copy(p, Towjac(17), {kTowbus, 17});
    Copy(p, Towjac(146), {kTowprf, 11});
    Copy(p, Towjac(20), {kTowprf, 17});
    Copy(p, Towjac(147), {kTowcom, 8});
    Copy(p, Towjac(21), {kTowcom, 13});
    Copy(p, Towjac(148), {kTowfrm, 11});
    Copy(p, Towjac(149), {kTowfrm, 17});
    RunCalcBody(p, E::Calc_towrfl);
    if (Amt(p, Towjac(149)) < 0.0) {
        if (TextIn(CellOn(p, Towjac(151))) == "Y")
            Store(p, Towjac(22), -Amt(p, {kTowrfl, 4}));
        else
            Copy(p, Towjac(22), Towjac(149));
    } else {
        Copy(p, Towjac(22), Towjac(149));
        Store(p, Towjac(149), 0.0);
    }
    Copy(p, Towjac(150), {kTowfis, 11});
    Copy(p, Towjac(23), {kTowfis, 17});
    // 22-24: total income.
    {
        const FormCell lines = AmountCell(Sum(p, kTowjac, 8, 17));
        CopyInto(CellOn(p, Towjac(218)), &lines);
    }
    Store(p, Towjac(218), Amt(p, Towjac(218)) + Amt(p, Towjac(4)) + Amt(p, Towjac(5)) + Amt(p, Towjac(6)));
    Store(p, Towjac(218),
          Amt(p, Towjac(218)) + Amt(p, Towjac(1)) + Amt(p, Towjac(2)) + Amt(p, Towjac(20)) + Amt(p, Towjac(21)) +
              Amt(p, Towjac(22)));
    Store(p, Towjac(218), Amt(p, Towjac(218)) + Amt(p, Towjac(23)) + Amt(p, Towjac(53)));
    Copy(p, Towjac(104), Towjac(218));
    Store(p, {kTowdep, 405}, Amt(p, Towjac(104)) - Amt(p, Towjac(40)));
    Floor(p, {kTowdep, 405});
    return 0;
}

long Calc_towjacSecondStep(FormPosition& p)
{
    if (IsUnitRequested(p, 7)) RunCalcBody(p, E::Calc_towcldWeekly);
    // towcld 135 takes precedence whenever it is not 0; otherwise the result in towcld 139 is
    // used.
    if (Amt(p, {kTowcld, 135}) != 0.0)
        Copy(p, Towjac(31), {kTowcld, 135});
    else
        Copy(p, Towjac(31), {kTowcld, 139});
    Store(p, Towjac(40), Amt(p, Towjac(31)) + Amt(p, Towjac(40)));
    Copy(p, Towjac(106), Towjac(40));
    Store(p, Towjac(38), Amt(p, Towjac(104)) - Amt(p, Towjac(106)));
    Copy(p, Towjac(41), {kTowtsc, 25});
    // A quarter of the slip amount: 400.00 gives 100.00.
    Store(p, Towjac(42), 0.25 * Amt(p, {kTowtsc, 24}));
    Copy(p, Towjac(79), {kTowlos, 37});
    Min(p, Towjac(45), Towjac(45), Towjac(79));
    RunCalcBody(p, E::Calc_towovr);
    // 6: pension-plan contributions by province.
    if (Lng(p, {kTowidt, 31}) == 6) {
        RunCalcBody(p, E::Calc_towegq);
        // The calculation not used for this province is zeroed, so a change of province leaves no
        // amount behind from the other one. The branch below does the same to towegq 12.
        Store(p, {kTowegt, 28}, 0.0);
        Store(p, Towjac(128), 0.0);
        Copy(p, Towjac(68), {kTowegq, 12});
    } else {
        RunCalcBody(p, E::Calc_towegt);
        Store(p, {kTowegq, 12}, 0.0);
        Copy(p, Towjac(128), {kTowegt, 28});
        Copy(p, Towjac(68), Towjac(128));
    }
    // 7-10.
    if (IsTickedCell(CellOn(p, {kTowidt, 79})) || IsTickedCell(CellOn(p, {kTowidt, 80}))) {
        FormCell t = AmountCell(0.0);
        StoreSmaller(p, &t, CellOn(p, {kTowtab, 171}), CellOn(p, {kTowovr, 9}));
        Store(p, Towjac(67), AmountIn(&t) - Amt(p, {kTowovr, 18}));
        Min(p, Towjac(67), Towjac(67), {kTowovr, 10});
    } else {
        Min(p, Towjac(67), {kTowovr, 9}, {kTowovr, 10});
    }
    {
        // The difference needs a cell of its own because StoreSmaller compares cells, not numbers.
        const FormCell u = AmountCell(Amt(p, {kTowovr, 13}) - Amt(p, {kTowovr, 23}));
        StoreSmaller(p, CellOn(p, Towjac(69)), &u, CellOn(p, {kTowovr, 24}));
    }
    RunCalcBody(p, E::Calc_towpen);
    Min(p, Towjac(70), {kTowpen, 19}, {kTowtab, 33});
    if (Amt(p, Towjac(71)) != 0.0) Copy(p, Towjac(71), {kTowtab, 180});
    // 11: the credit of line 84.
    {
        FormCell first = AmountCell(0.0);
        FormCell second = AmountCell(0.0);
        FormCell third = AmountCell(0.0);
        const FormCell code = LongCell(0);
        ProvincialCreditAmounts(p, &first, &second, &third, CellOn(p, Towjac(84)), CellOn(p, Towjac(213)), &code);
    }
    // 12-14.
    Copy(p, Towjac(227), {kTowtxd, 16});
    Store(p, Towjac(229), Amt(p, Towjac(228)) + Amt(p, Towjac(227)));
    if (Lng(p, {kTowtab, 524}) != 6) Store(p, Towjac(120), 0.0);
    Store(p, Towjac(121), 0.45 * Amt(p, Towjac(120)));
    Copy(p, Towjac(230), Towjac(121));
    Floor(p, Towjac(230));
    Store(p, Towjac(99), Amt(p, Towjac(229)) - Amt(p, Towjac(230)));
    Floor(p, Towjac(99));
    if (Lng(p, {kTowidt, 31}) == 6 || TextIn(CellOn(p, {kTowidt, 78})) == "X")
        Store(p, Towjac(92), 0.0);
    else
        Copy(p, Towjac(92), {kTowovr, 3});
    Copy(p, Towjac(93), {kTowovr, 5});
    // 15-18.
    Store(p, Towjac(119),
          Amt(p, Towjac(104)) - Amt(p, Towjac(6)) - Amt(p, Towjac(9)) - Amt(p, Towjac(5)) - Amt(p, Towjac(4)));
    Store(p, Towjac(127), Amt(p, Towjac(40)) - Amt(p, Towjac(31)));
    // Writes to the other side's towtwo, so that return sees these deductions without reading this
    // side's towjac.
    if (HasSpouseReturn(p)) CopyInto(OtherCellOn(p, {kTowtwo, 25}), CellOn(p, Towjac(127)));
    Store(p, Towjac(130), Amt(p, Towjac(68)) + Amt(p, Towjac(67)));
    Store(p, Towjac(131), Amt(p, Towjac(73)) + Amt(p, Towjac(74)));
    // The marital-status boxes show the status of the identification, so the
    // page on screen agrees with the page a print stamps: box k (cell 239 + k)
    // is marked for status code k.
    const std::int32_t status = Lng(p, {kTowidt, 26});
    // All six boxes are rewritten, which clears the box of a former status. Status 2 marks cell
    // 241; a status outside 1 to 6 leaves them all empty.
    for (std::int32_t k = 1; k <= 6; ++k)
        StoreTextInto(CellOn(p, Towjac(static_cast<std::uint16_t>(239 + k))), status == k ? "X" : "");
    return 0;
}

// ---------------------------------------------------------------------------
// Earned income

namespace {

// A fixed array with a count lets the lists be constants of different lengths. The unused places
// hold 0, and loops must stop at count or they would read cell 0.
struct CellList {
    std::array<std::uint16_t, 17> cells{};
    std::uint8_t count = 0;
};

// One self-employment source: the towjac line it stands for and the cells of
// its summary that add to or reduce the earned income.
struct EarnedIncomeSource {
    // Used only to see whether the line is overridden; in that case its own amount replaces the
    // summary cells.
    std::uint16_t jacketLine;
    std::uint16_t summaryForm;
    CellList added;
    CellList subtracted;
};

constexpr CellList kStatementAdded = {{12, 13, 14, 15, 16, 21, 22, 23, 77, 82, 87, 92, 97, 102, 107}, 15};
// The same cells as kStatementAdded plus 49 and 50. The count must be changed together with the
// list.
constexpr CellList kBusinessAdded = {{12, 13, 14, 15, 16, 21, 22, 23, 49, 50, 77, 82, 87, 92, 97, 102, 107}, 17};
// Each of these cells directly follows an added one: 78 after 77, 83 after 82, up to 108 after
// 107.
constexpr CellList kStatementSubtracted = {{78, 83, 88, 93, 98, 103, 108}, 7};

// The towcom row has its own short lists; the other four share the numbering of the statement
// lists, with the two extra cells for towbus.
constexpr std::array<EarnedIncomeSource, 5> kEarnedIncomeSources = {{
    {.jacketLine = 17, .summaryForm = kTowbus, .added = kBusinessAdded, .subtracted = kStatementSubtracted},
    {.jacketLine = 20, .summaryForm = kTowprf, .added = kStatementAdded, .subtracted = kStatementSubtracted},
    {.jacketLine = 21, .summaryForm = kTowcom, .added = {{9, 10, 11, 12, 38}, 5}, .subtracted = {{3, 39}, 2}},
    {.jacketLine = 22, .summaryForm = kTowfrm, .added = kStatementAdded, .subtracted = kStatementSubtracted},
    {.jacketLine = 23, .summaryForm = kTowfis, .added = kStatementAdded, .subtracted = kStatementSubtracted},
}};

}  // namespace

// The total is kept in towcld 119 itself: the first store replaces the old amount, each source is
// added to it, and the final reductions are made last. The towjac lines and the summaries must
// therefore be up to date before the call.
long EarnedIncomeAmount(FormPosition& p)
{
    const CellRef earned = {kTowcld, 119};
    Store(p, earned,
          Amt(p, Towjac(83)) + Amt(p, Towjac(2)) + Amt(p, Towjac(1)) + Amt(p, {kTowoti, 17}) + Amt(p, {kTowoti, 9}));
    for (const EarnedIncomeSource& source : kEarnedIncomeSources) {
        double t = 0.0;
        const FormCell* line = CellOn(p, Towjac(source.jacketLine));
        if (IsOverriddenCell(line)) {
            // A typed loss or zero leaves this source at 0, and the summary cells are not
            // consulted.
            if (AmountIn(line) > 0.0) t = AmountIn(line);
        } else {
            for (std::uint8_t i = 0; i < source.added.count; ++i) {
                const double value = Amt(p, {source.summaryForm, source.added.cells[i]});
                // Only positive cells count, on either side. Added cells of 1,000, -200 and 500
                // give 1,500, and a subtracted cell of 300 brings that to 1,200.
                if (value > 0.0) t = RoundToCents(t + value);
            }
            for (std::uint8_t i = 0; i < source.subtracted.count; ++i) {
                const double value = Amt(p, {source.summaryForm, source.subtracted.cells[i]});
                if (value > 0.0) t = RoundToCents(t - value);
            }
        }
        // Stopping each source at 0 keeps its loss from reducing the income of the others.
        if (t < 0.0) t = 0.0;
        Store(p, earned, t + Amt(p, earned));
    }
    // Comes after all sources, so this reduction applies to the whole sum and not to a single
    // source.
    Store(p, earned, Amt(p, earned) - Amt(p, {kTowoti, 8}));
    Floor(p, earned);
    Store(p, {kToaatc, 21}, Amt(p, earned) - Amt(p, Towjac(83)) - Amt(p, {kTowemp, 4}));
    Floor(p, {kToaatc, 21});
    return 0;
}

// ---------------------------------------------------------------------------
// Couple step and spouse-amount parts

long Calc_towtwoCouple(FormPosition& p)
{
    // Both checks are needed because the step reads the other side's cells and also writes to
    // them.
    if (!HasSpouseReturn(p) || !OtherFormSet(p)) return 0;
    auto own = [&](std::uint16_t line) { return CellOn(p, {kTowtwo, line}); };
    auto other = [&](std::uint16_t form, std::uint16_t line) { return OtherCellOn(p, {form, line}); };

    // 1: the answer of line 41, shared by both sides.
    if (TextIn(own(41)).empty()) StoreTextInto(own(41), "Y");
    // This side's answer overwrites the other's, so when the two differ the side being calculated
    // wins.
    CopyTextInto(other(kTowtwo, 41), own(41));
    // 2: the other side's figures.
    CopyInto(own(2), other(kTowjac, 4));
    CopyInto(own(42), other(kTowjac, 5));
    CopyInto(own(1), other(kTowjac, 6));
    CopyInto(own(51), other(kTowjac, 9));
    CopyInto(own(23), other(kTowjac, 119));
    // Stored as 0 instead of copied, so that no figure from an earlier run remains; cells 26 and
    // 28 are treated alike.
    StoreInto(own(24), 0.0);
    CopyInto(own(52), other(kTowjac, 31));
    CopyInto(own(53), other(kTowjac, 108));
    StoreInto(own(26), 0.0);
    CopyInto(own(9), other(kTowjac, 44));
    CopyInto(own(27), other(kTowjac, 110));
    StoreInto(own(28), 0.0);
    // 3: line 30 taken and marked when the other side's line 55 differs from
    // its basic amount.
    ClearOverrideMark(own(30));
    if (AmountIn(other(kTowjac, 55)) != AmountIn(other(kTowtab, 8))) {
        CopyInto(own(30), other(kTowjac, 55));
        SetOverrideMark(own(30));
    }
    // 4-6.
    CopyInto(own(31), other(kTowjac, 130));
    CopyInto(own(32), other(kTowjac, 69));
    if (AmountIn(other(kTowjac, 71)) > 0.0) CopyInto(own(17), other(kTowtab, 34));
    CopyTextInto(own(45), other(kTowjac, 418));
    CopyInto(own(18), other(kTowjac, 131));
    CopyInto(own(19), other(kTowjac, 70));
    CopyInto(own(16), other(kTowjac, 56));
    // 7: the other side's line 16 for a person who turned 65 before the date
    // of cell 36.
    if (IsYesCell(other(kTowidt, 82)) && LongIn(other(kTowtab, 6)) == 65) {
        const std::int32_t birth = LongIn(other(kTowidt, 6));
        const std::int32_t date = LongIn(other(kTowidt, 36));
        std::int32_t fromBirth = MonthOfDayNumber(birth);
        std::int32_t fromDate = MonthOfDayNumber(date);
        // Months are compared first and days only within the same month. For a birthday on 20 June
        // and a date of 4 March, 3 is less than 6 and the test below holds; for the same day and
        // month it does not.
        if (fromBirth == fromDate) {
            fromBirth = DayOfDayNumber(birth);
            fromDate = DayOfDayNumber(date);
        }
        if (fromDate < fromBirth) {
            FormCell* line16 = other(kTowtwo, 16);
            // The mark comes off so the cell can take the new amount, and goes back on afterwards
            // so the amount stands as an override on the other side.
            ClearOverrideMark(line16);
            CopyInto(line16, CellOn(p, Towjac(56)));
            SetOverrideMark(line16);
        }
    }
    // Last, so that it works on all the figures brought over above.
    RunCalcBody(p, E::Calc_towtwo);
    return 0;
}

// Part 1 takes the spouse figures from towtwo, part 2 this side's figures from towjac, and 0 does
// both. A null part does nothing; any other number skips the copies but still runs the clearing
// and the two sums at the end.
long Calc_towtwoParts(FormPosition& p, const FormCell* part)
{
    if (!part) return 0;
    const std::int32_t which = LongIn(part);
    const auto dep = [](std::uint16_t line) { return CellRef{kTowdep, line}; };
    if (which == 1 || which == 0) {
        Copy(p, dep(37), {kTowtwo, 6});
        Copy(p, dep(403), {kTowtwo, 51});
        Copy(p, dep(308), {kTowtwo, 52});
        Copy(p, dep(306), {kTowtwo, 53});
        Copy(p, dep(304), {kTowtwo, 13});
    }
    if (which == 2 || which == 0) {
        Copy(p, dep(309), Towjac(107));
        Floor(p, dep(309));
        Copy(p, dep(259), Towjac(9));
        Copy(p, dep(307), Towjac(31));
        Copy(p, dep(305), Towjac(108));
        Copy(p, dep(303), Towjac(111));
        Copy(p, dep(300), Towjac(204));
        Copy(p, dep(298), Towjac(207));
        Copy(p, dep(256), Towjac(132));
        Copy(p, dep(238), Towjac(134));
        Copy(p, dep(301), {kTowmed, 125});
    }
    if (IsNotStatusCode1Or6(p) && Lng(p, {kTowidt, 81}) == 0) {
        // Must follow the copies, since it empties cells they may just have filled, and precede
        // the sums, which read 299 and 239. After clearing, 402 and 404 equal this side's 298 and
        // 238 alone.
        for (std::uint16_t line : {37, 403, 308, 306, 304, 301, 299, 257, 239}) Store(p, dep(line), 0.0);
    }
    Store(p, dep(402), Amt(p, dep(299)) + Amt(p, dep(298)));
    Store(p, dep(404), Amt(p, dep(239)) + Amt(p, dep(238)));
    return 0;
}

// ---------------------------------------------------------------------------
// Minimum-tax chain and small steps

long RunTowminChain(FormPosition& p)
{
    // The array order is the running order and the repeats are deliberate: in the second pass a
    // body can read cells that later bodies stored in the first. towjac closes the chain so that
    // it sees the final results.
    static constexpr std::array<CalcEntry, 17> kChain = {
        E::Calc_towoet, E::Calc_towrss,                                  // 1
        E::Calc_towmin, E::Calc_towmlt, E::Calc_towmlf, E::Calc_towmla,  // 2
        E::Calc_towmlt, E::Calc_towmin, E::Calc_towmlf, E::Calc_towmla,  // 3
        E::Calc_towfac, E::Calc_towfat, E::Calc_towone,                  // 4
        E::Calc_towfac, E::Calc_towfat, E::Calc_towone,                  // 5
        E::Calc_towjac,                                                  // 6
    };
    for (CalcEntry entry : kChain) RunCalcBody(p, entry);
    return 0;
}

namespace {

// The statement copy that owns a capital-cost schedule: its cell set to 1 and
// the unit that recomputes it.
struct ScheduleOwner {
    std::uint16_t form;
    std::uint16_t markCell;
    int unitByte;  // -1: chosen from the statement copy's summary
};

// A form occurs only once, as the search stops at the first match. The last four rows can hang
// under different summaries, so their request byte is looked up at run time.
constexpr std::array<ScheduleOwner, 17> kScheduleOwners = {{
    {.form = kToabua, .markCell = 104, .unitByte = 5},
    {.form = kToabuf, .markCell = 104, .unitByte = 5},
    {.form = kToapra, .markCell = 46, .unitByte = 46},
    {.form = kToaprf, .markCell = 46, .unitByte = 46},
    {.form = kToafra, .markCell = 500, .unitByte = 35},
    {.form = kToafrf, .markCell = 500, .unitByte = 35},
    {.form = kToafrd, .markCell = 333, .unitByte = 35},
    {.form = kToafri, .markCell = 333, .unitByte = 35},
    {.form = kToafia, .markCell = 268, .unitByte = 36},
    {.form = kToafif, .markCell = 268, .unitByte = 36},
    {.form = kToacoa, .markCell = 240, .unitByte = 8},
    {.form = kToacof, .markCell = 240, .unitByte = 8},
    {.form = kTowrss, .markCell = 106, .unitByte = 54},
    {.form = kToatta, .markCell = 180, .unitByte = -1},
    {.form = kToattk, .markCell = 180, .unitByte = -1},
    {.form = kToatte, .markCell = 180, .unitByte = -1},
    {.form = kToatto, .markCell = 180, .unitByte = -1},
}};

// Summary forms and the statement kind's request byte.
struct SummaryUnit {
    std::uint16_t summaryForm;
    std::uint8_t unitByte;
};

// The bytes are the same ones kScheduleOwners gives for statements with a fixed kind; the two
// tables have to stay in step.
constexpr std::array<SummaryUnit, 5> kSummaryUnits = {{
    {kTowbus, 5},
    {kTowcom, 8},
    {kTowprf, 46},
    {kTowfis, 36},
    {kTowfrm, 35},
}};

// Any side other than 0 or 1 means the current set. The result can be null, so callers test it.
FormSet* SetOfSide(FormPosition& p, std::int16_t side)
{
    if (side == 1) return p.spouseSet;
    if (side == 0) return p.taxpayerSet;
    return CurrentFormSet(p);
}

// A missing set or slot answers false, so such a form is treated as not being a Quebec form.
bool IsQuebecFormOn(FormSet* set, std::uint16_t form)
{
    const FormSlot* slot = set ? FormSlotOf(form, *set) : nullptr;
    return slot && !IsFederalForm(*slot);
}

// The request byte of a shared statement copy: by the summary worksheet it
// hangs under (-1 when it hangs under none of them).
int UnitOfSummaryParent(const FormLink& statement)
{
    // Parents are tried in their stored order, and the first one found in kSummaryUnits decides.
    for (const FormLink* parent : statement.parents) {
        for (const SummaryUnit& unit : kSummaryUnits) {
            if (parent->key.form == unit.summaryForm) return unit.unitByte;
        }
    }
    return -1;
}

}  // namespace

// Climbs the form links: from the current list copy to its torcaa schedule, from there to the
// statement that owns the schedule, and for shared statements one level further to the summary. A
// missing link on the way ends the climb without marking an owner.
long Calc_towclsGroup(FormPosition& p, const FormCell* listForm)
{
    // Requested before any check, so the statements are recomputed by Calc_towjacIncome even when
    // no owner is found.
    RequestUnit(p, 6);
    RequestUnit(p, 56);
    FormSet* set = CurrentFormSet(p);
    if (!set || !listForm) return 0;
    const std::int32_t list = LongIn(listForm);
    // The range test comes first because the number is narrowed to 16 bits below; 65,537 would
    // otherwise turn into form 1.
    if (list <= 0 || list > 0xFFFF) return 0;
    // towfa is not searched under its own number: the climb starts from towcls in its place.
    const std::uint16_t start = list == kTowfa ? kTowcls : static_cast<std::uint16_t>(list);
    const std::uint16_t copy = CurrentFormCopyNumber(start, *set);
    if (copy == 0) return 0;
    const FormLink* schedule = FirstCopyParent(*set, start, copy, InitLocationForm(kTorcaa, -1));
    if (!schedule) return 0;
    // The first link only supplies the schedule's copy and side; the owner is looked for among the
    // parents of the node found with them.
    const FormLink* scheduleCopy =
        FindCopyLinkNode(p, InitLocationCopy(kTorcaa, schedule->key.copy, schedule->key.side));
    if (!scheduleCopy) return 0;
    const FormLink* owner = nullptr;
    for (const FormLink* parent : scheduleCopy->parents) {
        // Quebec forms are passed over, so the first parent that is not one becomes the owner.
        if (!IsQuebecFormOn(SetOfSide(p, parent->key.side), parent->key.form)) {
            owner = parent;
            break;
        }
    }
    if (!owner) return 0;
    for (const ScheduleOwner& row : kScheduleOwners) {
        if (row.form != owner->key.form) continue;
        FormSet* ownerSet = SetOfSide(p, owner->key.side);
        if (ownerSet) {
            // The towrss mark goes into copy 0 whatever copy the link names; the other forms are
            // marked in the copy that owns the schedule.
            const std::uint16_t ownerCopy = row.form == kTowrss ? 0 : owner->key.copy;
            StoreLongInto(CellAt(row.form, row.markCell, ownerCopy, *ownerSet), 1);
        }
        int unit = row.unitByte;
        // A copy found under no known summary leaves the unit at -1; its cell is still marked, but
        // no further request is made.
        if (unit < 0) {
            const FormLink* statement =
                FindCopyLinkNode(p, InitLocationCopy(owner->key.form, owner->key.copy, owner->key.side));
            unit = statement ? UnitOfSummaryParent(*statement) : -1;
        }
        if (unit >= 0) RequestUnit(p, unit);
        break;
    }
    return 0;
}

// Acts only on a flag of exactly 1; the two ranges together empty cells 75 to 79.
long ResetToatsnCells(FormPosition& p, const FormCell* flag)
{
    if (!flag || LongIn(flag) != 1) return 0;
    ClearCellRange(p, kToatsn, 77, 79);
    ClearCellRange(p, kToatsn, 75, 76);
    return 0;
}

long OnOverrideRemovedTail(FormPosition&)
{
    return 0;
}

}  // namespace quillon
