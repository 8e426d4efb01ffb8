// The comparison forms' copies as tables of {first target, first source,
// count} walked in order, every target cell stepping by one (toaref) or by
// three (toarev). Cells only through the cell library.
#include "calc/summaries/comparisons.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using namespace road;

using namespace forms;

// Either `count` summary cells from `source` on, or (source 0) the
// truncated sum of return-worksheet cells a and b.
struct SummaryCopy {
    std::uint16_t target;
    // First towsum cell to copy; 0 switches the row to the jacket cells, so towsum cell 0 cannot
    // be copied.
    std::uint16_t source;
    // Number of consecutive source cells; it has no effect when source is 0, as such a row stores
    // one value.
    std::uint16_t count = 1;
    std::uint16_t jacketA = 0;
    // Second addend, where 0 means that jacketA stands alone.
    std::uint16_t jacketB = 0;
};

// Source cells run on by one as the targets do: the row with target 6 and count 11 puts towsum 81
// to 91 into cells 6 to 16.
constexpr SummaryCopy kToarefCopies[] = {
    {.target = 1, .source = 76, .count = 4},
    {.target = 6, .source = 81, .count = 11},
    {.target = 17, .source = 43, .count = 2},
    {.target = 19, .source = 70},
    {.target = 20, .source = 0, .count = 1, .jacketA = 32},
    {.target = 21, .source = 0, .count = 1, .jacketA = 365, .jacketB = 33},
    {.target = 22, .source = 46, .count = 3},
    {.target = 25, .source = 50},
    {.target = 26, .source = 49},
    {.target = 27, .source = 51, .count = 3},
    {.target = 30, .source = 55, .count = 5},
    {.target = 35, .source = 1, .count = 4},
    {.target = 39, .source = 17},
    {.target = 40, .source = 6, .count = 10},
    {.target = 50, .source = 92, .count = 14},
    {.target = 65, .source = 61, .count = 6},
    {.target = 71, .source = 68},
    {.target = 72, .source = 5},
    {.target = 74, .source = 68, .count = 2},
    {.target = 76, .source = 71},
    {.target = 78, .source = 73},
    {.target = 80, .source = 18, .count = 3},
    {.target = 83, .source = 0, .count = 1, .jacketA = 95},
    {.target = 84, .source = 0, .count = 1, .jacketA = 214},
    {.target = 85, .source = 22, .count = 10},
    {.target = 475, .source = 37},
    {.target = 480, .source = 38},
};

// toarev's A cells step by three: target, target + 3, ...
constexpr SummaryCopy kToarevCopies[] = {
    {.target = 1, .source = 76, .count = 4},
    {.target = 16, .source = 81, .count = 11},
    {.target = 49, .source = 43, .count = 2},
    {.target = 55, .source = 70},
    {.target = 58, .source = 0, .count = 1, .jacketA = 32},
    {.target = 61, .source = 0, .count = 1, .jacketA = 365, .jacketB = 33},
    {.target = 64, .source = 46, .count = 3},
    {.target = 73, .source = 50},
    {.target = 76, .source = 49},
    {.target = 79, .source = 51, .count = 3},
    {.target = 88, .source = 55, .count = 5},
    {.target = 103, .source = 1, .count = 4},
    {.target = 118, .source = 6, .count = 10},
    {.target = 148, .source = 92, .count = 14},
    {.target = 193, .source = 61, .count = 6},
    {.target = 211, .source = 68},
    {.target = 214, .source = 38},
    {.target = 220, .source = 5},
    {.target = 223, .source = 69},
    {.target = 226, .source = 71},
    {.target = 232, .source = 73},
    {.target = 235, .source = 17},
    {.target = 241, .source = 18, .count = 3},
    {.target = 250, .source = 0, .count = 1, .jacketA = 95},
    {.target = 253, .source = 22, .count = 10},
    {.target = 397, .source = 0, .count = 1, .jacketA = 214},
    {.target = 400, .source = 37},
};

// The step moves only the target. With step 3, target 16, source 81 and count 11 fill cells 16, 19
// and so on to 46 from towsum 81 to 91.
template <std::size_t N>
void CopySummary(FormPosition& p, std::uint16_t form, const SummaryCopy (&copies)[N], std::uint16_t step)
{
    for (const SummaryCopy& copy : copies) {
        if (copy.source == 0) {
            double amount = Amt(p, {kTowjac, copy.jacketA});
            if (copy.jacketB != 0) amount += Amt(p, {kTowjac, copy.jacketB});
            // Both amounts are added before the cents are dropped, so 10.60 and 10.60 give 21;
            // dropping them first would give 20.
            StoreLong(p, {form, copy.target}, SaturateToLong(amount));
            continue;
        }
        for (std::uint16_t i = 0; i < copy.count; ++i)
            CopyLongInto(CellOn(p, {form, static_cast<std::uint16_t>(copy.target + step * i)}),
                         CellOn(p, {kTowsum, static_cast<std::uint16_t>(copy.source + i)}));
    }
}

// Subtracts in 64 bits, since two 32-bit values can differ by more than 32 bits hold. A double
// represents that difference exactly.
std::int32_t Difference(std::int32_t a, std::int32_t b)
{
    return SaturateToLong(static_cast<double>(static_cast<std::int64_t>(a) - b));
}

// The P cells of toarev that are not computed.
constexpr bool IsSkippedPercentage(std::uint16_t cell)
{
    // These cells keep whatever they hold. The range 285 to 396 also takes in the explanation
    // cells 292 to 388, so a percentage is not written over a text.
    return cell == 15 || cell == 117 || cell == 219 || cell == 231 || cell == 237 || cell == 240 ||
           (cell >= 285 && cell <= 396);
}

// Cells that get no default text even when they are empty.
constexpr bool IsKeptExplanation(std::uint16_t cell)
{
    return cell == 296 || cell == 325 || cell == 331 || cell == 365 || cell == 369 || cell == 372;
}

constexpr double kUpperBound = 9999.99;

}  // namespace

// The groups start at 95, 190, 285 and 380. In the first, cell 148 repeats cell 143 and cell 184
// becomes cell 182 less cell 183.
long Calc_toaref(FormPosition& p)
{
    CopySummary(p, kToaref, kToarefCopies, 1);
    for (std::uint16_t b : {95, 190, 285, 380}) {
        const auto at = [&](int n) { return CellRef{kToaref, static_cast<std::uint16_t>(b + n)}; };
        CopyLongInto(CellOn(p, at(53)), CellOn(p, at(48)));
        StoreLong(p, at(89), Difference(Lng(p, at(87)), Lng(p, at(88))));
    }
    return 0;
}

// Cells lie in threes: the summary figure A, the compared figure B, then the percentage P, as in
// 1, 2 and 3. The A and B cells must be complete before the percentages are worked out.
long Calc_toarev(FormPosition& p)
{
    const auto rev = [](std::uint16_t n) { return CellRef{kToarev, n}; };
    CopySummary(p, kToarev, kToarevCopies, 3);
    CopyLongInto(CellOn(p, rev(215)), CellOn(p, rev(401)));
    CopyLongInto(CellOn(p, rev(161)), CellOn(p, rev(146)));
    // Cells 215, 161 and 266 are B cells read by percentages 216, 162 and 267, so all three are
    // set before the loop.
    StoreLong(p, rev(266), Difference(Lng(p, rev(260)), Lng(p, rev(263))));

    const double upper = Cents(kUpperBound);
    // Works out to -999.99, the lowest percentage kept.
    const double lower = Cents(999.99 - 2.0 * 999.99);
    for (std::uint16_t cell = 3; cell <= 402; cell = static_cast<std::uint16_t>(cell + 3)) {
        if (IsSkippedPercentage(cell)) continue;
        const double a = static_cast<double>(Lng(p, rev(static_cast<std::uint16_t>(cell - 2))));
        const double b = static_cast<double>(Lng(p, rev(static_cast<std::uint16_t>(cell - 1))));
        // With a = 150 and b = 120 the change is 30 * 100 / 120 = 25. A zero b has no ratio: 0 is
        // stored if a is zero too, otherwise 100.
        if (b != 0.0)
            Store(p, rev(cell), SafeDivide((a - b) * 100.0, b));
        else
            Store(p, rev(cell), a == 0.0 ? 0.0 : 100.00);
        const double percentage = Amt(p, rev(cell));
        // For a = 300000 and b = 1000 the change is 29900, which is cut to 9999.99.
        if (percentage > upper || percentage < lower) {
            const FormCell bound = AmountCell(percentage > upper ? upper : lower);
            CopyInto(CellOn(p, rev(cell)), &bound);
        }
    }
    for (std::uint16_t cell = 292; cell <= 388; ++cell) {
        if (IsKeptExplanation(cell)) continue;
        // Only an empty cell receives the default, so an explanation already written survives a
        // new run.
        if (FormCell* text = CellOn(p, rev(cell)); text != nullptr && IsTextEmpty(*text) != 0)
            SetTextFromResource(*text, 101, 6);
    }
    // Set from the B cell beside summary figure 49; zero or a negative figure gives 0.
    StoreLong(p, {kTowpip, 88}, Lng(p, rev(50)) > 0 ? 1 : 0);
    return 0;
}

}  // namespace quillon
