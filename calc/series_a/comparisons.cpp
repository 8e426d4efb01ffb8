// The comparison forms' copies as tables of {first target, first source,
// count} walked in order, every target cell stepping by one (toaref) or by
// three (toarev). No Qt; cells only through the cell library.
#include "calc/series_a/comparisons.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using namespace road;

using forms::kTowsum;

// Either `count` summary cells from `source` on, or (source 0) the
// truncated sum of return-worksheet cells a and b.
struct SummaryCopy {
    // First target cell; the later ones follow at the step given to CopySummary.
    std::uint16_t target;
    // First towsum cell; 0 switches the row to the towjac cells below.
    std::uint16_t source;
    std::uint16_t count = 1;
    // Read only when source is 0. A row such as {21, 0, 1, 365, 33} puts towjac 365 + 33 into cell
    // 21; the 1 merely fills the count's place.
    std::uint16_t jacketA = 0;
    // 0 means there is no second cell to add.
    std::uint16_t jacketB = 0;
};

// With a step of one, {1, 76, 4} fills cells 1 to 4 from towsum 76 to 79.
constexpr SummaryCopy kToarefCopies[] = {
    {1, 76, 4},   {6, 81, 11}, {17, 43, 2},  {19, 70},    {20, 0, 1, 32}, {21, 0, 1, 365, 33},
    {22, 46, 3},  {25, 50},    {26, 49},     {27, 51, 3}, {30, 55, 5},    {35, 1, 4},
    {39, 17},     {40, 6, 10}, {50, 92, 14}, {65, 61, 6}, {71, 68},       {72, 5},
    {74, 68, 2},  {76, 71},    {78, 73},     {80, 18, 3}, {83, 0, 1, 95}, {84, 0, 1, 214},
    {85, 22, 10}, {475, 37},   {480, 38},
};

// toarev's A cells step by three: target, target + 3, ...
constexpr SummaryCopy kToarevCopies[] = {
    {1, 76, 4},   {16, 81, 11}, {49, 43, 2},     {55, 70},      {58, 0, 1, 32},   {61, 0, 1, 365, 33}, {64, 46, 3},
    {73, 50},     {76, 49},     {79, 51, 3},     {88, 55, 5},   {103, 1, 4},      {118, 6, 10},        {148, 92, 14},
    {193, 61, 6}, {211, 68},    {214, 38},       {220, 5},      {223, 69},        {226, 71},           {232, 73},
    {235, 17},    {241, 18, 3}, {250, 0, 1, 95}, {253, 22, 10}, {397, 0, 1, 214}, {400, 37},
};

// Only the target moves by the step; the source always advances by one. With step 3, {1, 76, 4}
// fills cells 1, 4, 7 and 10 from towsum 76 to 79.
template <std::size_t N>
void CopySummary(FormPosition& p, std::uint16_t form, const SummaryCopy (&copies)[N], std::uint16_t step)
{
    for (const SummaryCopy& copy : copies) {
        if (copy.source == 0) {
            double amount = Amt(p, {kTowjac, copy.jacketA});
            if (copy.jacketB != 0) amount += Amt(p, {kTowjac, copy.jacketB});
            StoreLong(p, {form, copy.target}, SaturateToLong(amount));
            continue;
        }
        for (std::uint16_t i = 0; i < copy.count; ++i)
            CopyLongInto(CellOn(p, {form, static_cast<std::uint16_t>(copy.target + step * i)}),
                         CellOn(p, {kTowsum, static_cast<std::uint16_t>(copy.source + i)}));
    }
}

// The subtraction is done in 64 bits because two 32-bit values can differ by more than 32 bits
// hold: 2,000,000,000 less -2,000,000,000 is 4,000,000,000.
std::int32_t Difference(std::int32_t a, std::int32_t b)
{
    return SaturateToLong(static_cast<double>(static_cast<std::int64_t>(a) - b));
}

// The P cells of toarev that are not computed.
constexpr bool IsSkippedPercentage(std::uint16_t cell)
{
    // The range from 285 to 396 also covers the text cells 292 to 388, which the percentage loop
    // would otherwise write amounts into.
    return cell == 15 || cell == 117 || cell == 219 || cell == 231 || cell == 237 || cell == 240 ||
           (cell >= 285 && cell <= 396);
}

// Exceptions within 292 to 388 that do not receive the default text, even when empty.
constexpr bool IsKeptExplanation(std::uint16_t cell)
{
    return cell == 296 || cell == 325 || cell == 331 || cell == 365 || cell == 369 || cell == 372;
}

constexpr double kUpperBound = 9999.99;

}  // namespace

// The four blocks start 95 cells apart and have the same layout. For b = 95, cell 148 is copied
// from 143, and 184 becomes 182 less 183. The summary copies write none of these cells.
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

// Each row is a triple: amount A, amount B and their percentage change. All amounts must be in
// place before the percentages are computed, and the explanations are filled last.
long Calc_toarev(FormPosition& p)
{
    const auto rev = [](std::uint16_t n) { return CellRef{kToarev, n}; };
    CopySummary(p, kToarev, kToarevCopies, 3);
    CopyLongInto(CellOn(p, rev(215)), CellOn(p, rev(401)));
    CopyLongInto(CellOn(p, rev(161)), CellOn(p, rev(146)));
    // Cell 266 is the B amount of the row whose A amount is 265, so it has to be ready before
    // percentage 267 is computed.
    StoreLong(p, rev(266), Difference(Lng(p, rev(260)), Lng(p, rev(263))));

    const double upper = Cents(kUpperBound);
    // Gives -999.99; rounding removes the binary residue, so the limit compares cleanly with
    // stored cents.
    const double lower = Cents(999.99 - 2.0 * 999.99);
    // For cell 3, A is cell 1 and B is cell 2: 1,200 against 1,000 stores 20.00.
    for (std::uint16_t cell = 3; cell <= 402; cell = static_cast<std::uint16_t>(cell + 3)) {
        if (IsSkippedPercentage(cell)) continue;
        const double a = static_cast<double>(Lng(p, rev(static_cast<std::uint16_t>(cell - 2))));
        const double b = static_cast<double>(Lng(p, rev(static_cast<std::uint16_t>(cell - 1))));
        if (b != 0.0)
            Store(p, rev(cell), SafeDivide((a - b) * 100.0, b));
        else
            Store(p, rev(cell), a == 0.0 ? 0.0 : 100.00);
        // The limits are tested on the stored value. 500,000 against 1,000 gives 49,900.00, which
        // is cut to 9,999.99.
        const double percentage = Amt(p, rev(cell));
        if (percentage > upper || percentage < lower) {
            const FormCell bound = AmountCell(percentage > upper ? upper : lower);
            CopyInto(CellOn(p, rev(cell)), &bound);
        }
    }
    for (std::uint16_t cell = 292; cell <= 388; ++cell) {
        if (IsKeptExplanation(cell)) continue;
        // Only empty cells are filled, so an explanation already present survives a recalculation.
        if (FormCell* text = CellOn(p, rev(cell)); text != nullptr && IsTextEmpty(*text) != 0)
            SetTextFromResource(*text, 101, 6);
    }
    // Writes to another form, towpip, on every run: 1 when cell 50 is positive, else 0, so an
    // earlier 1 does not linger.
    StoreLong(p, {kTowpip, 88}, Lng(p, rev(50)) > 0 ? 1 : 0);
    return 0;
}

}  // namespace quillon
