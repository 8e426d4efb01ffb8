// The reconciliation of statements whose fiscal period is not the calendar
// year: up to three statements with a twin form (group A) and three whose
// choice is 2 (group B), each limited by what remains of the statement
// table's ceiling. Cells only through the cell library.
#include "calc/statements/statement_summaries.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>

namespace quillon {

namespace {

using namespace forms;

// A cell number base + step x k of a summary column k.
struct Linear {
    std::int16_t base;
    std::int16_t step;
    [[nodiscard]] constexpr std::uint16_t at(int k) const { return static_cast<std::uint16_t>(base + step * k); }
};

// A run of summary columns and where each statement's amounts, statement
// table row and name are found.
struct Source {
    std::uint16_t summary;
    std::uint8_t firstColumn;
    std::uint8_t lastColumn;
    Linear taken;   // group A: a first day not 0; group B: a choice of 2
    Linear first;   // group A: net income; group B: first amount
    Linear second;  // group A: twin-form net income; group B: second amount
    Linear third;   // towpro third cell (the fourth follows it)
    std::uint16_t nameForm;
    Linear nameLine;
    std::uint16_t name;
    std::uint16_t otherName;
};

constexpr std::array<Source, 11> kGroupA{{
    // summary, first and last column, taken, first, second, third, name form, name line, name, other name
    {kTowbus, 1, 5, {69, 5}, {11, 1}, {72, 5}, {-1, 4}, kToabuf, {69, 5}, 351, 420},
    {kTowbus, 6, 7, {69, 5}, {15, 1}, {72, 5}, {-1, 4}, kToattk, {69, 5}, 268, 317},
    {kTowcom, 1, 1, {35, 0}, {9, 0}, {38, 0}, {31, 0}, kToacof, {35, 0}, 295, 296},
    {kTowcom, 1, 1, {16, 0}, {10, 0}, {11, 0}, {35, 0}, kToattk, {16, 0}, 268, 317},
    {kTowfrm, 1, 3, {69, 5}, {11, 1}, {72, 5}, {35, 4}, kToafrf, {69, 5}, 469, 470},
    {kTowfrm, 4, 5, {69, 5}, {11, 1}, {72, 5}, {35, 4}, kToafri, {69, 5}, 342, 343},
    {kTowfrm, 6, 7, {69, 5}, {15, 1}, {72, 5}, {35, 4}, kToatto, {69, 5}, 268, 317},
    {kTowfis, 1, 5, {69, 5}, {11, 1}, {72, 5}, {63, 4}, kToafif, {69, 5}, 275, 267},
    {kTowfis, 6, 7, {69, 5}, {15, 1}, {72, 5}, {63, 4}, kToatto, {69, 5}, 268, 317},
    {kTowprf, 1, 5, {69, 5}, {11, 1}, {72, 5}, {91, 4}, kToaprf, {69, 5}, 366, 367},
    {kTowprf, 6, 7, {69, 5}, {15, 1}, {72, 5}, {91, 4}, kToattk, {69, 5}, 268, 317},
}};

constexpr std::array<Source, 12> kGroupB{{
    // summary, first and last column, taken, first, second, third, name form, name line, name, other name
    {kTowbus, 1, 5, {118, 1}, {122, 2}, {123, 2}, {119, 4}, kToabua, {25, 1}, 351, 420},
    {kTowbus, 6, 6, {71, 0}, {109, 0}, {134, 0}, {143, 0}, kToatta, {31, 0}, 268, 317},
    {kTowbus, 7, 7, {72, 0}, {110, 0}, {135, 0}, {147, 0}, kToatta, {32, 0}, 268, 317},
    {kTowcom, 1, 1, {40, 0}, {43, 0}, {44, 0}, {151, 0}, kToacoa, {14, 0}, 295, 296},
    {kTowcom, 1, 1, {41, 0}, {45, 0}, {46, 0}, {155, 0}, kToatta, {15, 0}, 268, 317},
    {kTowfrm, 1, 3, {62, 1}, {117, 2}, {118, 2}, {155, 4}, kToafra, {25, 1}, 469, 470},
    {kTowfrm, 4, 5, {62, 1}, {117, 2}, {118, 2}, {155, 4}, kToafrd, {25, 1}, 342, 343},
    {kTowfrm, 6, 7, {43, 1}, {123, 1}, {125, 1}, {155, 4}, kToatte, {25, 1}, 268, 317},
    {kTowfis, 1, 5, {62, 1}, {117, 2}, {118, 2}, {183, 4}, kToafia, {25, 1}, 275, 267},
    {kTowfis, 6, 7, {43, 1}, {123, 1}, {125, 1}, {183, 4}, kToatte, {25, 1}, 268, 317},
    {kTowprf, 1, 5, {62, 1}, {117, 2}, {118, 2}, {211, 4}, kToapra, {25, 1}, 366, 367},
    {kTowprf, 6, 7, {43, 1}, {123, 1}, {125, 1}, {211, 4}, kToatta, {25, 1}, 268, 317},
}};

constexpr std::uint16_t kRows = 3;

// One statement taken into a group's row.
struct Taken {
    const Source* source;
    int column;
};

// The statement's name from the copy linked at its summary line into cell 1;
// nothing when no copy is linked there.
void StoreStatementName(FormPosition& p, const Taken& t)
{
    FormSet* set = CurrentFormSet(p);
    if (!set) return;
    const CellAddress line{t.source->summary, 1, t.source->nameLine.at(t.column)};
    const FormLink* link = FirstLineChild(*set, line, InitLocationForm(t.source->nameForm, -1));
    FormSet* linked = link ? (link->key.side == 1 ? p.spouseSet : p.taxpayerSet) : nullptr;
    if (!linked) return;
    const FormCell* name = CellAt(link->key.form, t.source->name, link->key.copy, *linked);
    if (TextIn(name).empty()) name = CellAt(link->key.form, t.source->otherName, link->key.copy, *linked);
    CopyTextInto(CellOn(p, {kTowrec, 1}), name);
}

template <class Test, std::size_t N>
std::array<Taken, kRows> TakeStatements(FormPosition& p, const std::array<Source, N>& sources, std::uint16_t& count,
                                        Test taken)
{
    std::array<Taken, kRows> rows{};
    count = 0;
    for (const Source& s : sources) {
        for (int k = s.firstColumn; k <= s.lastColumn && count < kRows; ++k) {
            if (taken(Lng(p, {s.summary, s.taken.at(k)}))) rows[count++] = Taken{&s, k};
        }
    }
    return rows;
}

CellRef Rec(int cell)
{
    return {kTowrec, static_cast<std::uint16_t>(cell)};
}

double Pro(FormPosition& p, int cell)
{
    return Amt(p, {kTowpro, static_cast<std::uint16_t>(cell)});
}

void CopySumInto(FormPosition& p, int target, double sum)
{
    const FormCell value = MakeAmountCell(sum);
    CopyInto(CellOn(p, Rec(target)), &value);
}

void FloorRec(FormPosition& p, int cell)
{
    Floor(p, Rec(cell));
}

// Remaining ceilings, limited amounts, their sum and what is left of each
// row, for a group whose cells start at the given numbers.
void LimitRows(FormPosition& p, int ceiling, int running, int remaining, int table, int limited, int total, int sums,
               int left)
{
    for (int k = 0; k < kRows; ++k) {
        Store(p, Rec(remaining + k), Amt(p, Rec(ceiling)) - Amt(p, Rec(running + k)));
        FloorRec(p, remaining + k);
    }
    for (int k = 0; k < kRows; ++k) Min(p, Rec(limited + k), Rec(table + k), Rec(remaining + k));
    CopySumInto(p, total,
                Sum(p, kTowrec, static_cast<std::uint16_t>(limited), static_cast<std::uint16_t>(limited + 2)));
    for (int k = 0; k < kRows; ++k) {
        Store(p, Rec(left + k), Amt(p, Rec(sums + k)) - Amt(p, Rec(limited + k)));
        FloorRec(p, left + k);
    }
}

// The first cells of a group's amounts, statement-table amounts and
// running totals of the fourth statement-table cells.
struct RowCells {
    int first;
    int second;
    int table;
    int running;
};

// The taken statements into their rows: amounts, statement-table amount,
// the first statement's name and the running totals from `start`.
void FillRows(FormPosition& p, const std::array<Taken, kRows>& rows, std::uint16_t count, const RowCells& c,
              double start)
{
    for (std::uint16_t k = 0; k < count; ++k) {
        const Taken& t = rows[k];
        const Source& s = *t.source;
        Copy(p, Rec(c.first + k), {s.summary, s.first.at(t.column)});
        Copy(p, Rec(c.second + k), {s.summary, s.second.at(t.column)});
        Copy(p, Rec(c.table + k), {kTowpro, s.third.at(t.column)});
        const double fourth = Pro(p, s.third.at(t.column) + 1);
        if (k == 0) {
            StoreStatementName(p, t);
            Store(p, Rec(c.running), fourth + start);
        } else if (k == 1) {
            Store(p, Rec(c.running + 1), fourth + Amt(p, Rec(c.running)));
        }
    }
}

double EveryFourth(FormPosition& p, int first)
{
    double sum = 0.0;
    for (int i = 0; i < 30; ++i) sum += Pro(p, first + 4 * i);
    return sum;
}

}  // namespace

long Calc_towrec(FormPosition& p)
{
    ClearCells(p, kTowrec, 1, 70);
    std::uint16_t count = 0;
    const auto groupA = TakeStatements(p, kGroupA, count, [](std::int32_t day) { return day != 0; });
    FillRows(p, groupA, count, {.first = 6, .second = 10, .table = 19, .running = 34}, 0.0);
    for (int k = 0; k < kRows; ++k) FloorRec(p, 19 + k);
    for (int k = 0; k < kRows; ++k) {
        if (Amt(p, Rec(19 + k)) == 0.0) {
            FloorRec(p, 6 + k);
            FloorRec(p, 10 + k);
        }
    }
    CopySumInto(p, 9, Sum(p, kTowrec, 6, 8));
    CopySumInto(p, 13, Sum(p, kTowrec, 10, 12));
    for (int k = 0; k < kRows; ++k) Store(p, Rec(14 + k), Amt(p, Rec(6 + k)) + Amt(p, Rec(10 + k)));
    CopySumInto(p, 17, Sum(p, kTowrec, 14, 16));
    CopySumInto(p, 18, EveryFourth(p, 1));
    Copy(p, Rec(32), {kTowpro, 241});
    // Cells 33 to 35 are the running totals of the rows above each row.
    LimitRows(p, 32, 33, 22, 19, 25, 28, 14, 29);
    Copy(p, Rec(56), Rec(28));

    const auto groupB = TakeStatements(p, kGroupB, count, [](std::int32_t choice) { return choice == 2; });
    FillRows(p, groupB, count, {.first = 39, .second = 43, .table = 52, .running = 57}, Amt(p, Rec(56)));
    for (int k = 0; k < kRows; ++k) FloorRec(p, 52 + k);
    if (Amt(p, Rec(39)) == 0.0) Store(p, Rec(56), 0.0);
    for (int k = 0; k < kRows; ++k) {
        if (Amt(p, Rec(52 + k)) == 0.0) {
            FloorRec(p, 39 + k);
            FloorRec(p, 43 + k);
        }
    }
    for (int k = 0; k < kRows; ++k) Store(p, Rec(47 + k), Amt(p, Rec(39 + k)) + Amt(p, Rec(43 + k)));
    CopySumInto(p, 42, Sum(p, kTowrec, 39, 41));
    CopySumInto(p, 46, Sum(p, kTowrec, 43, 45));
    CopySumInto(p, 50, Sum(p, kTowrec, 47, 49));
    CopySumInto(p, 51, EveryFourth(p, 121));
    Copy(p, Rec(55), {kTowpro, 241});
    LimitRows(p, 55, 56, 59, 52, 62, 65, 47, 66);
    bool blank = true;
    for (int n = 43; n <= 45; ++n) {
        const FormCell* cell = CellOn(p, Rec(n));
        blank = blank && (cell == nullptr || IsBlankCell(*cell) != 0);
    }
    StoreTextInto(CellOn(p, Rec(69)), blank ? "" : "X");
    return 0;
}

}  // namespace quillon
