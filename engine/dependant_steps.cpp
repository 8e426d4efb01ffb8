// Dependant rows: transfers, counters (one table of cases), lists into
// towsix and towtcm, claim shares, and the RRSP worksheet lines.
#include "engine/dependant_steps.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"
#include "engine/year_parameters.h"

#include <array>

namespace quillon {

namespace {

// Works through the ten dependant rows of towdep, with each row addressed by offsets from its code
// cell k, and passes results to the counters of the same worksheet and to towsix and towtcm.
// CopyTransferRanges fills the amount cells k - 5 that the counters and both lists read.
// Calc_towdepLoop clears the counters and hands each countable row to Calc_towdepTowtab, which
// searches one table of cases. Calc_towdepStatus sets the shares that Calc_towdepTowsix then
// tests, so the shares have to be current before that list is built. Calc_towripStep stands apart
// and works on towrip alone. All state lives in the form cells, so the order of the calls decides
// which values a step sees.
FormCell* Dep(FormPosition& position, int cell)
{
    return CellOn(position, {forms::kTowdep, static_cast<std::uint16_t>(cell)});
}

// The text is compared whole, so an empty text, "01" or "1 " counts as neither code.
bool IsTextCode1Or2(std::string_view text)
{
    return text == "1" || text == "2";
}

// The counter cases: the age band, the text code, the relationship code
// and the amount test select the counter (another one when the province
// code is 5, Ontario).
enum class AgeBand : std::uint8_t { kBelow18, k18, kAbove18 };
// kNotOne takes in every code but 1, including 0 for a row without a code. Code 4 would match it
// too, which is why Calc_towdepLoop leaves those rows out beforehand.
enum class CodeTest : std::uint8_t { kOne, kNotOne, kThree };
// L1 and L2 are the two limits that Calc_towdepTowtab reads from towtab: L1 is the sum of cells
// 169 and 170, L2 is cell 164.
enum class AmountTest : std::uint8_t { kNone, kBelowL2, kAtLeastL2, kBelowL1, kAtLeastL1 };

// One row of the decision table: the first four fields must all match, and the last two name the
// towdep cell to raise.
struct CounterCase {
    AgeBand age;
    bool textCode1Or2;
    CodeTest code;
    AmountTest amount;
    std::uint16_t counter;
    std::uint16_t counterInOntario;
};

// No two cases can match the same dependant, so their order does not affect the result; keep it so
// when adding one. For example, age 16, text code "1", code 1 and an amount of at least L2 raises
// cell 340, or 341 in Ontario, while an amount below L2 raises 399 in both. Above 18 only three
// combinations are listed, and the others count nothing.
constexpr std::array<CounterCase, 16> kCounterCases{{
    {.age = AgeBand::kBelow18,
     .textCode1Or2 = true,
     .code = CodeTest::kOne,
     .amount = AmountTest::kBelowL2,
     .counter = 399,
     .counterInOntario = 399},
    {.age = AgeBand::kBelow18,
     .textCode1Or2 = true,
     .code = CodeTest::kOne,
     .amount = AmountTest::kAtLeastL2,
     .counter = 340,
     .counterInOntario = 341},
    {.age = AgeBand::kBelow18,
     .textCode1Or2 = true,
     .code = CodeTest::kNotOne,
     .amount = AmountTest::kNone,
     .counter = 341,
     .counterInOntario = 341},
    {.age = AgeBand::kBelow18,
     .textCode1Or2 = false,
     .code = CodeTest::kOne,
     .amount = AmountTest::kBelowL2,
     .counter = 398,
     .counterInOntario = 398},
    {.age = AgeBand::kBelow18,
     .textCode1Or2 = false,
     .code = CodeTest::kOne,
     .amount = AmountTest::kAtLeastL2,
     .counter = 340,
     .counterInOntario = 340},
    {.age = AgeBand::kBelow18,
     .textCode1Or2 = false,
     .code = CodeTest::kNotOne,
     .amount = AmountTest::kNone,
     .counter = 340,
     .counterInOntario = 340},
    {.age = AgeBand::k18,
     .textCode1Or2 = true,
     .code = CodeTest::kOne,
     .amount = AmountTest::kBelowL2,
     .counter = 400,
     .counterInOntario = 400},
    {.age = AgeBand::k18,
     .textCode1Or2 = true,
     .code = CodeTest::kOne,
     .amount = AmountTest::kAtLeastL2,
     .counter = 42,
     .counterInOntario = 400},
    {.age = AgeBand::k18,
     .textCode1Or2 = true,
     .code = CodeTest::kNotOne,
     .amount = AmountTest::kBelowL1,
     .counter = 401,
     .counterInOntario = 401},
    {.age = AgeBand::k18,
     .textCode1Or2 = true,
     .code = CodeTest::kNotOne,
     .amount = AmountTest::kAtLeastL1,
     .counter = 42,
     .counterInOntario = 401},
    {.age = AgeBand::k18,
     .textCode1Or2 = false,
     .code = CodeTest::kOne,
     .amount = AmountTest::kBelowL2,
     .counter = 18,
     .counterInOntario = 18},
    {.age = AgeBand::k18,
     .textCode1Or2 = false,
     .code = CodeTest::kOne,
     .amount = AmountTest::kAtLeastL2,
     .counter = 42,
     .counterInOntario = 42},
    {.age = AgeBand::k18,
     .textCode1Or2 = false,
     .code = CodeTest::kNotOne,
     .amount = AmountTest::kNone,
     .counter = 42,
     .counterInOntario = 42},
    {.age = AgeBand::kAbove18,
     .textCode1Or2 = true,
     .code = CodeTest::kOne,
     .amount = AmountTest::kBelowL2,
     .counter = 344,
     .counterInOntario = 344},
    {.age = AgeBand::kAbove18,
     .textCode1Or2 = true,
     .code = CodeTest::kNotOne,
     .amount = AmountTest::kBelowL1,
     .counter = 43,
     .counterInOntario = 43},
    {.age = AgeBand::kAbove18,
     .textCode1Or2 = false,
     .code = CodeTest::kThree,
     .amount = AmountTest::kBelowL1,
     .counter = 397,
     .counterInOntario = 397},
}};

bool CodeMatches(CodeTest test, std::int32_t code)
{
    switch (test) {
        case CodeTest::kOne:
            return code == 1;
        case CodeTest::kNotOne:
            return code != 1;
        case CodeTest::kThree:
            return code == 3;
    }
    // Reached only by a value outside the enumerators, and then the case does not match.
    return false;
}

// An amount equal to a limit belongs to the "at least" side, so each below/at-least pair covers
// every amount without overlap.
bool AmountMatches(AmountTest test, double amount, double l1, double l2)
{
    switch (test) {
        case AmountTest::kNone:
            return true;
        case AmountTest::kBelowL2:
            return amount < l2;
        case AmountTest::kAtLeastL2:
            return amount >= l2;
        case AmountTest::kBelowL1:
            return amount < l1;
        case AmountTest::kAtLeastL1:
            return amount >= l1;
    }
    return false;
}

std::int32_t RowAge(FormPosition& position, int k)
{
    // AgeInYears writes into this local cell, so no form cell changes. It starts at 0, an age that
    // Calc_towdepLoop and Calc_towdepTowtcm leave out.
    FormCell age = MakeLongCell(0);
    AgeInYears(position, &age, Dep(position, k - 6));
    return age.longValue;
}

// Rounds the finished difference once, so that binary remainders of the subtractions do not reach
// the form.
void StoreRounded(FormCell* target, double amount)
{
    StoreInto(target, RoundToCents(amount));
}

}  // namespace

long CopyTransferRanges(FormPosition& position)
{
    // {first towtrn cell, offset from k, first row}: three ranges for rows
    // 0 to 4, then three for rows 5 to 9.
    struct TransferRange {
        int firstSource;
        int offsetFromCode;
        int firstRow;
    };
    // In the second range, i = 2 reads towtrn.123 and writes row 2, where k = 92, into towdep.88.
    // In the last range, i = 4 reads towtrn.240 and writes row 9, where k = 218, into towdep.215.
    constexpr std::array<TransferRange, 6> kRanges{{
        {.firstSource = 26, .offsetFromCode = -5, .firstRow = 0},
        {.firstSource = 121, .offsetFromCode = -4, .firstRow = 0},
        {.firstSource = 101, .offsetFromCode = -3, .firstRow = 0},
        {.firstSource = 161, .offsetFromCode = -5, .firstRow = 5},
        {.firstSource = 256, .offsetFromCode = -4, .firstRow = 5},
        {.firstSource = 236, .offsetFromCode = -3, .firstRow = 5},
    }};
    for (const TransferRange& range : kRanges) {
        for (int i = 0; i < 5; ++i) {
            const int k = DependantCodeCell(range.firstRow + i);
            CopyInto(Dep(position, k + range.offsetFromCode),
                     CellOn(position, {forms::kTowtrn, static_cast<std::uint16_t>(range.firstSource + i)}));
        }
    }
    return 0;
}

long Calc_towdepTowtab(FormPosition& position, const FormCell& age, const FormCell& amount, const FormCell& code,
                       const FormCell& textCode)
{
    // The sum is rounded to cents so that a binary remainder cannot push an amount lying exactly
    // on the limit to the wrong side.
    const double l1 = RoundToCents(AmountIn(CellOn(position, {forms::kTowtab, 169})) +
                                   AmountIn(CellOn(position, {forms::kTowtab, 170})));
    const double l2 = AmountIn(CellOn(position, {forms::kTowtab, 164}));
    const bool textCode1Or2 = IsTextCode1Or2(TextOf(textCode));
    const bool ontario = LongIn(CellOn(position, {forms::kTowtab, 524})) == 5;
    const std::int32_t years = age.longValue;
    // Exactly 18 is a band of its own, so 17 falls below it and 19 above it.
    const AgeBand band = years < 18 ? AgeBand::kBelow18 : years == 18 ? AgeBand::k18 : AgeBand::kAbove18;
    for (const CounterCase& row : kCounterCases) {
        if (row.age != band || row.textCode1Or2 != textCode1Or2 || !CodeMatches(row.code, code.longValue) ||
            !AmountMatches(row.amount, amount.amount, l1, l2))
            continue;
        FormCell* counter = Dep(position, ontario ? row.counterInOntario : row.counter);
        // This only adds to what the counter holds, so the counters must be cleared before a pass
        // over the rows; Calc_towdepLoop does that.
        StoreLongInto(counter, LongIn(counter) + 1);
        break;
    }
    return 0;
}

long Calc_towdepLoop(FormPosition& position)
{
    // Without this reset a second recalculation would add the same dependants again, and two
    // children would show as four.
    for (int counter : {340, 398, 42, 18, 397, 396, 341, 399, 401, 400, 43, 344})
        StoreLongInto(Dep(position, counter), 0);
    for (int row = 0; row < kDependantRows; ++row) {
        const int k = DependantCodeCell(row);
        const FormCell* code = Dep(position, k);
        const FormCell* amount = Dep(position, k - 5);
        const FormCell* textCode = Dep(position, k - 10);
        // The three cells are dereferenced below, so a row lacking one of them is passed over
        // whole.
        if (code == nullptr || amount == nullptr || textCode == nullptr) continue;
        const FormCell age = MakeLongCell(RowAge(position, k));
        if (age.longValue > 0 && code->longValue != 4) Calc_towdepTowtab(position, age, *amount, *code, *textCode);
    }
    return 0;
}

long Calc_towdepStatus(FormPosition& position)
{
    // Negative amounts are raised to 0 on both sides, so -500 against -20 compares as equal.
    const double t = AmountIn(CellOn(position, {forms::kTowjac, 107})) < 0.0
                         ? 0.0
                         : AmountIn(CellOn(position, {forms::kTowjac, 107}));
    const double u = AmountIn(Dep(position, 37)) < 0.0 ? 0.0 : AmountIn(Dep(position, 37));
    const std::int32_t status = LongIn(CellOn(position, {forms::kTowidt, 26}));
    // Status 1 or 6 is enough by itself; status 2 to 5 counts as a couple only when towidt.81 is
    // not zero.
    const bool couple = status == 1 || status == 6 ||
                        (status >= 2 && status <= 5 && LongIn(CellOn(position, {forms::kTowidt, 81})) != 0);
    for (int row = 0; row < kDependantRows; ++row) {
        const int k = DependantCodeCell(row);
        FormCell* share = Dep(position, k - 2);
        FormCell* spouseShare = Dep(position, k - 1);
        // Tested ahead of the overrides, so a row with code 4 gets 0 on both sides instead of a
        // complement to 100.
        if (LongIn(Dep(position, k)) == 4) {
            StoreLongInto(share, 0);
            StoreLongInto(spouseShare, 0);
        } else if (IsOverriddenCell(spouseShare)) {
            // An override on one side fixes the other as its complement: 30 entered in k - 1 gives
            // 70 in k - 2. The cell k - 1 is looked at first, so it leads when both are
            // overridden.
            StoreLongInto(share, 100 - LongIn(spouseShare));
        } else if (IsOverriddenCell(share)) {
            StoreLongInto(spouseShare, 100 - LongIn(share));
        } else if (couple) {
            // The full share goes to k - 1 when u is larger and to k - 2 when t is larger: t =
            // 30000 and u = 45000 give 0 and 100. Equal amounts write nothing, and the shares
            // already in the row stay.
            if (u > t) {
                StoreLongInto(share, 0);
                StoreLongInto(spouseShare, 100);
            } else if (u < t) {
                StoreLongInto(share, 100);
                StoreLongInto(spouseShare, 0);
            }
        } else {
            StoreLongInto(share, 100);
            StoreLongInto(spouseShare, 0);
        }
    }
    return 0;
}

long Calc_towdepTowsix(FormPosition& position)
{
    // The blocks are emptied first because fewer dependants may qualify than last time, and a
    // block that is not refilled would keep the earlier person's data.
    ClearCells(position, forms::kTowsix, 12, 36);
    ClearCells(position, forms::kTowsix, 4, 5);
    ClearCells(position, forms::kTowsix, 1, 2);
    ClearCells(position, forms::kTowsix, 42, 43);
    ClearCellRange(position, forms::kTowdep, 416, 416);
    auto six = [&](int cell) { return CellOn(position, {forms::kTowsix, static_cast<std::uint16_t>(cell)}); };
    int placed = 0;
    for (int row = 0; row < kDependantRows; ++row) {
        const int k = DependantCodeCell(row);
        const std::int32_t age = RowAge(position, k);
        const std::int32_t code = LongIn(Dep(position, k));
        if (code == 1) {
            // A row with code 1 is listed only while towdep.247 is ticked; otherwise it leaves the
            // first block untouched.
            if (IsTickedCell(Dep(position, 247))) {
                StoreTextInto(six(4), "Y");
                StoreTextInto(six(5), "Y");
                const double amount = AmountIn(Dep(position, k - 5));
                // The amount must exceed towtab.165; an amount equal to it is stored as 0.
                StoreInto(six(9), amount > AmountIn(CellOn(position, {forms::kTowtab, 165})) ? amount : 0.0);
                CopyTextInto(six(12), Dep(position, k - 9));
                CopyTextInto(six(13), Dep(position, k - 12));
                CopyLongInto(six(14), Dep(position, k - 6));
                CopyTextInto(six(15), CellOn(position, {forms::kTowidt, 11}));
                CopyTextInto(six(17), CellOn(position, {forms::kTowidt, 12}));
                CopyTextInto(six(16), Dep(position, k - 11));
                if (age >= 18) CopyTextInto(six(18), Dep(position, k - 7));
            }
        } else if (code == 2 || code == 3) {
            const std::string_view textCode = TextIn(Dep(position, k - 10));
            // These rows need a text code, a share above 0 and an age of at least 18. The test
            // comes before the count of blocks, so only a qualifying third dependant ticks
            // towdep.416.
            if (textCode.empty() || LongIn(Dep(position, k - 2)) <= 0 || age < 18) continue;
            if (placed >= 2) {
                StoreTextInto(Dep(position, 416), "X");
                continue;
            }
            // The first block starts at cell 19, the second at 28; cells 1
            // and 2 take the codes, 42 and 43 the shares.
            const int base = placed == 0 ? 19 : 28;
            CopyTextInto(six(base), Dep(position, k - 12));
            CopyTextInto(six(base + 2), Dep(position, k - 9));
            CopyTextInto(six(base + 1), CellOn(position, {forms::kTowidt, 11}));
            CopyTextInto(six(base + 3), CellOn(position, {forms::kTowidt, 12}));
            CopyLongInto(six(base + 4), Dep(position, k - 6));
            CopyTextInto(six(base + 5), Dep(position, k - 11));
            CopyInto(six(base + 6), Dep(position, k - 5));
            if (IsTextCode1Or2(textCode)) StoreTextInto(six(base + 7), "X");
            CopyTextInto(six(base + 8), Dep(position, k - 7));
            StoreLongInto(six(1 + placed), code);
            CopyLongInto(six(42 + placed), Dep(position, k - 2));
            ++placed;
        }
    }
    return 0;
}

long Calc_towdepTowtcm(FormPosition& position)
{
    // Cells 54 to 93 are four columns of ten, starting at 54, 64, 74 and 84. A dependant keeps the
    // line of its own row, so rows left out stay blank between the others.
    ClearCells(position, forms::kTowtcm, 54, 93);
    const double limit = AmountIn(CellOn(position, {forms::kTowtab, 164}));
    auto tcm = [&](int cell) { return CellOn(position, {forms::kTowtcm, static_cast<std::uint16_t>(cell)}); };
    for (int row = 0; row < kDependantRows; ++row) {
        const int k = DependantCodeCell(row);
        const std::int32_t age = RowAge(position, k);
        const std::int32_t code = LongIn(Dep(position, k));
        if (age < 1 || age > 18 || code == 4) continue;
        if (code == 1) {
            const double amount = AmountIn(Dep(position, k - 5));
            const bool marked = IsTextCode1Or2(TextIn(Dep(position, k - 10)));
            // The text code turns the test round. With a limit of 5000, say, an amount of 6000 is
            // listed when the text code is "1" and left out when it is empty; 4000 gives the
            // reverse.
            if (marked ? amount < limit : amount >= limit) continue;
        }
        CopyLongInto(tcm(54 + row), Dep(position, k - 6));
        CopyLongInto(tcm(64 + row), Dep(position, k - 8));
        FormCell* names = tcm(74 + row);
        CopyTextInto(names, Dep(position, k - 9));
        // The text of k - 12 is added behind that of k - 9 in the same cell, which therefore must
        // exist and hold text.
        if (names != nullptr && names->type == CellType::kText) AppendWord(*names, TextIn(Dep(position, k - 12)));
        CopyTextInto(tcm(84 + row), Dep(position, k - 11));
    }
    return 0;
}

long Calc_towripStep(FormPosition& position)
{
    auto rip = [&](int cell) { return CellOn(position, {forms::kTowrip, static_cast<std::uint16_t>(cell)}); };
    StoreRounded(rip(22), AmountIn(rip(30)) - AmountIn(CellOn(position, {forms::kTowjac, 28})) - AmountIn(rip(17)) -
                              AmountIn(rip(8)));
    FloorAtZero(position, rip(22));
    StoreInto(rip(23), 8000.0);
    // Replaces the 8000 just stored when towtab.6 is below 19; from 19 on it stays.
    if (LongIn(CellOn(position, {forms::kTowtab, 6})) < 19) StoreInto(rip(23), 0.0);
    StoreRounded(rip(24), AmountIn(rip(21)) - AmountIn(rip(23)) - AmountIn(rip(22)));
    FloorAtZero(position, rip(24));
    return 0;
}

}  // namespace quillon
