// The vehicle chart's steps in their order, with the daily-cap cells of the
// statements that have one as a table. Cells through the cell library.
#include "statements/vehicle_block.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

namespace quillon::statements {

using namespace forms;

namespace {

constexpr double kCostCap = 24000.0;
constexpr double kRate = 0.3;
constexpr double kCappedHalfRate = 0.15;
constexpr double kDailyCap = 10.0;
constexpr std::int32_t kFullYear = 365;

// The cells of a statement's daily cap: day count, limit, allowed amount
// and the further amount added with it.
struct DailyCap {
    std::int32_t block;
    int days;
    int limit;
    int allowed;
    int further;
};

constexpr DailyCap kDailyCaps[] = {
    {.block = 1, .days = 113, .limit = 259, .allowed = 261, .further = 263},
    {.block = 2, .days = 238, .limit = 260, .allowed = 262, .further = 264},
    {.block = 9, .days = 262, .limit = 277, .allowed = 279, .further = 281},
    {.block = 10, .days = 276, .limit = 278, .allowed = 280, .further = 282},
    {.block = 13, .days = 278, .limit = 280, .allowed = 282, .further = 287},
    {.block = 14, .days = 279, .limit = 281, .allowed = 283, .further = 288},
};

// The statements whose business part is the chart's last line.
constexpr std::uint16_t kNoNetPart[] = {kToabua, kToabuf, kToacoa, kToacof, kToapra, kToaprf};

const DailyCap* DailyCapOf(std::int32_t block)
{
    for (const DailyCap& cap : kDailyCaps) {
        if (cap.block == block) return &cap;
    }
    return nullptr;
}

double Rounded(double x)
{
    return RoundToCents(x);
}

}  // namespace

std::int32_t ClampedDayDifference(std::int32_t date, int mode, std::int32_t start, std::int32_t end)
{
    std::int64_t value = 0;
    if (mode == 0)
        value = std::int64_t{date} - start;
    else if (mode == 1)
        value = std::int64_t{end} - date;
    else if (mode == 2)
        value = start <= date && date <= end ? 1 : 0;
    const std::int64_t span = std::int64_t{end} - start + 1;
    if (value > span) value = span;
    return value < 0 ? 0 : static_cast<std::int32_t>(value);
}

long ComputeVehicleCapitalCost(FormPosition& position, const FormCell* form, const FormCell* base,
                               const FormCell* periodStart, const FormCell* periodEnd, const FormCell* block)
{
    const std::uint16_t statementForm = FormOfCell(form);
    const Sheet c = CurrentSheet(statementForm, position.currentSet);
    const Sheet towtab = CurrentSheet(kTowtab, position.currentSet);
    const int b = LongIn(base);
    const std::int32_t number = LongIn(block);
    if (!c.copy || b <= 0) return 0;
    const std::int32_t start = LongIn(periodStart);
    const std::int32_t end = LongIn(periodEnd);
    const auto capped = [&] { return c.A(b + 1) >= kCostCap; };

    // 1. Capital cost of a vehicle bought within the period.
    c.Store(b + 19, 0.0);
    if (c.L(b) != 0 && ClampedDayDifference(c.L(b), 2, start, end) > 0) {
        if (capped())
            c.Store(b + 19, SafeDivide(Rounded(c.A(b + 2) * kCostCap), c.A(b + 1)) + kCostCap);
        else
            c.Store(b + 19, c.A(b + 2) + c.A(b + 1));
    }
    // 2., 3. The base, less half of the net additions.
    if (capped()) {
        c.Store(b + 22, c.A(b + 19) - c.A(b + 18) + c.A(b + 17));
        c.Store(b + 21, (c.A(b + 19) - c.A(b + 18)) * 0.5);
    } else {
        c.Store(b + 22, c.A(b + 19) - c.A(b + 20) - c.A(b + 18) + c.A(b + 17));
        c.Store(b + 21, (c.A(b + 19) - c.A(b + 20) - c.A(b + 18)) * 0.5);
    }
    c.Floor(b + 21);
    c.Store(b + 22, c.A(b + 22) - c.A(b + 21));
    // 4. The allowance.
    const double rate = c.A(b + 20) > 0.0 && capped() ? kCappedHalfRate : kRate;
    c.Store(b + 23, rate * c.A(b + 22));
    // 5. A period shorter than a year (64 bits: the dates are any 32-bit values).
    const std::int64_t days = std::int64_t{end} - start + 1;
    if (days < 0)
        c.Store(b + 23, 0.0);
    else if (days < kFullYear)
        c.Store(b + 23, Rounded(static_cast<double>(days) * c.A(b + 23)) * (1.0 / 365.0));
    // 6. A negative base of an ordinary vehicle is its own allowance.
    if (!capped() && c.A(b + 22) < 0.0) c.Copy(b + 23, c[b + 22]);
    // 7., 8. The allowance among the expenses, and their total.
    c.Copy(b + 12, c[b + 23]);
    c.Store(b + 13, c.Sum(b + 10, b + 12) + c.Sum(b + 5, b + 8));
    // 9. The line the daily cap limits.
    if (const DailyCap* cap = DailyCapOf(number)) {
        if (c.L(b + 3) != 0) {
            const std::int64_t count = std::int64_t{towtab.L(2)} - c.L(b) + 1;
            c.StoreLong(cap->days, SaturateToLong(static_cast<double>(count)));
            const std::int32_t now = c.L(cap->days);
            if (now < 0)
                c.StoreLong(cap->days, 0);
            else if (now > kFullYear)
                c.StoreLong(cap->days, kFullYear);
        } else {
            c.StoreLong(cap->days, 0);
        }
        c.Store(cap->limit, static_cast<double>(c.L(cap->days)) * kDailyCap);
        c.Copy(cap->allowed, c.A(cap->limit) <= c.A(b + 9) ? c[cap->limit] : c[b + 9]);
        c.Store(b + 13, c.A(b + 13) + c.A(cap->allowed) + c.A(cap->further));
    } else {
        c.Store(b + 13, c.A(b + 13) + c.A(b + 9));
    }
    // 10. Business use never above total use.
    if (c.L(b + 3) > c.L(b + 4) && c.L(b + 4) > 0) c.CopyLong(b + 3, c[b + 4]);
    // 11. The business part.
    c.Store(b + 14, SafeDivide(c.A(b + 13) * static_cast<double>(c.L(b + 3)), static_cast<double>(c.L(b + 4))));
    // 12. Less the deduction, for the statements that have one.
    for (std::uint16_t f : kNoNetPart) {
        if (f == statementForm) return 0;
    }
    c.Copy(b + 16, c[b + 14]);
    if ((number >= 3 && number <= 7) || number == 11 || number == 12) c.Store(b + 16, c.A(b + 16) - c.A(b + 15));
    return 0;
}

}  // namespace quillon::statements
