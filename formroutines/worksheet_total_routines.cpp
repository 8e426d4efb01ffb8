// The worksheet totals: towdis as a table of steps walked in order, towdon
// and towmed as their steps. Cells only through the cell library.
#include "formroutines/worksheet_total_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

// A step of towdis: target := the smaller of itself and the limit cell, or
// target := the sum of the cells (a negative cell number is subtracted).
struct DisStep {
    std::uint16_t target;
    // When nonzero, the walk takes the cap branch and never looks at cells.
    std::uint16_t limit;                // 0 for a sum
    std::array<std::int16_t, 4> cells;  // 0 ends the list
};

// Row order matters, because later rows read what earlier ones stored: 14 is capped at 10 before
// 16 adds it, and 2 then subtracts 16 from 10. Cell 13 is summed, then capped at 37, before 1
// takes the rest. Cell 34 needs seven terms, so its second row lists 34 itself to carry on the
// first sum.
constexpr DisStep kDisSteps[] = {
    {.target = 14, .limit = 10, .cells = {}},
    {.target = 16, .limit = 0, .cells = {24, 15, 14}},
    {.target = 2, .limit = 0, .cells = {10, -16}},
    {.target = 19, .limit = 18, .cells = {}},
    {.target = 21, .limit = 0, .cells = {20, 19}},
    {.target = 3, .limit = 0, .cells = {18, -21}},
    {.target = 13, .limit = 0, .cells = {33, 30}},
    {.target = 13, .limit = 37, .cells = {}},
    {.target = 1, .limit = 0, .cells = {37, -13}},
    {.target = 27, .limit = 23, .cells = {}},
    {.target = 29, .limit = 0, .cells = {47, 28, 27}},
    {.target = 5, .limit = 0, .cells = {23, -29}},
    {.target = 32, .limit = 31, .cells = {}},
    {.target = 7, .limit = 0, .cells = {31, -32}},
    {.target = 34, .limit = 0, .cells = {29, 13, 21, 16}},
    {.target = 34, .limit = 0, .cells = {32, 19, 34}},
};

}  // namespace

std::int32_t Form_towdis(FormPosition& p)
{
    for (const DisStep& step : kDisSteps) {
        const CellRef target{kTowdis, step.target};
        if (step.limit != 0) {
            Min(p, target, target, {kTowdis, step.limit});
            continue;
        }
        double total = 0.0;
        // The sum stays in a local until the list ends, so a row may read its own target's old
        // value.
        for (std::int16_t n : step.cells) {
            if (n == 0) break;
            const double amount = Amt(p, {kTowdis, static_cast<std::uint16_t>(n < 0 ? -n : n)});
            total += n < 0 ? -amount : amount;
        }
        Store(p, target, total);
    }
    return 0;
}

std::int32_t Form_towdon(FormPosition& p)
{
    const auto don = [](std::uint16_t n) { return CellRef{kTowdon, n}; };
    // Both totals restart here; without that, every commit would add the amounts again.
    Store(p, don(164), 0.0);
    Copy(p, don(163), don(166));
    // A ticked box sends its amount to 164, an unticked one to 163.
    const auto add = [&](std::uint16_t amount, std::uint16_t box) {
        const CellRef total = IsTickedCell(CellOn(p, don(box))) ? don(164) : don(163);
        Store(p, total, Amt(p, total) + Amt(p, don(amount)));
    };
    // Amount and box lie side by side, three cells apart: k = 0 gives 13 and 14, k = 41 gives 136
    // and 137.
    for (std::uint16_t k = 0; k < 42; ++k)
        add(static_cast<std::uint16_t>(13 + 3 * k), static_cast<std::uint16_t>(14 + 3 * k));
    add(4, 5);
    add(10, 11);
    return 0;
}

std::int32_t Form_towmed(FormPosition& p)
{
    const auto med = [](std::uint16_t n) { return CellRef{kTowmed, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, med(n)); };
    for (std::uint16_t n : {1, 2}) {
        FormCell* date = CellOn(p, med(n));
        // Only an empty date that the user has not overridden is filled, so an overridden zero
        // stays.
        if (LongIn(date) == 0 && !IsOverriddenCell(date)) CopyLongInto(date, CellOn(p, {kTowtab, n}));
    }
    Copy(p, med(120), {kToamed, 253});
    Store(p, med(123), amt(117) + Sum(p, kTowmed, 83, 97));
    Store(p, med(125), amt(124) + amt(120) + amt(123));
    // Must come before 109 is worked out: with 125 at zero, 109 receives 124 + 120 + 123;
    // otherwise the terms cancel to zero.
    if (IsTickedCell(CellOn(p, {kTowdep, 365}))) Store(p, med(125), 0.0);
    Store(p, med(109), amt(124) - amt(125) + amt(120) + amt(123));
    Floor(p, med(109));
    FormCell* days = CellOn(p, med(40));
    StoreLongInto(days, Lng(p, med(2)) - Lng(p, med(1)));
    // Both end days count: day numbers 100 to 464 give 365.
    StoreLongInto(days, LongIn(days) + 1);
    const std::int32_t count = LongIn(days);
    const std::int32_t yearDays = Lng(p, {kTowtab, 3});
    // Cell 40 held the day count only in passing; it ends as 1 for a period shorter than cell 3 of
    // towtab, 2 for a longer one and 0 for an equal one.
    StoreLongInto(days, count < yearDays ? 1 : (count > yearDays ? 2 : 0));
    return 0;
}

}  // namespace quillon
