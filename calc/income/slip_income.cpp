// Bodies of the income worksheets that read the slip worksheets, in the
// order of their rules. Cells only through the cell library and the
// engine's shared rules.
#include "calc/income/slip_income.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <initializer_list>

namespace quillon {

namespace {

using namespace forms;

// The age from which slip amounts are routed as pension income.
constexpr std::int32_t kPensionAge = 65;
// The part of a scholarship left out of other income.
constexpr double kScholarshipExemption = 500.00;

// Exactly 65 already counts. Calc_towotp and Calc_towoti must use the same test, since each takes
// the amounts the other leaves out.
bool IsAged65(FormPosition& p)
{
    return Lng(p, {kTowtab, 6}) >= kPensionAge;
}

struct LineRange {
    std::uint16_t first;
    std::uint16_t last;
};

// How many lines of the ranges are not 0.00.
int CountNonZero(FormPosition& p, std::uint16_t form, std::initializer_list<LineRange> ranges)
{
    int count = 0;
    // The inner counter is an int because a 16-bit one would wrap at a last line of 65535 and
    // never end. Negative amounts count as well.
    for (const LineRange& range : ranges)
        for (int n = range.first; n <= range.last; ++n)
            if (Amt(p, {form, static_cast<std::uint16_t>(n)}) != 0.0) ++count;
    return count;
}

// The marker of a worksheet: emptied, then "X" when its condition holds.
void EmptyMarker(FormPosition& p, CellRef marker)
{
    StoreTextInto(CellOn(p, marker), "");
}
void SetMarker(FormPosition& p, CellRef marker)
{
    StoreTextInto(CellOn(p, marker), "X");
}

// Pairs the two lists by position and stops at the end of the shorter one, so an entry missing
// from either shifts or drops copies without any error.
void CopyLines(FormPosition& p, std::uint16_t target, std::initializer_list<std::uint16_t> lines, std::uint16_t source,
               std::initializer_list<std::uint16_t> cells)
{
    auto cell = cells.begin();
    for (auto line = lines.begin(); line != lines.end() && cell != cells.end(); ++line, ++cell)
        Copy(p, {target, *line}, {source, *cell});
}

}  // namespace

long Calc_towemp(FormPosition& p)
{
    constexpr std::uint16_t w = kTowemp;
    EmptyMarker(p, {w, 14});
    Copy(p, {w, 1}, {kTowtsb, 15});
    FormCell t = AmountCell(0.0);
    // Cell 21 comes off in this temporary, so cell 1 keeps its full amount. With 300.00 in cell 1
    // and 500.00 in cell 21 the difference is held at 0.00 and does not reduce the total. The sums
    // below therefore pass over cell 21.
    StoreInto(&t, Amt(p, {w, 1}) - Amt(p, {w, 21}));
    if (AmountIn(&t) < 0.0) StoreInto(&t, 0.0);
    CopyLines(p, w, {2, 3, 4, 22, 23}, kTowtsb, {6, 17, 18, 1, 34});
    Store(p, {w, 5}, Amt(p, {kTowtsh, 5}) + Amt(p, {kTowtsh, 6}));
    Copy(p, {w, 18}, {kTowtsg, 15});
    Copy(p, {w, 19}, {kTowtsb, 25});
    Store(p, {w, 10}, Sum(p, w, 2, 8) + AmountIn(&t));
    Store(p, {w, 10}, Sum(p, w, 15, 20) + Amt(p, {w, 10}));
    Store(p, {w, 10}, Sum(p, w, 22, 23) + Amt(p, {w, 10}));
    if (CountNonZero(p, w, {{1, 6}, {15, 23}}) > 1 || Amt(p, {w, 7}) != 0.0 || Amt(p, {w, 8}) != 0.0)
        SetMarker(p, {w, 14});
    return 0;
}

long Calc_towotp(FormPosition& p)
{
    constexpr std::uint16_t w = kTowotp;
    EmptyMarker(p, {w, 27});
    if (IsAged65(p)) {
        Store(p, {w, 5}, Amt(p, {kTowtsd, 5}) + Amt(p, {kTowtsd, 4}));
        Copy(p, {w, 18}, {kTowtsd, 7});
    } else {
        Copy(p, {w, 5}, {kTowtsd, 4});
        Store(p, {w, 18}, 0.0);
    }
    CopyLines(p, w, {6, 12}, kTowtsb, {4, 9});
    if (IsAged65(p))
        Store(p, {w, 13}, Amt(p, {kTowtsg, 31}) + Amt(p, {kTowtsg, 20}));
    else
        Copy(p, {w, 13}, {kTowtsg, 20});
    CopyLines(p, w, {23, 14}, kTowtsb, {61, 22});
    Copy(p, {w, 24}, {kTowtsf, 47});
    const FormCell first = AmountCell(Sum(p, w, 1, 6));
    CopyInto(CellOn(p, {w, 17}), &first);
    Store(p, {w, 17}, Sum(p, w, 11, 14) + Amt(p, {w, 17}));
    Store(p, {w, 17},
          Amt(p, {w, 18}) + Amt(p, {w, 26}) + Amt(p, {w, 24}) + Amt(p, {w, 23}) + Amt(p, {w, 16}) + Amt(p, {w, 17}));
    FormCell s = AmountCell(0.0);
    StoreInto(&s, Amt(p, {w, 24}) + Amt(p, {w, 23}) + Amt(p, {w, 14}) + Amt(p, {w, 13}) + Amt(p, {w, 12}) +
                      Amt(p, {w, 6}) + Amt(p, {w, 5}));
    if (Amt(p, {w, 17}) > AmountIn(&s)) SetMarker(p, {w, 27});
    return 0;
}

long Calc_towoti(FormPosition& p)
{
    constexpr std::uint16_t w = kTowoti;
    EmptyMarker(p, {w, 24});
    if (IsAged65(p))
        Store(p, {w, 2}, 0.0);
    else
        Copy(p, {w, 2}, {kTowtsd, 5});
    Copy(p, {w, 3}, {kTowtsd, 6});
    if (IsAged65(p))
        Store(p, {w, 4}, 0.0);
    else
        Copy(p, {w, 4}, {kTowtsd, 7});
    Copy(p, {w, 5}, {kTowtsd, 8});
    CopyLines(p, w, {30, 31, 6, 7, 9}, kTowtsb, {52, 54, 8, 11, 19});
    Store(p, {w, 8}, kScholarshipExemption);
    StoreSmaller(p, CellOn(p, {w, 8}), CellOn(p, {w, 9}), CellOn(p, {w, 8}));
    FloorAtZero(p, CellOn(p, {w, 8}));
    CopyLines(p, w, {11, 12}, kTowtsb, {23, 21});
    CopyLines(p, w, {29, 16}, kTowtsf, {46, 50});
    Store(p, {w, 13}, Amt(p, {kTowtsb, 62}) + Amt(p, {kTowtsb, 24}));
    Store(p, {w, 15}, Amt(p, {kTowtsf, 66}) + Amt(p, {kTowtsb, 13}));
    Copy(p, {w, 17}, {kTowtsb, 16});
    Store(p, {w, 19}, Amt(p, {kTowtsf, 48}) - Amt(p, {kTowtsf, 50}) - Amt(p, {kTowtsf, 47}));
    FloorAtZero(p, CellOn(p, {w, 19}));
    Copy(p, {w, 10}, {kTowtsf, 65});
    Copy(p, {w, 20}, {kTowrss, 131});
    const FormCell first = AmountCell(Sum(p, w, 2, 7));
    CopyInto(CellOn(p, {w, 22}), &first);
    Store(p, {w, 22}, Amt(p, {w, 9}) + Amt(p, {w, 22}));
    Store(p, {w, 22}, Sum(p, w, 10, 13) + Amt(p, {w, 22}));
    Store(p, {w, 22}, Sum(p, w, 15, 17) + Amt(p, {w, 22}));
    Store(p, {w, 22}, Sum(p, w, 19, 21) + Amt(p, {w, 22}));
    Store(p, {w, 22}, Amt(p, {w, 22}) - Amt(p, {w, 27}) - Amt(p, {w, 8}));
    Store(p, {w, 22}, Sum(p, w, 28, 31) + Amt(p, {w, 22}));
    if (CountNonZero(p, w, {{2, 13}, {15, 17}, {19, 21}, {27, 31}}) > 1 || Amt(p, {w, 22}) != 0.0)
        SetMarker(p, {w, 24});
    return 0;
}

long Calc_towcpp(FormPosition& p)
{
    constexpr std::uint16_t w = kTowcpp;
    EmptyMarker(p, {w, 10});
    CopyLines(p, w, {2, 3, 4, 5, 6}, kTowtsa, {4, 5, 6, 7, 8});
    const FormCell total = AmountCell(Sum(p, w, 2, 7));
    CopyInto(CellOn(p, {w, 8}), &total);
    if (CountNonZero(p, w, {{2, 6}}) > 1 || Amt(p, {w, 7}) != 0.0) SetMarker(p, {w, 10});
    return 0;
}

long Calc_towtxd(FormPosition& p)
{
    Store(p, {kTowpip, 15}, 0.0);
    const FormCell* path = CellOn(p, {kTowmlt, 153});
    // Either condition alone is enough. The null and type tests stand before TextIn, so it reads
    // only an existing text cell.
    const bool single = Lng(p, {kTowtab, 524}) == 6 || (Amt(p, {kTowmlt, 8}) != 0.0 && path != nullptr &&
                                                        path->type == CellType::kText && TextIn(path) == "Y");
    // A line of the tax deducted, its slip worksheet, the amount taken alone
    // and the amount added to it otherwise.
    struct TaxLine {
        std::uint16_t line;
        std::uint16_t worksheet;
        std::uint16_t alone;
        std::uint16_t added;
    };
    static constexpr TaxLine kLines[] = {
        {.line = 1, .worksheet = kTowtsc, .alone = 9, .added = 17},
        {.line = 2, .worksheet = kTowtsb, .alone = 26, .added = 50},
        {.line = 3, .worksheet = kTowtsa, .alone = 10, .added = 17},
        {.line = 4, .worksheet = kTowtse, .alone = 13, .added = 24},
        {.line = 5, .worksheet = kTowtsd, .alone = 11, .added = 19},
        {.line = 6, .worksheet = kTowtsl, .alone = 7, .added = 10},
        {.line = 7, .worksheet = kTowtsm, .alone = 4, .added = 6},
        {.line = 9, .worksheet = kTowtsn, .alone = 23, .added = 44},
    };
    // With 500.00 in the cell named by alone and 200.00 in the one named by added, the line gets
    // 500.00 when single holds and 700.00 otherwise.
    for (const TaxLine& row : kLines) {
        if (single)
            Copy(p, {kTowtxd, row.line}, {row.worksheet, row.alone});
        else
            Store(p, {kTowtxd, row.line}, Amt(p, {row.worksheet, row.added}) + Amt(p, {row.worksheet, row.alone}));
    }
    Copy(p, {kTowtxd, 8}, {kTowtsi, 6});
    if (Lng(p, {kTowidt, 31}) != 6) Store(p, {kTowtxd, 8}, Amt(p, {kTowtsi, 8}) + Amt(p, {kTowtxd, 8}));
    const FormCell total = AmountCell(Sum(p, kTowtxd, 1, 15));
    CopyInto(CellOn(p, {kTowtxd, 16}), &total);
    int withTax = 0;
    for (std::uint16_t line = 1; line <= 15; ++line)
        if (Amt(p, {kTowtxd, line}) > 0.0) ++withTax;
    Store(p, {kTowpip, 15}, withTax > 1 ? 100.00 : 0.0);
    return 0;
}

}  // namespace quillon
