// The towjac routine, its checks a table walked in order. Cells only
// through the cell library.
#include "formroutines/return_worksheet_routine.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"

namespace quillon {

using namespace forms;

namespace {

// The largest pension amount accepted (edit check 22 names it).
constexpr double kPensionLimit = 1000.00;

// Only kAbove reads the row's limit; rows of the other kinds carry 0 there as a filler.
enum class Refusal : std::uint8_t {
    kNotZeroUpTo100,    // refused when not 0 and at most 100
    kAbove,             // refused when above the limit
    kNotWholeMonths,    // refused when not a whole number of months of towtab.35
    kPositiveAfterEnd,  // refused when above 0 and towidt.79 is ticked
};

struct EntryCheck {
    std::uint16_t cell;
    Refusal refusal;
    double limit;
    int editCheck;
};

// The order decides which message appears, since the first refusing row ends the walk and cells 73
// and 74 have two rows each. An entry of 50 in cell 73 gets check 41 even when towidt.79 is
// ticked; 1000 in cell 74 gets check 42 before the months are looked at. The limit of 0.00 for
// cell 149 refuses any positive amount.
constexpr EntryCheck kChecks[] = {
    {.cell = 73, .refusal = Refusal::kNotZeroUpTo100, .limit = 0, .editCheck = 41},
    {.cell = 326, .refusal = Refusal::kAbove, .limit = 5000.00, .editCheck = 28},
    {.cell = 74, .refusal = Refusal::kAbove, .limit = 960.00, .editCheck = 42},
    {.cell = 74, .refusal = Refusal::kNotWholeMonths, .limit = 0, .editCheck = 85},
    {.cell = 86, .refusal = Refusal::kAbove, .limit = kPensionLimit, .editCheck = 22},
    {.cell = 149, .refusal = Refusal::kAbove, .limit = 0.00, .editCheck = 43},
    {.cell = 73, .refusal = Refusal::kPositiveAfterEnd, .limit = 0, .editCheck = 72},
    {.cell = 204, .refusal = Refusal::kPositiveAfterEnd, .limit = 0, .editCheck = 72},
    {.cell = 208, .refusal = Refusal::kPositiveAfterEnd, .limit = 0, .editCheck = 72},
};

// Tests the amount in the row's cell and changes nothing. Under kNotZeroUpTo100 a negative amount
// is refused too, as is 100.00 itself; 0 and 100.01 pass.
bool Refuses(FormPosition& p, const EntryCheck& check)
{
    const double amount = Amt(p, {kTowjac, check.cell});
    switch (check.refusal) {
        case Refusal::kNotZeroUpTo100:
            return amount != 0.0 && amount <= 100.0;
        case Refusal::kAbove:
            return amount > check.limit;
        case Refusal::kNotWholeMonths: {
            // The quotient is rounded to two decimals before its whole part is taken off, so a
            // tiny deviation is forgiven. If towtab.35 held 80, an entry of 240 gives 3.00 and
            // passes, 240.10 also rounds to 3.00 and passes, but 200 gives 2.50 and is refused.
            const double months = RoundToCents(SafeDivide(amount, Amt(p, {kTowtab, 35})));
            return RoundToCents(months - static_cast<double>(SaturateToLong(months))) != 0.0;
        }
        case Refusal::kPositiveAfterEnd:
            return amount > 0.0 && IsTickedCell(CellOn(p, {kTowidt, 79}));
    }
    return false;
}

// Ticking one box of the pair empties the other and leaves it overridden.
void KeepExclusive(FormPosition& p, std::uint16_t ticked, std::uint16_t other)
{
    // Emptying a box must not touch its partner, so both boxes can stand empty.
    if (!IsTickedCell(CellOn(p, {kTowjac, ticked}))) return;
    if (FormCell* cell = CellOn(p, {kTowjac, other})) {
        ClearText(*cell);
        SetOverride(*cell);
    }
}

}  // namespace

// The checks, the warning and the cell actions run only when towjac is the current form. A refusal
// returns before all later steps, so a refused entry never reaches the calculation.
std::int32_t Form_towjac(FormPosition& p)
{
    if (IsCurrentForm(p, kTowjac)) {
        for (const EntryCheck& check : kChecks) {
            // The bare cell number is enough here because the form was already established above.
            if (p.cell != check.cell || !Refuses(p, check)) continue;
            // Check 22 needs the figure for its text, and the row for cell 86 uses the same
            // constant, so limit and message stay in step.
            if (check.editCheck == 22)
                ShowEditCheck(check.editCheck, kPensionLimit);
            else
                ShowEditCheck(check.editCheck);
            return 1;
        }
        // The cut-off is built as a date in a long cell so that it compares directly with
        // towidt.77. The comparison is strict: an event on 26 April 1995 itself gives no warning,
        // one on the 27th can. The warning does not stop the commit.
        FormCell cutOff = LongCell(0);
        SetDateYMD(cutOff, 1995, 4, 26);
        if (p.cell == 71 && (IsTickedCell(CellOn(p, {kTowidt, 78})) || IsTickedCell(CellOn(p, {kTowidt, 80}))) &&
            Lng(p, {kTowidt, 77}) > LongIn(&cutOff) && Amt(p, {kTowjac, 71}) > 0.0)
            ShowEditWarning(71);
        // These actions come after the checks, so they see accepted entries only.
        switch (p.cell) {
            case 118:
                RequestUnit(p, 45);
                break;
            case 251:
                KeepExclusive(p, 251, 252);
                break;
            case 252:
                KeepExclusive(p, 252, 251);
                break;
            case 12:
                RequestUnit(p, 1);
                break;
            default:
                break;
        }
    }
    // Stands outside the form test, so the body also runs when another form is current.
    RunCalcBody(p, CalcEntry::Calc_towdep);
    return 0;
}

}  // namespace quillon
