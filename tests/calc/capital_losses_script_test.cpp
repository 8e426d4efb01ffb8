// Net capital losses of earlier years claimed against a 1995 taxable capital
// gain, run through the script driver from the slip and the disposition to
// taxable income and federal tax. The expected lines are worked out here from
// the year's rules, not read back from the program.
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quillon {
namespace {

// Every return: an Ontario employee born in 1960 with 40,000.00 of
// employment income, who sold shares for 10,000.00 that cost 2,000.00.
//   capital gain                         = 10,000 - 2,000    =  8,000.00
//   taxable capital gain (line 127)      = 3/4 x 8,000       =  6,000.00
//   total income                         = 40,000 + 6,000    = 46,000.00
// The losses are entered on the loss worksheet: a loss of the years when
// half of a gain was taxable (towlsc 1) is restated at three quarters
// (x 1.5) and claimed on towjac 27; a loss of the years at three quarters
// (towlsc 20) is claimed as it is on towjac 49. Either claim is limited to
// the taxable gain. What is left of an old loss at its own rate may also
// be claimed against other income, up to 2,000 (towjac 50). Line 253 is
// the total (towjac 80).
struct LossCase {
    const char* name;
    const char* entry;     // the loss worksheet's entry
    double restated;       // towjac 159: the old loss at three quarters
    double oldClaim;       // towjac 27
    double recentClaim;    // towjac 49
    double otherIncome;    // towjac 50
    double line253;        // towjac 80
    double taxableIncome;  // towjac 111
    double federalTax;     // towjac 285: 5,030 + 26 % of the income above 29,590
    double carriedOn;      // towlsc 22: the recent loss left for later years
};

constexpr LossCase kCases[] = {
    // 2,000 x 1.5 = 3,000 is below the gain and claims the whole loss, so
    // nothing of it is left for other income. 46,000 - 3,000 = 43,000;
    // tax 5,030 + 0.26 x 13,410 = 8,516.60.
    {"OldLossBelowTheGain", "set towlsc.1 2000", 3000.00, 3000.00, 0.00, 0.00, 3000.00, 43000.00, 8516.60, 0.00},
    // 6,000 x 1.5 = 9,000, limited to the gain of 6,000; that claim used
    // 6,000 x 2/3 = 4,000 of the loss at its own rate, and the 2,000 left
    // goes against other income. 46,000 - 8,000 = 38,000;
    // tax 5,030 + 0.26 x 8,410 = 7,216.60.
    {"OldLossAboveTheGain", "set towlsc.1 6000", 9000.00, 6000.00, 0.00, 2000.00, 8000.00, 38000.00, 7216.60, 0.00},
    // 5,000 is claimed whole: 46,000 - 5,000 = 41,000;
    // tax 5,030 + 0.26 x 11,410 = 7,996.60.
    {"RecentLossBelowTheGain", "set towlsc.20 5000", 0.00, 0.00, 5000.00, 0.00, 5000.00, 41000.00, 7996.60, 0.00},
    // 9,000 is limited to the gain of 6,000, 3,000 carried on:
    // 46,000 - 6,000 = 40,000; tax 5,030 + 0.26 x 10,410 = 7,736.60.
    {"RecentLossAboveTheGain", "set towlsc.20 9000", 0.00, 0.00, 6000.00, 0.00, 6000.00, 40000.00, 7736.60, 3000.00},
};

class CapitalLossesScriptTest : public test_support::ProgramScriptTest,
                                public ::testing::WithParamInterface<LossCase> {};

TEST_P(CapitalLossesScriptTest, LossOfEarlierYearsAgainstTheGain)
{
    const LossCase& c = GetParam();
    const std::string script = std::string(
                                   "new\n"
                                   "set towidt.31 5\n"
                                   "set towidt.89 1960-05-01\n"
                                   "copy toatsc 1\n"
                                   "set toatsc.4 40000\n"
                                   "copy toathf 1\n"
                                   "set toathf.3 10000\n"
                                   "set toathf.5 2000\n") +
                               c.entry +
                               "\nrecalc\n"
                               "get towjac.13\nget towjac.104\nget towjac.159\nget towjac.27\nget towjac.49\n"
                               "get towjac.50\nget towjac.80\nget towjac.111\nget towjac.285\nget towlsc.22\n";
    const std::map<std::string, double> v = test_support::ReadScriptValues(RunText(script));
    EXPECT_DOUBLE_EQ(v.at("towjac.13"), 6000.00);
    EXPECT_DOUBLE_EQ(v.at("towjac.104"), 46000.00);
    EXPECT_DOUBLE_EQ(v.at("towjac.159"), c.restated);
    EXPECT_DOUBLE_EQ(v.at("towjac.27"), c.oldClaim);
    EXPECT_DOUBLE_EQ(v.at("towjac.49"), c.recentClaim);
    EXPECT_DOUBLE_EQ(v.at("towjac.50"), c.otherIncome);
    EXPECT_DOUBLE_EQ(v.at("towjac.80"), c.line253);
    EXPECT_DOUBLE_EQ(v.at("towjac.111"), c.taxableIncome);
    EXPECT_DOUBLE_EQ(v.at("towjac.285"), c.federalTax);
    EXPECT_DOUBLE_EQ(v.at("towlsc.22"), c.carriedOn);
}

INSTANTIATE_TEST_SUITE_P(Losses, CapitalLossesScriptTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon
