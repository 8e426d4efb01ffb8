// The bill's rows: the fee of each form by its applicability, the service
// rows, the statement counts and the filing fees.
#include "calc/statements/statement_summaries.h"

#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/document_fixtures.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

constexpr std::uint16_t kToadbl = 49, kTowdft = 217, kTowbus = 193, kTowfrm = 234;

class BillFeesTest : public ::testing::Test {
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
    std::int32_t Count(std::uint16_t n) { return couple.cell(0, kToadbl, n).longValue; }

    testing::DocumentWorkspace workspace;
    testing::ScriptedHost host;
    std::unique_ptr<ReturnDocument> document;
    testing::CoupleReturns couple;
};

TEST_F(BillFeesTest, AFormIsChargedOnlyWhenItApplies)
{
    struct Case {
        std::uint16_t form, bill, fee;
        std::uint16_t applies;
        bool overridden;
        double expected;
    } const cases[] = {
        {357, 456, 211, 1, false, 15.00},  // the first row of the list
        {23, 181, 212, 0, false, 0.00},    // a price, but the form does not apply
        {226, 137, 166, 2, false, 15.00},  // the last row
        {224, 101, 130, 1, false, 15.00},  // sharing its price with form 223
        {42, 460, 112, 0, true, 9.00},     // the user's fee stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        couple.setAmount(0, kTowdft, c.fee, 15.00);
        couple.setAmount(0, kToadbl, c.bill, 9.00);
        if (c.overridden) couple.override(0, kToadbl, c.bill);
        Applies(c.form, c.applies);
        Calc_toadblForms(couple.position());
        EXPECT_DOUBLE_EQ(At(c.bill), c.expected);
    }
}

TEST_F(BillFeesTest, ServicesAndStatementCounts)
{
    couple.setText(0, kTowdft, 22, "Bookkeeping");
    couple.setAmount(0, kTowdft, 23, 40.00);
    couple.setText(0, kToadbl, 3, "x");
    couple.setAmount(0, kToadbl, 44, 12.00);  // service 4, not ticked
    couple.setAmount(0, kTowbus, 18, 100.00);
    couple.setAmount(0, kTowbus, 103, 50.00);
    couple.setAmount(0, kTowfrm, 18, 100.00);
    couple.setAmount(0, kTowfrm, 103, 50.00);
    couple.setLong(0, kToadbl, 413, 2);
    Calc_toadblRows(couple.position());
    Calc_toadblStatements(couple.position());
    EXPECT_EQ(couple.text(0, kToadbl, 23), "Bookkeeping");
    EXPECT_DOUBLE_EQ(At(43), 40.00);
    EXPECT_DOUBLE_EQ(At(44), 0.00);
    EXPECT_EQ(Count(227), 2);  // a sixth column on both worksheets
    EXPECT_EQ(Count(396), 2);
    EXPECT_EQ(Count(393), 0);
    EXPECT_EQ(Count(499), 1 + 2);  // the business column only, and cell 413
    // Without the electronic-filing box no filing item is counted.
    EXPECT_EQ(Count(454), 0);
    EXPECT_DOUBLE_EQ(At(217), 0.00);
}

}  // namespace
}  // namespace quillon
