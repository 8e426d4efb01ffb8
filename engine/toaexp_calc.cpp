// The toaexp calculation: the rules run strictly in order, each store
// rounded to cents half away from zero, each copy unrounded. Temporary
// amounts live in doubles and are rounded exactly where a rule stores them.
// Cells only through the cell library and the engine's rule words.
#include "engine/toaexp_calc.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <cstdint>

namespace quillon {

namespace {

using namespace forms;

struct Rules {
    FormPosition& p;

    double A(std::uint16_t line) const { return Amt(p, {kToaexp, line}); }
    std::int32_t L(std::uint16_t line) const { return Lng(p, {kToaexp, line}); }
    FormCell* C(std::uint16_t line) const { return CellOn(p, {kToaexp, line}); }
    void Store(std::uint16_t line, double value) const { quillon::Store(p, {kToaexp, line}, value); }
    void Copy(std::uint16_t line, double value) const
    {
        const FormCell source = AmountCell(value);
        CopyInto(C(line), &source);
    }
    double Sum(std::uint16_t first, std::uint16_t last) const { return quillon::Sum(p, kToaexp, first, last); }
    void Floor(std::uint16_t line) const { quillon::Floor(p, {kToaexp, line}); }
};

// v x (long k) / (long d) in double precision; 0.0 when d is 0.
double Prorate(double v, std::int32_t k, std::int32_t d)
{
    return SafeDivide(v * static_cast<double>(k), static_cast<double>(d));
}

// The loss of each net result is reduced by what the pool of gains can
// absorb, in order; then each gain keeps as much of the pool as remains.
void OffsetNetResults(std::array<double, 3>& net)
{
    double pool = 0.0;
    for (const double x : net)
        if (x > 0.0) pool = RoundToCents(pool + x);
    for (double& x : net) {
        if (!(x < 0.0)) continue;
        const double y = RoundToCents(pool + x);
        if (y < 0.0) {
            x = RoundToCents(x + pool);
            pool = 0.0;
        } else {
            pool = RoundToCents(pool + x);
            x = 0.0;
        }
    }
    for (double& x : net) {
        if (!(x > 0.0)) continue;
        if (pool > x) {
            pool = RoundToCents(pool - x);
        } else {
            x = pool;
            pool = 0.0;
        }
    }
}

struct ProratedBlock {
    std::uint16_t first, last;   // lines summed
    std::uint16_t sum;           // their total
    std::uint16_t factor, days;  // long cells of the proration
    std::uint16_t prorated, less, result;
};

constexpr std::array<ProratedBlock, 3> kProratedBlocks{{
    {.first = 178, .last = 185, .sum = 186, .factor = 176, .days = 177, .prorated = 187, .less = 188, .result = 189},
    {.first = 107, .last = 114, .sum = 115, .factor = 105, .days = 106, .prorated = 116, .less = 117, .result = 118},
    {.first = 17, .last = 24, .sum = 25, .factor = 15, .days = 16, .prorated = 26, .less = 27, .result = 28},
}};

struct HalfDifferenceBlock {
    std::uint16_t base, minus, plus;  // r := base - minus + plus
    std::uint16_t r, h, s, percent, q, final;
};

// r := base - minus + plus; h := (plus - minus) x 0.5, floored; s := r - h;
// q := s x percent %, or s itself when negative; final := r - q.
constexpr std::array<HalfDifferenceBlock, 3> kHalfDifferenceBlocks{{
    {.base = 223, .minus = 225, .plus = 224, .r = 226, .h = 227, .s = 228, .percent = 221, .q = 229, .final = 230},
    {.base = 154, .minus = 156, .plus = 155, .r = 157, .h = 158, .s = 159, .percent = 152, .q = 160, .final = 161},
    {.base = 61, .minus = 63, .plus = 62, .r = 64, .h = 65, .s = 66, .percent = 59, .q = 67, .final = 68},
}};

// The lines of one of the three results: net := a - b + c - d, then the
// base, the result after the offset, its thirty per cent portion, the rest,
// and the claimed amount with the entered line it prefers.
struct NetBlock {
    std::uint16_t net;         // 207, 138, 45
    std::uint16_t a, b, c, d;  // net := a - b + c - d
    std::uint16_t base;        // 208, 139, 46
    std::uint16_t after;       // 209, 140, 47
    std::uint16_t portion;     // 210, 141, 48
    std::uint16_t rest;        // 211, 142, 49
    std::uint16_t claim;       // 182, 111, 21
    std::uint16_t entered;     // 201, 132, 39
};

constexpr std::array<NetBlock, 3> kNetBlocks{{
    {.net = 207,
     .a = 204,
     .b = 247,
     .c = 205,
     .d = 206,
     .base = 208,
     .after = 209,
     .portion = 210,
     .rest = 211,
     .claim = 182,
     .entered = 201},
    {.net = 138,
     .a = 135,
     .b = 248,
     .c = 136,
     .d = 137,
     .base = 139,
     .after = 140,
     .portion = 141,
     .rest = 142,
     .claim = 111,
     .entered = 132},
    {.net = 45,
     .a = 42,
     .b = 249,
     .c = 43,
     .d = 44,
     .base = 46,
     .after = 47,
     .portion = 48,
     .rest = 49,
     .claim = 21,
     .entered = 39},
}};

}  // namespace

long Calc_toaexp(FormPosition& position)
{
    if (CellOn(position, {kToaexp, 1}) == nullptr) return 0;
    const Rules r{position};

    // 1. Net results.
    for (const NetBlock& n : kNetBlocks) r.Store(n.net, r.A(n.a) - r.A(n.b) + r.A(n.c) - r.A(n.d));
    // 2 to 5. The three results offset one another.
    std::array<double, 3> net{};
    for (std::size_t i = 0; i < net.size(); ++i)
        net[i] = RoundToCents(r.A(kNetBlocks[i].net) - r.A(kNetBlocks[i].base));
    OffsetNetResults(net);
    // 6. and 7. Net amounts of each block, and what is left after the base.
    for (std::size_t i = 0; i < net.size(); ++i) r.Store(kNetBlocks[i].net, net[i] + r.A(kNetBlocks[i].base));
    for (const NetBlock& n : kNetBlocks) r.Store(n.after, r.A(n.net) - r.A(n.base));
    // 8. Thirty per cent portions (a negative amount is taken whole).
    for (const NetBlock& n : kNetBlocks) {
        const double after = r.A(n.after);
        if (after < 0.0)
            r.Copy(n.portion, after);
        else
            r.Store(n.portion, 0.3 * after);
        r.Store(n.rest, r.A(n.net) - r.A(n.portion));
    }
    // 9. The claimed amount, the entered one unless it is 0.00.
    for (const NetBlock& n : kNetBlocks) {
        r.Copy(n.claim, r.A(n.entered));
        if (r.A(n.entered) == 0.0) r.Copy(n.claim, r.A(n.portion));
    }
    // 10. to 13. Prorated amounts and the marker text.
    StoreTextInto(r.C(195), "N");
    for (const ProratedBlock& b : kProratedBlocks) {
        r.Copy(b.sum, r.Sum(b.first, b.last));
        if (r.L(b.days) > 0) {
            r.Store(b.prorated, Prorate(r.A(b.sum), r.L(b.factor), r.L(b.days)));
        } else {
            r.Copy(b.prorated, r.A(b.sum));
            if (r.A(b.prorated) != 0.0) StoreTextInto(r.C(195), "Y");
        }
        CopyAmountBySign(position, r.C(b.prorated), r.C(b.sum));
        r.Store(b.result, r.A(b.prorated) - r.A(b.less));
    }
    r.Store(190, r.A(189) + r.A(118) + r.A(28));
    r.Copy(5, r.A(190));
    r.Store(53, r.A(50) - r.A(252) - r.A(52) + r.A(51));
    r.Store(54, (r.A(51) - r.A(52)) * 0.5);
    r.Floor(54);
    r.Store(55, r.A(53) - r.A(54));
    if (r.A(55) < 0.0)
        r.Copy(56, r.A(55));
    else
        r.Store(56, r.A(55) * 0.2);
    r.Store(57, r.A(53) - r.A(56));
    r.Copy(6, r.A(56));
    double w = RoundToCents(r.A(73) + r.A(74));
    r.Store(75, w * 0.5);
    r.Copy(7, r.A(75));
    r.Store(89, r.A(168) * 0.5);
    r.Copy(103, r.A(89));
    r.Store(9, r.A(88) + r.A(90));
    r.Copy(10, r.Sum(92, 94));
    r.Copy(12, r.Sum(96, 99));
    r.Store(13, r.A(100) + r.A(102));
    r.Store(91, r.A(1) + r.A(2) + r.A(5) + r.A(7) + r.A(103));
    w = r.Sum(9, 13);
    r.Store(91, r.A(91) + w + r.A(4) + r.A(6) + r.A(241));
    // 19. Line 231 is a percentage.
    r.Copy(85, r.Sum(77, 84));
    r.Store(85, r.A(85) + r.A(242));
    if (r.A(231) != 0.0) r.Store(86, r.A(85) * r.A(231) * 0.01);
    StoreSmaller(position, r.C(86), r.C(86), r.C(85));
    r.Store(87, r.A(85) - r.A(86) + r.A(261));
    // 20. Three prorated totals.
    double total = 0.0;
    for (std::size_t i = 0; i < kProratedBlocks.size(); ++i) {
        const ProratedBlock& b = kProratedBlocks[i];
        const NetBlock& n = kNetBlocks[i];
        const double both = r.A(n.claim) + r.A(static_cast<std::uint16_t>(n.claim + 1));
        const double t = r.L(b.days) > 0 ? RoundToCents(Prorate(both, r.L(b.factor), r.L(b.days))) : RoundToCents(both);
        total += t;
    }
    r.Store(275, total);
    // 21. Half a difference subtracted, then a percentage.
    for (const HalfDifferenceBlock& b : kHalfDifferenceBlocks) {
        r.Store(b.r, r.A(b.base) - r.A(b.minus) + r.A(b.plus));
        r.Store(b.h, (r.A(b.plus) - r.A(b.minus)) * 0.5);
        r.Floor(b.h);
        r.Store(b.s, r.A(b.r) - r.A(b.h));
        if (r.A(b.s) < 0.0)
            r.Copy(b.q, r.A(b.s));
        else
            r.Store(b.q, r.A(b.s) * r.A(b.percent) * 0.01);
        r.Store(b.final, r.A(b.r) - r.A(b.q));
    }
    return 0;
}

}  // namespace quillon
