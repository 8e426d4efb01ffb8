// The vehicle dates and costs of toaexp, the 0-to-5 counts of the toaft
// forms and the 1-or-2 answer of toasaa.
#include "formroutines/worksheet_check_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Day numbers of 1987-06-16 and 1989-08-31: purchases after each date have
// their own cost limit.
constexpr std::int32_t kFirstLimitDate = 725858;
constexpr std::int32_t kSecondLimitDate = 726665;
constexpr double kFirstCostLimit = 19999.90;
constexpr double kSecondCostLimit = 23999.90;

// One column of toaexp: its date, its cost, and its class with the rate.
struct VehicleColumn {
    std::uint16_t date;
    std::uint16_t cost;
    std::uint16_t assetClass;
    std::uint16_t rate;
};

constexpr std::array<VehicleColumn, 3> kColumns{{
    {.date = 30, .cost = 31, .assetClass = 220, .rate = 221},
    {.date = 120, .cost = 121, .assetClass = 151, .rate = 152},
    {.date = 192, .cost = 193, .assetClass = 58, .rate = 59},
}};

// A cost passes when it is above the limit of the period of its date, the
// later period tested first.
bool CostPasses(std::int32_t date, double cost)
{
    if (date > kSecondLimitDate) return cost > kSecondCostLimit;
    if (date > kFirstLimitDate) return cost > kFirstCostLimit;
    return false;
}

bool RefusesCount(FormPosition& position, std::uint16_t form)
{
    for (std::uint16_t line : {4, 6, 8, 10, 12}) {
        if (!IsCommitted(position, form, line)) continue;
        const std::int32_t value = Lng(position, {form, line});
        return value < 0 || value > 5;
    }
    return false;
}

}  // namespace

std::int32_t Form_toaexp(FormPosition& position)
{
    for (const VehicleColumn& column : kColumns) {
        const std::int32_t date = Lng(position, {kToaexp, column.date});
        if (IsCommitted(position, kToaexp, column.date) && date != 0 && date <= kFirstLimitDate)
            return ShowEditCheck(12);
        // An empty cost (0.00) is accepted, as an empty date is: the user may
        // clear the column.
        const double cost = Amt(position, {kToaexp, column.cost});
        if (IsCommitted(position, kToaexp, column.cost) && cost != 0.0 && !CostPasses(date, cost))
            return ShowEditCheck(12);
    }
    for (const VehicleColumn& column : kColumns) {
        if (IsCommitted(position, kToaexp, column.assetClass))
            RunBody(position, CalcEntry::CcaRateOfClass,
                    {Line(position, kToaexp, column.rate), Line(position, kToaexp, column.assetClass)});
    }
    RunBody(position, CalcEntry::Calc_toaexpMain);
    return 0;
}

std::int32_t Form_toafta(FormPosition& position)
{
    return RefusesCount(position, kToafta) ? ShowEditCheck(2) : 0;
}

std::int32_t Form_toaftb(FormPosition& position)
{
    for (std::uint16_t form : {kToaftb, kToaftc, kToaftd, kToafte}) {
        if (IsCurrentForm(position, form) && RefusesCount(position, form)) return ShowEditCheck(2);
    }
    return 0;
}

std::int32_t Form_toasaa(FormPosition& position)
{
    if (IsCurrentForm(position, kToasaa) && IsCommitted(position, kToasaa, 23)) {
        const std::int32_t answer = Lng(position, {kToasaa, 23});
        if (answer != 1 && answer != 2) return ShowEditCheck(90);
    }
    RequestUnit(position, 63);
    return 0;
}

}  // namespace quillon
