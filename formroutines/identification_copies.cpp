// Identification texts from towidt and the preparer profile into toaban,
// toanrr, toashl, toatie and toatlt; the forwarders; the split of toatlt by
// its computed percentage. None refuses an entry.
#include "formroutines/identification_copies.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "formroutines/routine_support.h"

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

FormCell* Idt(FormPosition& position, std::uint16_t line)
{
    return CellOn(position, {kTowidt, line});
}

// A long that is 0 and not overridden takes the value.
void DefaultLong(FormCell* cell, std::int32_t value)
{
    // Zero is taken as unset. A nonzero value stays, including one stored by an earlier run, so a
    // later change of the default does not reach a cell already filled.
    if (cell && LongOf(*cell) == 0) StoreLongInto(cell, value);
}

}  // namespace

std::int32_t Form_toaban(FormPosition& position)
{
    const auto line = [&](std::uint16_t n) { return Line(position, kToaban, n); };
    CopyTextInto(line(1), Idt(position, 9));
    CopyTextInto(line(2), Idt(position, 8));
    CopyTextInto(line(3), Idt(position, 11));
    CopyTextInto(line(4), Idt(position, 12));
    CopyTextInto(line(6), Idt(position, 14));
    // Cells 31 and 5 of towidt are read as longs, so they go through the long copy and not the
    // text copy used above.
    CopyLongInto(line(7), Idt(position, 31));
    CopyLongInto(line(5), Idt(position, 5));
    return 0;
}

std::int32_t Form_toanrr(FormPosition& position)
{
    const auto line = [&](std::uint16_t n) { return Line(position, kToanrr, n); };
    DefaultLong(line(1), 96);
    // 2. "Last, First".
    if (FormCell* name = line(2)) {
        // The text is copied into a std::string because a string view cannot be joined to the
        // comma with a plus sign.
        StoreText(*name, std::string(TextIn(Idt(position, 8))) + ",");
        AppendWord(*name, TextIn(Idt(position, 9)));
    }
    CopyTextInto(line(4), Idt(position, 11));
    CopyTextInto(line(5), Idt(position, 12));
    CopyTextInto(line(6), Idt(position, 13));
    // Takes towidt cell 6, whereas toaban and toatlt take their number from cell 5.
    CopyLongInto(line(3), Idt(position, 6));
    // 3. The preparer.
    CopyTextInto(line(10), CellOn(position, {kTowdft, 1}));
    CopyTextInto(line(11), CellOn(position, {kTowdft, 2}));
    CopyTextInto(line(12), CellOn(position, {kTowdft, 3}));
    CopyTextInto(line(15), CellOn(position, {kTowdft, 6}));
    Store(position, {kToanrr, 9}, Amt(position, {kToanrr, 7}) - Amt(position, {kToanrr, 8}));
    return 0;
}

std::int32_t Form_toashl(FormPosition& position)
{
    const auto line = [&](std::uint16_t n) { return Line(position, kToashl, n); };
    DefaultLong(line(1), 95);
    // 2. The telephone and its field layout.
    if (TextIn(Idt(position, 97)).empty()) {
        // Text and layout are cleared together, so neither keeps a value from an earlier run once
        // the telephone is removed.
        StoreTextInto(line(4), "");
        StoreLongInto(line(68), 0);
    } else {
        // Two numbers packed into one long: 7 in the low 16 bits and 110 in the high 16 bits,
        // giving 7208967.
        StoreLongInto(line(68), 7 + 110 * 65536);
        CopyTextInto(line(4), Idt(position, 97));
    }
    CopyTextInto(line(5), Idt(position, 11));
    // 4. City, province and postal code.
    if (FormCell* place = line(6)) {
        // The comma is written only when both city and province are present, so a city alone does
        // not end in one.
        const std::string_view city = TextIn(Idt(position, 12));
        if (city.empty())
            StoreText(*place, "");
        else if (TextIn(Idt(position, 13)).empty())
            StoreText(*place, city);
        else
            StoreText(*place, std::string(city) + ",");
        // One blank goes before the province and two before the postal code, as in "City, PR
        // Code".
        AppendTextAfterBlanks(*place, TextIn(Idt(position, 13)), 1);
        AppendTextAfterBlanks(*place, TextIn(Idt(position, 14)), 2);
    }
    // 5. The total.
    const FormCell total = SumCells(position, kToashl, 52, 66);
    CopyInto(line(67), &total);
    return 0;
}

std::int32_t Form_toaalm(FormPosition&)
{
    return 0;
}

std::int32_t Form_toacfd(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_toacfd);
    return 0;
}

std::int32_t Form_toacsb(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_toacsb);
    return 0;
}

std::int32_t Form_toagsr(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_toagsr);
    return 0;
}

std::int32_t Form_toaref(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_toaref);
    return 0;
}

std::int32_t Form_toarev(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_toarev);
    return 0;
}

// Unlike the Calc_ forwarders, this one and Form_toares hand over to another worksheet's Form_
// routine, through RunRoutine.
std::int32_t Form_toarrs(FormPosition& position)
{
    RunRoutine(position, CalcEntry::Form_towrrs);
    return 0;
}

std::int32_t Form_toares(FormPosition& position)
{
    RunRoutine(position, CalcEntry::Form_towres);
    RequestUnit(position, 54);
    return 0;
}

std::int32_t Form_toatie(FormPosition& position)
{
    const auto line = [&](std::uint16_t n) { return Line(position, kToatie, n); };
    const bool any = LongIn(line(4)) != 0 || LongIn(line(8)) != 0 || LongIn(line(12)) != 0 || LongIn(line(16)) != 0;
    StoreLongInto(CellOn(position, {kTowpip, 86}), any ? 1 : 0);
    if (FormCell* name = line(31)) {
        StoreText(*name, TextIn(Idt(position, 9)));
        AppendTextAfterBlanks(*name, TextIn(Idt(position, 8)), 1);
    }
    return 0;
}

std::int32_t Form_toatim(FormPosition& position)
{
    RunBody(position, CalcEntry::Calc_toatim);
    RequestUnit(position, 51);
    return 0;
}

// The steps depend on their order, because amounts are stored in cells and read back by later
// steps: totals first, then the percentage, then the split, then the answers.
std::int32_t Form_toatlt(FormPosition& position)
{
    const auto line = [&](std::uint16_t n) { return Line(position, kToatlt, n); };
    const auto amt = [&](std::uint16_t n) { return Amt(position, {kToatlt, n}); };
    const auto store = [&](std::uint16_t n, double amount) { Store(position, {kToatlt, n}, amount); };
    const auto floor = [&](std::uint16_t n) { Floor(position, {kToatlt, n}); };
    // 1. The tax year's first and last day unless dates were entered.
    DefaultLong(line(5), Lng(position, {kTowtab, 1}));
    DefaultLong(line(6), Lng(position, {kTowtab, 2}));
    // 2. to 4. Names, number and address.
    if (FormCell* name = line(1)) {
        StoreText(*name, TextIn(Idt(position, 9)));
        AppendWord(*name, TextIn(Idt(position, 8)));
    }
    CopyLongInto(line(3), Idt(position, 5));
    CopyTextInto(line(107), Idt(position, 17));
    if (FormCell* address = line(86)) {
        StoreText(*address, TextIn(Idt(position, 11)));
        AppendWord(*address, TextIn(Idt(position, 12)));
        // The length is tested before the province is added, so it is a limit on the street and
        // city only. At 26 characters a two-letter province still goes in; at 27 it is left out.
        if (TrimmedLength(*address) < 27) AppendWord(*address, TextIn(Idt(position, 13)));
    }
    // 5. Totals.
    {
        const FormCell sum = SumCells(position, kToatlt, 63, 65);
        CopyInto(line(109), &sum);
    }
    store(109, amt(61) + amt(60) + amt(109));
    {
        const FormCell sum = SumCells(position, kToatlt, 77, 79);
        CopyInto(line(112), &sum);
    }
    store(112, amt(75) + amt(74) + amt(112));
    // 6. The percentage of the first total.
    const double total = RoundToCents(amt(112) + amt(109));
    double percentage = 0.0;
    if (total != 0.0) percentage = RoundToCents(SafeDivide(100 * amt(109), total));
    // 7. Split.
    store(110, 0.01 * percentage * amt(66));
    store(113, amt(66) - amt(110));
    floor(113);
    store(111, amt(109) - amt(110));
    floor(111);
    store(62, amt(112) - amt(113));
    floor(62);
    store(76, 0.5 * amt(111));
    store(102, amt(76) + amt(62));
    // 8. Answers.
    store(93, TextIn(line(91)) == "Y" ? amt(110) + amt(83) : 0.0);
    // Only an exact "Y" counts. Another answer, or none, stores zero and so clears an amount left
    // from an earlier run.
    store(94, TextIn(line(92)) == "Y" ? amt(113) + amt(84) : 0.0);
    return 0;
}

}  // namespace quillon
