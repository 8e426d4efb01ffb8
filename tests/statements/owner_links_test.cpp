// The walk between statements and their asset worksheets: the rerun of the
// worksheets under a capital-cost copy, the owner's period a worksheet
// prorates by and the text that names the owner.
#include "statements/owner_links.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "engine/rule_cells.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace statements;
using testing::RoutineReturn;

std::int32_t Day(int year, int month, int day)
{
    return DayNumberOfDate(year, month, day).value();
}

// Record is installed as a plain function with no captured state, so its log and the form set it
// reads have to live at file scope. SetUp resets both for every test.
std::vector<std::string> g_runs;
FormSet* g_set = nullptr;

// The template argument gives each installed routine its own form number. The entry also holds the
// copy that is current at the moment of the call, so "227#2" shows that the walk had selected copy
// 2 before running the routine.
template <std::uint16_t Form>
std::int32_t Record(FormPosition&)
{
    g_runs.push_back(std::to_string(Form) + "#" + std::to_string(CurrentFormCopyNumber(Form, *g_set)));
    return 0;
}

class OwnerLinksTest : public testing::RoutineTest {
protected:
    RoutineReturn ret{{364, 24, 44, 391, 23, 393, 124, 193, 198, 227, 138, 244, 270}};
    void SetUp() override
    {
        RoutineTest::SetUp();
        ret.setLong(364, 1, Day(1995, 1, 1));
        ret.setLong(364, 2, Day(1995, 12, 31));
        g_runs.clear();
        // ret is a member of the fixture and is built anew for each test, so the pointer must be
        // set again here.
        g_set = &ret.set();
    }

    struct Period {
        std::int32_t start, end, days;
    };
    // The cells start at zero and without an override, so the values returned are what
    // GetOwnerFiscalPeriod wrote.
    Period Owner(std::uint16_t worksheet)
    {
        FormCell start = MakeLongCell(0);
        FormCell end = MakeLongCell(0);
        FormCell days = MakeLongCell(0);
        GetOwnerFiscalPeriod(ret.position(), worksheet, &start, &end, &days);
        return {start.longValue, end.longValue, days.longValue};
    }
};

TEST_F(OwnerLinksTest, OwnerPeriodWalksUpToTheStatement)
{
    // Business statement copy 1 -> torcaa 1 -> towcls 1 -> torfa 1 -> towfa 1.
    const std::uint16_t cca = 1, cls = 1, link = 1, asset = 1;
    // Arguments run from the parent to the child: form, copy, line, then target form and copy. The
    // owner is found by following these links backwards.
    ret.link(24, 1, 80, 124, cca);
    ret.link(124, cca, 3, 198, cls);
    ret.link(198, cls, 32, 138, link);
    ret.link(138, link, 1, 227, asset);

    // No period on the statement yet: the tax year.
    EXPECT_EQ(Owner(198).days, 365);
    EXPECT_EQ(Owner(198).start, Day(1995, 1, 1));

    // This period also has 365 days, 275 in 1994 and 90 in 1995, so only its start and end tell it
    // from the tax year.
    ret.setLong(24, 7, Day(1994, 4, 1));
    ret.setLong(24, 8, Day(1995, 3, 31));
    // Form 198 sits two links below the statement and form 227 four; both must reach the same
    // period.
    for (std::uint16_t worksheet : {std::uint16_t{198}, std::uint16_t{227}}) {
        SCOPED_TRACE(worksheet);
        const Period p = Owner(worksheet);
        EXPECT_EQ(p.start, Day(1994, 4, 1));
        EXPECT_EQ(p.end, Day(1995, 3, 31));
        EXPECT_EQ(p.days, 365);
    }

    // A towfa copy outside any torfa copy has no owner.
    ret.addCopy(227);
    // Copy 1 still has an owner whose period starts in April 1994. The January start shows that
    // the walk begins at the current copy.
    ret.select(227, 2);
    EXPECT_EQ(Owner(227).start, Day(1995, 1, 1));
}

TEST_F(OwnerLinksTest, OwnerPeriodEndsFromTheTaxYearAndOverriddenCellsKept)
{
    // Professional statement with only its period end.
    const std::uint16_t cca = 1, pv = 1;
    ret.link(44, 1, 77, 124, cca);
    ret.link(124, cca, 1, 270, pv);
    // On form 44 cell 7 is the period end, while on form 24 it is the start. The missing start
    // comes from the tax year, giving 31 + 28 + 31 + 30 + 31 + 30 = 181 days.
    ret.setLong(44, 7, Day(1995, 6, 30));
    const Period p = Owner(270);
    EXPECT_EQ(p.start, Day(1995, 1, 1));
    EXPECT_EQ(p.end, Day(1995, 6, 30));
    EXPECT_EQ(p.days, 181);

    // An overridden start keeps its 7 while the end is still filled in, and the days cell may be
    // null.
    FormCell start = MakeLongCell(7);
    SetOverride(start);
    FormCell end = MakeLongCell(0);
    GetOwnerFiscalPeriod(ret.position(), 270, &start, &end, nullptr);
    EXPECT_EQ(start.longValue, 7);
    EXPECT_EQ(end.longValue, Day(1995, 6, 30));

    // A worksheet without a torcaa parent gets the tax year.
    EXPECT_EQ(Owner(244).days, 365);
}

TEST_F(OwnerLinksTest, OwnerTextBySummaryLine)
{
    struct Case {
        std::uint16_t statement, summary, line;
        int group, index;
    } const cases[] = {
        {23, 193, 25, 103, 16},
        {393, 0, 0, 103, 47},
        {353, 193, 30, 103, 32},
        {24, 193, 25, 103, 8},
        {391, 193, 74, 103, 40},
        {44, 268, 27, 103, 26},
        {26, 231, 28, 103, 20},
        {28, 234, 29, 103, 5},
        {395, 234, 89, 103, 36},
        {24, 200, 25, 103, 1},
        {24, 0, 0, 103, 1},
        // A line below 17 gives group 102; a line below 69 wraps as an
        // unsigned difference.
        {24, 193, 10, 102, 65529},
        {391, 193, 20, 103, (65536 - 49) / 5 + 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.statement) + " line " + std::to_string(c.line));
        const std::int32_t pair = OwnerTextPair(c.statement, c.summary, c.line);
        EXPECT_EQ(pair >> 16, c.group);
        EXPECT_EQ(pair & 0xFFFF, c.index);
    }
}

TEST_F(OwnerLinksTest, OwnerTextKeepsAnOverriddenTargetAndNeedsAnOwner)
{
    ret.setText(198, 38, "kept");
    FormCell& target = ret.cell(198, 38);
    SetOwnerStatementText(ret.position(), 198, &target);  // no owner
    EXPECT_EQ(ret.text(198, 38), "kept");

    const std::uint16_t cca = 1;
    ret.link(24, 1, 80, 124, cca);
    ret.link(124, cca, 1, 198, 1);
    ret.link(193, 1, 25, 24, 1);
    // The worksheet now has an owner listed on a summary line, so only the override keeps the
    // text.
    SetOverride(target);
    SetOwnerStatementText(ret.position(), 198, &target);
    EXPECT_EQ(ret.text(198, 38), "kept");
}

TEST_F(OwnerLinksTest, RerunVisitsEveryWorksheetAndRestoresCurrentCopies)
{
    InstallFormRoutine("Form_towcls", &Record<198>);
    InstallFormRoutine("Form_towfa", &Record<227>);
    InstallFormRoutine("Form_towpv", &Record<270>);

    const std::uint16_t cca = 1;
    ret.addCopy(198);
    ret.addCopy(198);
    ret.addCopy(227);
    ret.link(124, cca, 1, 198, 1);
    ret.link(124, cca, 2, 198, 2);
    ret.link(124, cca, 3, 198, 3);
    ret.link(124, cca, 4, 270, 1);
    // Only copy 2 of form 198 leads on to form 227, through two lines of one 138 copy.
    ret.link(198, 2, 32, 138, 1);
    ret.link(138, 1, 1, 227, 1);
    ret.link(138, 1, 2, 227, 2);
    ret.select(198, 3);
    ret.select(227, 2);

    FormLink* link = GetCopyLinkNode(ret.set(), {124, cca, 0, 0});
    RerunLinkedAssetForms(ret.position(), link);
    // Order follows the lines of the 124 copy. 198#2 is absent: the two 227 copies linked below it
    // run in its place.
    EXPECT_EQ(g_runs, (std::vector<std::string>{"198#1", "227#1", "227#2", "198#3", "270#1"}));
    EXPECT_EQ(CurrentFormCopyNumber(198, ret.set()), 3);
    EXPECT_EQ(CurrentFormCopyNumber(227, ret.set()), 2);

    g_runs.clear();
    RerunLinkedAssetForms(ret.position(), nullptr);
    // Copy 9 of form 124 was never added, so this link, like the null one, must run nothing.
    FormLink missing({124, 9, 0, 0}, false);
    RerunLinkedAssetForms(ret.position(), &missing);
    EXPECT_TRUE(g_runs.empty());
}

}  // namespace
}  // namespace quillon
