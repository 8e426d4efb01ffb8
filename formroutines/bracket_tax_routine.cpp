// The bracket tax worksheet: identification from towidt, the income base
// from towjac, the province's share, three brackets, the reduction, the
// result handed to towpip and the boxes that say whether tax is owed.
#include "formroutines/bracket_tax_routine.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "formroutines/routine_support.h"

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

constexpr double kFirstLimit = 200000.00;
constexpr double kSecondLimit = 400000.00;
constexpr double kExemption = 40000.00;
constexpr double kReductionThreshold = 100.00;
constexpr std::int32_t kProvince = 5;

}  // namespace

std::int32_t Form_toaoht(FormPosition& position)
{
    const auto cell = [&](std::uint16_t n) { return Line(position, kToaoht, n); };
    const auto amt = [&](std::uint16_t n) { return Amt(position, {kToaoht, n}); };
    const auto store = [&](std::uint16_t n, double amount) { Store(position, {kToaoht, n}, amount); };
    const auto copy = [&](std::uint16_t n, std::uint16_t source) { Copy(position, {kToaoht, n}, {kToaoht, source}); };
    const auto dollars = [&](std::uint16_t n) {
        if (FormCell* c = cell(n)) RoundToDollar(*c);
    };
    const auto jac = [&](std::uint16_t n) { return Amt(position, {kTowjac, n}); };
    // 1. The tax year and the amount for the reduction in whole dollars.
    CopyLongInto(cell(46), CellOn(position, {kTowtab, 5}));
    dollars(24);
    // 2. Boxes 99 and 107 exclude each other.
    if (CommittedLine(position, kToaoht) != 0) {
        if (IsCommitted(position, kToaoht, 99) && IsTickedCell(cell(99))) StoreTextInto(cell(107), "");
        if (IsCommitted(position, kToaoht, 107) && IsTickedCell(cell(107))) StoreTextInto(cell(99), "");
        if (IsTickedCell(cell(107)) && IsTickedCell(cell(99))) StoreTextInto(cell(107), "");
    }
    // 3. Gross self-employment income from the return.
    store(22, jac(150) + jac(148) + jac(147) + jac(146) + jac(144));
    dollars(22);
    // 4. Income base in whole dollars.
    double base = Sum(position, kTowjac, 20, 23) + jac(17);
    if (base < 0.0) base = 0.0;
    store(1, SaturateToLong(base));
    dollars(1);
    // 5. The province's share.
    if (Lng(position, {kTowidt, 31}) == kProvince) {
        if (IsYesCell(CellOn(position, {kTowmlt, 153}))) {
            Copy(position, {kToaoht, 2}, {kTowmlt, 9});
            Copy(position, {kToaoht, 3}, {kTowmlt, 17});
        } else {
            copy(2, 1);
            copy(3, 1);
        }
    } else {
        store(2, 0.0);
    }
    store(19, amt(3) != 0.0 ? 100 * amt(2) / amt(3) : 0.0);
    // 6. Brackets.
    ClearCells(position, kToaoht, 7, 12);
    if (amt(1) <= kFirstLimit) {
        copy(7, 1);
    } else {
        store(7, kFirstLimit);
        if (amt(1) <= kSecondLimit) {
            copy(8, 1);
        } else {
            store(8, kSecondLimit);
            copy(9, 1);
        }
    }
    // 7. Tax of each bracket on the floored difference.
    store(10, amt(7) - kExemption);
    Floor(position, {kToaoht, 10});
    store(10, 98 * amt(10) * 0.0001);
    store(11, amt(8) - kFirstLimit);
    Floor(position, {kToaoht, 11});
    store(11, 2726 * amt(11) * 0.00001);
    store(12, amt(9) - kSecondLimit);
    Floor(position, {kToaoht, 12});
    store(12, 195 * amt(12) * 0.0001);
    {
        const FormCell total = SumCells(position, kToaoht, 10, 12);
        CopyInto(cell(13), &total);
    }
    // 8. The tax on the province's share, and that tax less 22 % of it.
    store(6, amt(19) * amt(13) * 0.01);
    store(14, 22 * amt(6) * 0.01);
    store(15, amt(6) - amt(14));
    Floor(position, {kToaoht, 15});
    dollars(15);
    // 9. Reduction above the threshold.
    if (amt(15) > kReductionThreshold) {
        const double a = 0.5 * amt(15);
        const double b = 0.5 * amt(24);
        const FormCell smaller = AmountCell(b >= a ? a : b);
        CopyInto(cell(16), &smaller);
        dollars(16);
    } else {
        store(16, 0.0);
    }
    // 10. The tax owed, handed to towpip.
    store(17, amt(15) - amt(16));
    dollars(17);
    Copy(position, {kTowpip, 108}, {kToaoht, 17});
    // 11. Boxes.
    StoreTextInto(cell(92), amt(17) < 0.0 ? "X" : "");
    if (amt(17) > 0.0) {
        StoreTextInto(cell(94), "X");
        StoreTextInto(cell(93), "");
    } else {
        StoreTextInto(cell(94), "");
    }
    if (IsTickedCell(cell(93))) StoreTextInto(cell(92), "");
    copy(27, 17);
    // 13. The largest income line.
    StoreLongInto(cell(47), 0);
    double largest = 0.0;
    if (jac(17) != 0.0) {
        largest = jac(17);
        StoreLongInto(cell(47), 1);
    }
    for (std::uint16_t line = 20; line <= 23; ++line) {
        if (jac(line) > largest) {
            largest = jac(line);
            StoreLongInto(cell(47), line - 18);
        }
    }
    // 14. Identification.
    if (FormCell* name = cell(71)) {
        StoreText(*name, TextIn(CellOn(position, {kTowidt, 9})));
        AppendTextAfterBlanks(*name, TextIn(CellOn(position, {kTowidt, 8})), 1);
    }
    CopyTextInto(cell(72), CellOn(position, {kTowidt, 97}));
    for (std::uint16_t i = 0; i < 4; ++i)
        CopyTextInto(cell(static_cast<std::uint16_t>(73 + i)),
                     CellOn(position, {kTowidt, static_cast<std::uint16_t>(11 + i)}));
    // 15. The exemption and the income less it.
    store(23, kExemption);
    store(26, amt(1) - amt(23));
    dollars(26);
    // 16. Identification answers and box 77 as box 99.
    CopyLongInto(cell(97), CellOn(position, {kTowidt, 36}));
    CopyLongInto(cell(98), CellOn(position, {kTowidt, 77}));
    StoreTextInto(cell(77), IsTickedCell(cell(99)) ? "X" : "");
    // 17. The insurance number.
    CopyLongInto(cell(45), CellOn(position, {kTowidt, 5}));
    if (cell(78) && IsTextEmpty(*cell(78))) {
        CopyLongInto(cell(146), cell(45));
        RunBody(position, CalcEntry::FormatSin, {cell(80), cell(45)});
    } else {
        StoreLongInto(cell(146), 0);
        CopyTextInto(cell(80), cell(78));
    }
    // 18. The dates of cells 79 and 147 in their formats.
    FormCell option1 = MakeLongCell(2);
    FormCell option2 = MakeLongCell(7);
    RunBody(position, CalcEntry::FormatDateByOption, {cell(79), cell(147), &option1, &option2});
    return 0;
}

}  // namespace quillon
