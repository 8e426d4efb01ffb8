// Amount helpers and shared predicates: smaller/larger, floors, whole dollars,
// sign splits, decimal flags, the provincial credit bands, percentages, ages,
// day counts, dates from parts, block copies and bar-separated texts.
// Cells only through the cell library (engine/rule_cells.h).
#include "engine/amount_helpers.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace quillon {

namespace {

// p = 10^(n-1) for n of 1 or more, 1 otherwise; saturates far above any flag.
std::int64_t PowerOfFlag(std::int32_t n)
{
    std::int64_t p = 1;
    // The bound on p ends the loop after twelve steps however large n is, so n of 13 or more gives
    // 10^12. That leaves ample room in 64 bits for the doubling in IsDecimalFlagSet.
    while (n > 1 && p < 1'000'000'000'000LL) {
        p *= 10;
        --n;
    }
    return p;
}

// The five constants of one row of the provincial credit bands.
struct CreditBands {
    // Compared with the code as is, so a code of 0 finds the last row in the same way an unlisted
    // code falls back to it.
    std::int32_t code;   // 0: any code not listed
    double firstLimit;   // L1
    double secondLimit;  // L2
    double firstFull;    // L3: 75 per cent of L1
    double secondFull;   // L4: half of L2 - L1
    double cap;
};

// The row with code 0 must stay last, because BandsOf returns the last row for a code it does not
// find. The full amounts follow from the limits and must change with them: for code 2, 75 per cent
// of 150.00 is 112.50 and half of 675.00 is 337.50.
constexpr std::array<CreditBands, 3> kCreditBands = {{
    {.code = 2, .firstLimit = 150.00, .secondLimit = 825.00, .firstFull = 112.50, .secondFull = 337.50, .cap = 750.00},
    {.code = 5, .firstLimit = 200.00, .secondLimit = 800.00, .firstFull = 150.00, .secondFull = 300.00, .cap = 750.00},
    {.code = 0, .firstLimit = 100.00, .secondLimit = 550.00, .firstFull = 75.00, .secondFull = 225.00, .cap = 500.00},
}};

const CreditBands& BandsOf(std::int32_t code)
{
    for (const CreditBands& row : kCreditBands) {
        if (row.code == code) return row;
    }
    return kCreditBands.back();
}

}  // namespace

long StoreSmaller(FormPosition&, FormCell* target, const FormCell* a, const FormCell* b)
{
    if (!target || !a || !b) return 0;
    // On equal amounts a is taken. The target may be a itself, as in the cap step of
    // ProvincialCreditAmounts.
    CopyInto(target, AmountIn(b) >= AmountIn(a) ? a : b);
    return 0;
}

long StoreLarger(FormPosition&, FormCell* target, const FormCell* a, const FormCell* b)
{
    if (!target || !a || !b) return 0;
    // Here too a tie goes to a, since b must be strictly larger to be copied.
    CopyInto(target, AmountIn(b) > AmountIn(a) ? b : a);
    return 0;
}

long FloorAtZero(FormPosition&, FormCell* cell)
{
    // An amount of zero or more is not written back, so the cell is touched only when it changes.
    if (cell && AmountIn(cell) < 0.0) StoreInto(cell, 0.0);
    return 0;
}

long StoreWholeDollars(FormPosition&, FormCell* target, const FormCell* source)
{
    if (!target || !source) return 0;
    const double amount = AmountIn(source);
    if (amount >= 0.0) {
        StoreLongInto(target, SaturateToLong(amount));
    } else {
        // A negative amount is converted by its magnitude and the sign put back after, so it
        // mirrors the positive conversion.
        const double m = RoundToCents(-amount);
        const std::int32_t whole = SaturateToLong(m);
        // The smallest 32-bit value has no positive counterpart, and negating it would overflow.
        StoreLongInto(target, whole == std::numeric_limits<std::int32_t>::min() ? whole : -whole);
    }
    return 0;
}

long CopyAmountBySign(FormPosition&, FormCell* a, const FormCell* b)
{
    if (!a || !b) return 0;
    const double limit = AmountIn(a);
    const double value = AmountIn(b);
    // Cell a is both limit and target. With a at 100, b at 40 replaces it, while 120 or -5 leaves
    // it; with a at -100, b at -40 replaces it. If a is zero, no value lies between and a stays.
    const bool between = limit > 0.0 ? (value > 0.0 && value < limit) : (value < 0.0 && value > limit);
    if (between) CopyInto(a, b);
    return 0;
}

long SplitSignedAmount(FormPosition&, const FormCell* source, FormCell* positive, FormCell* negative)
{
    if (!source) return 0;
    const double amount = AmountIn(source);
    if (amount >= 0.0) {
        // The copy comes before the zero, so source may be the same cell as negative. An amount of
        // zero takes this branch.
        CopyInto(positive, source);
        StoreInto(negative, 0.0);
    } else {
        // The other side receives the magnitude: -25 leaves 25 in negative and 0 in positive.
        const FormCell negated = AmountCell(-amount);
        CopyInto(negative, &negated);
        StoreInto(positive, 0.0);
    }
    return 0;
}

long AddDecimalFlag(FormPosition&, FormCell* target, const FormCell* n)
{
    if (!target || !n || LongIn(n) <= 0) return 0;
    // Adds 1 in the nth decimal place: 100 with n of 2 becomes 110. It does not test whether the
    // flag is already there, so a flag should be added only once. The sum is formed in 64 bits and
    // limited on storing.
    const std::int64_t sum = static_cast<std::int64_t>(LongIn(target)) + PowerOfFlag(LongIn(n));
    StoreLongInto(target, SaturateToLong(static_cast<double>(sum)));
    return 0;
}

long IsDecimalFlagSet(FormPosition&, const FormCell* value, const FormCell* n)
{
    if (!value || !n) return 0;
    const std::int64_t p = PowerOfFlag(LongIn(n));
    // The remainder by 2p drops the higher digits, and reaching p means the digit is 1: for 110
    // and n of 2, 110 % 20 is 10, so the flag is set; for 100 it is 0. A negative value leaves no
    // positive remainder and reads as not set.
    const std::int64_t r = static_cast<std::int64_t>(LongIn(value)) % (2 * p);
    return r >= p ? 1 : 0;
}

long ProvincialCreditAmounts(FormPosition& position, FormCell* first, FormCell* second, FormCell* third,
                             FormCell* total, const FormCell* base, const FormCell* code)
{
    if (!base || !code) return 0;
    // Each limit belongs to the band below it. With code 2, a base of 500 gives 112.50, then half
    // of 350 as 175.00, and no third part, in total 287.50.
    const CreditBands& bands = BandsOf(LongIn(code));
    const double amount = AmountIn(base);
    if (amount <= 0.0) {
        StoreInto(first, 0.0);
        StoreInto(second, 0.0);
        StoreInto(third, 0.0);
    } else if (amount <= bands.firstLimit) {
        const FormCell percent = AmountCell(75.0);
        StorePercentOf(position, first, base, &percent);
        StoreInto(second, 0.0);
        StoreInto(third, 0.0);
    } else if (amount <= bands.secondLimit) {
        StoreInto(first, bands.firstFull);
        const double t = RoundToCents(amount - bands.firstLimit);
        StoreInto(second, t * 0.5);
        StoreInto(third, 0.0);
    } else {
        StoreInto(first, bands.firstFull);
        StoreInto(second, bands.secondFull);
        const double t = RoundToCents(amount - bands.secondLimit);
        StoreInto(third, t * 0.3333333333333333);
    }
    if (total) {
        StoreInto(total, AmountIn(third) + AmountIn(second) + AmountIn(first));
        const FormCell cap = AmountCell(bands.cap);
        // The cap only cuts the total; the three parts keep their amounts. With code 2 the first
        // two parts come to 450.00, so the cap of 750.00 is reached at a base of about 1725.
        StoreSmaller(position, total, total, &cap);
    }
    return 0;
}

long IsStatusCode1Or6(FormPosition& position)
{
    const std::int32_t status = Lng(position, {forms::kTowidt, 26});
    return status == 1 || status == 6 ? 1 : 0;
}

long IsNotStatusCode1Or6(FormPosition& position)
{
    return IsStatusCode1Or6(position) ? 0 : 1;
}

long IsEfileBoxTicked(FormPosition& position)
{
    if (!IsTickedCell(CellOn(position, {forms::kTowefl, 3}))) return 0;
    const bool excluded =
        IsTickedCell(CellOn(position, {forms::kTowefl, 150})) || IsTickedCell(CellOn(position, {forms::kTowefl, 152}));
    if (!excluded) return 1;
    // A tick in cell 150 or 152 cancels the tick in cell 3, unless cell 36 says yes.
    return IsYesCell(CellOn(position, {forms::kTowefl, 36})) ? 1 : 0;
}

long StorePercentOf(FormPosition&, FormCell* target, const FormCell* a, const FormCell* b)
{
    if (!target || !a || !b) return 0;
    // The second operand is a percentage, not a fraction: 200 and 75 give 150.
    StoreInto(target, AmountIn(a) * AmountIn(b) * 0.01);
    return 0;
}

long AgeInYears(FormPosition& position, FormCell* target, const FormCell* date)
{
    if (!target || !date) return 0;
    const std::int32_t birth = LongIn(date);
    if (birth <= 0) {
        StoreLongInto(target, 0);
        return 0;
    }
    const std::int32_t taxYear = YearOfDayNumber(Lng(position, {forms::kTowtab, 1}));
    // Only calendar years are subtracted, so month and day do not matter. A date in the tax year
    // itself gives 0, which is raised to 1 below, and a later year is set to 0.
    StoreLongInto(target, taxYear - YearOfDayNumber(birth));
    const std::int32_t age = LongIn(target);
    if (age < 0)
        StoreLongInto(target, 0);
    else if (age == 0)
        StoreLongInto(target, 1);
    return 0;
}

long StoreInclusiveDayCount(FormPosition&, FormCell* target, const FormCell* first, const FormCell* last)
{
    if (!target || !first || !last) return 0;
    // Zero stands for a missing date, and one missing end is enough to make the count 0.
    if (LongIn(first) == 0 || LongIn(last) == 0) {
        StoreLongInto(target, 0);
        return 0;
    }
    const std::int64_t difference = static_cast<std::int64_t>(LongIn(last)) - LongIn(first);
    StoreLongInto(target, SaturateToLong(static_cast<double>(difference)));
    const std::int32_t count = LongIn(target);
    // Both ends count, so equal dates give 1. A last day before the first gives 0, and adding in
    // double keeps the largest 32-bit count from overflowing.
    StoreLongInto(target, count < 0 ? 0 : SaturateToLong(static_cast<double>(count) + 1.0));
    return 0;
}

long StoreDateFromParts(FormPosition&, FormCell* target, const FormCell* dayDate, const FormCell* monthDate,
                        const FormCell* yearDate)
{
    if (!target || !dayDate || !monthDate || !yearDate) return 0;
    const auto dayNumber = DayNumberOfDate(YearOfDayNumber(LongIn(yearDate)), MonthOfDayNumber(LongIn(monthDate)),
                                           DayOfDayNumber(LongIn(dayDate)));
    // If the three parts make no date, the target keeps what it held.
    if (dayNumber) StoreLongInto(target, *dayNumber);
    return 0;
}

long CopyAmountRange(FormPosition& position, const FormCell* targetForm, const FormCell* firstTarget,
                     const FormCell* sourceForm, const FormCell* firstSource, const FormCell* count)
{
    if (!targetForm || !firstTarget || !sourceForm || !firstSource || !count) return 0;
    const std::int32_t n = LongIn(count);
    // The arguments are cells that hold form and cell numbers: first target 10, first source 50
    // and count 3 copy 50 to 10, 51 to 11 and 52 to 12. Copying goes upward, so within one form a
    // target range starting inside the source range would read cells already overwritten.
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int64_t to = static_cast<std::int64_t>(LongIn(firstTarget)) + i;
        const std::int64_t from = static_cast<std::int64_t>(LongIn(firstSource)) + i;
        const std::int32_t toForm = LongIn(targetForm);
        const std::int32_t fromForm = LongIn(sourceForm);
        // Checked before the casts, which would otherwise wrap to another cell. Leaving the range
        // ends the copy, and cells already copied stay.
        if (to < 0 || to > 0xFFFF || from < 0 || from > 0xFFFF || toForm < 0 || toForm > 0xFFFF || fromForm < 0 ||
            fromForm > 0xFFFF)
            break;
        CopyInto(CellOn(position, {static_cast<std::uint16_t>(toForm), static_cast<std::uint16_t>(to)}),
                 CellOn(position, {static_cast<std::uint16_t>(fromForm), static_cast<std::uint16_t>(from)}));
    }
    return 0;
}

long BuildBarSeparatedText(FormPosition&, FormCell* target, const FormCell* minimumLength, const FormCell* source)
{
    if (!target || !minimumLength || !source) return 0;
    // The target is overwritten before source is read, so the two must be different cells.
    StoreTextInto(target, "|");
    const std::string_view text = TextIn(source);
    if (!text.empty()) {
        std::size_t length = text.size();
        while (length > 0 && text[length - 1] == ' ') --length;
        for (std::size_t i = 0; i < length; ++i) {
            std::string next(TextIn(target));
            next += text[i];
            next += '|';
            StoreTextInto(target, next);
        }
    }
    std::string current(TextIn(target));
    std::size_t n = current.size();
    while (n > 0 && current[n - 1] == ' ') --n;
    const std::int32_t minimum = LongIn(minimumLength);
    // Padding goes two characters at a time and can pass the minimum by one: "AB" with a minimum
    // of 8 gives "|A|B|" at 5, then 7, then "|A|B|_|_|" at 9. The loop counts in n instead of
    // measuring the cell, so it ends whatever the cell keeps.
    while (minimum > static_cast<std::int64_t>(n)) {
        current = std::string(TextIn(target)) + "_|";
        StoreTextInto(target, current);
        n += 2;
    }
    return 0;
}

}  // namespace quillon
