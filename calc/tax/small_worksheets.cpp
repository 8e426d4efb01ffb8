// Bodies of towadd, towama and towbil, in the order of their rules.
// Cells only through the cell library and the engine's shared rules.
#include "calc/tax/small_worksheets.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

namespace quillon {

namespace {

using namespace forms;

// The age from which the age amount applies.
constexpr std::int32_t kAgeAmountAge = 65;
// Text 2 of group 104 as a numbered-text reference (group x 65536 + number).
constexpr std::int32_t kBillTaxNoteText = 104 * 65536 + 2;

// Stricter than a yes-cell test: the cell must exist, hold text and read exactly "Y".
bool IsExactlyYes(FormPosition& p, CellRef ref)
{
    const FormCell* cell = CellOn(p, ref);
    return cell != nullptr && cell->type == CellType::kText && TextIn(cell) == "Y";
}

}  // namespace

long Calc_towadd(FormPosition& p)
{
    constexpr std::uint16_t w = kTowadd;
    StoreTextInto(CellOn(p, {w, 13}), "");
    Store(p, {w, 1}, 0.5 * Amt(p, {kTowotp, 2}));
    Copy(p, {w, 14}, {kTowjac, 118});
    Store(p, {w, 6}, Amt(p, {w, 14}) + Sum(p, w, 1, 5));
    const FormCell total = AmountCell(Sum(p, w, 6, 9));
    CopyInto(CellOn(p, {w, 10}), &total);
    if (Amt(p, {w, 10}) > Amt(p, {w, 1})) StoreTextInto(CellOn(p, {w, 13}), "X");
    return 0;
}

long Calc_towama(FormPosition& p)
{
    constexpr std::uint16_t w = kTowama;
    const std::int32_t age = Lng(p, {kTowtab, 6});
    if (age < kAgeAmountAge) {
        Store(p, {w, 1}, 0.0);
    } else {
        FormCell cutOff = LongCell(0);
        SetDateYMD(cutOff, 1995, 4, 26);
        const bool eventBox = IsTickedCell(CellOn(p, {kTowidt, 78})) || IsTickedCell(CellOn(p, {kTowidt, 80}));
        if (eventBox && Lng(p, {kTowidt, 77}) > LongIn(&cutOff)) {
            Store(p, {w, 1}, SafeDivide(Amt(p, {kTowtab, 163}) * Lng(p, {kTowtab, 215}), Lng(p, {kTowtab, 3})));
        } else {
            Copy(p, {w, 1}, {kTowtab, 163});
            if (IsExactlyYes(p, {kTowidt, 82}) && age == kAgeAmountAge) {
                // The date of cell 36 before the birthday in the year: no amount.
                const std::int32_t end = Lng(p, {kTowidt, 36});
                const std::int32_t birth = Lng(p, {kTowidt, 6});
                std::int32_t endPart = MonthOfDayNumber(end);
                std::int32_t birthPart = MonthOfDayNumber(birth);
                // Months decide first, and days only when the months are equal; the year is not
                // compared. An end on 10 March against a birthday on 20 March removes the amount,
                // while the birthday itself keeps it.
                if (endPart == birthPart) {
                    endPart = DayOfDayNumber(end);
                    birthPart = DayOfDayNumber(birth);
                }
                if (endPart < birthPart) Store(p, {w, 1}, 0.0);
            }
            if (IsTickedCell(CellOn(p, {kTowidt, 79}))) Store(p, {w, 1}, 0.0);
            if (Lng(p, {kTowidt, 31}) == 13) Store(p, {w, 1}, 0.0);
        }
    }
    Store(p, {w, 2}, Amt(p, {kTowjac, 107}) - 0.75 * (Amt(p, {kTowtre, 121}) + Amt(p, {kTowtre, 15})));
    Copy(p, {w, 3}, {kTowtab, 205});
    Store(p, {w, 4}, Amt(p, {w, 2}) - Amt(p, {w, 3}));
    FloorAtZero(p, CellOn(p, {w, 4}));
    Copy(p, {w, 5}, {kTowtab, 219});
    Store(p, {w, 6}, 0.01 * Amt(p, {w, 5}) * Amt(p, {w, 4}));
    Store(p, {w, 7}, Amt(p, {w, 1}) - Amt(p, {w, 6}));
    FloorAtZero(p, CellOn(p, {w, 7}));
    return 0;
}

long Calc_towbil(FormPosition& p)
{
    constexpr std::uint16_t w = kTowbil;
    if (IsYesCell(CellOn(p, {w, 44}))) {
        if (Amt(p, {w, 42}) != 0.0) StoreLongInto(CellOn(p, {w, 41}), kBillTaxNoteText);
    } else {
        StoreLongInto(CellOn(p, {w, 41}), 0);
    }
    Store(p, {w, 33}, Amt(p, {w, 42}) + Amt(p, {w, 43}));
    Copy(p, {w, 45}, {kTowdft, 82});
    if (Amt(p, {w, 45}) != 0.0)
        Store(p, {w, 46}, 0.01 * Amt(p, {w, 45}) * Amt(p, {w, 33}));
    else
        Copy(p, {w, 46}, {kTowdft, 83});
    Store(p, {w, 33}, Amt(p, {w, 33}) - Amt(p, {w, 46}));
    FloorAtZero(p, CellOn(p, {w, 33}));
    Store(p, {w, 34}, Amt(p, {kTowdft, 15}) * Amt(p, {w, 33}) * 0.01);
    Store(p, {w, 39}, Amt(p, {kTowdft, 16}) * Amt(p, {w, 33}) * 0.01);
    if (IsYesCell(CellOn(p, {kTowdft, 17}))) {
        FormCell taxOnTax = AmountCell(0.0);
        StoreInto(&taxOnTax, Amt(p, {kTowdft, 16}) * Amt(p, {w, 34}) * 0.01);
        Store(p, {w, 39}, AmountIn(&taxOnTax) + Amt(p, {w, 39}));
    }
    Store(p, {w, 35}, Amt(p, {w, 39}) + Amt(p, {w, 34}) + Amt(p, {w, 33}));

    // The billing address, or none.
    struct AddressLine {
        std::uint16_t source;
        std::uint16_t target;
    };
    // Source 65 goes to 68, outside the run of the others, and 62 is no target. The ranges cleared
    // below must match these six targets when a row changes.
    static constexpr AddressLine kAddress[] = {
        {.source = 1, .target = 59},  {.source = 2, .target = 60}, {.source = 3, .target = 61},
        {.source = 65, .target = 68}, {.source = 5, .target = 63}, {.source = 6, .target = 64},
    };
    if (IsYesCell(CellOn(p, {w, 40}))) {
        for (const AddressLine& line : kAddress) CopyTextInto(CellOn(p, {w, line.target}), CellOn(p, {w, line.source}));
    } else {
        ClearCells(p, w, 59, 61);
        ClearCells(p, w, 63, 64);
        ClearCells(p, w, 68, 68);
    }

    // The count of used lines.
    FormCell* count = CellOn(p, {w, 53});
    const auto addOne = [&] { StoreLongInto(count, LongIn(count) + 1); };
    StoreLongInto(count, 0);
    if (Amt(p, {w, 23}) != 0.0) StoreLongInto(count, 1);
    if (Lng(p, {w, 41}) != 0 || Amt(p, {w, 42}) != 0.0) addOne();
    // Each text line n pairs with the amount ten lines on, 14 with 24 up to 22 with 32. Either one
    // filled makes the row count once.
    for (std::uint16_t n = 14; n <= 22; ++n)
        if (!TextIn(CellOn(p, {w, n})).empty() || Amt(p, {w, static_cast<std::uint16_t>(n + 10)}) != 0.0) addOne();
    if (Amt(p, {w, 45}) != 0.0 || Amt(p, {w, 46}) != 0.0) addOne();
    if (Amt(p, {w, 34}) == 0.0 && Amt(p, {w, 39}) == 0.0) StoreLongInto(count, 1);
    return 0;
}

}  // namespace quillon
