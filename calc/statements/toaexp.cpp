// The three cost-limited blocks of toaexp and the netting of its regular
// pools' net additions before their half-year adjustment. Cells only
// through the cell library.
#include "calc/statements/toaexp.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>

namespace quillon {

namespace {

using namespace forms;

// The cells of one block; the opening balance, proceeds, addition, base,
// allowance and closing balance are consecutive from `opening`, the pool's
// additions, disposals and adjustment 8, 9 and 11 cells after it.
struct VehicleBlock {
    std::uint16_t date;
    std::uint16_t cost;
    std::uint16_t flag;       // read for the base
    std::uint16_t closeFlag;  // read for the closing balance
    std::uint16_t opening;
    std::uint16_t salesTax;
    std::uint16_t limitedCost;
    std::uint16_t allowedTax;
    std::uint16_t reduction;
};

constexpr std::array<VehicleBlock, 3> kBlocks{{
    {.date = 192,
     .cost = 193,
     .flag = 194,
     .closeFlag = 194,
     .opening = 197,
     .salesTax = 232,
     .limitedCost = 233,
     .allowedTax = 234,
     .reduction = 262},
    {.date = 120,
     .cost = 121,
     .flag = 123,
     .closeFlag = 125,
     .opening = 128,
     .salesTax = 235,
     .limitedCost = 236,
     .allowedTax = 237,
     .reduction = 263},
    {.date = 30,
     .cost = 31,
     .flag = 32,
     .closeFlag = 32,
     .opening = 35,
     .salesTax = 238,
     .limitedCost = 239,
     .allowedTax = 240,
     .reduction = 264},
}};

// Purchase categories, the later date tested first: a purchase after the
// date (category 4: on or after the first day of the year) has the limit.
struct Category {
    int category;
    std::int32_t after;  // 0: the first day of the tax year, inclusive
    double limit;
};

constexpr std::array<Category, 4> kCategories{{
    {.category = 4, .after = 0, .limit = 24000.00},
    {.category = 3, .after = 727152, .limit = 24000.00},
    {.category = 2, .after = 726665, .limit = 24000.00},
    {.category = 1, .after = 725859, .limit = 20000.00},
}};

constexpr double kRate = 0.3;

}  // namespace

long Calc_toaexpMain(FormPosition& p)
{
    constexpr std::uint16_t w = kToaexp;
    const auto exp = [](std::uint16_t n) { return CellRef{w, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, exp(n)); };
    const auto isY = [&](std::uint16_t n) { return TextIn(CellOn(p, exp(n))) == "Y"; };
    const auto at = [](const VehicleBlock& b, int k) { return static_cast<std::uint16_t>(b.opening + k); };

    // 1. Lines 2 to 5 of each block start at zero.
    for (const VehicleBlock& b : kBlocks)
        for (int k = 2; k <= 5; ++k) Store(p, exp(at(b, k)), 0.0);

    // 2. The limited cost of each block.
    std::array<int, 3> categories{};
    const std::int32_t yearStart = Lng(p, {kTowtab, 1});
    for (std::size_t i = 0; i < kBlocks.size(); ++i) {
        const VehicleBlock& b = kBlocks[i];
        const std::int32_t date = Lng(p, exp(b.date));
        int category = 0;
        double limit = 0.0;
        for (const Category& c : kCategories) {
            if (c.after == 0 ? date >= yearStart : date > c.after) {
                category = c.category;
                limit = c.limit;
                break;
            }
        }
        categories[i] = category;
        if (category == 0) Store(p, exp(b.cost), 0.0);
        if (limit > amt(b.cost)) Store(p, exp(b.cost), 0.0);
        if (category < 4) {
            Store(p, exp(b.limitedCost), 0.0);
            Store(p, exp(b.allowedTax), 0.0);
            continue;
        }
        Copy(p, exp(b.limitedCost), exp(b.cost));
        if (amt(b.limitedCost) > limit) {
            const FormCell cap = AmountCell(limit);
            CopyInto(CellOn(p, exp(b.limitedCost)), &cap);
        }
        if (amt(b.cost) > 0.0) {
            Store(p, exp(b.allowedTax), SafeDivide(amt(b.salesTax) * amt(b.limitedCost), amt(b.cost)));
        } else {
            Store(p, exp(b.limitedCost), 0.0);
            Store(p, exp(b.allowedTax), 0.0);
        }
        Store(p, exp(at(b, 2)), amt(b.allowedTax) + amt(b.limitedCost));
        if (amt(b.allowedTax) < amt(b.reduction)) Copy(p, exp(b.reduction), exp(b.allowedTax));
        Store(p, exp(at(b, 2)), amt(at(b, 2)) - amt(b.reduction));
        if (amt(at(b, 2)) > 0.0) {
            Store(p, exp(at(b, 0)), 0.0);
            Store(p, exp(at(b, 1)), 0.0);
        }
    }

    // 3. Base and allowance.
    for (std::size_t i = 0; i < kBlocks.size(); ++i) {
        const VehicleBlock& b = kBlocks[i];
        const CellRef base = exp(at(b, 3));
        if (categories[i] < 4) {
            Store(p, base, amt(at(b, 0)) - amt(at(b, 1)));
            Floor(p, base);
            if (isY(b.flag)) Store(p, base, 0.5 * Amt(p, base));
        } else {
            Store(p, base, 0.5 * amt(at(b, 2)));
            if (isY(b.flag)) Store(p, base, 0.0);
        }
        Store(p, exp(at(b, 4)), kRate * Amt(p, base));
    }

    // 4.-5. Closing balances.
    CopyTextInto(CellOn(p, exp(125)), CellOn(p, exp(123)));
    for (const VehicleBlock& b : kBlocks) {
        const CellRef closing = exp(at(b, 5));
        if (isY(b.closeFlag) || amt(at(b, 4)) < 0.0)
            Store(p, closing, 0.0);
        else
            Store(p, closing, amt(at(b, 0)) - amt(at(b, 1)) + amt(at(b, 2)) - amt(at(b, 4)));
        Floor(p, closing);
    }

    // 6. The pools' net additions netted together, then halved.
    std::array<CellRef, 3> nets{};
    for (std::size_t i = 0; i < kBlocks.size(); ++i) {
        const VehicleBlock& b = kBlocks[i];
        nets[i] = exp(at(b, 11));
        Store(p, nets[i], amt(at(b, 8)) - amt(at(b, 9)));
    }
    FormCell total = AmountCell(0.0);
    const auto setTotal = [&](double amount) { StoreInto(&total, amount); };
    for (const CellRef& n : nets)
        if (Amt(p, n) >= 0.0) setTotal(AmountIn(&total) + Amt(p, n));
    if (AmountIn(&total) > 0.0) {
        for (const CellRef& n : nets) {
            if (Amt(p, n) < 0.0) {
                const double sum = AmountIn(&total) + Amt(p, n);
                setTotal(sum < 0.0 ? 0.0 : sum);
            }
        }
    }
    for (const CellRef& n : nets) {
        const double net = Amt(p, n);
        if (net > 0.0 && net > AmountIn(&total)) {
            CopyInto(CellOn(p, n), &total);
            setTotal(0.0);
        } else if (net > 0.0) {
            setTotal(AmountIn(&total) - net);
        } else {
            Store(p, n, 0.0);
        }
    }
    for (const CellRef& n : nets) Store(p, n, 0.5 * Amt(p, n));

    // 7. Then the worksheet's own calculation.
    RunCalcBody(p, CalcEntry::Calc_toaexp, {});
    return 0;
}

}  // namespace quillon
