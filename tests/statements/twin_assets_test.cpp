// The twin statement's asset worksheets: each worksheet under the main
// copy's capital-cost copy is mirrored once under the twin's, kept
// cross-referenced and updated on later calls.
#include "statements/twin_assets.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace statements;
using testing::RoutineReturn;

std::vector<std::string> g_runs;
FormSet* g_set = nullptr;

template <std::uint16_t Form>
std::int32_t Record(FormPosition&)
{
    g_runs.push_back(std::to_string(Form) + "#" + std::to_string(CurrentFormCopyNumber(Form, *g_set)));
    return 0;
}

class TwinAssetsTest : public testing::RoutineTest {
protected:
    RoutineReturn ret{{24, 391, 124, 270, 244, 198, 138, 227, 139, 141, 228}};
    void SetUp() override
    {
        RoutineTest::SetUp();
        InstallFormRoutine("Form_towpv", &Record<270>);
        InstallFormRoutine("Form_towli", &Record<244>);
        InstallFormRoutine("Form_towcls", &Record<198>);
        InstallFormRoutine("Form_towfa", &Record<227>);
        InstallFormRoutine("Form_towfaa", &Record<228>);
        g_runs.clear();
        g_set = &ret.set();
        ret.addCopy(124);
        ret.link(24, 1, 80, 124, 1);
        ret.link(391, 1, 80, 124, 2);
    }
    void Mirror() { CopyAssetLinksToTwin(ret.position(), 24, 391, 80, 1); }
    FormCell& Cell(std::uint16_t form, std::uint16_t copy, std::uint16_t n)
    {
        ret.select(form, copy);
        return ret.cell(form, n);
    }
    std::uint16_t Copies(std::uint16_t form) { return CountFormCopies(form, ret.set()); }
    // The copy linked from the first line of copy `copy` of `form` that
    // leads to `child`; 0 when none.
    std::uint16_t Child(std::uint16_t form, std::uint16_t copy, std::uint16_t child)
    {
        const FormLink* node = GetCopyLinkNode(ret.set(), {form, copy, 0, 0});
        for (const FormLink* line : node->children)
            for (const FormLink* target : line->children)
                if (target->key.form == child) return target->key.copy;
        return 0;
    }
};

TEST_F(TwinAssetsTest, AVehicleIsMirroredOnceAndUpdatedAfterwards)
{
    ret.link(124, 1, 1, 270, 1);
    ret.setText(270, 2, "Van");
    ret.setAmount(270, 11, 450);
    ret.setAmount(270, 22, 500);

    Mirror();
    ASSERT_EQ(Copies(270), 2);
    EXPECT_EQ(Child(124, 2, 270), 2);
    EXPECT_EQ(Cell(270, 1, 41).longValue, 2);
    EXPECT_EQ(Cell(270, 2, 41).longValue, 1);
    EXPECT_EQ(TextOf(Cell(270, 2, 2)), "Van");
    EXPECT_DOUBLE_EQ(Cell(270, 2, 3).amount, 450);
    // The opening amount differs from the main's closing one: it shows as typed over.
    EXPECT_DOUBLE_EQ(Cell(270, 2, 14).amount, 500);
    EXPECT_TRUE(IsOverridden(Cell(270, 2, 14)));
    EXPECT_EQ(g_runs, (std::vector<std::string>{"270#2"}));

    // Second call: the same twin, the new name; the marked cell 14 keeps
    // its amount, and is no longer marked once the two amounts agree.
    ret.select(270, 1);
    ret.setText(270, 2, "Truck");
    ret.setAmount(270, 22, 450);
    Mirror();
    EXPECT_EQ(Copies(270), 2);
    EXPECT_EQ(TextOf(Cell(270, 2, 2)), "Truck");
    EXPECT_DOUBLE_EQ(Cell(270, 2, 14).amount, 500);
    EXPECT_FALSE(IsOverridden(Cell(270, 2, 14)));
    Mirror();
    EXPECT_DOUBLE_EQ(Cell(270, 2, 14).amount, 450);

    // A main reference that the user holds at 0 finds the twin that points
    // back at it instead of making another.
    ret.select(270, 1);
    ret.setLong(270, 41, 0);
    ret.override(270, 41);
    Mirror();
    EXPECT_EQ(Copies(270), 2);
}

TEST_F(TwinAssetsTest, AClassWorksheetTakesItsAssetsAlong)
{
    ret.link(124, 1, 1, 244, 1);
    ret.setText(244, 24, "y");  // a listed property that is not carried
    ret.link(124, 1, 2, 198, 1);
    ret.link(198, 1, 32, 138, 1);
    ret.addCopy(227);
    ret.link(138, 1, 1, 227, 1);
    ret.link(138, 1, 2, 227, 2);
    Cell(227, 1, 12).amount = 1000;
    Cell(227, 2, 12).amount = 2000;
    ret.select(198, 1);
    ret.setAmount(198, 40, 3000);

    Mirror();
    EXPECT_EQ(Copies(244), 1);
    ASSERT_EQ(Copies(198), 2);
    EXPECT_DOUBLE_EQ(Cell(198, 2, 40).amount, 3000);
    const std::uint16_t list = Child(198, 2, 138);
    ASSERT_EQ(list, 2);
    ASSERT_EQ(Copies(227), 4);
    EXPECT_EQ(Cell(227, 1, 43).longValue, 3);
    EXPECT_EQ(Cell(227, 3, 43).longValue, 1);
    EXPECT_EQ(Cell(227, 4, 43).longValue, 2);
    EXPECT_DOUBLE_EQ(Cell(227, 4, 12).amount, 2000);
    EXPECT_EQ(g_runs, (std::vector<std::string>{"227#3", "227#4", "198#2"}));

    Mirror();
    EXPECT_EQ(Copies(198), 2);
    EXPECT_EQ(Copies(227), 4);
}

TEST_F(TwinAssetsTest, AListedPropertyTakesItsAssetsWithTheirOpeningAmounts)
{
    ret.link(124, 1, 1, 244, 1);
    ret.setAmount(244, 10, 100);
    ret.setAmount(244, 21, 40);
    ret.link(244, 1, 27, 139, 1);
    ret.link(139, 1, 1, 228, 1);
    ret.setAmount(228, 5, 1000);
    ret.setAmount(228, 10, 400);

    Mirror();
    ASSERT_EQ(Copies(244), 2);
    EXPECT_EQ(Child(244, 2, 139), 2);
    EXPECT_NE(Child(244, 2, 141), 0);
    ASSERT_EQ(Copies(228), 2);
    EXPECT_EQ(Cell(228, 1, 12).longValue, 2);
    EXPECT_EQ(Cell(228, 2, 12).longValue, 1);
    EXPECT_DOUBLE_EQ(Cell(228, 2, 5).amount, 1100);
    EXPECT_DOUBLE_EQ(Cell(228, 2, 10).amount, 440);
    EXPECT_EQ(g_runs, (std::vector<std::string>{"228#2", "244#2"}));
}

TEST_F(TwinAssetsTest, NothingWithoutTheTwinsCapitalCostCopy)
{
    ret.link(124, 1, 1, 270, 1);
    CopyAssetLinksToTwin(ret.position(), 24, 391, 77, 1);
    EXPECT_EQ(Copies(270), 1);
    EXPECT_TRUE(g_runs.empty());
}

}  // namespace
}  // namespace quillon
