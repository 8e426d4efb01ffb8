// The engine's start-up binds the year, default, province, dependant,
// override and applicability steps, so none of them stays pending.
#include "engine/year_rules_install.h"

#include "engine/calc_table.h"
#include "engine/engine_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace quillon {
namespace {

TEST(YearRulesInstallTest, EngineStartUpBindsEveryStep)
{
    ResetCalcTable();
    InstallEngine();
    const auto pending = PendingCalcEntries();
    for (std::string_view step : {"LoadYearParameters", "SetProvinceCode", "SelectProvincialTax", "ResetBeforeRecalc",
                                  "InitFormCopyDefaults", "DateToText", "OnOverrideRemoved", "CopyTransferRanges",
                                  "Calc_towdepTowtab", "Calc_towdepLoop", "Calc_towdepStatus", "Calc_towdepTowsix",
                                  "Calc_towdepTowtcm", "Calc_towripStep", "ComputeDefaultApplicability"})
        EXPECT_EQ(std::count(pending.begin(), pending.end(), step), 0) << step;
    ResetCalcTable();
}

}  // namespace
}  // namespace quillon
