// The table of bodies and routines run by name: names resolve both ways,
// routines share the form registry's bindings, and what is not bound is
// listed as pending and does nothing.
#include "engine/calc_table.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "engine/engine_install.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillon {
namespace {

class CalcTableTest : public testing::EngineTest {};

bool Contains(const std::vector<std::string_view>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(CalcTableTest, EveryRoutineEntryIsARoutineOfTheRegistry)
{
    const std::vector<std::string_view> registry = FormRoutineNames();
    for (std::size_t i = 0; i < kCalcEntryCount; ++i) {
        const auto entry = static_cast<CalcEntry>(i);
        const std::string_view name = CalcEntryName(entry);
        EXPECT_EQ(FindCalcEntry(name), entry) << name;
        EXPECT_EQ(IsRoutineEntry(entry), name.starts_with("Form_")) << name;
        if (IsRoutineEntry(entry)) {
            EXPECT_TRUE(Contains(registry, name)) << name << " is not a routine of the form registry";
        }
    }
    EXPECT_FALSE(FindCalcEntry("Calc_nothing").has_value());
}

long g_bodyRuns = 0;
long CountingBody(FormPosition&, const CalcArgs&)
{
    return ++g_bodyRuns;
}
std::int32_t Refusing(FormPosition&)
{
    return 1;
}

TEST_F(CalcTableTest, PendingEntriesDoNothingUntilBound)
{
    testing::EngineReturn ret(false);
    EXPECT_TRUE(IsCalcEntryPending(CalcEntry::Calc_towemp));
    EXPECT_EQ(RunCalcBody(ret.position(), CalcEntry::Calc_towemp), 0);
    EXPECT_EQ(RunCalcRoutine(ret.position(), CalcEntry::Form_towdep), 0);
    // Nothing bound: every entry of the table, every routine of the form
    // registry and the bodies the rules name outside the table, each once.
    {
        const auto pending = PendingCalcEntries();
        for (std::size_t i = 0; i < kCalcEntryCount; ++i)
            EXPECT_TRUE(Contains(pending, CalcEntryName(static_cast<CalcEntry>(i))));
        for (std::string_view routine : FormRoutineNames()) EXPECT_TRUE(Contains(pending, routine)) << routine;
        EXPECT_TRUE(Contains(pending, "Calc_towstc"));
        auto sorted = pending;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name listed twice";
    }

    ASSERT_TRUE(BindCalcBody("Calc_towemp", CountingBody));
    ASSERT_TRUE(BindCalcRoutine("Form_towdep", Refusing));
    EXPECT_FALSE(BindCalcBody("Form_towdep", CountingBody));  // a routine entry takes no body
    EXPECT_FALSE(BindCalcRoutine("Calc_towemp", Refusing));   // and the reverse
    g_bodyRuns = 0;
    EXPECT_EQ(RunCalcBody(ret.position(), CalcEntry::Calc_towemp), 1);
    EXPECT_EQ(RunCalcRoutine(ret.position(), CalcEntry::Form_towdep), 1);
    EXPECT_EQ(GetFormRoutine(216), Refusing);  // the commit of towdep runs the same routine
    const auto pending = PendingCalcEntries();
    EXPECT_FALSE(Contains(pending, "Calc_towemp"));
    EXPECT_FALSE(Contains(pending, "Form_towdep"));
    EXPECT_TRUE(Contains(pending, "Calc_towjac"));
    // A routine that only the registry names goes once it is installed; a
    // named body once the table binds it.
    EXPECT_TRUE(Contains(pending, "Form_towdft"));
    ASSERT_TRUE(InstallFormRoutine("Form_towdft", Refusing));
    ASSERT_TRUE(BindCalcBody("Calc_towjacFederalTax", CountingBody));
    const auto later = PendingCalcEntries();
    EXPECT_FALSE(Contains(later, "Form_towdft"));
    EXPECT_FALSE(Contains(later, "Calc_towjacFederalTax"));
}

TEST_F(CalcTableTest, InstallEngineBindsOnlyTheEnginesOwnSteps)
{
    InstallEngine();
    InstallEngine();
    const auto pending = PendingCalcEntries();
    for (std::string_view own :
         {"Calc_towjacIncome", "Calc_towjacSecondStep", "Calc_towtwoCouple", "Calc_towtwoParts", "RunTowminChain",
          "Calc_towclsGroup", "EarnedIncomeAmount", "ProvincialCreditAmounts", "BuildBarSeparatedText"})
        EXPECT_FALSE(Contains(pending, own)) << own;
    // A helper reached by name takes its operands as cells; too few do nothing.
    testing::EngineReturn ret(false);
    FormCell target = MakeAmountCell(9.0);
    FormCell a = MakeAmountCell(2.0);
    FormCell b = MakeAmountCell(3.0);
    FormCell* three[] = {&target, &a, &b};
    RunCalcBody(ret.position(), CalcEntry::StoreSmaller, {.cells = three});
    EXPECT_EQ(target.amount, 2.0);
    FormCell* two[] = {&target, &b};
    RunCalcBody(ret.position(), CalcEntry::StoreLarger, {.cells = two});
    EXPECT_EQ(target.amount, 2.0);
    for (std::string_view other : {"Calc_towfat", "Calc_towcrb"}) EXPECT_TRUE(Contains(pending, other)) << other;
}

}  // namespace
}  // namespace quillon
