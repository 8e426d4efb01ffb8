// The small worksheet routines: the schedule totals of towres and towrrs as
// tables of target and source lines walked by one function, the percentage
// checks of towsar, and the one-step routines. Cells only through the
// cell library.
#include "formroutines/small_worksheet_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

#include <span>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Recomputes one worksheet per routine, at the position passed in, and reports back with a return
// code. The two schedule totals share TotalCopies, which clears its target lines before adding, so
// a rerun does not pile new sums on old ones. Where a routine both prepares cells and runs a body,
// the cells come first, so the body starts from current figures. Only the percentage check can end
// with something other than a plain 0.
constexpr int kInvestmentCreditUnit = 42;
constexpr int kRentalUnit = 54;
constexpr int kPercentageCheck = 46;

struct TotalLine {
    std::uint16_t target;
    std::uint16_t source;
};

constexpr TotalLine kReserveLines[] = {
    {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},   {11, 11}, {12, 12}, {13, 13}, {14, 14},
    {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19}, {20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24},
    {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29}, {30, 30}, {32, 32}, {33, 33},
};

constexpr TotalLine kRentalReserveLines[] = {{3, 3}, {5, 5}, {6, 6}, {12, 13}, {14, 15}};

// The worksheet's target lines become 0.00, then every copy of the schedule
// adds its source lines into them (unrounded); overridden targets stay.
void TotalCopies(FormPosition& position, std::uint16_t worksheet, std::uint16_t schedule,
                 std::span<const TotalLine> lines)
{
    for (const TotalLine& line : lines) {
        if (FormCell* target = Line(position, worksheet, line.target)) StoreAmount(*target, 0.0);
    }
    FormSet* set = position.currentSet;
    FormSlot* slot = set ? FormSlotOf(schedule, *set) : nullptr;
    // The targets were cleared above, so without a schedule they keep 0.00 rather than an old
    // total.
    if (!slot) return;
    for (FormCopy* copy = FirstCopy(*slot); copy != nullptr; copy = NextCopy(*copy, *slot)) {
        for (const TotalLine& line : lines) {
            FormCell* target = Line(position, worksheet, line.target);
            const FormCell* source = CopyCellOf(line.source, *copy);
            if (target && source) AddAmount(*source, *target);
        }
    }
}

bool IsPercentage(const FormCell* cell)
{
    // A missing cell counts as 0 and passes. Both ends belong to the range: 100 passes, 100.5 does
    // not.
    const double value = cell ? AmountOf(*cell) : 0.0;
    return value >= 0.0 && value <= 100.0;
}

}  // namespace

std::int32_t Form_towfac(FormPosition& position)
{
    FormCell* line6 = Line(position, kTowfac, 6);
    if (!line6) return 0;
    StoreAmount(*line6, Amt(position, {kTowfac, 3}) - Amt(position, {kTowfac, 5}));
    if (AmountOf(*line6) < 0.0) StoreAmount(*line6, 0.0);
    return 0;
}

std::int32_t Form_towitc(FormPosition& position)
{
    if (IsCurrentForm(position, kTowitc) != 0 && IsCommitted(position, kTowitc, 48))
        Request(position, {kInvestmentCreditUnit});
    RunBody(position, CalcEntry::Calc_towitcCredits);
    return 0;
}

std::int32_t Form_towrec(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_towrec);
    return 0;
}

std::int32_t Form_towres(FormPosition& position)
{
    // Totals are written before the body runs, so keep this order.
    TotalCopies(position, kTowres, kToares, kReserveLines);
    Request(position, {kRentalUnit});
    RunBody(position, CalcEntry::Calc_towres);
    return 0;
}

std::int32_t Form_towrfl(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_towrfl);
    RunBody(position, CalcEntry::Calc_towrfl2);
    return 0;
}

std::int32_t Form_towrpi(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_towrpi);
    return 0;
}

std::int32_t Form_towrpp(FormPosition&)
{
    return 0;
}

std::int32_t Form_towrrs(FormPosition& position)
{
    TotalCopies(position, kTowrrs, kToarrs, kRentalReserveLines);
    Request(position, {kRentalUnit});
    return 0;
}

std::int32_t Form_towrss(FormPosition& position)
{
    Request(position, {kRentalUnit});
    return 0;
}

std::int32_t Form_towsar(FormPosition& position)
{
    for (std::uint16_t line : {19, 21}) {
        if (IsCommitted(position, kTowsar, line) && !IsPercentage(Line(position, kTowsar, line)))
            return ShowEditCheck(kPercentageCheck, 0.0);
    }
    return 0;
}

std::int32_t Form_towsix(FormPosition&)
{
    return 0;
}

std::int32_t Form_towssf(FormPosition& position)
{
    if (FormCell* line69 = Line(position, kTowssf, 69)) StoreLong(*line69, Lng(position, {kTowidt, 5}));
    RunBody(position, CalcEntry::Calc_towssf);
    return 0;
}

std::int32_t Form_towsum(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_towsum);
    return 0;
}

}  // namespace quillon
