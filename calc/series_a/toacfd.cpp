// The carry-forward rows as one ordered table of {target, form, signed
// cells}, walked in the order the rows are stored, with the loss reduction
// and the further group as code at their places. No Qt; cells only through
// the cell library and the engine's shared rules.
#include "calc/series_a/toacfd.h"

#include "calc/series_b/road_rules.h"
#include "core/model/form_numbers.h"

#include <array>
#include <span>

namespace quillon {

namespace {

using namespace road;

using forms::kToabon;
using forms::kToacfd;
using forms::kToafta;
using forms::kToafte;
using forms::kTowalr;
using forms::kTowcil;
using forms::kTowcra;
using forms::kTowcrh;
using forms::kTowdec;
using forms::kTowdis;
using forms::kTowern;
using forms::kTowlsc;
using forms::kTowthe;

// A cell of toacfd := one cell of a form (copied) or a sum of several
// (rounded); a negative number is subtracted. `floor` sets a negative
// result to 0.00.
struct Row {
    std::uint16_t target;
    std::uint16_t form;
    std::array<std::int16_t, 5> cells;  // 0 ends the list
    bool floor = false;
};

// Rows 1 to 16, column A before column B; cells 82 and 83 right after row 2.
constexpr Row kRowsTo16[] = {
    {1, kTowrip, {30}},
    {38, kTowern, {25}},
    {2, kTowrip, {44, 43, 11, 1}},
    {39, kTowrip, {19, 10}},
    {82, kToabon, {16}},
    {83, kToabon, {23}},
    {3, kTowrpp, {29, 8}},
    {40, kTowrpp, {27}},
    {4, kTowjac, {152}},
    {41, kTowjac, {153, -28, 152}},
    {5, kTowpip, {1}},
    {42, kTowpip, {40}},
    {6, kTowdon, {157}},
    {43, kTowdon, {161}},
    {7, kTowlos, {2}},
    {44, kTowlos, {22}},
    {8, kTowlos, {3}},
    {45, kTowlos, {23}},
    {9, kTowlos, {4}},
    {46, kTowlos, {24}},
    {10, kTowlos, {5}},
    {47, kTowlos, {25}},
    {11, kTowlos, {37}},
    {48, kTowlos, {40}},
    {12, kTowlsc, {1}},
    {49, kTowlsc, {4}},
    {13, kTowlsc, {5}},
    {50, kTowlsc, {8}},
    {14, kTowlsc, {10}},
    {51, kTowlsc, {13}},
    {15, kTowlsc, {16}},
    {52, kTowlsc, {19}},
    {16, kTowlsc, {20}},
    {53, kTowlsc, {25, 22}},
};

// Row 17, cells 56 and 92, row 18, then cell 20 before cell 19.
constexpr Row kRowsTo19[] = {
    {17, kTowabl, {23}},
    {54, kTowabl, {27, 23}},
    {56, kTowthe, {13}},
    {92, kTowthe, {12}},
    {18, kTowdis, {18, 23, 31, 10, 37}},
    {55, kTowdis, {21, 13, 29, 32, 16}},
    {20, kTowcap, {11}},
    {19, kTowcap, {25}},
};

// Cell 57 after cell 19, then rows 21 to 37 (cell 71 apart).
constexpr Row kRowsTo37[] = {
    {57, kTowcap, {33}},           {21, kTowcil, {5, -17}}, {58, kTowcil, {16, -27}}, {22, kTowfac, {7}},
    {59, kTowfac, {121}},          {23, kTowmin, {46}},     {60, kTowmin, {50}},      {24, kTowitc, {117}},
    {61, kTowitc, {172}},          {25, kTowcra, {24}},     {62, kTowcra, {26}},      {26, kTowcrc, {24}},
    {63, kTowcrc, {24, -9}, true}, {27, kTowcrg, {15}},     {64, kTowcrg, {11, -14}}, {28, kTowcrh, {10}},
    {65, kTowcrh, {10, -25}},      {29, kTowcrj, {6}},      {66, kTowcrj, {12}},      {30, kTowalr, {4}},
    {67, kTowalr, {25}},           {31, kTowsar, {12}},     {68, kTowsar, {13}},      {32, kTowsar, {24}},
    {69, kTowsar, {29}},           {33, kTowast, {8}},      {70, kTowast, {2}},       {34, kTowstc, {89}},
};

constexpr Row kRowsTo37Tail[] = {
    {35, kTowrss, {61}}, {72, kTowrss, {69}}, {36, kTowrss, {70}},
    {73, kTowrss, {80}}, {37, kTowrss, {81}}, {74, kTowrss, {90}},
};

// The further group's single copies (cells 76, 79, 89, 80 and 90 and 88).
constexpr Row kFurtherCopies[] = {
    {79, kToaexp, {261}},
    {89, kToaexp, {278}},
    {80, kTowont, {21}},
    {90, kTowont, {24}},
};

CellRef Cfd(std::uint16_t n)
{
    return {kToacfd, n};
}

void StoreRow(FormPosition& p, const Row& row)
{
    if (row.cells[1] == 0) {
        Copy(p, Cfd(row.target), {row.form, static_cast<std::uint16_t>(row.cells[0])});
    } else {
        double total = 0.0;
        for (std::int16_t n : row.cells) {
            if (n == 0) break;
            const double amount = Amt(p, {row.form, static_cast<std::uint16_t>(n < 0 ? -n : n)});
            total += n < 0 ? -amount : amount;
        }
        Store(p, Cfd(row.target), total);
    }
    if (row.floor) Floor(p, Cfd(row.target));
}

void StoreRows(FormPosition& p, std::span<const Row> rows)
{
    for (const Row& row : rows) StoreRow(p, row);
}

// The losses carried in cells 49 to 53 are used up in order by the year's
// deduction T.
void ReduceCarriedLosses(FormPosition& p)
{
    const double claimed = Amt(p, {kTowjac, 112});
    const double declared = Amt(p, {kTowdec, 9});
    if (!Yes(p, {kTowidt, 82}) || (claimed == 0.0 && declared == 0.0)) return;
    double left = AtLeastZero(declared + claimed);
    for (std::uint16_t n = 49; n <= 53; ++n) {
        const double carried = Amt(p, Cfd(n));
        if (left < carried) {
            Store(p, Cfd(n), carried - left);
            left = 0.0;
        } else {
            left = Cents(left - carried);
            Store(p, Cfd(n), 0.0);
        }
    }
}

}  // namespace

long Calc_toacfd(FormPosition& p)
{
    const auto cfd = [&](std::uint16_t n) { return Amt(p, Cfd(n)); };
    const auto cap = [&](std::uint16_t n) { return Amt(p, {kTowcap, n}); };
    StoreRows(p, kRowsTo16);
    ReduceCarriedLosses(p);
    StoreRows(p, kRowsTo19);
    Smaller(p, Cfd(19), cfd(19), cfd(20));
    StoreRows(p, kRowsTo37);
    double funds = 0.0;
    for (std::uint16_t form = kToafta; form <= kToafte; ++form) funds += Amt(p, {form, 73});
    Store(p, Cfd(71), funds);
    StoreRows(p, kRowsTo37Tail);

    Copy(p, Cfd(76), {kTowcap, 151});
    Store(p, Cfd(86), cap(151) + Amt(p, {kTowjac, 32}));
    Store(p, Cfd(77), cap(152) + cap(61));
    Store(p, Cfd(87), cap(152) + cap(77) + cap(115));
    Store(p, Cfd(78), cap(175) + cap(176) + cap(189));
    Copy(p, Cfd(88), {kTowcap, 6});
    Floor(p, Cfd(88));
    StoreRows(p, kFurtherCopies);
    StoreFloored(p, Cfd(75), cfd(76) - cfd(78) + cfd(77) + cfd(21));
    const double cumulative = cfd(58) > 0.0 ? cfd(58) : 0.0;
    StoreFloored(p, Cfd(85), cfd(86) - cfd(88) + cfd(87) + cumulative);
    Copy(p, Cfd(102), {kTowcrh, 31});
    Floor(p, Cfd(102));
    return 0;
}

}  // namespace quillon
