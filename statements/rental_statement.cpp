// The rental statement's steps in their order, and the rental pass over
// every copy against the limit the statements flagged "Y" share.
// Cells only through the cell library.
#include "statements/rental_statement.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "engine/step_calls.h"
#include "statements/cca_rates.h"
#include "statements/rental_rows.h"
#include "statements/statement_frame.h"

#include <array>
#include <string>

namespace quillon::statements {

namespace {

constexpr int kFirstLine = 2;
constexpr int kLastLine = 11;

// The class and rate cells of the six allowance rows, in row order.
constexpr std::array<std::array<std::uint16_t, 2>, 6> kRowRates{
    {{162, 163}, {79, 80}, {29, 30}, {173, 174}, {90, 91}, {40, 41}}};
// The balance cell of each row; a negative one is recaptured.
constexpr std::array<std::uint16_t, 6> kRowBalances{167, 84, 34, 147, 95, 45};

// Pass bytes: a pass over the rental statements, a pass over the share form.
constexpr int kRentalPassByte = 81;
constexpr int kSharePassByte = 82;

bool IsYesText(const Sheet& s, int n)
{
    return IsYesCell(s[n]);
}
bool IsNoText(const Sheet& s, int n)
{
    const FormCell* cell = s[n];
    return cell && IsNo(*cell);
}

// The user's own non-negative allowances of the current copy.
double OverriddenAllowances(FormPosition& position, std::uint16_t form)
{
    FormCell own = MakeAmountCell(0.0);
    SumOverriddenAllowances(position, &own, form);
    return own.amount;
}

void StoreLanguageTextInto(const Sheet& s, int target, const Sheet& towidt)
{
    if (IsYesCell(towidt[121]))
        s.CopyText(target, towidt[IsFrench() ? 75 : 122]);
    else
        s.Text(target, "");
}

}  // namespace

std::optional<int> RentalSummaryLine(FormPosition& position, std::uint16_t statementForm, std::uint16_t summaryForm)
{
    FormSet* set = position.currentSet;
    if (!set) return std::nullopt;
    const std::uint16_t copy = CurrentFormCopyNumber(statementForm, *set);
    if (copy == 0) return std::nullopt;
    const FormLink* parent = FirstCopyParent(*set, statementForm, copy, InitLocationForm(summaryForm, -1));
    if (!parent || parent->key.cell < kFirstLine || parent->key.cell > kLastLine) return std::nullopt;
    return parent->key.cell;
}

long CalcRentalStatement(FormPosition& position, std::uint16_t summaryForm, int line)
{
    FormSet* set = position.currentSet;
    const Sheet s = CurrentSheet(kToasra, set);
    const Sheet sum = CurrentSheet(summaryForm, set);
    if (!s.copy || line < kFirstLine || line > kLastLine) return 0;
    const int L = line;
    const Sheet towtab = CurrentSheet(kTowtab, set);

    // 1. The two percentages exclude each other when one is committed.
    if (IsCurrentForm(position, kToasra)) {
        if (IsCurrentCell(position, s[75]))
            s.Store(77, 0.0);
        else if (IsCurrentCell(position, s[77]))
            s.Store(75, 0.0);
    }

    // 2. Fiscal period.
    if (s.L(2) == 0) s.StoreLong(2, towtab.L(1));
    if (s.L(3) == 0) s.StoreLong(3, towtab.L(2));

    // 3. Identification.
    if (s.A(206) == 0.0) {
        s.Text(204, "");
        s.Text(203, "");
        s.StoreLong(205, 0);
        s.Store(112, 0.0);
    } else {
        const Sheet towdep = CurrentSheet(kTowdep, set);
        s.CopyText(204, towdep[10]);
        s.CopyText(203, towdep[9]);
        s.CopyLong(205, towdep[6]);
        s.Copy(112, s[206]);
    }

    // 4. Rates by class.
    for (const auto& [classCell, rateCell] : kRowRates)
        s.Store(rateCell, RateOfClassNumber(std::to_string(s.L(classCell))));

    // 5. Summary text and how the allowance is limited.
    sum.Text(L, std::string(TextIn(s[131])) + " " + std::string(TextIn(s[8])));
    if (s.Empty(110)) s.Text(110, "N");
    const bool unlimited = IsYesText(s, 110);
    const bool limitedAlone = IsNoText(s, 110) && s.A(75) == 0.0 && s.A(77) != 0.0;
    sum.Text(3 * L + 36, unlimited ? "N" : limitedAlone ? "2" : "Y");

    // 6. Balances and recapture.
    SumRentalGroup(position, s[152], kToasra);
    s.Store(153, 0.0);
    for (std::uint16_t balance : kRowBalances)
        if (s.A(balance) < 0.0) s.Store(153, s.A(153) + RoundToCents(-s.A(balance)));

    // 7. Income and deductions.
    s.Store(19, s.A(17) + s.A(153) + s.A(18));
    sum.Copy(L + 10, s[19]);
    FormCell expenses = MakeAmountCell(s.Sum(60, 71));
    s.Copy(216, &expenses);
    s.Store(216, s.A(216) + s.A(223));
    FormCell parts = MakeAmountCell(s.Sum(100, 104));
    s.Copy(217, &parts);
    s.Store(217, s.A(217) + s.Sum(106, 109));
    s.Store(217, s.A(217) + s.A(111) + s.A(74) + s.A(225));
    s.Store(72, s.A(65) + s.Sum(115, 124));
    s.Store(72, s.A(72) + s.A(105) + s.A(228));
    s.Store(21, s.A(19) - s.A(72));

    // 8. The allowance, when it is not shared with the other statements.
    if (unlimited) {
        FormCell limit = MakeAmountCell(-1.0);
        RentalAllowances(position, &limit, kToasra);
    } else if (s.A(75) == 0.0 && s.A(77) != 0.0) {
        FormCell limit = MakeAmountCell(0.0);
        CopyInto(&limit, s[21]);
        StoreAmount(limit, limit.amount - OverriddenAllowances(position, kToasra));
        if (limit.amount < 0.0) StoreAmount(limit, 0.0);
        RentalAllowances(position, &limit, kToasra);
    }

    // 9. Allowance totals and net income.
    sum.Copy(L + 86, s[152]);
    s.Copy(23, s[152]);
    if (s.A(75) != 0.0) {
        s.Store(22, (s.A(21) - s.A(153)) * s.A(75) * 0.01);
        s.Store(22, s.A(22) + s.A(153));
    } else {
        s.Store(22, 0.0);
    }
    const int pooled = 3 * L + 34;
    if (s.A(22) != 0.0 || s.A(75) != 0.0) {
        sum.Copy(pooled, s[22]);
        s.Store(24, s.A(22) - s.A(23) - s.A(218) - s.A(130));
    } else {
        sum.Copy(pooled, s[21]);
        s.Store(24, s.A(21) - s.A(23) - s.A(218) - s.A(130));
    }

    // 10. The user's own allowances leave the pooled income.
    if (IsNoText(s, 110) && (s.A(75) != 0.0 || s.A(77) == 0.0))
        sum.Store(pooled, sum.A(pooled) - OverriddenAllowances(position, kToasra));

    // 11. The share by the percentage in 77.
    if (s.A(75) == 0.0 && s.A(77) != 0.0) {
        s.Store(25, s.A(24) * s.A(77) * 0.01);
        s.Store(222, s.A(25) - s.A(224));
        sum.Copy(L + 23, s[222]);
        sum.Copy(pooled, s[222]);
    } else {
        sum.Copy(L + 23, s[24]);
        s.Store(25, 0.0);
        s.Text(215, "");
        s.Store(224, 0.0);
        s.Store(222, 0.0);
    }

    // 12. Results of the share that applies.
    s.Store(222, s.A(25) - s.A(224));
    if (s.A(77) != 0.0) {
        s.Copy(125, s[77]);
        s.Copy(114, s[222]);
    } else if (s.A(75) != 0.0) {
        s.Copy(125, s[75]);
        s.Store(114, s.A(22) - s.A(23) - s.A(218) - s.A(130));
    } else {
        s.Store(125, 0.0);
        s.Store(114, 0.0);
    }

    // 13. The language text.
    StoreLanguageTextInto(s, 235, CurrentSheet(kTowidt, set));

    // 14. The summary's totals.
    RunCalcBody(position, CalcEntry::Calc_towrnt);
    return 0;
}

long CalcRentalCopy(FormPosition& position, FormCell* limit, FormCell* result, std::uint16_t form)
{
    const Sheet s = CurrentSheet(form, position.currentSet);
    if (!s.copy || !limit) return 0;
    const bool rentalPass = IsUnitRequested(position, kRentalPassByte);
    // 1-2. The rows against a working copy of the limit.
    FormCell work = MakeAmountCell(0.0);
    CopyAmount(*limit, work);
    RentalAllowances(position, &work, form);
    // 3-4. Net income after the allowance.
    s.Copy(23, s[152]);
    if (rentalPass) {
        const double from = s.A(22) != 0.0 || s.A(75) != 0.0 ? s.A(22) : s.A(21);
        s.Store(24, from - s.A(130) - s.A(218) - s.A(23));
    } else {
        s.Store(220, s.A(21) + s.A(153));
        s.Store(221, s.A(220) - s.A(130));
        s.Store(24, s.A(221) - s.A(23));
    }
    // 5. The net into the result, what is left into the limit.
    CopyInto(result, s[24]);
    CopyAmount(work, *limit);
    // 6. The percentage that applies.
    if (rentalPass) {
        if (s.A(75) == 0.0) {
            s.Store(218, 0.0);
            if (s.A(77) == 0.0)
                s.Store(199, 0.0);
            else
                s.Copy(199, s[77]);
        } else {
            s.Copy(199, s[75]);
        }
    }
    // 7. No deduction without the percentage in 75.
    if (s.A(75) == 0.0) {
        s.Text(194, "");
        s.Store(218, 0.0);
    }
    // 8. The rental statement's own shares.
    if (form == kToasra) {
        if (s.A(77) != 0.0) {
            s.Store(114, s.A(25) - s.A(224));
            s.Text(194, "");
            s.Store(218, 0.0);
            s.Store(130, 0.0);
        } else {
            s.Text(215, "");
            s.Store(224, 0.0);
            s.Store(222, 0.0);
            s.Store(114, s.A(75) != 0.0 ? s.A(22) - s.A(130) - s.A(218) - s.A(23) : 0.0);
        }
    }
    return 0;
}

long RecalcRentalStatements(FormPosition& position, std::uint16_t statementForm, std::uint16_t summaryForm)
{
    FormSet* set = position.currentSet;
    if (!set || (statementForm != kToasra && statementForm != kRentalShare)) return 0;
    const std::uint16_t F = statementForm;
    // 1-2. The copies current now, and which pass this is.
    const std::uint16_t rememberedRental = CurrentFormCopyNumber(kToasra, *set);
    const std::uint16_t rememberedShare = CurrentFormCopyNumber(kRentalShare, *set);
    const bool sharePass = F == kRentalShare;
    if (sharePass) {
        ClearUnitRequest(position, kRentalPassByte);
        RequestUnit(position, kSharePassByte);
    } else {
        RequestUnit(position, kRentalPassByte);
        ClearUnitRequest(position, kSharePassByte);
    }
    const Sheet S = CurrentSheet(summaryForm, set);
    // 3. Texts emptied.
    for (int n = 74; n <= 77; ++n) S.Text(n, "");
    // 4. The shared limit: the lines flagged exactly "Y" or "2".
    S.Store(70, 0.0);
    for (int k = 40; k <= 67; k += 3) {
        const std::string_view flag = TextIn(S[k + 2]);
        if (flag == "Y" || flag == "2") S.Store(70, S.A(70) + S.A(k));
    }
    S.Store(70, S.A(70) + S.A(73));
    S.Floor(70);
    // 5. The totals start again.
    const Sheet towrnt = CurrentSheet(kTowrnt, set);
    S.Store(98, 0.0);
    towrnt.Store(99, 0.0);
    towrnt.Store(100, 0.0);
    // 6. Each copy in copy-number order.
    for (std::uint16_t i = 1; i <= CountFormCopies(F, *set); ++i) {
        SelectFormCopy(kToasra, i, *set);
        SelectFormCopy(kRentalShare, i, *set);
        FormCopy* copy = FindFormCopy(F, i, *set);
        const FormCell* calculated = copy ? CopyCellOf(5, *copy) : nullptr;
        if (copy && LongIn(calculated) != 0) {
            // A copy without a summary line takes no allowance here.
            const std::optional<int> line = RentalSummaryLine(position, F, summaryForm);
            if (line && IsYesCell(S[3 * *line + 36])) {
                CalcRentalCopy(position, S[70], S[35], F);
                RequestUnit(position, 63);
                RequestUnit(position, 76);
                if (!sharePass && CurrentSheet(kToasra, set).A(152) > 0.0) S.Store(98, 1.0);
            }
            if (!sharePass) RunFormRoutineOf(position, kToasra);
        }
        // f. Totals of the current rental statement, in every pass.
        const Sheet r = CurrentSheet(kToasra, set);
        if (!r.copy) continue;
        double share = 0.0;
        double net = 0.0;
        bool adds = true;
        if (r.A(75) != 0.0) {
            share = r.A(75) * r.A(62) * 0.01;
            net = share + r.A(24);
        } else if (r.A(77) != 0.0) {
            share = r.A(77) * r.A(62) * 0.01;
            net = share + r.A(222);
        } else if (r.A(24) != 0.0) {
            share = r.A(62);
            net = share + r.A(24);
        } else {
            adds = false;
        }
        if (adds) {
            const FormCell a = MakeAmountCell(share);
            const FormCell b = MakeAmountCell(net);
            if (FormCell* t = towrnt[99]) AddAmount(a, *t);
            if (FormCell* t = towrnt[100]) AddAmount(b, *t);
        }
    }
    // 7. Some statement has an allowance.
    if (S.A(98) == 0.0) {
        for (int n = 88; n <= 97; ++n) {
            if (S.A(n) > 0.0) {
                S.Store(98, 1.0);
                break;
            }
        }
    }
    // 8. The copies current before.
    if (rememberedRental != 0) SelectFormCopy(kToasra, rememberedRental, *set);
    if (rememberedShare != 0) SelectFormCopy(kRentalShare, rememberedShare, *set);
    return 0;
}

}  // namespace quillon::statements
