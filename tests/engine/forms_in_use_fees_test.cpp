// The forms-in-use summary: fee lines from the profile's prices for the
// worksheets that apply, counted lines, and the total's fixed order.
#include "engine/forms_in_use_fees.h"

#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/document_fixtures.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

constexpr std::uint16_t kToadbl = 49;
constexpr std::uint16_t kTowdft = 217;

class FormsInUseFeesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = std::make_unique<ReturnDocument>(host, workspace.Settings());
        ASSERT_TRUE(document->New());
        ASSERT_NE(document->printFormatTable(0), nullptr);
        couple.position().owner = document.get();
    }
    void Applies(std::uint16_t form, std::uint16_t value)
    {
        (*document->printFormatTable(0))[form].computedDefault = value;
    }
    double At(std::uint16_t n) { return couple.cell(0, kToadbl, n).amount; }
    // A count line, whatever type the catalogue gives it.
    void SetCount(std::uint16_t n, std::int32_t count)
    {
        FormCell& cell = couple.cell(0, kToadbl, n);
        if (cell.type == CellType::kLong)
            StoreLong(cell, count);
        else
            StoreAmount(cell, count);
    }

    testing::DocumentWorkspace workspace;
    testing::ScriptedHost host;
    std::unique_ptr<ReturnDocument> document;
    testing::CoupleReturns couple;
};

TEST_F(FormsInUseFeesTest, FeeLinesFollowTheFormsThatApply)
{
    couple.setAmount(0, kTowdft, 156, 25.00);  // towfac
    couple.setAmount(0, kTowdft, 155, 30.00);  // towfat
    couple.setAmount(0, kTowdft, 139, 12.00);  // form 360
    couple.setAmount(0, kTowdft, 126, 8.00);   // towmed
    couple.setAmount(0, kToadbl, 126, 99.00);  // left from before
    couple.setAmount(0, kToadbl, 97, 41.00);
    couple.override(0, kToadbl, 97);  // typed by the user
    Applies(229, 1);
    Applies(360, 2);
    Applies(249, 1);
    Calc_toadblFromTowdft(couple.position());
    EXPECT_DOUBLE_EQ(At(127), 25.00);
    EXPECT_DOUBLE_EQ(At(126), 0.00);  // towfat does not apply, though it has a price
    EXPECT_DOUBLE_EQ(At(106), 12.00);
    EXPECT_DOUBLE_EQ(At(97), 41.00);
}

TEST_F(FormsInUseFeesTest, CountedLinesAndTotal)
{
    struct Case {
        std::uint16_t result, quantity, price;
        std::int32_t count;
        double unit, expected;
    };
    const Case cases[] = {
        {70, 397, 311, 3, 12.50, 37.50}, {71, 398, 312, 0, 12.50, 0.00},
        {175, 413, 327, 2, 1.25, 2.50},  {187, 422, 336, 3, 0.35, 1.05},  // 3 x 0.35 = 1.0499999..., rounded once
        {221, 454, 369, 1, 7.00, 7.00},
    };
    for (const Case& c : cases) {
        SetCount(c.quantity, c.count);
        couple.setAmount(0, kToadbl, c.price, c.unit);
    }
    couple.setAmount(0, kToadbl, 106, 1000.00);  // lines 106 to 112 and 114 stay out of the total
    couple.setAmount(0, kToadbl, 114, 1000.00);
    couple.setAmount(0, kToadbl, 113, 0.50);  // line 113 counts
    Calc_toadblStatementPart(couple.position());
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(At(c.result), c.expected) << c.result;
    // 37.50 + 0.50 + 2.50 + 1.05 + 7.00
    EXPECT_DOUBLE_EQ(At(455), 48.55);

    couple.setAmount(0, kToadbl, 455, 5.00);
    couple.override(0, kToadbl, 455);
    Calc_toadblStatementPart(couple.position());
    EXPECT_DOUBLE_EQ(At(455), 5.00);
}

}  // namespace
}  // namespace quillon
