// Answer pairs and difference rows of toaadj, the capped lines of toabon,
// the totals of toaatc, toaflm, toamed and the count of toaown. None refuses
// an entry.
#include "formroutines/worksheet_line_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "formroutines/routine_support.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

constexpr double kBondCap = 20000.00;

// A committed line of toabon may not exceed its limit a - b - c.
struct CappedLine {
    std::uint16_t line;
    std::uint16_t a;
    std::uint16_t b;
    std::uint16_t c;
};

constexpr std::array<CappedLine, 6> kCappedLines{{
    {.line = 29, .a = 6, .b = 33, .c = 31},
    {.line = 31, .a = 6, .b = 33, .c = 29},
    {.line = 33, .a = 6, .b = 31, .c = 29},
    {.line = 30, .a = 12, .b = 34, .c = 32},
    {.line = 32, .a = 12, .b = 34, .c = 30},
    {.line = 34, .a = 12, .b = 32, .c = 30},
}};

}  // namespace

std::int32_t Form_toaadj(FormPosition& position)
{
    if (!IsCurrentForm(position, kToaadj)) return 0;
    // 1. Answer pairs; the second answer by default.
    for (std::uint16_t first : {16, 18}) {
        const auto second = static_cast<std::uint16_t>(first + 1);
        const FormCell* a = Line(position, kToaadj, first);
        const FormCell* b = Line(position, kToaadj, second);
        if (TextIn(a).empty() && TextIn(b).empty())
            StoreTextInto(Line(position, kToaadj, second), "X");
        else
            KeepOneMarked(position, kToaadj, {first, second});
    }
    // 2. The difference rows, recognised by the committed cell number.
    for (int k = 0; k <= 8; ++k) {
        const auto before = static_cast<std::uint16_t>(38 + k);
        const auto after = static_cast<std::uint16_t>(65 + k);
        if (position.cell != before && position.cell != after) continue;
        const auto difference = static_cast<std::uint16_t>(56 + k);
        const auto sign = static_cast<std::uint16_t>(47 + k);
        Store(position, {kToaadj, difference}, Amt(position, {kToaadj, after}) - Amt(position, {kToaadj, before}));
        StoreTextInto(Line(position, kToaadj, sign), "+");
        if (Amt(position, {kToaadj, difference}) < 0.0) {
            Store(position, {kToaadj, difference}, -Amt(position, {kToaadj, difference}));
            StoreTextInto(Line(position, kToaadj, sign), "-");
        }
    }
    return 0;
}

std::int32_t Form_toabon(FormPosition& position)
{
    const auto amt = [&](std::uint16_t n) { return Amt(position, {kToabon, n}); };
    // 1. The withdrawal at most $20,000; the further amount at most the balance less the repayment.
    if (amt(13) > kBondCap) Store(position, {kToabon, 13}, kBondCap);
    if (amt(22) > amt(20) - amt(21)) Store(position, {kToabon, 22}, amt(20) - amt(21));
    RunBody(position, CalcEntry::Calc_toabon);
    // 3. A committed line capped by the lines beside it.
    if (IsCurrentForm(position, kToabon)) {
        for (const CappedLine& capped : kCappedLines) {
            if (!IsCommitted(position, kToabon, capped.line)) continue;
            const FormCell limit = AmountCell(amt(capped.a) - amt(capped.b) - amt(capped.c));
            const double value = amt(capped.line);
            const FormCell smaller = AmountCell(AmountOf(limit) >= value ? value : AmountOf(limit));
            CopyInto(Line(position, kToabon, capped.line), &smaller);
            Floor(position, {kToabon, capped.line});
        }
    }
    RequestUnit(position, 53);
    return 0;
}

std::int32_t Form_toaatc(FormPosition& position)
{
    const FormCell total = SumCells(position, kToaatc, 1, 3);
    CopyInto(Line(position, kToaatc, 4), &total);
    Store(position, {kToaatc, 6}, Amt(position, {kToaatc, 4}) - Amt(position, {kToaatc, 5}));
    Floor(position, {kToaatc, 6});
    RunBody(position, CalcEntry::Calc_toaatc);
    return 0;
}

std::int32_t Form_toaflm(FormPosition& position)
{
    const auto amt = [&](std::uint16_t n) { return Amt(position, {kToaflm, n}); };
    const auto store = [&](std::uint16_t n, double amount) { Store(position, {kToaflm, n}, amount); };
    // 1. The second column starts at the first's balance; each column's total.
    Copy(position, {kToaflm, 12}, {kToaflm, 11});
    const double a = RoundToCents(amt(14) + amt(13) + amt(11));
    const double b = RoundToCents(amt(14) + amt(13) + amt(12));
    // 2. 30 % of each column's total.
    store(15, 0.3 * a);
    store(16, b * 0.3);
    // 3. The allowance of each column (the additional allowance and the 30 %), at most its total.
    store(6, amt(8) + amt(15));
    if (a > 0.0 && amt(6) > a) {
        const FormCell limit = AmountCell(a);
        CopyInto(Line(position, kToaflm, 6), &limit);
    }
    store(7, amt(9) + amt(16));
    if (b > 0.0 && amt(7) > b) {
        const FormCell limit = AmountCell(b);
        CopyInto(Line(position, kToaflm, 7), &limit);
    }
    // 4. The balances at the end, at least zero, and the income carried to the totals.
    store(17, a - amt(6));
    Floor(position, {kToaflm, 17});
    store(18, b - amt(7));
    Floor(position, {kToaflm, 18});
    Copy(position, {kToaflm, 19}, {kToaflm, 5});
    // 5. Then the worksheet the amounts go to.
    RunRoutine(position, CalcEntry::Form_towflm);
    return 0;
}

std::int32_t Form_toamed(FormPosition& position)
{
    CopyLongInto(Line(position, kToamed, 1), CellOn(position, {kTowmed, 1}));
    CopyLongInto(Line(position, kToamed, 2), CellOn(position, {kTowmed, 2}));
    const FormCell total = SumCells(position, kToamed, 203, 252);
    CopyInto(Line(position, kToamed, 253), &total);
    RunRoutine(position, CalcEntry::Form_towmed);
    return 0;
}

std::int32_t Form_toaown(FormPosition& position)
{
    std::int32_t filled = 0;
    for (std::uint16_t line = 1; line <= 31; ++line) {
        if (Amt(position, {kToaown, line}) != 0.0) ++filled;
    }
    StoreLongInto(CellOn(position, {kTowpip, 13}), filled);
    RunBody(position, CalcEntry::Calc_toaown);
    RequestUnit(position, 37);
    return 0;
}

}  // namespace quillon
