// The carry-forward rows as one ordered table of {target, form, signed
// cells}, walked in the order the rows are stored, with the loss reduction
// and the further group as code at their places. Cells only through
// the cell library and the engine's shared rules.
#include "calc/summaries/toacfd.h"

#include "calc/road_rules.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

#include <array>
#include <span>

namespace quillon {

namespace {

using namespace road;

using namespace forms;

// A cell of toacfd := one cell of a form (copied) or a sum of several
// (rounded); a negative number is subtracted. `floor` sets a negative
// result to 0.00.
struct Row {
    std::uint16_t target;
    std::uint16_t form;
    // Signed so that a minus can mark a subtracted cell. A row that uses all five places has no
    // closing 0 and ends with the array.
    std::array<std::int16_t, 5> cells;  // 0 ends the list
    // Applied after the whole row has been summed, not to its single cells.
    bool floor = false;
};

// Rows 1 to 16, column A before column B; cells 82 and 83 right after row 2.
constexpr Row kRowsTo16[] = {
    {.target = 1, .form = kTowrip, .cells = {30}},
    {.target = 38, .form = kTowern, .cells = {25}},
    {.target = 2, .form = kTowrip, .cells = {44, 43, 11, 1}},
    {.target = 39, .form = kTowrip, .cells = {19, 10}},
    {.target = 82, .form = kToabon, .cells = {16}},
    {.target = 83, .form = kToabon, .cells = {23}},
    {.target = 3, .form = kTowrpp, .cells = {29, 8}},
    {.target = 40, .form = kTowrpp, .cells = {27}},
    {.target = 4, .form = kTowjac, .cells = {152}},
    {.target = 41, .form = kTowjac, .cells = {153, -28, 152}},
    {.target = 5, .form = kTowpip, .cells = {1}},
    {.target = 42, .form = kTowpip, .cells = {40}},
    {.target = 6, .form = kTowdon, .cells = {157}},
    {.target = 43, .form = kTowdon, .cells = {161}},
    {.target = 7, .form = kTowlos, .cells = {2}},
    {.target = 44, .form = kTowlos, .cells = {22}},
    {.target = 8, .form = kTowlos, .cells = {3}},
    {.target = 45, .form = kTowlos, .cells = {23}},
    {.target = 9, .form = kTowlos, .cells = {4}},
    {.target = 46, .form = kTowlos, .cells = {24}},
    {.target = 10, .form = kTowlos, .cells = {5}},
    {.target = 47, .form = kTowlos, .cells = {25}},
    {.target = 11, .form = kTowlos, .cells = {37}},
    {.target = 48, .form = kTowlos, .cells = {40}},
    {.target = 12, .form = kTowlsc, .cells = {1}},
    {.target = 49, .form = kTowlsc, .cells = {4}},
    {.target = 13, .form = kTowlsc, .cells = {5}},
    {.target = 50, .form = kTowlsc, .cells = {8}},
    {.target = 14, .form = kTowlsc, .cells = {10}},
    {.target = 51, .form = kTowlsc, .cells = {13}},
    {.target = 15, .form = kTowlsc, .cells = {16}},
    {.target = 52, .form = kTowlsc, .cells = {19}},
    {.target = 16, .form = kTowlsc, .cells = {20}},
    {.target = 53, .form = kTowlsc, .cells = {25, 22}},
};

// Row 17, cells 56 and 92, row 18, then cell 20 before cell 19.
constexpr Row kRowsTo19[] = {
    {.target = 17, .form = kTowabl, .cells = {23}},
    {.target = 54, .form = kTowabl, .cells = {27, 23}},
    {.target = 56, .form = kTowthe, .cells = {13}},
    {.target = 92, .form = kTowthe, .cells = {12}},
    {.target = 18, .form = kTowdis, .cells = {18, 23, 31, 10, 37}},
    {.target = 55, .form = kTowdis, .cells = {21, 13, 29, 32, 16}},
    {.target = 20, .form = kTowcap, .cells = {11}},
    {.target = 19, .form = kTowcap, .cells = {25}},
};

// Cell 57 after cell 19, then rows 21 to 37 (cell 71 apart).
constexpr Row kRowsTo37[] = {
    {.target = 57, .form = kTowcap, .cells = {33}},
    {.target = 21, .form = kTowcil, .cells = {5, -17}},
    {.target = 58, .form = kTowcil, .cells = {16, -27}},
    {.target = 22, .form = kTowfac, .cells = {7}},
    {.target = 59, .form = kTowfac, .cells = {121}},
    {.target = 23, .form = kTowmin, .cells = {46}},
    {.target = 60, .form = kTowmin, .cells = {50}},
    {.target = 24, .form = kTowitc, .cells = {117}},
    {.target = 61, .form = kTowitc, .cells = {172}},
    {.target = 25, .form = kTowcra, .cells = {24}},
    {.target = 62, .form = kTowcra, .cells = {26}},
    {.target = 26, .form = kTowcrc, .cells = {24}},
    {.target = 63, .form = kTowcrc, .cells = {24, -9}, .floor = true},
    {.target = 27, .form = kTowcrg, .cells = {15}},
    {.target = 64, .form = kTowcrg, .cells = {11, -14}},
    {.target = 28, .form = kTowcrh, .cells = {10}},
    {.target = 65, .form = kTowcrh, .cells = {10, -25}},
    {.target = 29, .form = kTowcrj, .cells = {6}},
    {.target = 66, .form = kTowcrj, .cells = {12}},
    {.target = 30, .form = kTowalr, .cells = {4}},
    {.target = 67, .form = kTowalr, .cells = {25}},
    {.target = 31, .form = kTowsar, .cells = {12}},
    {.target = 68, .form = kTowsar, .cells = {13}},
    {.target = 32, .form = kTowsar, .cells = {24}},
    {.target = 69, .form = kTowsar, .cells = {29}},
    {.target = 33, .form = kTowast, .cells = {8}},
    {.target = 70, .form = kTowast, .cells = {2}},
    {.target = 34, .form = kTowstc, .cells = {89}},
};

// clang-format off
constexpr Row kRowsTo37Tail[] = {
    {.target = 35, .form = kTowrss, .cells = {61}},
    {.target = 72, .form = kTowrss, .cells = {69}},
    {.target = 36, .form = kTowrss, .cells = {70}},
    {.target = 73, .form = kTowrss, .cells = {80}},
    {.target = 37, .form = kTowrss, .cells = {81}},
    {.target = 74, .form = kTowrss, .cells = {90}},
};
// clang-format on

// The further group's single copies (cells 76, 79, 89, 80 and 90 and 88).
constexpr Row kFurtherCopies[] = {
    {.target = 79, .form = kToaexp, .cells = {261}},
    {.target = 89, .form = kToaexp, .cells = {278}},
    {.target = 80, .form = kTowont, .cells = {21}},
    {.target = 90, .form = kTowont, .cells = {24}},
};

// A row with one cell is copied and a longer one is summed. The lone cell's number is used without
// looking at its sign, so it must be positive; a minus works only in a row of two or more.
void StoreRow(FormPosition& p, const Row& row)
{
    if (row.cells[1] == 0) {
        Copy(p, Toacfd(row.target), {row.form, static_cast<std::uint16_t>(row.cells[0])});
    } else {
        double total = 0.0;
        for (std::int16_t n : row.cells) {
            if (n == 0) break;
            // The sign is taken off to find the cell and put back on the amount. For cells 153,
            // -28 and 152 holding 100, 30 and 20, the row gives 100 - 30 + 20 = 90.
            const double amount = Amt(p, {row.form, static_cast<std::uint16_t>(n < 0 ? -n : n)});
            total += n < 0 ? -amount : amount;
        }
        Store(p, Toacfd(row.target), total);
    }
    if (row.floor) Floor(p, Toacfd(row.target));
}

// Walks the rows strictly in table order.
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
    // Nothing is reduced unless towidt 82 is a yes and at least one of the two amounts differs
    // from zero.
    if (!Yes(p, {kTowidt, 82}) || (claimed == 0.0 && declared == 0.0)) return;
    // The two amounts may offset each other; a negative sum counts as no deduction, since it would
    // otherwise increase the first loss.
    double left = AtLeastZero(declared + claimed);
    for (std::uint16_t n = 49; n <= 53; ++n) {
        const double carried = Amt(p, Toacfd(n));
        // With 130 to use and losses of 100, 50 and 70, the first falls to 0 and leaves 30, the
        // second falls to 20 and leaves 0, and the third stays at 70. An exact match takes the
        // other branch and ends at 0 as well.
        if (left < carried) {
            Store(p, Toacfd(n), carried - left);
            left = 0.0;
        } else {
            // Rounding to cents keeps a tiny binary remainder of the subtraction from being
            // carried to the next loss.
            left = Cents(left - carried);
            Store(p, Toacfd(n), 0.0);
        }
    }
}

}  // namespace

// Later steps read cells of toacfd that earlier steps stored, so the calls cannot be reordered
// freely. The further group at the end needs cells 21 and 58 from the row tables.
long Calc_toacfd(FormPosition& p)
{
    // Reads the cell at the moment of the call, so it sees what the steps before it have stored.
    const auto cfd = [&](std::uint16_t n) { return Amt(p, Toacfd(n)); };
    const auto cap = [&](std::uint16_t n) { return Amt(p, {kTowcap, n}); };
    StoreRows(p, kRowsTo16);
    // Must follow the rows that copy cells 49 to 53 from towlsc. As they are copied anew on each
    // run, the deduction is taken from the full amounts and not a second time from reduced ones.
    ReduceCarriedLosses(p);
    StoreRows(p, kRowsTo19);
    // Limits cell 19 to cell 20, so both have to be stored by the rows just before. With 19 at 500
    // and 20 at 300, cell 19 becomes 300.
    Smaller(p, Toacfd(19), cfd(19), cfd(20));
    StoreRows(p, kRowsTo37);
    double funds = 0.0;
    // Counts through the form numbers, so the forms from kToafta to kToafte must stay numbered
    // without a gap; cell 73 of each is added.
    for (std::uint16_t form = kToafta; form <= kToafte; ++form) funds += Amt(p, {form, 73});
    // Cell 71 is column B of row 34. It is a sum over several forms, which a table row with its
    // single form cannot express, so the tables are split around it.
    Store(p, Toacfd(71), funds);
    StoreRows(p, kRowsTo37Tail);

    Copy(p, Toacfd(76), {kTowcap, 151});
    Store(p, Toacfd(86), cap(151) + Amt(p, {kTowjac, 32}));
    // Cell 152 of towcap goes into both columns, here with cell 61 and in cell 87 with cells 77
    // and 115.
    Store(p, Toacfd(77), cap(152) + cap(61));
    Store(p, Toacfd(87), cap(152) + cap(77) + cap(115));
    Store(p, Toacfd(78), cap(175) + cap(176) + cap(189));
    Copy(p, Toacfd(88), {kTowcap, 6});
    // Done before cell 85 is worked out, because cell 88 is subtracted there and a negative amount
    // would raise the result.
    Floor(p, Toacfd(88));
    StoreRows(p, kFurtherCopies);
    // Uses cells 76, 77 and 78 from just above and cell 21 from the row tables; cell 21 enters
    // with its own sign.
    StoreFloored(p, Toacfd(75), cfd(76) - cfd(78) + cfd(77) + cfd(21));
    // Only a positive cell 58 adds to cell 85, while cell 58 itself keeps its sign. With 86 at
    // 500, 88 at 200, 87 at 50 and 58 at -40, cell 85 is 500 - 200 + 50 + 0 = 350.
    const double cumulative = cfd(58) > 0.0 ? cfd(58) : 0.0;
    StoreFloored(p, Toacfd(85), cfd(86) - cfd(88) + cfd(87) + cumulative);
    Copy(p, Toacfd(102), {kTowcrh, 31});
    Floor(p, Toacfd(102));
    return 0;
}

}  // namespace quillon
