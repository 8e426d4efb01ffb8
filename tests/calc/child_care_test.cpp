// Tests of the child-care worksheet: the routine's checks, exclusive boxes
// and slot copies, and the categories, weekly limits and distinct counts of
// the body that completes it.
#include "calc/deductions/child_care.h"

#include "core/cells/cell_library.h"
#include "formroutines/personal_data_routines.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::MainRoadTest;

constexpr std::uint16_t kCld = 197;
constexpr std::uint16_t kDep = 216;

// Row r (1 to 10) of the dependant worksheet.
std::uint16_t Row(int r, int field)
{
    return static_cast<std::uint16_t>(44 + 18 * (r - 1) + field);
}

class ChildCareTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
    }
    // Slot 1 names dependant row 1, born in `year` (0: no date), with the code.
    void FirstSlot(std::int32_t year, const char* code, std::int32_t weeks, double amount)
    {
        r.setLong(0, kCld, 178, 1);
        r.setLong(0, kDep, Row(1, 6), year == 0 ? 0 : Day(year, 6, 1));
        r.setText(0, kDep, Row(1, 2), code);
        r.setLong(0, kCld, 13, weeks);
        r.setAmount(0, kCld, 60, amount);
    }
    testing::ScriptedMessageHost host;
};

TEST_F(ChildCareTest, CategoriesByAgeThenCode)
{
    struct Case {
        std::int32_t born;  // 0: no date
        const char* code;
        std::int32_t weeks;
        double amount;  // slot 1 after the limits
        std::int32_t countA;
        std::int32_t countB;
    };
    const Case cases[] = {
        {1995, "", 0, 9000.00, 1, 0},   // age 1, unlimited without weeks
        {1995, "", 10, 1500.00, 1, 0},  // 10 weeks at 150.00
        {1988, "", 10, 900.00, 0, 1},   // age 7, 10 weeks at 90.00
        {1981, "", 0, 9000.00, 0, 1},   // age 14
        {1980, "", 0, 0.00, 0, 0},      // age 15 without a code takes no part
        {1980, "1", 10, 1500.00, 1, 0}, {1980, "2", 10, 900.00, 0, 1},
        {0, "2", 10, 1500.00, 1, 0},  // no date: age 0 puts it in A whatever its code
        {0, "", 0, 0.00, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.born << " code '" << c.code << "' weeks " << c.weeks);
        FirstSlot(c.born, c.code, c.weeks, 9000.00);
        Form_towcld(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kCld, 60), c.amount);
        EXPECT_EQ(r.cell(0, kCld, 121).longValue, c.countA);
        EXPECT_EQ(r.cell(0, kCld, 123).longValue, c.countB);
        EXPECT_DOUBLE_EQ(r.amount(0, kCld, 125), c.countA * 5000.00 + c.countB * 3000.00);
        EXPECT_DOUBLE_EQ(r.amount(0, kCld, 118), c.amount);
        EXPECT_EQ(r.flags(0)[7], 1);
    }
}

TEST_F(ChildCareTest, TwoSlotsNamingOneRowCountItOnce)
{
    FirstSlot(1992, "", 10, 2000.00);
    r.setLong(0, kCld, 184, 1);  // slot 7
    r.setLong(0, kCld, 39, 4);
    r.setAmount(0, kCld, 97, 1000.00);
    r.setAmount(0, kDep, Row(1, 7), 7000.00);
    Form_towcld(p);
    EXPECT_EQ(r.cell(0, kCld, 121).longValue, 1);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 60), 1500.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 97), 600.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 118), 2100.00);
    // The row's income above 6,456.00 is counted once per slot.
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 86), 2.00);
    EXPECT_EQ(r.cell(0, kCld, 37).longValue, Day(1992, 6, 1));

    r.setAmount(0, kDep, Row(1, 7), 6456.00);
    r.setLong(0, kCld, 121, 3);
    r.override(0, kCld, 121);
    Form_towcld(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 86), 0.00);
    EXPECT_EQ(r.cell(0, kCld, 121).longValue, 3);
    EXPECT_DOUBLE_EQ(r.amount(0, kCld, 122), 15000.00);
}

TEST_F(ChildCareTest, RowMarksAndEmptiedSlots)
{
    FirstSlot(1992, "", 0, 100.00);
    r.setLong(0, kCld, 179, 2);  // slot 2 names row 2, without an amount
    r.setText(0, kDep, 377, "Y");
    r.override(0, kDep, 377);
    r.setText(0, kDep, 370, "Y");
    r.setText(0, kCld, 22, "old");
    Form_towcld(p);
    EXPECT_EQ(r.text(0, kDep, 368), "Y");
    EXPECT_EQ(r.text(0, kDep, 369), "N");
    EXPECT_EQ(r.text(0, kDep, 370), "");
    EXPECT_EQ(r.text(0, kDep, 377), "Y");  // overridden
    // Slot 3 names no row: its texts are emptied.
    EXPECT_EQ(r.text(0, kCld, 22), "");
    // A selector beyond 10 empties its slot too.
    r.setLong(0, kCld, 178, 11);
    Form_towcld(p);
    EXPECT_EQ(r.text(0, kCld, 14), "");
    EXPECT_EQ(r.cell(0, kCld, 12).longValue, 0);
}

TEST_F(ChildCareTest, EntryChecksAndExclusiveBoxes)
{
    struct Case {
        std::uint16_t cell;
        std::int32_t weeks;
        double limit;   // cell 133
        double amount;  // cell 134
        int editCheck;  // 0: accepted
    };
    const Case cases[] = {
        {10, 0, 0, 0, 0},   {10, 52, 0, 0, 0},     {10, 53, 0, 0, 20},
        {10, -1, 0, 0, 20}, {134, 0, 500, 500, 0}, {134, 0, 500, 500.01, 21},
    };
    for (const Case& c : cases) {
        host.Clear();
        r.setLong(0, kCld, 10, c.weeks);
        r.setAmount(0, kCld, 133, c.limit);
        r.setAmount(0, kCld, 134, c.amount);
        r.setAmount(0, kCld, 86, 5.00);
        PlaceAt(kCld, static_cast<std::int16_t>(c.cell));
        EXPECT_EQ(Form_towcld(p), c.editCheck != 0 ? 1 : 0) << c.cell;
        ASSERT_EQ(host.Boxes().size(), c.editCheck != 0 ? 1u : 0u) << c.cell;
        if (c.editCheck != 0) {
            EXPECT_EQ(host.Boxes()[0].index, c.editCheck);
            EXPECT_DOUBLE_EQ(r.amount(0, kCld, 86), 5.00);  // nothing else ran
        }
    }
    r.setText(0, kCld, 1, "X");
    r.setText(0, kCld, 2, "X");
    r.setText(0, kCld, 3, "");
    PlaceAt(kCld, 2);
    Form_towcld(p);
    EXPECT_EQ(r.text(0, kCld, 1), "");
    EXPECT_EQ(r.text(0, kCld, 2), "X");
    EXPECT_TRUE(IsOverridden(r.cell(0, kCld, 1)));
    EXPECT_TRUE(IsOverridden(r.cell(0, kCld, 3)));
    EXPECT_FALSE(IsOverridden(r.cell(0, kCld, 2)));
}

}  // namespace
}  // namespace quillon
