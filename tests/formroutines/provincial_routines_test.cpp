// Tests of the provincial worksheets' form routines: the limits of their
// entered amounts and the British Columbia worksheet's own steps.
#include "formroutines/provincial_routines.h"

#include "tests/support/main_road_fixture.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kCra = 202;

class ProvincialRoutinesTest : public testing::MainRoadTest {
protected:
    // Catches the message boxes, so a refusal can be read back by its index and its text.
    testing::ScriptedMessageHost host;
    // The edit checks' texts with the argument each shows.
    testing::ResourceFixture texts{{{{800, 22, "at most %.2f", "au plus %.2f"},
                                     {800, 23, "at most 250", "au plus 250"},
                                     {800, 24, "25 or 0", "25 ou 0"},
                                     {800, 25, "from 0 to %d", "de 0 a %d"}}}};
};

TEST_F(ProvincialRoutinesTest, EnteredAmountsOutsideTheirLimitsAreRefused)
{
    // One commit and its outcome. The text is the English wording after its argument has been
    // filled in, and stays empty for an accepted entry.
    struct Case {
        std::int32_t (*routine)(FormPosition&);
        std::uint16_t form;
        std::uint16_t cell;
        double amount;
        int editCheck;  // 0: accepted
        std::string text;
    };
    // The rows pair a limit with the amount just beyond it. 204.23 has no lower limit, so -5.00
    // passes, while 208.3 refuses -1.00. 206.20 accepts exactly 25.00 or 0.00, so 12.50 between
    // them is refused.
    const Case cases[] = {
        {Form_towcrc, 204, 23, 1000.00, 0, ""},
        {Form_towcrc, 204, 23, 1000.01, 22, "at most 1000.00"},
        {Form_towcrc, 204, 23, -5.00, 0, ""},
        {Form_towcrd, 205, 11, 250.00, 0, ""},
        {Form_towcrd, 205, 11, 250.01, 23, "at most 250"},
        {Form_towcre, 206, 20, 25.00, 0, ""},
        {Form_towcre, 206, 20, 0.00, 0, ""},
        {Form_towcre, 206, 20, 12.50, 24, "25 or 0"},
        {Form_towcre, 206, 36, 2000.01, 25, "from 0 to 2000"},
        {Form_towcre, 206, 37, 2000.00, 0, ""},
        {Form_towcrg, 207, 17, 1000.01, 22, "at most 1000.00"},
        {Form_towcrh, 208, 3, -1.00, 25, "from 0 to 9000"},
        {Form_towcrh, 208, 3, 9000.00, 0, ""},
        {Form_towcrh, 208, 4, 1000.01, 25, "from 0 to 1000"},
        {Form_towcri, 209, 10, 1000.01, 22, "at most 1000.00"},
        {Form_towcri, 209, 11, 5000.00, 0, ""},  // a cell without a limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.form << "." << c.cell << " = " << c.amount);
        host.Clear();
        r.setAmount(0, c.form, c.cell, c.amount);
        PlaceAt(c.form, static_cast<std::int16_t>(c.cell));
        EXPECT_EQ(c.routine(p), c.editCheck != 0 ? 1 : 0);
        // Asserted, because the block below reads the first box and needs it to exist.
        ASSERT_EQ(host.Boxes().size(), c.editCheck != 0 ? 1u : 0u);
        if (c.editCheck != 0) {
            EXPECT_EQ(host.Boxes()[0].index, c.editCheck);
            // Comparing the finished text also checks the limit handed to the message, such as
            // 9000 for 208.3 but 1000 for 208.4, which share edit check 25.
            EXPECT_EQ(host.Boxes()[0].text, c.text);
        }
        // Several rows use the same form, so the amount is removed before the next one runs.
        r.setAmount(0, c.form, c.cell, 0.0);
    }
}

TEST_F(ProvincialRoutinesTest, BritishColumbiaTieredCreditAndTheCeilingSplit)
{
    struct Case {
        double entered;   // 33
        double tiers[4];  // 18 to 21
    };
    // The expected tiers match 75% of the first 100 (75), half of the next 450 (225) and a third
    // of the rest: for 2000 that is 1450 / 3 = 483.33. Cell 21 adds them up but stops at 500,
    // where the sum would be 783.33. A negative entry gives zero throughout.
    const Case cases[] = {
        {.entered = -5, .tiers = {0, 0, 0, 0}},
        {.entered = 100, .tiers = {75, 0, 0, 75}},
        {.entered = 550, .tiers = {75, 225, 0, 300}},
        {.entered = 2000, .tiers = {75, 225, 483.33, 500}},
    };
    // The ceiling for the second half of the test: the total in 23 is split into the part up to
    // it, in cell 9, and the part above it, in cell 26.
    r.setAmount(0, kTab, 508, 60000.00);
    for (const Case& c : cases) {
        r.setAmount(0, kCra, 33, c.entered);
        PlaceAt(kCra, 33);
        EXPECT_EQ(Form_towcra(p), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(r.amount(0, kCra, static_cast<std::uint16_t>(18 + i)), c.tiers[i]) << c.entered;
    }
    // 75000 exceeds the ceiling of 60000 by 15000. 40000 stays below it, so cell 9 holds the whole
    // total and cell 26 is 0, not a negative difference.
    for (auto [total, held, above] : {std::tuple{75000.0, 60000.0, 15000.0}, std::tuple{40000.0, 40000.0, 0.0}}) {
        r.setAmount(0, kCra, 23, total);
        // The position still stands on cell 33, so the split is computed without a commit of cell
        // 23 itself.
        Form_towcra(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kCra, 9), held);
        EXPECT_DOUBLE_EQ(r.amount(0, kCra, 26), above);
    }
}

TEST(ProvincialRoutinesCoupleTest, AnOverrideOfClaimedPersonsStandsOnOnePartnerOnly)
{
    testing::EngineReturn couple(true);
    // Both partners start with cell 31 overridden, a state the routine has to resolve into one.
    couple.override(1, kCra, 31);
    couple.override(0, kCra, 31);
    // The fixture's helpers are not available in a plain TEST, so form, copy, cell and side are
    // set by hand. The copy has to be the current one of side 0's set.
    FormPosition& p = couple.position();
    p.form = kCra;
    p.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(kCra, couple.set(0)));
    p.cell = 31;
    p.side = 0;
    Form_towcra(p);
    // Bit 1 of the flags is the override mark. It stays on the side where the cell was committed
    // and is taken from the partner.
    EXPECT_TRUE(couple.cell(0, kCra, 31).flags & 1);
    EXPECT_FALSE(couple.cell(1, kCra, 31).flags & 1);
}

}  // namespace
}  // namespace quillon
