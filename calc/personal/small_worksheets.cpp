// Two small worksheets of the central chain: toadec adds the expense counts
// of toaexp, joins the taxpayer's name lines and marks the indicator of
// towpip; towsix ticks the status boxes of the dependant that the dependants
// form put there and works out its amounts. Cells only through the
// cell library and the engine's table.
#include "calc/personal/small_worksheets.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/calc_table.h"

#include <string>
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AS(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towsix(line));
}
double Tab(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowtab, line});
}

std::int32_t LongSum(FormPosition& p, std::initializer_list<std::uint16_t> lines)
{
    std::int64_t sum = 0;
    for (std::uint16_t line : lines) sum += Lng(p, {kToaexp, line});
    return SaturateToLong(static_cast<double>(sum));
}

std::size_t TrimmedLengthOf(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? 0 : last + 1;
}

// The amount of a supported person at its percentage: the year's amount
// less the person's income above the threshold, capped at that amount.
// The share is applied in the order each line gives: 0.01 x share x amount,
// or share x amount x 0.01 (the two orders may differ by a cent).
enum class ShareOrder : std::uint8_t { kRateFirst, kRateLast };

void SupportedAmount(FormPosition& p, std::uint16_t target, std::uint16_t present, std::uint16_t income,
                     std::uint16_t percentage, ShareOrder order)
{
    if (Lng(p, Towsix(present)) == 0) {
        Store(p, Towsix(target), 0.0);
    } else {
        double limit = AtLeastZero(AS(p, income));
        limit = AtLeastZero(Tab(p, 170) - limit + Tab(p, 169));
        Smaller(p, Towsix(target), limit, Tab(p, 169));
    }
    const double share = static_cast<double>(Lng(p, Towsix(percentage)));
    switch (order) {
        case ShareOrder::kRateFirst:
            Store(p, Towsix(target), 0.01 * share * AS(p, target));
            break;
        case ShareOrder::kRateLast:
            Store(p, Towsix(target), share * AS(p, target) * 0.01);
            break;
    }
}

// One status box per code; code 6 has its own box.
struct StatusBox {
    std::int32_t code;
    std::uint16_t line;
};

constexpr StatusBox kStatusBoxes[] = {
    {.code = 1, .line = 47}, {.code = 2, .line = 48}, {.code = 3, .line = 49},
    {.code = 4, .line = 50}, {.code = 5, .line = 51}, {.code = 6, .line = 60},
};

}  // namespace

long Calc_toadec(FormPosition& p)
{
    StoreLong(p, Toadec(6), LongSum(p, {15, 105, 176}));
    StoreLong(p, Toadec(7), LongSum(p, {16, 106, 177}));
    const std::string name =
        std::string(TextIn(CellOn(p, {kTowidt, 11}))) + "," + std::string(TextIn(CellOn(p, {kTowidt, 12})));
    StoreText(p, Toadec(1), name);
    const std::string joined(TextIn(CellOn(p, Toadec(1))));
    if (TrimmedLengthOf(joined) < 30)
        StoreText(p, Toadec(1), joined + "," + std::string(TextIn(CellOn(p, {kTowidt, 13}))));
    Store(p, {kTowpip, 35}, Lng(p, Toadec(9)) > 0 || Lng(p, Toadec(10)) > 0 ? 1.0 : 0.0);
    Store(p, Toadec(44), static_cast<double>(Lng(p, Toadec(43))) * Amt(p, Toadec(42)));
    return 0;
}

long Calc_towsix(FormPosition& p)
{
    RunCalcBody(p, CalcEntry::Calc_towdepTowsix);
    ClearCellRange(p, kTowsix, 47, 51);
    StoreText(p, Towsix(60), "");
    const std::int32_t status = StatusCode(p);
    for (const StatusBox& box : kStatusBoxes) {
        if (box.code == status) StoreText(p, Towsix(box.line), "X");
    }
    StoreLong(p, Towsix(2), status);
    Copy(p, Towsix(8), {kTowtab, 164});
    const bool bothYes = Yes(p, Towsix(4)) && Yes(p, Towsix(5));
    if (bothYes) {
        Store(p, Towsix(10), AS(p, 8) - AS(p, 9));
        Floor(p, Towsix(10));
        Smaller(p, Towsix(10), AS(p, 10), Cents(Tab(p, 164) - Tab(p, 165)));
    } else {
        Store(p, Towsix(9), 0.0);
        Store(p, Towsix(10), 0.0);
    }
    Copy(p, Towsix(11), Towsix(10));
    SupportedAmount(p, 40, 23, 25, 42, ShareOrder::kRateFirst);
    SupportedAmount(p, 41, 32, 34, 43, ShareOrder::kRateLast);
    Store(p, Towsix(37), AS(p, 41) + AS(p, 40));
    ClearCellRange(p, kTowsix, 52, 55);
    StoreText(p, Towsix(Yes(p, Towsix(4)) ? 52 : 53), "X");
    StoreText(p, Towsix(Yes(p, Towsix(5)) ? 54 : 55), "X");
    return 0;
}

}  // namespace quillon
