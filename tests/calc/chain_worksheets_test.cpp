// Tests of the small worksheets of the central chain: the name line of
// toadec and the status boxes and amounts of towsix.
#include "calc/deductions/remaining_amounts.h"
#include "calc/personal/small_worksheets.h"

#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testing::MainRoadTest;

constexpr std::uint16_t kDec = 135;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kSix = 356;
constexpr std::uint16_t kTab = 364;

class ChainWorksheetsTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
        r.setAmount(0, kTab, 164, 5918.00);
        r.setAmount(0, kTab, 165, 538.00);
        r.setAmount(0, kTab, 169, 1583.00);
        r.setAmount(0, kTab, 170, 2690.00);
    }
};

TEST_F(ChainWorksheetsTest, NameLineGetsTheThirdPartOnlyWhenShort)
{
    struct Case {
        std::string first;
        std::string second;
        std::string third;
        std::string line;
    };
    const std::string name28(28, 'a');
    const std::string name29(29, 'a');
    const Case cases[] = {
        {.first = "Robert", .second = "Smith", .third = "J", .line = "Robert,Smith,J"},
        {.first = name28, .second = "", .third = "J", .line = name28 + ",,J"},
        {.first = name29, .second = "", .third = "J", .line = name29 + ","},
        {.first = "Ann", .second = "Lee", .third = "", .line = "Ann,Lee,"},
    };
    for (const Case& c : cases) {
        r.setText(0, kIdt, 11, c.first);
        r.setText(0, kIdt, 12, c.second);
        r.setText(0, kIdt, 13, c.third);
        Calc_toadec(r.position());
        EXPECT_EQ(r.text(0, kDec, 1), c.line);
    }
}

TEST_F(ChainWorksheetsTest, DependantBoxesAndAmounts)
{
    r.setLong(0, kIdt, 26, 6);
    Calc_towsix(r.position());
    EXPECT_EQ(r.text(0, kSix, 60), "X");
    for (std::uint16_t line = 47; line <= 51; ++line) EXPECT_EQ(r.text(0, kSix, line), "") << line;
    // With no dependant on the dependants form the answers are not yes.
    EXPECT_DOUBLE_EQ(r.amount(0, kSix, 10), 0.00);
    EXPECT_EQ(r.text(0, kSix, 53), "X");
    EXPECT_EQ(r.text(0, kSix, 55), "X");
    EXPECT_DOUBLE_EQ(r.amount(0, kSix, 37), 0.00);
}

TEST_F(ChainWorksheetsTest, SupportedPersonsAmountsTakeTheirShareInTheirOwnOrder)
{
    // Each person's amount is 4,273.00 less the income of 4,262.75, 10.25,
    // at a 10 % share. Line 40 multiplies 0.01 x 10 x 10.25 and line 41
    // multiplies 10 x 10.25 x 0.01: in 8-byte arithmetic the first lands
    // on 1.025000..., the second on 1.024999..., so the cents differ.
    for (const std::uint16_t present : {23, 32}) r.setLong(0, kSix, present, 1);
    for (const std::uint16_t income : {25, 34}) r.setAmount(0, kSix, income, 4262.75);
    for (const std::uint16_t share : {42, 43}) r.setLong(0, kSix, share, 10);
    Calc_towsix(r.position());
    EXPECT_DOUBLE_EQ(r.amount(0, kSix, 40), 1.03);
    EXPECT_DOUBLE_EQ(r.amount(0, kSix, 41), 1.02);
    EXPECT_DOUBLE_EQ(r.amount(0, kSix, 37), 2.05);
}

TEST_F(ChainWorksheetsTest, PensionIncomeLessWhatDoesNotQualify)
{
    constexpr std::uint16_t kPen = 265;
    constexpr std::uint16_t kTsd = 379;
    r.setAmount(0, 242, 6, 1500.00);
    r.setAmount(0, kTsd, 10, 300.00);  // counts only with an amount on towrpt line 9
    r.setAmount(0, kTsd, 23, 200.00);
    Calc_towpen(r.position());
    EXPECT_DOUBLE_EQ(r.amount(0, kPen, 11), 1500.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kPen, 18), 200.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kPen, 19), 1300.00);

    r.setAmount(0, kTsd, 23, 1200.00);
    Calc_towpen(r.position());
    EXPECT_DOUBLE_EQ(r.amount(0, kPen, 19), 300.00);
}

}  // namespace
}  // namespace quillon
