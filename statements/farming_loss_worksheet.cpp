// The farming loss adjustment worksheet's steps in their order; its weighted
// lines and the year-dependent part are tables. Cells through the
// cell library.
#include "statements/farming_loss_worksheet.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/farming_common.h"

namespace quillon::statements {

namespace {

// An entered amount weighted by its own percentage (0.0 becomes 100).
struct WeightedLine {
    std::uint16_t percent;
    std::uint16_t amount;
    std::uint16_t result;
    bool hundredthFirst;  // 0.01 x percent x amount, else percent x amount x 0.01
};

// clang-format off
constexpr WeightedLine kFirstGroup[] = {
    {.percent = 45, .amount = 29, .result = 30, .hundredthFirst = true},
    {.percent = 31, .amount = 8, .result = 9, .hundredthFirst = false},
    {.percent = 40, .amount = 39, .result = 41, .hundredthFirst = false},
    {.percent = 10, .amount = 5, .result = 14, .hundredthFirst = false},
    {.percent = 12, .amount = 6, .result = 15, .hundredthFirst = false},
    {.percent = 13, .amount = 7, .result = 16, .hundredthFirst = false},
};
// clang-format on

// The second group: each amount counted at its weight (into `counted`; 0:
// the amount itself), then taken at the group's percentage 28.
struct CountedLine {
    std::uint16_t amount;
    double weight;
    std::uint16_t counted;
    std::uint16_t result;
};

constexpr std::uint16_t kSecondGroupPercent = 28;
constexpr CountedLine kSecondGroup[] = {
    {.amount = 20, .weight = 1.0, .counted = 0, .result = 32},
    {.amount = 21, .weight = 0.5, .counted = 25, .result = 33},
    {.amount = 22, .weight = 0.5, .counted = 26, .result = 34},
    {.amount = 23, .weight = 0.25, .counted = 27, .result = 35},
};

// clang-format off
constexpr TransitionalPart kTransitional[] = {
    {.year = 1989, .reduction = 15000.0, .thousandths = 143},
    {.year = 1990, .reduction = 12500.0, .thousandths = 286},
    {.year = 1991, .reduction = 10000.0, .thousandths = 429},
    {.year = 1992, .reduction = 7500.0, .thousandths = 571},
    {.year = 1993, .reduction = 5000.0, .thousandths = 714},
    {.year = 1994, .reduction = 2500.0, .thousandths = 857},
};
// clang-format on

void DefaultPercent(const Sheet& w, int n)
{
    if (w.A(n) == 0.0) w.Store(n, 100.0);
}

// target := copy of a when a is not above b, else of b.
void CopySmaller(const Sheet& w, int target, int a, int b)
{
    w.Copy(target, w.A(a) <= w.A(b) ? w[a] : w[b]);
}

// Ticking one box of the pair empties the other; an overridden tick makes
// the other box overridden too, so that the link step keeps the choice.
void KeepBoxesExclusive(FormPosition& position, const Sheet& w)
{
    for (auto [ticked, other] : {std::pair{3, 4}, std::pair{4, 3}}) {
        if (IsCurrentCell(position, w[ticked]) && IsTickedCell(w[ticked])) {
            w.Text(other, "");
            if (w.Overridden(ticked)) SetOverrideMark(w[other]);
            return;
        }
    }
}

}  // namespace

TransitionalPart TransitionalPartOf(std::int32_t year)
{
    for (const TransitionalPart& row : kTransitional) {
        if (row.year == year) return row;
    }
    return {year, 0.0, 0};
}

long Calc_towmia(FormPosition& position, std::uint16_t copy)
{
    FormSet* set = position.currentSet;
    if (!set || copy == 0 || SelectFormCopy(kTowmia, copy, *set) == 0) return 0;
    const Sheet w = CurrentSheet(kTowmia, set);
    if (!w.copy) return 0;
    // 2. The two boxes, on an entry in the worksheet itself.
    if (IsCurrentForm(position, kTowmia)) KeepBoxesExclusive(position, w);
    // 3. The weighted lines and their totals.
    for (const WeightedLine& line : kFirstGroup) {
        DefaultPercent(w, line.percent);
        w.Store(line.result, line.hundredthFirst ? 0.01 * w.A(line.percent) * w.A(line.amount)
                                                 : w.A(line.percent) * w.A(line.amount) * 0.01);
    }
    CopySum(w, 17, 14, 16);
    w.Store(17, w.A(41) + w.A(9) + w.A(30) + w.A(17));
    w.Store(17, w.A(46) + w.A(17));
    w.Store(19, w.A(18) * w.A(17) * 0.01);
    DefaultPercent(w, kSecondGroupPercent);
    for (const CountedLine& line : kSecondGroup) {
        int counted = line.amount;
        if (line.counted) {
            w.Store(line.counted, line.weight * w.A(line.amount));
            counted = line.counted;
        }
        w.Store(line.result, w.A(kSecondGroupPercent) * w.A(counted) * 0.01);
    }
    CopySum(w, 36, 32, 35);
    w.Store(38, w.A(37) * w.A(36) * 0.01);
    w.Copy(47, w[19]);
    w.Copy(48, w[42]);
    CopySum(w, 49, 47, 48);
    w.Store(49, w.A(43) + w.A(38) + w.A(49));
    w.Store(52, w.A(43) + w.A(38));
    w.Store(55, w.A(48) + w.A(47));
    return 0;
}

long Calc_towmiaLink(FormPosition& position, const FormLink& link, const FormCell* periodStart)
{
    FormSet* set = position.currentSet;
    if (!set || link.key.form != kTowmia || link.key.copy == 0 || SelectFormCopy(kTowmia, link.key.copy, *set) == 0)
        return 0;
    const Sheet w = CurrentSheet(kTowmia, set);
    if (!w.copy) return 0;
    // 2. The first amount is bounded by the loss.
    CopySmaller(w, 50, 44, 49);
    // 3., 4. The part that depends on the year the period began; a period
    // start of 0 has no year.
    const std::int32_t start = LongIn(periodStart);
    const TransitionalPart part = TransitionalPartOf(start > 0 ? YearOfDayNumber(start) : 0);
    w.Store(51, part.reduction);
    w.StoreLong(53, part.thousandths);
    // 5. to 8.
    w.Store(1, w.A(50) - w.A(51));
    w.Floor(1);
    w.Store(54, static_cast<double>(w.L(53)) * w.A(52) * 0.001);
    w.Store(56, w.A(55) + w.A(54));
    CopySmaller(w, 2, 44, 56);
    w.Floor(2);
    // 9. The box of the smaller amount, the first one on a tie.
    const bool first = w.A(2) >= w.A(1);
    w.Text(3, first ? "X" : "");
    w.Text(4, first ? "" : "X");
    return 0;
}

}  // namespace quillon::statements
