// The fills of the client-letter worksheet, one block per rule in the
// rules' order; later rules read what earlier ones wrote.
#include "printing/letters/client_letter_builder.h"

#include "calc/summaries/towlet.h"
#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillon {

using namespace forms;

namespace {

// The two halves 7 (low) and 110 (high) of the phone-number mark.
constexpr std::int32_t kPhoneMark = 7208967;
// The longest name line before the middle name shrinks to its initial.
constexpr std::size_t kNameLineLength = 41;

std::size_t TrimmedLength(const FormCell* cell)
{
    const std::string_view text = TextIn(cell);
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? 0 : last + 1;
}

// A copy whose cell types match: text, amount or integer.
void CopyValue(FormCell* target, const FormCell* source)
{
    if (!target || !source || target->type != source->type) return;
    switch (target->type) {
        case CellType::kText:
            CopyTextInto(target, source);
            return;
        case CellType::kAmount:
            CopyInto(target, source);
            return;
        case CellType::kLong:
            CopyLongInto(target, source);
            return;
        case CellType::kNone:
            return;
    }
}

}  // namespace

std::int32_t LetterEfileIndicator(FormPosition& p)
{
    const auto efl = [&](std::uint16_t n) { return CellOn(p, {kTowefl, n}); };
    const bool marksAllow = !(IsTickedCell(efl(150)) || IsTickedCell(efl(152))) || IsYesCell(efl(36));
    return IsTickedCell(efl(3)) && marksAllow ? 1 : 0;
}

long BuildClientLetter(FormPosition& p)
{
    FormSet* set = CurrentFormSet(p);
    if (!set || !CellOn(p, {kTowlet, 1})) return 0;
    const auto let = [&](std::uint16_t n) { return CellOn(p, {kTowlet, n}); };
    const auto mark = [&](std::uint16_t n, bool on) { StoreTextInto(let(n), on ? "X" : ""); };
    const auto clear = [&](std::initializer_list<std::uint16_t> cells) {
        for (std::uint16_t n : cells) mark(n, false);
    };
    const auto idt = [&](std::uint16_t n) { return CellOn(p, {kTowidt, n}); };
    const auto dft = [&](std::uint16_t n) { return CellOn(p, {kTowdft, n}); };
    const auto ticked = [&](std::uint16_t n) { return IsTickedCell(dft(n)); };
    const auto truncated = [&](CellRef ref) { return SaturateToLong(Amt(p, ref)); };

    // 1. Preparer and fixed marks.
    mark(125, ticked(383));
    for (std::uint16_t i = 0; i < 6; ++i) CopyTextInto(let(131 + i), dft(1 + i));
    mark(88, true);

    // 2. The name line: first name, middle name (its initial when the three
    // would pass 41 characters), last name.
    const std::size_t n = TrimmedLength(idt(7)) + TrimmedLength(idt(8));
    const std::string_view middle = TextIn(idt(9));
    std::string m;
    if (n <= kNameLineLength && kNameLineLength - n >= TrimmedLength(idt(9)))
        m = std::string(middle);
    else if (!middle.empty())
        m = std::string(1, middle.front()) + ".";
    CopyTextInto(let(17), idt(7));
    if (FormCell* line = let(17)) {
        AppendWord(*line, m);
        AppendWord(*line, TextIn(idt(8)));
    }

    // 3. The telephone number and its mark.
    if (!TextIn(idt(97)).empty()) {
        StoreLongInto(let(201), kPhoneMark);
        CopyTextInto(let(29), idt(97));
    } else {
        StoreLongInto(let(201), 0);
        StoreTextInto(let(29), "");
    }

    // 4. The address.
    for (std::uint16_t i = 0; i < 4; ++i) CopyTextInto(let(1 + i), idt(11 + i));

    // 5. The salutation, whatever the language.
    if (FormCell* salutation = let(6)) {
        if (!TextIn(idt(7)).empty()) {
            CopyTextInto(salutation, idt(7));
            AppendWord(*salutation, TextIn(idt(8)));
        } else {
            CopyTextInto(salutation, let(17));
        }
        AppendTextAfterBlanks(*salutation, ",", 0);
    }

    // 6. The preparer's own lines.
    for (std::uint16_t i = 0; i < 4; ++i) CopyValue(let(44 + i), dft(435 + i));
    CopyValue(let(52), dft(439));

    // 7. The balance of the jacket.
    const double balance = Amt(p, {kTowjac, 134});
    StoreInto(let(7), 0.0);
    StoreInto(let(8), 0.0);
    if (balance > 0.0)
        CopyInto(let(7), CellOn(p, {kTowjac, 134}));
    else
        StoreInto(let(8), -balance);

    // 8. A statement with a code of 2 or 3.
    mark(202, AnyStatementCodeIn(p, 2, 3));

    // 9. The tuition and education amounts.
    StoreLongInto(let(120), SaturateToLong(Amt(p, {kTowtia, 22}) + Amt(p, {kTowtia, 28}) + Amt(p, {kTowtia, 32}) +
                                           Amt(p, {kTowtia, 36}) + Amt(p, {kTowtia, 39})));
    mark(42, LongIn(let(120)) != 0);

    // 10.-12. Whole dollars of the insurance worksheet.
    for (std::uint16_t i = 0; i < 5; ++i)
        StoreLongInto(let(31 + i), truncated({kTowins, static_cast<std::uint16_t>(4 + i)}));
    StoreLongInto(let(11), truncated({kTowins, 10}));
    std::int32_t total = LongIn(let(5));
    for (std::uint16_t i = 31; i <= 35; ++i) total += LongIn(let(i));
    StoreLongInto(let(36), total);
    CopyLongInto(let(9), let(36));
    StoreLongInto(let(10), truncated({kTowins, 35}));
    StoreLongInto(let(12), truncated({kTowins, 11}));

    // 13. Earned income, never below 0.
    for (std::uint16_t i = 0; i < 3; ++i) {
        const std::int32_t earned = truncated({kTowern, static_cast<std::uint16_t>(25 + i)});
        StoreLongInto(let(13 + i), earned < 0 ? 0 : earned);
    }

    // 14. Donations.
    StoreLongInto(let(121), truncated({kTowdon, 161}));

    // 15. Refund or balance due.
    const double due = Amt(p, {kTowpip, 108});
    if (due > 0.0) {
        CopyInto(let(170), CellOn(p, {kTowpip, 108}));
        mark(200, true);
        mark(96, false);
    } else if (due < 0.0) {
        StoreInto(let(170), -due);
        mark(200, false);
        mark(96, true);
    } else {
        StoreInto(let(170), 0.0);
        clear({200, 96});
    }

    // 16. The GST credit.
    if (Amt(p, {kTowala, 19}) > 19.99) {
        StoreLongInto(let(16), truncated({kTowala, 19}));
        mark(82, true);
    } else {
        StoreLongInto(let(16), 0);
        mark(82, false);
    }

    CopyTextInto(let(30), dft(1));

    // 18. Medical expenses on either side.
    const bool medical =
        Amt(p, {kTowmlt, 2}) != 0.0 || (HasSpouseReturn(p) && AmountIn(OtherCellOn(p, {kTowmlt, 2})) != 0.0);
    mark(204, medical);

    mark(182, Amt(p, {kTowtre, 77}) > 0.0);

    // 20. Forms that apply.
    mark(38, PrintFormatEntryValue(p, kToatie) != 0);
    mark(39, PrintFormatEntryValue(p, kToanrr) != 0);
    if (PrintFormatEntryValue(p, kToaadj) != 0) {
        mark(178, true);
        mark(74, ticked(410));
    } else {
        clear({178, 74});
    }

    // 21. Any of the lines 18 to 28.
    mark(41, false);
    for (std::uint16_t k = 18; k <= 28; ++k) {
        if (!TextIn(let(k)).empty()) {
            mark(41, true);
            break;
        }
    }

    // 22. Whether the return is filed electronically.
    const std::int32_t e = LetterEfileIndicator(p);

    // 23. How the return is filed.
    clear({91, 92, 61, 126, 122, 62, 97, 98, 64});
    const bool t = ticked(11);
    if (t) {
        mark(61, true);
        mark(126, true);
    } else {
        mark(62, true);
        mark(122, true);
    }
    if (e == 1) {
        if (ticked(404)) {
            mark(t ? 91 : 92, true);
            mark(t ? 126 : 122, false);
        }
        if (ticked(411)) {
            if (t) {
                mark(97, true);
                clear({91, 61, 126});
            } else {
                mark(98, true);
                clear({92, 62, 122});
            }
        }
    } else {
        mark(64, true);
    }

    clear({123, 67});
    if (LongIn(let(120)) != 0) mark(ticked(409) ? 67 : 123, true);

    mark(90, false);
    if (ticked(386) || (ticked(401) && e == 1) || (ticked(402) && e == 0)) {
        mark(90, true);
        clear({61, 62, 91, 92, 122, 126, 97, 98});
    }

    // 26. Exactly one balance mark.
    clear({68, 69, 89, 70});
    if (balance > -2.0 && balance < 2.0)
        mark(68, true);
    else if (balance >= 2.0)
        mark(69, true);
    else if (!TextIn(CellOn(p, {kTowddr, 9})).empty() || !TextIn(CellOn(p, {kTowddr, 26})).empty())
        mark(89, true);
    else
        mark(70, true);

    // 27. Then the letter's paragraphs, told whether the return is filed electronically.
    FormCell indicator = LongCell(e);
    FormCell* operands[] = {&indicator};
    CalcArgs args;
    args.cells = operands;
    (void)RunCalcBody(p, CalcEntry::Calc_towlet, args);
    return 0;
}

void InstallClientLetterBuilder()
{
    BindCalcBody(CalcEntry::BuildClientLetter,
                 [](FormPosition& position, const CalcArgs&) -> long { return BuildClientLetter(position); });
}

}  // namespace quillon
