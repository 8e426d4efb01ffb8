// Amount helpers and predicates that calculation bodies call with cells as
// operands: smaller/larger, floors, whole dollars, sign splits, decimal flags,
// the three-band provincial credit, percentages, ages, day counts, dates from
// parts, block copies and bar-separated texts. Writes only through the cell
// library; a null operand or target makes a helper write nothing.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

namespace quillon {

// target := a when b >= a, else b (unrounded copy). Ties copy a.
long StoreSmaller(FormPosition& position, FormCell* target, const FormCell* a, const FormCell* b);
// target := b when b > a, else a (unrounded copy). Ties copy a.
long StoreLarger(FormPosition& position, FormCell* target, const FormCell* a, const FormCell* b);
// A negative amount becomes 0.00; 0.00 and positive amounts are not written.
long FloorAtZero(FormPosition& position, FormCell* cell);
// target (long) := the amount truncated toward zero; a negative amount is
// first rounded to cents, so -12.996 gives -13 while 12.996 gives 12.
// Saturates at the 32-bit range.
long StoreWholeDollars(FormPosition& position, FormCell* target, const FormCell* source);
// a := b when b lies strictly between 0.0 and a (either sign of a).
long CopyAmountBySign(FormPosition& position, FormCell* a, const FormCell* b);
// source >= 0: positive := source, negative := 0.00; else negative := -source,
// positive := 0.00.
long SplitSignedAmount(FormPosition& position, const FormCell* source, FormCell* positive, FormCell* negative);
// n > 0: target (long) := target + 10^(n-1), without testing whether the flag
// is already set; n <= 0 writes nothing.
long AddDecimalFlag(FormPosition& position, FormCell* target, const FormCell* n);
// 1 when flag n (the digit 10^(n-1)) of the long value is set; a negative
// value never has a flag set.
long IsDecimalFlagSet(FormPosition& position, const FormCell* value, const FormCell* n);
// The three-band credit of a base amount, bands by the code (2, 5, other),
// total capped.
long ProvincialCreditAmounts(FormPosition& position, FormCell* first, FormCell* second, FormCell* third,
                             FormCell* total, const FormCell* base, const FormCell* code);
// 1 when towidt.26 of the current side is 1 or 6.
long IsStatusCode1Or6(FormPosition& position);
// Its negation.
long IsNotStatusCode1Or6(FormPosition& position);
// 1 when towefl.3 is ticked and either neither towefl.150 nor .152 is ticked or
// towefl.36 is yes.
long IsEfileBoxTicked(FormPosition& position);
// target := a x b x 0.01 rounded to cents.
long StorePercentOf(FormPosition& position, FormCell* target, const FormCell* a, const FormCell* b);
// Age in calendar years at the tax year (towtab.1): no date gives 0, a birth in
// the tax year 1, a birth after it 0.
long AgeInYears(FormPosition& position, FormCell* target, const FormCell* date);
// Days from first to last, both counted; no date gives 0, last before first 0.
long StoreInclusiveDayCount(FormPosition& position, FormCell* target, const FormCell* first, const FormCell* last);
// target := day number of (day of dayDate, month of monthDate, year of
// yearDate); nothing is written when the parts make no valid date.
long StoreDateFromParts(FormPosition& position, FormCell* target, const FormCell* dayDate, const FormCell* monthDate,
                        const FormCell* yearDate);
// Copies count consecutive amounts of the current copies; cells outside either
// form are skipped.
long CopyAmountRange(FormPosition& position, const FormCell* targetForm, const FormCell* firstTarget,
                     const FormCell* sourceForm, const FormCell* firstSource, const FormCell* count);
// target := "|" then each character of the source (without trailing blanks)
// followed by "|", then "_|" until the minimum length is reached.
long BuildBarSeparatedText(FormPosition& position, FormCell* target, const FormCell* minimumLength,
                           const FormCell* source);

}  // namespace quillon
