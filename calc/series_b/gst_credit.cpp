// The goods and services tax credit worksheet (towgst). The step list runs
// in the order of the worksheet; amounts per person and per child, the
// supplement's base and the reduction threshold come from the
// year-parameter worksheet. No Qt; cells only through the cell library.
#include "calc/series_b/gst_credit.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"

namespace quillon {

namespace {

using namespace road;

CellRef Gst(std::uint16_t line)
{
    return {kTowgst, line};
}
CellRef Idt(std::uint16_t line)
{
    return {kTowidt, line};
}
CellRef Dep(std::uint16_t line)
{
    return {kTowdep, line};
}
double T(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

std::int32_t LongSum(FormPosition& p, std::initializer_list<std::uint16_t> lines)
{
    // Summed in 64 bits so that large counts cannot overflow before the result is brought into the
    // range of a long.
    std::int64_t sum = 0;
    for (std::uint16_t line : lines) sum += Lng(p, Dep(line));
    return SaturateToLong(static_cast<double>(sum));
}

// Line 12 of the current side from its own cells: net income less three
// quarters of the reduced slip amounts, plus the income after a change of
// residence after 26 April, at least 0.
void StoreIncomeFigure(FormPosition& p)
{
    // Slip amounts are taken off only when there is income: 20,000 with slips of 1,000 and 200
    // gives 19,100. Without income the line starts at 0 rather than below it.
    if (Amt(p, {kTowjac, 107}) > 0.0)
        Store(p, Gst(12), Amt(p, {kTowjac, 107}) - (Amt(p, {kTowtre, 121}) + Amt(p, {kTowtre, 15})) * 0.75);
    else
        Store(p, Gst(12), 0.0);
    const std::int32_t april26 = DayNumberOfDate(1995, 4, 26).value_or(0);
    // The comparison is strict, so a change on 26 April itself adds nothing.
    if ((Ticked(p, Idt(79)) || Ticked(p, Idt(80))) && Lng(p, Idt(77)) > april26)
        Store(p, Gst(12), Amt(p, Idt(24)) + Amt(p, Gst(12)));
    Floor(p, Gst(12));
}

void ClearOn(FormSet* set, std::uint16_t form, std::uint16_t line)
{
    // A missing set or a missing cell is passed over silently.
    if (FormCell* cell = set ? CellOf(form, line, *set) : nullptr) StoreInto(cell, 0.0);
}

void ComputeCredit(FormPosition& p, std::int32_t ageOfEquivalent)
{
    Copy(p, Gst(19), {kTowtab, 59});
    Store(p, Gst(20), StatusIs1Or6(p) && ageOfEquivalent == 0 ? T(p, 59) : 0.0);
    if (IsExactly(p, Gst(9), "X")) {
        Copy(p, Gst(21), {kTowtab, 59});
        const std::int32_t others = Lng(p, Gst(8)) - 1;
        StoreLong(p, Gst(22), others < 0 ? 0 : others);
    } else {
        Store(p, Gst(21), 0.0);
        StoreLong(p, Gst(22), Lng(p, Gst(8)));
    }
    Store(p, Gst(23), Lng(p, Gst(22)) * T(p, 60));
    Copy(p, Gst(24), Gst(16));
    Copy(p, Gst(25), {kTowtab, 8});
    StoreFloored(p, Gst(26), Amt(p, Gst(24)) - Amt(p, Gst(25)));
    Store(p, Gst(27), 0.02 * Amt(p, Gst(26)));
    // The 2 % supplement stops at the amount per child. Income 10,000 above the base gives 200,
    // cut to 105 if that is the amount in the table. The next statement removes it altogether for
    // status 1 or 6.
    if (Amt(p, Gst(27)) > T(p, 60)) Copy(p, Gst(27), {kTowtab, 60});
    if (StatusIs1Or6(p)) Store(p, Gst(27), 0.0);
    Store(p, Gst(28), Amt(p, Gst(19)) + Amt(p, Gst(20)) + Amt(p, Gst(21)) + Amt(p, Gst(23)) + Amt(p, Gst(27)));
    Copy(p, Gst(29), Gst(16));
    Copy(p, Gst(30), {kTowtab, 61});
    StoreFloored(p, Gst(31), Amt(p, Gst(29)) - Amt(p, Gst(30)));
    Store(p, Gst(32), Amt(p, Gst(31)) * 0.05);
    Store(p, Gst(33), Amt(p, Gst(28)) - Amt(p, Gst(32)));
    // Catches negative results too, so a credit wiped out by the 5 % reduction ends at 0 just like
    // one of 0.60.
    if (Amt(p, Gst(33)) < 1.0) Store(p, Gst(33), 0.0);
    if (IsExactly(p, Idt(78), "X") || IsExactly(p, Idt(79), "X")) Store(p, Gst(33), 0.0);
    if (!(Amt(p, Gst(33)) > 0.0)) {
        StoreText(p, Gst(6), "X");
        StoreText(p, Gst(18), "N");
    }
}

}  // namespace

long Calc_towgst(FormPosition& p)
{
    // 1-3: the claim.
    const std::int32_t partnerEnd = HasSpouseReturn(p) ? LongIn(OtherCellOn(p, Idt(36))) : 0;
    StoreText(p, Gst(18), "Y");
    if (Age(p) < 19 && !StatusIs1Or6(p) && LongSum(p, {340, 341, 398, 399}) == 0) StoreText(p, Gst(18), "N");
    const std::int32_t province = Lng(p, Idt(31));
    if (province == 13 || province == 14 || province > 15 || (IsExactly(p, Dep(237), "X") && partnerEnd == 0))
        StoreText(p, Gst(18), "N");

    // 4: the children.
    if (Yes(p, Gst(18))) {
        StoreLong(p, Gst(8), LongSum(p, {18, 42, 340, 398}));
        const std::int32_t more = LongSum(p, {341, 399, 400, 401});
        StoreLong(p, Gst(8), SaturateToLong(static_cast<double>(more) + Lng(p, Gst(8))));
    } else {
        StoreLong(p, Gst(8), 0);
    }
    // Copied before the claim is settled; the last block sets this cell back to 0 if the answer
    // becomes N.
    CopyLongInto(CellOn(p, {kTowjac, 216}), CellOn(p, Gst(8)));

    // 5-6: one child claimed as the equivalent of a spouse.
    FormCell age = LongCell(0);
    AgeInYears(p, &age, CellOn(p, {kTowsix, 14}));
    const std::int32_t ageOfEquivalent = LongIn(&age);
    if (Amt(p, {kTowsix, 11}) != 0.0 && ageOfEquivalent < 19) {
        StoreText(p, Gst(9), "X");
        StoreText(p, Gst(10), " ");
    } else {
        StoreText(p, Gst(9), " ");
        StoreText(p, Gst(10), "X");
    }
    CopyLongInto(CellOn(p, Gst(17)), CellOn(p, Idt(26)));
    if (StatusIs1Or6(p)) {
        StoreText(p, Gst(9), "");
        if (!IsExactly(p, Gst(9), "X")) StoreText(p, Gst(10), "X");
    }

    // 7-10: the family income.
    StoreIncomeFigure(p);
    if (HasSpouseReturn(p)) {
        TogglePositionSide(p);
        StoreIncomeFigure(p);
        TogglePositionSide(p);
    }
    Copy(p, {kTowjac, 82}, Dep(37));
    Copy(p, Gst(13), Dep(37));
    if (HasSpouseReturn(p)) {
        FormSet* taxpayer = p.taxpayerSet;
        FormSet* spouse = p.spouseSet;
        CopyInto(CellOf(kTowgst, 13, *taxpayer), CellOf(kTowgst, 12, *spouse));
        CopyInto(CellOf(kTowgst, 13, *spouse), CellOf(kTowgst, 12, *taxpayer));
        // An end date on the partner's side removes the partner's income from the current side,
        // after the exchange that brought it in.
        if (partnerEnd != 0) {
            Store(p, Gst(13), 0.0);
            Store(p, {kTowjac, 82}, 0.0);
        }
        // The spouse's lines, whichever side is being calculated.
        if (Lng(p, Idt(36)) != 0) {
            ClearOn(spouse, kTowgst, 13);
            ClearOn(spouse, kTowjac, 82);
        }
    }
    Store(p, Gst(16), Amt(p, Gst(13)) + Amt(p, Gst(12)));

    // 11-13: the credit.
    if (Yes(p, Idt(82))) StoreText(p, Gst(18), "N");
    if (Lng(p, Idt(34)) > 0 && (Lng(p, Idt(33)) == 0 || Lng(p, Idt(33)) < Lng(p, Idt(34)))) StoreText(p, Gst(18), "N");
    StoreText(p, Gst(6), "");
    if (Yes(p, Gst(18)))
        ComputeCredit(p, ageOfEquivalent);
    else
        ClearCellRange(p, kTowgst, 19, 33);

    // 14: the central worksheet's boxes.
    if (IsExactly(p, Gst(18), "Y")) {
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
