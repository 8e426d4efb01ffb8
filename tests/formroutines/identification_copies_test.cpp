// The identification-copy and identification-fed routines: the name and
// address layouts, defaults that keep the user's override, and toatlt's
// split by its computed percentage.
#include "formroutines/identification_copies.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

using testing::RoutineReturn;

constexpr std::uint16_t kTowidt = 237, kTowdft = 217, kTowtab = 364, kTowpip = 267;
constexpr std::uint16_t kToanrr = 39, kToashl = 91, kToatie = 98, kToatlt = 100;
// Day numbers of the period's two ends. They lie 364 apart, so the period counts 365 days with
// both ends included.
constexpr std::int32_t kJan1 = 728614, kDec31 = 728978;

class IdentificationRoutinesTest : public testing::RoutineTest {};

// A return with the name, city and province filled in and the period's bounds in towtab.1 and
// towtab.2. Each test builds its own, so overrides and amounts do not carry over.
struct IdentityReturn {
    RoutineReturn ret{{kToanrr, kToashl, kToatie, kToatlt, kTowidt, kTowdft, kTowtab, kTowpip}};
    IdentityReturn()
    {
        ret.setText(kTowidt, 8, "Roy");
        ret.setText(kTowidt, 9, "Marie");
        ret.setText(kTowidt, 12, "Laval");
        ret.setText(kTowidt, 13, "QC");
        ret.setLong(kTowtab, 1, kJan1);
        ret.setLong(kTowtab, 2, kDec31);
    }
};

TEST_F(IdentificationRoutinesTest, NamesAndAddressesAreLaidOut)
{
    IdentityReturn id;
    id.ret.run(kToanrr);
    id.ret.run(kToashl);
    id.ret.run(kToatie);
    // Surname first with a comma here, but given name first without one in toatie.31 and toatlt.1.
    EXPECT_EQ(id.ret.text(kToanrr, 2), "Roy, Marie");
    EXPECT_EQ(id.ret.longValue(kToanrr, 1), 96);
    // The two trailing blanks are part of the expected layout; trimming the text would fail this
    // comparison.
    EXPECT_EQ(id.ret.text(kToashl, 6), "Laval, QC  ");
    EXPECT_EQ(id.ret.longValue(kToashl, 1), 95);
    EXPECT_EQ(id.ret.longValue(kToashl, 68), 0);
    EXPECT_EQ(id.ret.text(kToatie, 31), "Marie Roy");
    EXPECT_EQ(id.ret.longValue(kTowpip, 86), 0);
    // An entry of 3 in toatie.12 turns towpip.86 from 0 to 1, so the target takes a mark and not
    // the entered number.
    id.ret.setLong(kToatie, 12, 3);
    id.ret.run(kToatie);
    EXPECT_EQ(id.ret.longValue(kTowpip, 86), 1);
}

TEST_F(IdentificationRoutinesTest, AnOverriddenZeroDefaultStays)
{
    IdentityReturn id;
    // The cell still holds 0. Without the override the same run fills in 95, as the layout test
    // above expects.
    id.ret.override(kToashl, 1);
    id.ret.run(kToashl);
    EXPECT_EQ(id.ret.longValue(kToashl, 1), 0);
}

TEST_F(IdentificationRoutinesTest, TheTaxYearFillsAnEmptyPeriod)
{
    IdentityReturn id;
    // Only the start is entered, 30 days after kJan1. It must survive the run, while the empty end
    // in cell 6 takes towtab.2.
    id.ret.setLong(kToatlt, 5, kJan1 + 30);
    id.ret.run(kToatlt);
    EXPECT_EQ(id.ret.longValue(kToatlt, 5), kJan1 + 30);
    EXPECT_EQ(id.ret.longValue(kToatlt, 6), kDec31);
    EXPECT_EQ(id.ret.text(kToatlt, 1), "Marie Roy");
}

TEST_F(IdentificationRoutinesTest, TheAddressTakesTheProvinceWhileShort)
{
    // The two lengths stand on either side of the limit. 20 letters plus " Laval" make 26
    // characters, so " QC" is added and the result has 29; 21 letters make 27 and the province is
    // left out.
    for (std::size_t length : {26u, 27u}) {
        SCOPED_TRACE(length);
        IdentityReturn id;
        id.ret.setText(kTowidt, 11, std::string(length - 6, 'a'));
        id.ret.setText(kTowidt, 12, "Laval");  // with its blank: 6 characters
        id.ret.run(kToatlt);
        const std::string expected = std::string(length - 6, 'a') + " Laval" + (length < 27 ? " QC" : "");
        EXPECT_EQ(id.ret.text(kToatlt, 86), expected);
    }
}

TEST_F(IdentificationRoutinesTest, AmountsAreSplitByTheComputedPercentage)
{
    IdentityReturn id;
    // Cells 63 and 77 give the total T = 300.00 + 100.00 and the percentage R = 300.00 / 400.00 =
    // 75.00. The 1000.00 in cell 66 then splits into 750.00 in cell 110 and the remaining 250.00
    // in cell 113.
    id.ret.setAmount(kToatlt, 63, 300.00);
    id.ret.setAmount(kToatlt, 77, 100.00);
    id.ret.setAmount(kToatlt, 66, 1000.00);
    // One answer in upper case and one in lower case: 93 receives the 750.00 share for "Y", while
    // 94 stays at 0.00 for "y".
    id.ret.setText(kToatlt, 91, "Y");
    id.ret.setText(kToatlt, 92, "y");
    id.ret.setAmount(kToatlt, 84, 5.00);
    id.ret.run(kToatlt);
    // T = 400.00, R = 75.00
    EXPECT_EQ(id.ret.amount(kToatlt, 110), 750.00);
    EXPECT_EQ(id.ret.amount(kToatlt, 113), 250.00);
    EXPECT_EQ(id.ret.amount(kToatlt, 111), 0.00);
    EXPECT_EQ(id.ret.amount(kToatlt, 62), 0.00);  // floored from -150.00
    EXPECT_EQ(id.ret.amount(kToatlt, 102), 0.00);
    EXPECT_EQ(id.ret.amount(kToatlt, 93), 750.00);
    EXPECT_EQ(id.ret.amount(kToatlt, 94), 0.00);  // lower-case answer
    // With 63 and 77 empty the total is 0, so there is nothing to divide by. The share must come
    // out as 0.00 although cell 66 holds 1000.00.
    IdentityReturn none;
    none.ret.setAmount(kToatlt, 66, 1000.00);
    none.ret.run(kToatlt);
    EXPECT_EQ(none.ret.amount(kToatlt, 110), 0.00);
}

}  // namespace
}  // namespace quillon
