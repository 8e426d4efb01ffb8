// The worksheets towlsc and towdec. towlsc compares towjac line 49 with the
// converted amounts of three entered rows: a fully covered row gives its
// whole entered amount, a partly covered one the rest converted back.
// towdec totals five amounts of towtia and towlsc and splits the positive
// balance between the entered line 9 and line 10. Cells only through
// the cell library.
#include "calc/deductions/towlsc.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AS(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towlsc(line));
}
double AD(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towdec(line));
}

// One converted row: the entered amount, its converted amount, the part
// given and the part kept, and how a partly covered row converts the
// uncovered claim back: (times x claim) x fraction, in that order.
struct ConvertedRow {
    std::uint16_t entered;
    std::uint16_t converted;
    std::uint16_t given;
    std::uint16_t kept;
    double times;
    double fraction;
};

constexpr ConvertedRow kRows[] = {
    {.entered = 5, .converted = 6, .given = 7, .kept = 8, .times = 1.0, .fraction = 0.6666666666666666},
    {.entered = 10, .converted = 11, .given = 12, .kept = 13, .times = 2.0, .fraction = 0.3333333333333333},
    {.entered = 16, .converted = 17, .given = 18, .kept = 19, .times = 8.0, .fraction = 0.1111111111111111},
};

}  // namespace

long Calc_towlsc(FormPosition& p)
{
    // 1-3
    Copy(p, Towlsc(36), {kTowjac, 50});
    Store(p, Towlsc(3), AS(p, 36) + AS(p, 27));
    StoreFloored(p, Towlsc(37), AS(p, 28) - AS(p, 36));
    Copy(p, Towlsc(4), Towlsc(37));
    Copy(p, Towlsc(15), {kTowjac, 49});
    double left = Cents(AS(p, 15));

    // 4-6: the rows in order; R is never floored.
    for (const ConvertedRow& row : kRows) {
        if (AS(p, row.converted) > left) {
            Store(p, Towlsc(row.given), (row.times * left) * row.fraction);
            left = 0.0;
        } else {
            left = Cents(left - AS(p, row.converted));
            Copy(p, Towlsc(row.given), Towlsc(row.entered));
        }
        StoreFloored(p, Towlsc(row.kept), AS(p, row.entered) - AS(p, row.given));
    }

    // 7-9
    const FormCell rest = AmountCell(left);
    CopyInto(CellOn(p, Towlsc(21)), &rest);
    StoreFloored(p, Towlsc(22), AS(p, 20) - AS(p, 21));
    Store(p, Towlsc(39), AS(p, 21) + AS(p, 18) + AS(p, 12) + AS(p, 7));
    Copy(p, Towlsc(23), {kTowtia, 30});
    Copy(p, Towlsc(24), {kTowtia, 32});
    StoreFloored(p, Towlsc(25), AS(p, 23) - AS(p, 24));
    return 0;
}

long Calc_towdec(FormPosition& p)
{
    Copy(p, Towdec(1), {kTowtia, 34});
    Copy(p, Towdec(2), Towlsc(4));
    Store(p, Towdec(3), AS(p, 13) + AS(p, 8));
    Copy(p, Towdec(4), Towlsc(19));
    Copy(p, Towdec(5), Towlsc(22));
    const FormCell total = AmountCell(Sum(p, kTowdec, 1, 5));
    CopyInto(CellOn(p, Towdec(6)), &total);
    Store(p, Towdec(7), Amt(p, {kTowjac, 51}) + Amt(p, {kTowcap, 153}));
    StoreFloored(p, Towdec(8), AD(p, 6) - AD(p, 7));
    if (!Yes(p, {kTowidt, 82})) Store(p, Towdec(8), 0.0);
    if (AD(p, 8) < AD(p, 9)) Copy(p, Towdec(9), Towdec(8));
    Store(p, Towdec(10), AD(p, 8) - AD(p, 9));
    return 0;
}

}  // namespace quillon
