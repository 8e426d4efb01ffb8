// The child care expense worksheet (towcld) and its weekly and count steps.
// The partner's figures reach this side only through towdep lines 385, 405,
// 407 and 418, which the scheduler fills between the phases. Cells
// only through the cell library.
#include "calc/deductions/child_care_claim.h"

#include "calc/road_rules.h"
#include "engine/amount_helpers.h"
#include "engine/jacket_steps.h"

namespace quillon {

namespace {

using namespace road;

CellRef Cld(int line)
{
    return {kTowcld, static_cast<std::uint16_t>(line)};
}
CellRef Dep(int line)
{
    return {kTowdep, static_cast<std::uint16_t>(line)};
}

// The expense line of dependant row r (0..9).
int ExpenseLine(int r)
{
    return r < 5 ? 60 + 6 * r : 61 + 6 * r;
}

double ExpenseTotal(FormPosition& p)
{
    double sum = 0.0;
    for (int r = 0; r < 10; ++r) sum += Amt(p, Cld(ExpenseLine(r)));
    return Cents(sum);
}

void SetBoxes(FormPosition& p, const char* one, const char* two, const char* three)
{
    StoreText(p, Cld(1), one);
    StoreText(p, Cld(2), two);
    StoreText(p, Cld(3), three);
}

std::int32_t AgeOfRow(FormPosition& p, int r)
{
    FormCell age = LongCell(0);
    AgeInYears(p, &age, CellOn(p, Dep(50 + 18 * r)));
    return LongIn(&age);
}

}  // namespace

long Calc_towcld(FormPosition& p)
{
    // 1-2.
    Store(p, Dep(406), Amt(p, Dep(306)) + Amt(p, Dep(308)) + Amt(p, Dep(37)));
    Floor(p, Dep(406));
    StoreLong(p, Cld(137), 0);
    const double expenses = ExpenseTotal(p);

    // 3: the boxes.
    if (!StatusIs1Or6(p)) {
        SetBoxes(p, "X", "", "");
    } else {
        const double own = Amt(p, Dep(406));
        const double partner = Amt(p, Dep(405));
        // Own 30,000.00 against 40,000.00 ticks box 3, and the reverse ticks box 2. Equal figures
        // tick box 3 only when there are expenses; without them all three boxes stay empty.
        if (own < partner || (own == partner && expenses != 0.0)) {
            SetBoxes(p, "", "", "X");
            if (own == partner) StoreLong(p, Cld(137), 1);
        } else if (own > partner) {
            SetBoxes(p, "", "X", "");
        } else {
            SetBoxes(p, "", "", "");
        }
    }

    // 4-5.
    const bool lower = Ticked(p, Cld(3));
    // The choice is read back from box 3 itself, so what follows obeys the cell and not the
    // comparison above.
    if (!lower) {
        for (int line : {4, 5, 6, 7, 188}) StoreText(p, Cld(line), "");
    }
    if (Ticked(p, Cld(2)) || lower) {
        CopyText(p, Cld(8), Dep(9));
        CopyText(p, Cld(161), Dep(10));
        CopyLongInto(CellOn(p, Cld(162)), CellOn(p, Dep(6)));
        Copy(p, Cld(9), Dep(37));
        if (!lower)
            Copy(p, Cld(134), Dep(308));
        else
            Store(p, Cld(134), 0.0);
    } else {
        StoreText(p, Cld(8), "");
        StoreText(p, Cld(161), "");
        StoreLong(p, Cld(162), 0);
        Store(p, Cld(9), 0.0);
        StoreLong(p, Cld(10), 0);
        Store(p, Cld(134), 0.0);
    }

    // 6-7.
    EarnedIncomeAmount(p);
    Store(p, Cld(120), 0.6666666666666666 * Amt(p, Cld(119)));
    Store(p, Cld(138), 0.0);
    for (int r = 0; r < 10; ++r) {
        if (Amt(p, Dep(52 + 18 * r)) > 0.0 && !IsEmptyText(p, Dep(368 + r)) && AgeOfRow(p, r) >= 18)
            Store(p, Cld(138), Amt(p, Cld(138)) + Amt(p, Cld(ExpenseLine(r))));
    }
    return 0;
}

long Calc_towcldWeekly(FormPosition& p)
{
    // 1-2: the weekly limits.
    if (Ticked(p, Cld(3))) {
        CopyLongInto(CellOn(p, Cld(126)), CellOn(p, Cld(121)));
        CopyLongInto(CellOn(p, Cld(128)), CellOn(p, Cld(123)));
        CopyLongInto(CellOn(p, Cld(131)), CellOn(p, Cld(10)));
    } else {
        for (int line : {126, 128, 131}) StoreLong(p, Cld(line), 0);
    }
    Store(p, Cld(127), Lng(p, Cld(126)) * 150.0);
    Store(p, Cld(129), Lng(p, Cld(128)) * 90.0);
    Store(p, Cld(130), Amt(p, Cld(129)) + Amt(p, Cld(127)));
    Store(p, Cld(132), Lng(p, Cld(131)) * Amt(p, Cld(130)));

    // 3-4: the lowest limit.
    if (Ticked(p, Cld(1)) || Ticked(p, Cld(2)) || Ticked(p, Cld(3))) {
        Min(p, Cld(133), Cld(118), Cld(120));
        Min(p, Cld(133), Cld(133), Cld(125));
    } else {
        Store(p, Cld(133), 0.0);
    }
    Min(p, Cld(139), Cld(133), Cld(132));

    // 5: what the partner's claim leaves.
    if (Ticked(p, Dep(417))) {
        const std::int32_t partnerCount = Lng(p, Dep(385));
        if (Ticked(p, Cld(2)) && Ticked(p, Dep(418)) && partnerCount > 0) {
            Store(p, Cld(130), Cents(Lng(p, Cld(123)) * 90.0) + Cents(Lng(p, Cld(121)) * 150.0));
            const double allowed = Cents(partnerCount * Amt(p, Cld(130)));
            Min(p, Cld(134), Cld(118), Dep(407));
            Min(p, Cld(134), Cld(134), Cld(125));
            Smaller(p, Cld(134), Amt(p, Cld(134)), allowed);
        } else if (Overridden(p, Cld(139))) {
            Copy(p, Cld(134), Cld(139));
        } else {
            Store(p, Cld(134), 0.0);
        }
    }

    // 6-8.
    StoreFloored(p, Cld(135), Amt(p, Cld(133)) - Amt(p, Cld(134)));
    if (Ticked(p, Cld(3))) {
        Store(p, Cld(134), 0.0);
        Store(p, Cld(135), 0.0);
    }
    Calc_towcldCount(p);
    return 0;
}

long Calc_towcldCount(FormPosition& p)
{
    Store(p, Cld(86), 0.0);
    for (int line = 178; line <= 187; ++line) {
        const std::int32_t row = Lng(p, Cld(line));
        if (row >= 1 && row <= 10 && Amt(p, Dep(51 + 18 * (row - 1))) > 6457.0)
            Store(p, Cld(86), 1.0 + Amt(p, Cld(86)));
    }
    return 0;
}

}  // namespace quillon
