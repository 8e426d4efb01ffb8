// Tests of the income worksheets read from the slip worksheets and of the
// tax deducted at source.
#include "calc/income/slip_income.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::EngineReturn;
using testing::MainRoadTest;

// Form numbers for the accessors of r. Forms 237, 254 and 267 are passed as bare numbers in the
// tests below.
constexpr std::uint16_t kEmp = 225;
constexpr std::uint16_t kOtp = 263;
constexpr std::uint16_t kOti = 262;
constexpr std::uint16_t kCpp = 201;
constexpr std::uint16_t kTxd = 390;
constexpr std::uint16_t kTsa = 376;
constexpr std::uint16_t kTsb = 377;
constexpr std::uint16_t kTsc = 378;
constexpr std::uint16_t kTsd = 379;
constexpr std::uint16_t kTsi = 384;
constexpr std::uint16_t kTab = 364;

// The return r and the position p come from the base fixture, and one return serves all cases of a
// test. What an earlier case entered stays in place, so each pass of a loop must set every input
// that its table varies.
class SlipIncomeTest : public MainRoadTest {
protected:
    std::string Marker(std::uint16_t form, std::uint16_t cell) { return r.text(0, form, cell); }
};

TEST_F(SlipIncomeTest, EmploymentIncomeAndItsMarker)
{
    struct Case {
        const char* name;
        double box15;   // towtsb.15 -> towemp.1
        double line21;  // towemp.21, taken off line 1
        double box6;    // towtsb.6 -> towemp.2
        double line7;   // towemp.7
        double total;   // towemp.10
        const char* marker;
    };
    const Case cases[] = {
        {"line 1 alone", 1000, 0, 0, 0, 1000, ""},
        {"line 21 above line 1", 1000, 1500, 0, 0, 0, "X"},
        {"line 21 part of line 1", 1000, 400, 0, 0, 600, "X"},
        // 1,000 + 250: two lines with amounts.
        {"two lines", 1000, 0, 250, 0, 1250, "X"},
        {"line 7 alone", 0, 0, 0, 70, 70, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setAmount(0, kTsb, 15, c.box15);
        r.setAmount(0, kEmp, 21, c.line21);
        r.setAmount(0, kTsb, 6, c.box6);
        r.setAmount(0, kEmp, 7, c.line7);
        Calc_towemp(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kEmp, 1), c.box15);
        EXPECT_DOUBLE_EQ(r.amount(0, kEmp, 10), c.total);
        EXPECT_EQ(Marker(kEmp, 14), c.marker);
    }
}

TEST_F(SlipIncomeTest, PensionAmountsFollowTheAgeOf65)
{
    r.setAmount(0, kTsd, 4, 1000);
    r.setAmount(0, kTsd, 5, 200);
    r.setAmount(0, kTsd, 7, 300);
    struct Case {
        std::int32_t age;
        double otp5, otp18, oti2, oti4;
    };
    // At 65 box 5 joins the pension (1,000 + 200) and box 7 moves to line 18.
    const Case cases[] = {{64, 1000, 0, 200, 300}, {65, 1200, 300, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        r.setLong(0, kTab, 6, c.age);
        // Both worksheets must run for each age, because an amount that leaves one has to appear
        // in the other. The four cells come to 1500 in both cases: 1000 + 200 + 300 at 64 and 1200
        // + 300 at 65.
        Calc_towotp(p);
        Calc_towoti(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kOtp, 5), c.otp5);
        EXPECT_DOUBLE_EQ(r.amount(0, kOtp, 18), c.otp18);
        EXPECT_DOUBLE_EQ(r.amount(0, kOti, 2), c.oti2);
        EXPECT_DOUBLE_EQ(r.amount(0, kOti, 4), c.oti4);
    }
    // Line 18 at 65 is beyond the slip lines that s counts: the marker.
    EXPECT_EQ(Marker(kOtp, 27), "X");
}

TEST_F(SlipIncomeTest, ScholarshipExemptionUpTo500)
{
    struct Case {
        double scholarship;  // towtsb.19 -> towoti.9
        double exempt;       // towoti.8
        double total;        // towoti.22
    };
    // The exemption is the scholarship itself up to 500, so 300 leaves nothing to include. A
    // negative amount gets no exemption and passes into the total with its sign.
    const Case cases[] = {{1200, 500, 700}, {300, 300, 0}, {-50, 0, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scholarship);
        r.setAmount(0, kTsb, 19, c.scholarship);
        Calc_towoti(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kOti, 8), c.exempt);
        EXPECT_DOUBLE_EQ(r.amount(0, kOti, 22), c.total);
    }
    // An overridden exemption of 100 is taken off instead: 1,200 - 100.
    r.setAmount(0, kTsb, 19, 1200);
    r.setAmount(0, kOti, 8, 100);
    // Without this mark the routine would put its own 500 in cell 8, as in the first case of the
    // table, and the total would be 700.
    r.override(0, kOti, 8);
    Calc_towoti(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kOti, 22), 1100.0);
    EXPECT_EQ(Marker(kOti, 24), "X");
}

TEST_F(SlipIncomeTest, PensionPlanWorksheetMarker)
{
    r.setAmount(0, kTsa, 4, 500);
    Calc_towcpp(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCpp, 8), 500.0);
    EXPECT_EQ(Marker(kCpp, 10), "");
    // The first amount alone leaves the marker empty. A second one beside it sets the marker and
    // joins the total, 500 + 25 = 525.
    r.setAmount(0, kTsa, 6, 25);
    Calc_towcpp(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCpp, 8), 525.0);
    EXPECT_EQ(Marker(kCpp, 10), "X");
}

TEST_F(SlipIncomeTest, TaxDeductedByProvinceAndPath)
{
    r.setAmount(0, kTsc, 9, 5000);   // federal (or all) tax of the employment slips
    r.setAmount(0, kTsc, 17, 1200);  // the second amount of the same slips
    struct Case {
        const char* name;
        std::int32_t province;  // towtab.524
        double multiple;        // towmlt.8
        const char* path;       // towmlt.153
        double line1;
    };
    const Case cases[] = {
        {"province 6", 6, 0, "", 5000},
        {"province 2", 2, 0, "", 6200},
        {"multiple jurisdictions", 2, 10, "Y", 5000},
        {"lower-case answer", 2, 10, "y", 6200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, kTab, 524, c.province);
        r.setAmount(0, 254, 8, c.multiple);
        r.setText(0, 254, 153, c.path);
        Calc_towtxd(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kTxd, 1), c.line1);
        EXPECT_DOUBLE_EQ(r.amount(0, kTxd, 16), c.line1);
        EXPECT_DOUBLE_EQ(r.amount(0, 267, 15), 0.0);
    }
}

TEST_F(SlipIncomeTest, TaxDeductedLine8AndTheTwoLinesFlag)
{
    r.setAmount(0, kTsi, 6, 40);
    r.setAmount(0, kTsi, 8, 4);
    r.setLong(0, 237, 31, 6);
    Calc_towtxd(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kTxd, 8), 40.0);
    r.setLong(0, 237, 31, 9);
    Calc_towtxd(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kTxd, 8), 44.0);
    EXPECT_DOUBLE_EQ(r.amount(0, 267, 15), 0.0);

    // A negative line does not count; a second positive one does.
    r.setAmount(0, kTsc, 9, -10);
    Calc_towtxd(p);
    EXPECT_DOUBLE_EQ(r.amount(0, 267, 15), 0.0);
    r.setAmount(0, kTsc, 9, 10);
    Calc_towtxd(p);
    EXPECT_DOUBLE_EQ(r.amount(0, 267, 15), 100.0);
    EXPECT_DOUBLE_EQ(r.amount(0, kTxd, 16), 54.0);
}

}  // namespace
}  // namespace quillon
