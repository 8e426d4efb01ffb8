// The form routines of the provincial and territorial worksheets: the
// limits of their entered amounts (a table walked by one function) and the
// British Columbia worksheet's own steps. Cells only through the
// cell library.
#include "formroutines/provincial_routines.h"

#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "engine/amount_helpers.h"
#include "formroutines/routine_support.h"

#include <optional>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Every bound is inclusive: an amount equal to it is accepted. Only kFromZeroTo looks at the sign,
// so under kAtMost a negative entry passes.
enum class Limit : std::uint8_t {
    kAtMost,       // refused above the bound
    kFromZeroTo,   // refused below 0 or above the bound
    kZeroOrBound,  // refused unless 0 or the bound
};

// One guarded entry. The bound is what the amount is tested against, while the argument is only
// the figure handed to the message; they are separate literals, so a changed bound needs its
// argument changed too. An empty argument selects the message call without a figure.
struct EntryLimit {
    std::uint16_t form;
    std::uint16_t cell;
    Limit limit;
    double bound;
    int editCheck;
    std::optional<int> argument;
};

// Each form and cell pair occurs once, so at most one row can refuse a commit and the row order
// carries no meaning.
constexpr EntryLimit kLimits[] = {
    {.form = kTowcrc, .cell = 23, .limit = Limit::kAtMost, .bound = 1000.0, .editCheck = 22, .argument = 1000},
    {.form = kTowcrd, .cell = 11, .limit = Limit::kAtMost, .bound = 250.0, .editCheck = 23, .argument = std::nullopt},
    {.form = kTowcre,
     .cell = 20,
     .limit = Limit::kZeroOrBound,
     .bound = 25.0,
     .editCheck = 24,
     .argument = std::nullopt},
    {.form = kTowcre, .cell = 36, .limit = Limit::kAtMost, .bound = 2000.0, .editCheck = 25, .argument = 2000},
    {.form = kTowcre, .cell = 37, .limit = Limit::kAtMost, .bound = 2000.0, .editCheck = 25, .argument = 2000},
    {.form = kTowcrg, .cell = 17, .limit = Limit::kAtMost, .bound = 1000.0, .editCheck = 22, .argument = 1000},
    {.form = kTowcrh, .cell = 3, .limit = Limit::kFromZeroTo, .bound = 9000.0, .editCheck = 25, .argument = 9000},
    {.form = kTowcrh, .cell = 4, .limit = Limit::kFromZeroTo, .bound = 1000.0, .editCheck = 25, .argument = 1000},
    {.form = kTowcri, .cell = 10, .limit = Limit::kAtMost, .bound = 1000.0, .editCheck = 22, .argument = 1000},
};

// Compares without rounding or tolerance. With kZeroOrBound and a bound of 25, the amounts 0 and
// 25.00 pass, while 24.99 and 25.01 are refused.
bool Refuses(double amount, const EntryLimit& entry)
{
    switch (entry.limit) {
        case Limit::kAtMost:
            return amount > entry.bound;
        case Limit::kFromZeroTo:
            return amount < 0.0 || amount > entry.bound;
        case Limit::kZeroOrBound:
            return amount != 0.0 && amount != entry.bound;
    }
    // Reached only by a value outside the enumerators, which then refuses nothing.
    return false;
}

// Walks the table for rows of the given form whose cell is the committed one, so entries already
// standing in other cells are not tested again. The result of the message call becomes the
// routine's own result; the refused amount is not altered here. Gives 0 when no row applies.
std::int32_t CheckLimits(FormPosition& position, std::uint16_t form)
{
    for (const EntryLimit& entry : kLimits) {
        if (entry.form != form || !IsCommitted(position, form, entry.cell)) continue;
        if (!Refuses(Amt(position, {form, entry.cell}), entry)) continue;
        return entry.argument ? ShowEditCheck(entry.editCheck, *entry.argument) : ShowEditCheck(entry.editCheck);
    }
    return 0;
}

}  // namespace

// Applies the partners' override rule first, then the credit, then the total and its split. Only
// the override step depends on which cell was committed; the amounts are worked out again on every
// call.
std::int32_t Form_towcra(FormPosition& p)
{
    // An override of the claimed persons stands on one partner's worksheet only.
    if (HasSpouseReturn(p) && IsCommitted(p, kTowcra, 31) && IsOverriddenCell(CellOn(p, {kTowcra, 31})))
        ClearOverrideMark(OtherCellOn(p, {kTowcra, 31}));
    // The credit call takes its last argument as a cell, so the constant 1 is wrapped in a local
    // one that lives until the call returns.
    const FormCell code = LongCell(1);
    ProvincialCreditAmounts(p, CellOn(p, {kTowcra, 18}), CellOn(p, {kTowcra, 19}), CellOn(p, {kTowcra, 20}),
                            CellOn(p, {kTowcra, 21}), CellOn(p, {kTowcra, 33}), &code);
    Store(p, {kTowcra, 25}, Amt(p, {kTowcra, 24}) + Amt(p, {kTowcra, 23}));
    StoreSmaller(p, CellOn(p, {kTowcra, 9}), CellOn(p, {kTowcra, 25}), CellOn(p, {kTowtab, 508}));
    Store(p, {kTowcra, 26}, Amt(p, {kTowcra, 25}) - Amt(p, {kTowcra, 9}));
    return 0;
}

std::int32_t Form_towcrc(FormPosition& position)
{
    return CheckLimits(position, kTowcrc);
}
std::int32_t Form_towcrd(FormPosition& position)
{
    return CheckLimits(position, kTowcrd);
}
// The one form here with two kinds of limit: cell 20 takes 0 or 25 and nothing else, cells 36 and
// 37 anything up to 2000.
std::int32_t Form_towcre(FormPosition& position)
{
    return CheckLimits(position, kTowcre);
}
std::int32_t Form_towcrg(FormPosition& position)
{
    return CheckLimits(position, kTowcrg);
}
// Unlike the other limited forms, this one refuses negative entries as well: cell 3 accepts 0 to
// 9000, cell 4 accepts 0 to 1000.
std::int32_t Form_towcrh(FormPosition& position)
{
    return CheckLimits(position, kTowcrh);
}
std::int32_t Form_towcri(FormPosition& position)
{
    return CheckLimits(position, kTowcri);
}

}  // namespace quillon
