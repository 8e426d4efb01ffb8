// The transfer and transcript routines: the fee checks and the months made a
// whole number at the monthly amount, the spouse worksheet's caps as a
// table walked in order. Cells only through the cell library.
#include "formroutines/transfer_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

namespace quillon {

using namespace forms;

namespace {

using routines::IsCommitted;
using routines::IsCommittedAny;
using routines::IsCommittedIn;

// The largest pension amount a spouse transfers (edit check 22 names it).
constexpr double kPensionLimit = 1000.00;
constexpr int kMonthsInYear = 12;

// A months amount becomes a whole number of months at the monthly amount of
// towtab cell 35, 1.5 months and more rounding up, at most twelve months.
void WholeMonths(FormPosition& p, FormCell& entry)
{
    const double monthly = Amt(p, {kTowtab, 35});
    FormCell months = AmountCell(0.0);
    StoreAmount(months, SafeDivide(AmountIn(&entry), monthly));
    RoundToDollar(months);
    const std::int32_t whole = SaturateToLong(AmountIn(&months));
    StoreInto(&entry, static_cast<double>(whole) * monthly);
    const FormCell year = AmountCell(RoundToCents(kMonthsInYear * monthly));
    if (AmountIn(&year) < AmountIn(&entry)) CopyInto(&entry, &year);
}

enum class Cap : std::uint8_t { kDisabilityAmount, kPension, kPensionPlan, kInsurance };

struct TwoCheck {
    std::uint16_t cell;
    Cap cap;
    int editCheck;
};

constexpr TwoCheck kTwoChecks[] = {
    {17, Cap::kDisabilityAmount, 61},
    {19, Cap::kPension, 22},
    {31, Cap::kPensionPlan, 62},
    {32, Cap::kInsurance, 63},
};

bool Refuses(FormPosition& p, const TwoCheck& check)
{
    const double amount = Amt(p, {kTowtwo, check.cell});
    switch (check.cap) {
        case Cap::kDisabilityAmount:
            return amount != 0.0 && amount != Amt(p, {kTowtab, 180});
        case Cap::kPension:
            return amount > kPensionLimit;
        case Cap::kPensionPlan:
            return amount > Amt(p, {kTowtab, 20});
        case Cap::kInsurance:
            return amount > Amt(p, {kTowtab, 29});
    }
    return false;
}

}  // namespace

std::int32_t Form_towtrn(FormPosition& p)
{
    if (IsCurrentForm(p, kTowtrn)) {
        if (IsCommittedAny(p, kTowtrn, {86, 87, 88, 89, 90, 221, 222, 223, 224, 225})) {
            const double fees = Amt(p, {kTowtrn, static_cast<std::uint16_t>(p.cell)});
            if (fees != 0.0 && fees <= 100.0) return ShowEditCheck(60);
        }
        if (IsCommittedIn(p, kTowtrn, 91, 95) || IsCommittedIn(p, kTowtrn, 226, 230))
            if (FormCell* entry = CellOn(p, {kTowtrn, static_cast<std::uint16_t>(p.cell)})) WholeMonths(p, *entry);
    }
    routines::RunBody(p, CalcEntry::Calc_towtrn);
    routines::RunBody(p, CalcEntry::Calc_towdep);
    return 0;
}

std::int32_t Form_towtwo(FormPosition& p)
{
    for (const TwoCheck& check : kTwoChecks) {
        if (!IsCommitted(p, kTowtwo, check.cell) || !Refuses(p, check)) continue;
        if (check.cap == Cap::kPension) return ShowEditCheck(check.editCheck, kPensionLimit);
        return ShowEditCheck(check.editCheck);
    }
    routines::RunBody(p, CalcEntry::Calc_towtwo);
    FormCell secondPart = MakeLongCell(1);
    routines::RunBody(p, CalcEntry::Calc_towtwoParts, {&secondPart});
    return 0;
}

std::int32_t Form_towtks(FormPosition& p)
{
    routines::RunBody(p, CalcEntry::Calc_towtks);
    return 0;
}

}  // namespace quillon
