// The rental capital-cost rows, walked from one table in their fixed order.
// Cells only through the cell library.
#include "statements/rental_rows.h"

#include "core/cells/cell_library.h"
#include "statements/statement_frame.h"

#include <array>

namespace quillon::statements {

namespace {

// Works out six capital-cost rows, each a run of eight cells from its base n, with the class,
// rate, allowance, closed and cap cells elsewhere. Balance fills n+3 to n+5 from the amounts in n
// to n+2; Allowance reads n+3 and n+5, so the balances have to be stored first. RentalAllowances
// passes one limit through the rows in table order, each lowering it for the next, then totals
// them, for the share form through ShareBlock.
struct RentalRow {
    std::uint16_t base;
    std::uint16_t classCell;
    std::uint16_t rate;
    std::uint16_t allowance;
    std::uint16_t closed;  // "y" or "Y": the row is closed
    std::uint16_t cap;     // cap on the reductions in the closed-row test
};

// Position matters twice: earlier rows draw on the limit first, and ShareBlock derives a row's
// block from its index. The allowance cells must stay the unbroken run 237 to 242, because the
// totals add that range.
constexpr std::array<RentalRow, 6> kRows{{
    {.base = 164, .classCell = 162, .rate = 163, .allowance = 237, .closed = 89, .cap = 126},
    {.base = 81, .classCell = 79, .rate = 80, .allowance = 238, .closed = 7, .cap = 127},
    {.base = 31, .classCell = 29, .rate = 30, .allowance = 239, .closed = 9, .cap = 128},
    {.base = 144, .classCell = 173, .rate = 174, .allowance = 240, .closed = 11, .cap = 58},
    {.base = 92, .classCell = 90, .rate = 91, .allowance = 241, .closed = 50, .cap = 59},
    {.base = 42, .classCell = 40, .rate = 41, .allowance = 242, .closed = 51, .cap = 78},
}};

constexpr int kClosedTotal = 130;
constexpr int kAllowanceTotal = 152;
constexpr int kShareBlock = 250;
constexpr int kSharePercent = 77;

const RentalRow* RowOfBase(int base)
{
    for (const RentalRow& row : kRows)
        if (row.base == base) return &row;
    return nullptr;
}

bool IsYesCell(const FormCell* t)
{
    return t && IsYes(*t);
}
bool IsClosed(const Sheet& s, const RentalRow& row)
{
    return IsYesCell(s[row.closed]);
}
double AmountOf(const FormCell* cell)
{
    return cell ? cell->amount : 0.0;
}

bool HalfYearExempt(std::int32_t cls)
{
    return cls == 13 || cls == 23 || cls == 34;
}

// With 1000 in n, 400 in n+1 and 100 in n+2, n+3 becomes 1300, n+4 half of the net 300, so 150,
// and n+5 1150, the amount the rate applies to. A negative n+3 is kept, since CalcRentalStatement
// turns it into recapture.
void Balance(const Sheet& s, const RentalRow& row)
{
    const int n = row.base;
    s.Store(n + 3, s.A(n + 1) - s.A(n + 2) + s.A(n));
    if (HalfYearExempt(s.L(row.classCell)))
        s.Store(n + 4, 0.0);
    else
        s.Store(n + 4, (s.A(n + 1) - s.A(n + 2)) * 0.5);
    s.Floor(n + 4);
    s.Store(n + 5, s.A(n + 3) - s.A(n + 4));
    s.Floor(n + 5);
}

// The row's rate, closed mark and cap are the given cells.
void Allowance(const Sheet& s, const RentalRow& row, const FormCell* rate, const FormCell* closedMark,
               const FormCell* cap, FormCell& limit)
{
    const int n = row.base;
    // The smaller of reductions and cap counts: with 1000 in n, nothing in n+1, reductions of 700
    // and a cap of 400, work is 600 and a closed row gets no allowance. A missing cap counts as
    // 0.0.
    const double reductions = s.A(n + 2) <= AmountOf(cap) ? s.A(n + 2) : AmountOf(cap);
    const double work = RoundToCents(s.A(n + 1) - reductions + s.A(n));
    s.Store(n + 6, 0.0);
    const bool closed = IsYesCell(closedMark);
    if (!(closed && work > 0.0) && s.A(n + 3) >= 0.0) {
        s.Store(n + 6, s.A(n + 5) * AmountOf(rate) * 0.01);
        // A limit below 0.0 means no limit, while exactly 0.0 still binds and leaves no allowance.
        // With 500 left, a row worth 400 leaves 100, and a next row worth 300 gets that 100.
        if (limit.amount >= 0.0 && limit.amount < s.A(n + 6)) s.Copy(n + 6, &limit);
    }
    s.Copy(row.allowance, s[n + 6]);
    const FormCell* r = s[row.allowance];
    // The allowance cell is read back because it may hold the user's override, which does not
    // lower the limit here; CalcRentalStatement takes such amounts off beforehand when it derives
    // a limit from 21.
    if (r && r->amount > 0.0 && !IsOverridden(*r) && limit.amount >= 0.0) StoreAmount(limit, limit.amount - r->amount);
    s.Store(n + 7, s.A(n + 3) - s.A(row.allowance));
    if (s.A(n + 3) < 0.0 || closed) s.Store(n + 7, 0.0);
}

// The share form's block: each row's cells scaled by the owner's share
// in the rental statement of the same number (0.0: copied as they are).
void ShareBlock(FormPosition& position, const Sheet& s)
{
    const double percent = CurrentSheet(kToasra, position.currentSet).A(kSharePercent);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const RentalRow& row = kRows[i];
        // Row 81 has index 1, so its block starts at 260: 84 goes to 263 and allowance 238 to 267.
        // Offset 6 is not written.
        const int block = kShareBlock + 10 * static_cast<int>(i);
        const std::array<std::pair<int, int>, 8> cells{{{block, row.base},
                                                        {block + 1, row.base + 1},
                                                        {block + 2, row.base + 2},
                                                        {block + 3, row.base + 3},
                                                        {block + 4, row.base + 4},
                                                        {block + 5, row.base + 5},
                                                        {block + 7, row.allowance},
                                                        {block + 8, row.base + 7}}};
        for (const auto& [to, from] : cells) {
            if (percent != 0.0)
                s.Store(to, s.A(from) * percent * 0.01);
            else
                s.Copy(to, s[from]);
        }
    }
    double total = 0.0;
    for (int cell = kShareBlock + 7; cell <= kShareBlock + 57; cell += 10) total += s.A(cell);
    FormCell sum = MakeAmountCell(total);
    s.Copy(kAllowanceTotal, &sum);
}

}  // namespace

void RentalRowBalance(FormPosition& position, std::uint16_t form, int base)
{
    const RentalRow* row = RowOfBase(base);
    const Sheet s = CurrentSheet(form, position.currentSet);
    if (row && s.copy) Balance(s, *row);
}

// Adds the allowance cells as they stand, so a caller that runs this before RentalAllowances gets
// the total of the earlier allowances.
void SumRentalGroup(FormPosition& position, FormCell* target, std::uint16_t form)
{
    const Sheet s = CurrentSheet(form, position.currentSet);
    if (!s.copy) return;
    for (const RentalRow& row : kRows) Balance(s, row);
    if (target) {
        FormCell sum = MakeAmountCell(s.Sum(237, 242));
        CopyAmount(sum, *target);
    }
}

void RentalRowAllowance(FormPosition& position, std::uint16_t form, const FormCell* rate, int base, FormCell* limit,
                        const FormCell* closed, const FormCell* cap)
{
    const RentalRow* row = RowOfBase(base);
    const Sheet s = CurrentSheet(form, position.currentSet);
    if (row && s.copy && limit) Allowance(s, *row, rate, closed, cap, *limit);
}

void RentalAllowances(FormPosition& position, FormCell* limit, std::uint16_t form)
{
    const Sheet s = CurrentSheet(form, position.currentSet);
    if (!s.copy || !limit) return;
    for (const RentalRow& row : kRows) Allowance(s, row, s[row.rate], s[row.closed], s[row.cap], *limit);
    s.Store(kClosedTotal, 0.0);
    for (const RentalRow& row : kRows)
        if (s.A(row.base + 3) > 0.0 && IsClosed(s, row)) s.Store(kClosedTotal, s.A(kClosedTotal) + s.A(row.base + 3));
    if (form == kRentalShare) {
        ShareBlock(position, s);
        return;
    }
    FormCell sum = MakeAmountCell(s.Sum(237, 242));
    s.Copy(kAllowanceTotal, &sum);
}

void SumOverriddenAllowances(FormPosition& position, FormCell* result, std::uint16_t form)
{
    const Sheet s = CurrentSheet(form, position.currentSet);
    if (!result) return;
    // Cleared before the copy is checked, so a caller without a current copy reads 0.0 and not an
    // old sum.
    StoreAmount(*result, 0.0);
    if (!s.copy) return;
    for (const RentalRow& row : kRows) {
        const FormCell* r = s[row.allowance];
        if (r && IsOverridden(*r) && r->amount >= 0.0) StoreAmount(*result, result->amount + r->amount);
    }
}

}  // namespace quillon::statements
