// The investment tax credit totalled over the statements' capital-cost
// schedules, and the bill's fees: forms charged when they apply, service
// rows, statement counts and filing fees. Cells only through the
// cell library.
#include "calc/statements/statement_summaries.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <initializer_list>

namespace quillon {

namespace {

using namespace forms;

// Statements whose schedules hold credit bases, each with the line that
// links its schedule.
struct CreditOwner {
    std::uint16_t form;
    // Used with the form and copy number as the address under which TotalCreditBases looks for a
    // linked kTorcaa schedule.
    std::uint16_t line;
};

constexpr std::array<CreditOwner, 6> kCreditOwners{{
    {kToabua, 80},
    {kToafia, 26},
    {kToafra, 279},
    {kToafrd, 43},
    {kToacoa, 23},
    {kToapra, 77},
}};

// Unit requests that make Calc_towitcCredits total the bases again. One of them is enough, and
// TotalCreditBases clears all five when it has finished.
constexpr std::array<int, 5> kCreditBytes{39, 40, 41, 38, 92};

// Adds to what the target already holds, so the target must be cleared before the first schedule
// is added.
void AddAmountOf(FormPosition& p, CellRef target, const FormCell* source)
{
    Store(p, target, Amt(p, target) + AmountIn(source));
}

// Cells 187 to 191 from the schedules of every statement copy.
void TotalCreditBases(FormPosition& p)
{
    // Without a current set nothing is cleared or totalled, and the unit requests stay pending.
    FormSet* set = CurrentFormSet(p);
    if (!set) return;
    constexpr std::uint16_t w = kTowitc;
    // Cell 189 is neither cleared nor filled here.
    for (std::uint16_t n : {187, 188, 190, 191}) ClearCells(p, w, n, n);
    // Kept out of cell 187 until the end, because the boxes in cells 1 and 2 need the two parts of
    // that cell separately.
    double refundable = 0.0;
    // The loop below selects other schedule copies, so the current one is noted here and selected
    // again afterwards.
    const std::uint16_t schedule = CurrentFormCopyNumber(kTorcaa, *set);
    for (const CreditOwner& owner : kCreditOwners) {
        FormSlot* slot = FormSlotOf(owner.form, *set);
        if (!slot) continue;
        // Walking the copies moves the slot's selection. It is put back after the loop unless no
        // copy was selected, which reads as 0.
        const std::uint16_t remembered = CurrentCopyNumber(*slot);
        for (std::uint16_t n = FirstCopyNumber(*slot); n != 0; n = NextCopyNumber(n, *slot)) {
            SelectCopy(n, *slot);
            const FormLink* link =
                FirstLineChild(*set, CellAddress{owner.form, n, owner.line}, InitLocationForm(kTorcaa, -1));
            // The linked schedule may belong to the other person: side 1 means the spouse's set,
            // any other side the taxpayer's. Without a link the pointer stays null and this
            // statement copy adds nothing.
            FormSet* linkedSet = link ? (link->key.side == 1 ? p.spouseSet : p.taxpayerSet) : nullptr;
            // The schedule copy must be selected before the lambda below reads from it, because
            // CellOf is given a form and a set but no copy number.
            if (!linkedSet || SelectFormCopy(kTorcaa, link->key.copy, *linkedSet) == 0) continue;
            auto base = [&](std::uint16_t cell) { return CellOf(kTorcaa, cell, *linkedSet); };
            AddAmountOf(p, {w, 187}, base(43));
            // Rounded after each addition, so fractions of a cent do not build up over many
            // schedules and the test against 0.0 below stays meaningful.
            refundable = RoundToCents(refundable + AmountIn(base(44)));
            AddAmountOf(p, {w, 188}, base(45));
            AddAmountOf(p, {w, 190}, base(46));
            AddAmountOf(p, {w, 191}, base(47));
        }
        if (remembered != 0) SelectCopy(remembered, *slot);
    }
    if (schedule != 0) SelectFormCopy(kTorcaa, schedule, *set);
    // Both boxes are set before the refundable part joins cell 187. If the schedules' cells 43
    // total 0 and their cells 44 total 500, cell 1 is emptied, cell 2 gets "X" and cell 187 ends
    // at 500. Adding first would tick cell 1 as well.
    StoreTextInto(CellOn(p, {w, 1}), Amt(p, {w, 187}) != 0.0 ? "X" : "");
    StoreTextInto(CellOn(p, {w, 2}), refundable != 0.0 ? "X" : "");
    Store(p, {w, 187}, refundable + Amt(p, {w, 187}));
    Floor(p, {w, 187});
    // With the requests cleared, later runs of Calc_towitcCredits keep these totals until one of
    // the units is requested again.
    for (int byte : kCreditBytes) ClearUnitRequest(p, byte);
}

// The base after the percentage of use (cell 48).
void BaseAfterUse(FormPosition& p, std::uint16_t target, std::uint16_t base, bool percentFirst)
{
    constexpr std::uint16_t w = kTowitc;
    // A percentage of 0 counts as not entered and gives the whole base, so it cannot be used to
    // bring a base to nothing. With 40 in cell 48 a base of 1000 becomes 400. Both products below
    // are the same in arithmetic, but the order of the factors can change the last bits of a
    // double, so percentFirst should stay as each caller has it.
    const double use = Amt(p, {w, 48});
    if (use == 0.0)
        Copy(p, {w, target}, {w, base});
    else if (percentFirst)
        Store(p, {w, target}, 0.01 * use * Amt(p, {w, base}));
    else
        Store(p, {w, target}, use * Amt(p, {w, base}) * 0.01);
}

}  // namespace

long Calc_towitcCredits(FormPosition& p)
{
    constexpr std::uint16_t w = kTowitc;
    bool requested = false;
    // When no unit is requested, cells 187, 188, 190 and 191 are used as they stand and just the
    // steps from here on are worked out again.
    for (int byte : kCreditBytes) requested = requested || IsUnitRequested(p, byte);
    if (requested) TotalCreditBases(p);
    BaseAfterUse(p, 24, 187, true);
    Floor(p, {w, 188});
    BaseAfterUse(p, 25, 188, false);
    Floor(p, {w, 191});
    BaseAfterUse(p, 9, 191, false);
    Floor(p, {w, 190});
    BaseAfterUse(p, 33, 190, false);
    // Each rate applies to a base after use. With 1000 in cells 24, 25, 33 and 9, the credits are
    // 300, 200 and 150, cell 40 is 650, cell 19 is 100 and cell 46 is 750.
    Store(p, {w, 36}, 0.3 * Amt(p, {w, 24}));
    Store(p, {w, 37}, 0.2 * Amt(p, {w, 25}));
    Store(p, {w, 45}, 0.15 * Amt(p, {w, 33}));
    Store(p, {w, 40}, Amt(p, {w, 36}) + Amt(p, {w, 37}) + Amt(p, {w, 45}));
    Store(p, {w, 19}, 0.1 * Amt(p, {w, 9}));
    Store(p, {w, 46}, Amt(p, {w, 40}) + Amt(p, {w, 19}));
    // Cells 121 and 123 are terms of the sum over 121 to 126 below, and cell 119 is passed on to
    // cell 122 for the same sum, so these copies must come before it.
    Copy(p, {w, 121}, {w, 46});
    Copy(p, {w, 119}, {kTowtsn, 18});
    Copy(p, {w, 123}, {kTowtsf, 69});
    // Cell 110 is the first term of the sum on the next line and must be current by then.
    Copy(p, {w, 110}, {w, 107});
    const FormCell lines = MakeAmountCell(Sum(p, w, 110, 115));
    CopyInto(CellOn(p, {w, 117}), &lines);
    Copy(p, {w, 49}, {w, 117});
    Copy(p, {w, 122}, {w, 119});
    const FormCell credits = MakeAmountCell(Sum(p, w, 121, 126));
    CopyInto(CellOn(p, {w, 128}), &credits);
    Copy(p, {w, 53}, {w, 128});
    const FormCell used = MakeAmountCell(Sum(p, w, 132, 137));
    CopyInto(CellOn(p, {w, 139}), &used);
    Copy(p, {w, 50}, {w, 139});
    // With credits of 750 in cell 53, 200 used in cell 50 and 50 in cell 49, the result is 600.
    // The floor comes last, so it acts on the finished balance.
    Store(p, {w, 54}, Amt(p, {w, 53}) - Amt(p, {w, 50}) + Amt(p, {w, 49}));
    Floor(p, {w, 54});
    return 0;
}

// ---------------------------------------------------------------------------
// The bill

namespace {

// A form charged on the bill when it applies to the return.
struct FormFee {
    std::uint16_t form;
    // Cell on the bill, form kToadbl, that receives the fee or 0.
    std::uint16_t billCell;
    // Cell on the price form kTowdft that the fee is copied from. Two entries may share one, as
    // kTowegq and kTowegt do with cell 130.
    std::uint16_t feeCell;
};

// clang-format off
constexpr FormFee kFormFees[] = {
    {.form = kToaadj, .billCell = 456, .feeCell = 211},
    {.form = kToaalm, .billCell = 457, .feeCell = 349},
    {.form = kToaatc, .billCell = 458, .feeCell = 325},
    {.form = kToaban, .billCell = 462, .feeCell = 345},
    {.form = kToacfd, .billCell = 212, .feeCell = 243},
    {.form = kToacoa, .billCell = 181, .feeCell = 212},
    {.form = kToacsb, .billCell = 155, .feeCell = 184},
    {.form = kToadec, .billCell = 143, .feeCell = 172},
    {.form = kToadir, .billCell = 463, .feeCell = 348},
    {.form = kToadis, .billCell = 464, .feeCell = 344},
    {.form = kToaefa, .billCell = 219, .feeCell = 250},
    {.form = kToaefr, .billCell = 220, .feeCell = 251},
    {.form = kToaexp, .billCell = 133, .feeCell = 162},
    {.form = kToaflm, .billCell = 489, .feeCell = 187},
    {.form = kToagsr, .billCell = 150, .feeCell = 179},
    {.form = kToamed, .billCell = 459, .feeCell = 129},
    {.form = kToanrr, .billCell = 121, .feeCell = 150},
    {.form = kToaoht, .billCell = 460, .feeCell = 112},
    {.form = kToaown, .billCell = 323, .feeCell = 111},
    {.form = kToaref, .billCell = 214, .feeCell = 245},
    {.form = kToares, .billCell = 314, .feeCell = 200},
    {.form = kToarev, .billCell = 213, .feeCell = 244},
    {.form = kToabon, .billCell = 461, .feeCell = 343},
    {.form = kToarrs, .billCell = 322, .feeCell = 110},
    {.form = kToashl, .billCell = 148, .feeCell = 177},
    {.form = kToatha, .billCell = 90, .feeCell = 119},
    {.form = kToathb, .billCell = 91, .feeCell = 120},
    {.form = kToathc, .billCell = 92, .feeCell = 121},
    {.form = kToathd, .billCell = 93, .feeCell = 122},
    {.form = kToathe, .billCell = 94, .feeCell = 123},
    {.form = kToathf, .billCell = 95, .feeCell = 124},
    {.form = kToathg, .billCell = 96, .feeCell = 125},
    {.form = kToathh, .billCell = 370, .feeCell = 143},
    {.form = kToatie, .billCell = 123, .feeCell = 152},
    {.form = kToatim, .billCell = 125, .feeCell = 154},
    {.form = kToatlt, .billCell = 149, .feeCell = 178},
    {.form = kToatsb, .billCell = 313, .feeCell = 101},
    {.form = kToatsc, .billCell = 312, .feeCell = 100},
    {.form = kToatsd, .billCell = 317, .feeCell = 105},
    {.form = kToatse, .billCell = 318, .feeCell = 106},
    {.form = kToatsf, .billCell = 311, .feeCell = 99},
    {.form = kToatsg, .billCell = 321, .feeCell = 109},
    {.form = kToatsh, .billCell = 319, .feeCell = 107},
    {.form = kToatsi, .billCell = 316, .feeCell = 104},
    {.form = kToatsn, .billCell = 326, .feeCell = 115},
    {.form = kToatso, .billCell = 325, .feeCell = 114},
    {.form = kTorcon, .billCell = 141, .feeCell = 170},
    {.form = 151, .billCell = 474, .feeCell = 338},  // Quebec return form 151
    {.form = 152, .billCell = 475, .feeCell = 339},  // Quebec return form 152
    {.form = 153, .billCell = 481, .feeCell = 340},  // Quebec return form 153
    {.form = 154, .billCell = 482, .feeCell = 341},  // Quebec return form 154
    {.form = 155, .billCell = 483, .feeCell = 342},  // Quebec return form 155
    {.form = 65, .billCell = 496, .feeCell = 394},  // Quebec return form 65
    {.form = kTowabl, .billCell = 151, .feeCell = 180},
    {.form = kTowadd, .billCell = 68, .feeCell = 97},
    {.form = kTowala, .billCell = 117, .feeCell = 146},
    {.form = kTowalr, .billCell = 116, .feeCell = 145},
    {.form = kTowama, .billCell = 226, .feeCell = 87},
    {.form = kTowamt, .billCell = 152, .feeCell = 181},
    {.form = kTowast, .billCell = 120, .feeCell = 149},
    {.form = kTowaut, .billCell = 136, .feeCell = 165},
    {.form = kTowbcr, .billCell = 118, .feeCell = 147},
    {.form = kTowcap, .billCell = 129, .feeCell = 158},
    {.form = kTowcil, .billCell = 135, .feeCell = 164},
    {.form = kTowcla, .billCell = 154, .feeCell = 183},
    {.form = kTowcld, .billCell = 134, .feeCell = 163},
    {.form = kTowcpp, .billCell = 63, .feeCell = 92},
    {.form = kTowctb, .billCell = 153, .feeCell = 182},
    {.form = kTowddr, .billCell = 215, .feeCell = 246},
    {.form = kTowdec, .billCell = 166, .feeCell = 195},
    {.form = kTowdis, .billCell = 139, .feeCell = 168},
    {.form = kTowdon, .billCell = 157, .feeCell = 186},
    {.form = kTowdpr, .billCell = 105, .feeCell = 358},
    {.form = kTowegq, .billCell = 108, .feeCell = 130},
    {.form = kTowegt, .billCell = 101, .feeCell = 130},
    {.form = kTowemp, .billCell = 62, .feeCell = 91},
    {.form = kTowern, .billCell = 137, .feeCell = 166},
};
// clang-format on

void Raise(FormPosition& p, std::uint16_t cell)
{
    // Counts up from the value already in the cell, so a count that should start afresh has to be
    // set to 0 first.
    StoreLongInto(CellOn(p, {kToadbl, cell}), Lng(p, {kToadbl, cell}) + 1);
}

bool Filled(FormPosition& p, std::uint16_t form, std::uint16_t cell)
{
    // A negative amount also counts as filled.
    return Amt(p, {form, cell}) != 0.0;
}

}  // namespace

long Calc_toadblRows(FormPosition& p)
{
    // Row texts sit in the even cells 18 to 48 of kTowdft and go to bill cells 21 to 36: n = 0
    // copies 18 to 21, n = 15 copies 48 to 36. The odd cell after each text holds the amount that
    // Calc_toadblStatements charges for that row.
    for (std::uint16_t n = 0; n < 16; ++n)
        CopyTextInto(CellOn(p, {kToadbl, static_cast<std::uint16_t>(21 + n)}),
                     CellOn(p, {kTowdft, static_cast<std::uint16_t>(18 + 2 * n)}));
    return 0;
}

long Calc_toadblForms(FormPosition& p)
{
    for (const FormFee& fee : kFormFees) {
        // A form that no longer applies gets 0, so a fee from an earlier run does not stay on the
        // bill.
        if (PrintFormatEntryValue(p, fee.form) != 0)
            Copy(p, {kToadbl, fee.billCell}, {kTowdft, fee.feeCell});
        else
            Store(p, {kToadbl, fee.billCell}, 0.0);
    }
    // Runs after the loop, when the fee cells of the table are settled.
    RunCalcBody(p, CalcEntry::Calc_toadblFromTowdft);
    return 0;
}

long Calc_toadblStatements(FormPosition& p)
{
    constexpr std::uint16_t w = kToadbl;
    // Raise adds to the stored value, so without this reset the two counts would grow with each
    // run.
    StoreLongInto(CellOn(p, {w, 227}), 0);
    StoreLongInto(CellOn(p, {w, 499}), 0);
    for (std::uint16_t summary : {kTowbus, kTowfrm, kTowfis, kTowprf}) {
        // Cell 499 counts statements of these two summaries but not of kTowfrm or kTowfis.
        const bool counted = summary == kTowbus || summary == kTowprf;
        // The values 18 and 19 stand for the sixth and seventh columns. For 18, j is 101, so the
        // pairs tested are 18 with 21 and 101 with 102, and the single cell is 103. For 19, j is
        // 106. Cells j and j + 1 are the twin-form cells that ClearUnusedTwins empties.
        for (std::uint16_t k : {18, 19}) {
            const auto j = static_cast<std::uint16_t>(5 * k + 11);
            if (Filled(p, summary, k) || Filled(p, summary, static_cast<std::uint16_t>(k + 3))) {
                Raise(p, 227);
                if (counted) Raise(p, 499);
            }
            if (Filled(p, summary, j) || Filled(p, summary, static_cast<std::uint16_t>(j + 1))) {
                Raise(p, 393);
                if (counted) Raise(p, 499);
            } else if (Filled(p, summary, static_cast<std::uint16_t>(j + 2))) {
                // Counted just when both twin cells are 0 but the column still has a
                // statement-table amount in cell j + 2.
                Raise(p, 396);
            }
        }
    }
    // The same three tests for kTowcom, whose cells do not follow the column pattern.
    if (Filled(p, kTowcom, 5) || Filled(p, kTowcom, 10)) {
        Raise(p, 227);
        Raise(p, 499);
    }
    if (Filled(p, kTowcom, 6) || Filled(p, kTowcom, 11)) {
        Raise(p, 393);
        Raise(p, 499);
    } else if (Filled(p, kTowcom, 3)) {
        Raise(p, 396);
    }
    // Added after the last Raise of cell 499, as a sum with four counts held in other bill cells.
    StoreLongInto(CellOn(p, {w, 499}),
                  Lng(p, {w, 499}) + Lng(p, {w, 413}) + Lng(p, {w, 448}) + Lng(p, {w, 439}) + Lng(p, {w, 445}));
    for (std::uint16_t n = 1; n <= 16; ++n) {
        // Tick cell n controls row amount 40 + n, with its price in cell 17 + 2n: row 1 takes cell
        // 19 into 41, row 16 takes cell 49 into 56.
        const CellRef amount{w, static_cast<std::uint16_t>(40 + n)};
        if (IsTickedCell(CellOn(p, {w, n})))
            Copy(p, amount, {kTowdft, static_cast<std::uint16_t>(17 + 2 * n)});
        else
            Store(p, amount, 0.0);
    }
    StoreLongInto(CellOn(p, {w, 454}), 0);
    for (std::uint16_t n : {178, 180, 182, 231, 233}) {
        // Cell 454 ends between 0 and 5, one for each of these cells that holds text.
        if (!TextIn(CellOn(p, {kTowefl, n})).empty()) StoreLongInto(CellOn(p, {w, 454}), Lng(p, {w, 454}) + 1);
    }
    if (IsEfileBoxTicked(p) != 0) {
        Copy(p, {w, 217}, {kTowdft, 248});
        Copy(p, {w, 369}, {kTowdft, 252});
    } else {
        // Cell 220 is also filled by Calc_toadblForms for kToaefr, so this 0 lasts only if that
        // body does not run afterwards. The count in cell 454 is dropped too.
        for (std::uint16_t n : {217, 220, 369}) Store(p, {w, n}, 0.0);
        StoreLongInto(CellOn(p, {w, 454}), 0);
    }
    if (IsTickedCell(CellOn(p, {kTowsnd, 1})))
        Copy(p, {w, 218}, {kTowdft, 249});
    else
        Store(p, {w, 218}, 0.0);
    RunCalcBody(p, CalcEntry::Calc_toadblStatementPart);
    return 0;
}

}  // namespace quillon
