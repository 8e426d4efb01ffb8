// The goods and services tax credit worksheet (towgst). The step list runs
// in the order of the worksheet; amounts per person and per child, the
// supplement's base and the reduction threshold come from the
// year-parameter worksheet. Cells only through the cell library.
#include "calc/tax/gst_credit.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double T(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

// Adds in 64 bits and saturates at the end, so a sum too large for a 32-bit count stops at the
// limit instead of wrapping.
std::int32_t LongSum(FormPosition& p, std::initializer_list<std::uint16_t> lines)
{
    std::int64_t sum = 0;
    for (std::uint16_t line : lines) sum += Lng(p, Towdep(line));
    return SaturateToLong(static_cast<double>(sum));
}

// Line 12 of the current side from its own cells: net income less three
// quarters of the reduced slip amounts, plus the income after a change of
// residence after 26 April, at least 0.
void StoreIncomeFigure(FormPosition& p)
{
    if (Amt(p, {kTowjac, 107}) > 0.0)
        Store(p, Towgst(12), Amt(p, {kTowjac, 107}) - (Amt(p, {kTowtre, 121}) + Amt(p, {kTowtre, 15})) * 0.75);
    else
        Store(p, Towgst(12), 0.0);
    const std::int32_t april26 = DayNumberOfDate(1995, 4, 26).value_or(0);
    if ((Ticked(p, Towidt(79)) || Ticked(p, Towidt(80))) && Lng(p, Towidt(77)) > april26)
        Store(p, Towgst(12), Amt(p, Towidt(24)) + Amt(p, Towgst(12)));
    Floor(p, Towgst(12));
}

void ClearOn(FormSet* set, std::uint16_t form, std::uint16_t line)
{
    // Writes into the given side's set, whichever side the position is on. A null set or a cell
    // that is not found is skipped.
    if (FormCell* cell = set ? CellOf(form, line, *set) : nullptr) StoreInto(cell, 0.0);
}

void ComputeCredit(FormPosition& p, std::int32_t ageOfEquivalent)
{
    Copy(p, Towgst(19), {kTowtab, 59});
    // The second adult amount needs status 1 or 6 and an age of 0 for the equivalent, which is
    // also the value the caller's age cell starts with.
    Store(p, Towgst(20), StatusIs1Or6(p) && ageOfEquivalent == 0 ? T(p, 59) : 0.0);
    if (IsExactly(p, Towgst(9), "X")) {
        Copy(p, Towgst(21), {kTowtab, 59});
        const std::int32_t others = Lng(p, Towgst(8)) - 1;
        StoreLong(p, Towgst(22), others < 0 ? 0 : others);
    } else {
        Store(p, Towgst(21), 0.0);
        StoreLong(p, Towgst(22), Lng(p, Towgst(8)));
    }
    Store(p, Towgst(23), Lng(p, Towgst(22)) * T(p, 60));
    Copy(p, Towgst(24), Towgst(16));
    Copy(p, Towgst(25), {kTowtab, 8});
    StoreFloored(p, Towgst(26), Amt(p, Towgst(24)) - Amt(p, Towgst(25)));
    Store(p, Towgst(27), 0.02 * Amt(p, Towgst(26)));
    if (Amt(p, Towgst(27)) > T(p, 60)) Copy(p, Towgst(27), {kTowtab, 60});
    if (StatusIs1Or6(p)) Store(p, Towgst(27), 0.0);
    Store(p, Towgst(28),
          Amt(p, Towgst(19)) + Amt(p, Towgst(20)) + Amt(p, Towgst(21)) + Amt(p, Towgst(23)) + Amt(p, Towgst(27)));
    Copy(p, Towgst(29), Towgst(16));
    Copy(p, Towgst(30), {kTowtab, 61});
    StoreFloored(p, Towgst(31), Amt(p, Towgst(29)) - Amt(p, Towgst(30)));
    // Five percent of the family income above the threshold comes off: 4,000.00 above it costs
    // 200.00.
    Store(p, Towgst(32), Amt(p, Towgst(31)) * 0.05);
    Store(p, Towgst(33), Amt(p, Towgst(28)) - Amt(p, Towgst(32)));
    if (Amt(p, Towgst(33)) < 1.0) Store(p, Towgst(33), 0.0);
    if (IsExactly(p, Towidt(78), "X") || IsExactly(p, Towidt(79), "X")) Store(p, Towgst(33), 0.0);
    if (!(Amt(p, Towgst(33)) > 0.0)) {
        StoreText(p, Towgst(6), "X");
        StoreText(p, Towgst(18), "N");
    }
}

}  // namespace

long Calc_towgst(FormPosition& p)
{
    // 1-3: the claim.
    const std::int32_t partnerEnd = HasSpouseReturn(p) ? LongIn(OtherCellOn(p, Towidt(36))) : 0;
    StoreText(p, Towgst(18), "Y");
    if (Age(p) < 19 && !StatusIs1Or6(p) && LongSum(p, {340, 341, 398, 399}) == 0) StoreText(p, Towgst(18), "N");
    const std::int32_t province = Lng(p, Towidt(31));
    // Province code 15 passes, while 13, 14 and anything above 15 do not. The towdep 237 box
    // blocks the claim only while the partner has no date in towidt 36.
    if (province == 13 || province == 14 || province > 15 || (IsExactly(p, Towdep(237), "X") && partnerEnd == 0))
        StoreText(p, Towgst(18), "N");

    // 4: the children.
    if (Yes(p, Towgst(18))) {
        StoreLong(p, Towgst(8), LongSum(p, {18, 42, 340, 398}));
        const std::int32_t more = LongSum(p, {341, 399, 400, 401});
        StoreLong(p, Towgst(8), SaturateToLong(static_cast<double>(more) + Lng(p, Towgst(8))));
    } else {
        StoreLong(p, Towgst(8), 0);
    }
    // Provisional: step 14 puts this count back to 0 if a later condition withdraws the claim.
    CopyLongInto(CellOn(p, {kTowjac, 216}), CellOn(p, Towgst(8)));

    // 5-6: one child claimed as the equivalent of a spouse.
    FormCell age = LongCell(0);
    AgeInYears(p, &age, CellOn(p, {kTowsix, 14}));
    const std::int32_t ageOfEquivalent = LongIn(&age);
    if (Amt(p, {kTowsix, 11}) != 0.0 && ageOfEquivalent < 19) {
        StoreText(p, Towgst(9), "X");
        StoreText(p, Towgst(10), " ");
    } else {
        StoreText(p, Towgst(9), " ");
        StoreText(p, Towgst(10), "X");
    }
    CopyLongInto(CellOn(p, Towgst(17)), CellOn(p, Towidt(26)));
    if (StatusIs1Or6(p)) {
        StoreText(p, Towgst(9), "");
        if (!IsExactly(p, Towgst(9), "X")) StoreText(p, Towgst(10), "X");
    }

    // 7-10: the family income.
    StoreIncomeFigure(p);
    if (HasSpouseReturn(p)) {
        TogglePositionSide(p);
        StoreIncomeFigure(p);
        TogglePositionSide(p);
    }
    Copy(p, {kTowjac, 82}, Towdep(37));
    Copy(p, Towgst(13), Towdep(37));
    if (HasSpouseReturn(p)) {
        FormSet* taxpayer = p.taxpayerSet;
        FormSet* spouse = p.spouseSet;
        CopyInto(CellOf(kTowgst, 13, *taxpayer), CellOf(kTowgst, 12, *spouse));
        CopyInto(CellOf(kTowgst, 13, *spouse), CellOf(kTowgst, 12, *taxpayer));
        if (partnerEnd != 0) {
            Store(p, Towgst(13), 0.0);
            Store(p, {kTowjac, 82}, 0.0);
        }
        // The spouse's lines, whichever side is being calculated.
        if (Lng(p, Towidt(36)) != 0) {
            ClearOn(spouse, kTowgst, 13);
            ClearOn(spouse, kTowjac, 82);
        }
    }
    Store(p, Towgst(16), Amt(p, Towgst(13)) + Amt(p, Towgst(12)));

    // 11-13: the credit.
    if (Yes(p, Towidt(82))) StoreText(p, Towgst(18), "N");
    if (Lng(p, Towidt(34)) > 0 && (Lng(p, Towidt(33)) == 0 || Lng(p, Towidt(33)) < Lng(p, Towidt(34))))
        StoreText(p, Towgst(18), "N");
    // Blanked first so that an "X" from an earlier calculation does not survive; ComputeCredit
    // sets it again when the credit is nil.
    StoreText(p, Towgst(6), "");
    if (Yes(p, Towgst(18)))
        ComputeCredit(p, ageOfEquivalent);
    else
        ClearCellRange(p, kTowgst, 19, 33);

    // 14: the central worksheet's boxes.
    if (IsExactly(p, Towgst(18), "Y")) {
        StoreText(p, {kTowjac, 251}, "X");
        StoreText(p, {kTowjac, 252}, "");
    } else {
        StoreText(p, {kTowjac, 251}, "");
        StoreText(p, {kTowjac, 252}, "X");
        StoreLong(p, {kTowjac, 216}, 0);
        Store(p, {kTowjac, 82}, 0.0);
    }
    return 0;
}

}  // namespace quillon
