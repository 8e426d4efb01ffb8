// A farmer's return entered through the script driver as a preparer enters
// it: the farming statement made under its summary line, its capital cost
// class linked below it, the lines committed one by one, then a
// recalculation. The expected lines are worked out by hand below.
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quillon {
namespace {

class FarmingScriptTest : public test_support::ProgramScriptTest {};

// A farm with 40,000.00 of sales (line 13, code 61) and 10,000.00 of
// expenses (line 46, code 100) for the calendar year, and a class 8
// capital cost class with an undepreciated balance of 10,000.00:
//   allowance 20 % x 10,000.00 = 2,000.00, taken by the statement from its
//   schedule (line 279) among its deductions;
//   income 40,000.00, deductions 10,000.00 + 2,000.00 = 12,000.00,
//   net income 28,000.00; no partner, so all of it is the farmer's (line 321).
// The statement fills column 1 of the farming summary: the gross income
// (line 6) and the net income (line 12); the summary's totals (11 and 17)
// reach the return as gross farming income (line 148) and net farming income
// (line 22), the only income, so total income is 28,000.00. The coded lines
// add up in whole dollars by their codes: 40,000 of income code 61 in line
// 474 and 10,000 of expense code 100 in line 433; line 231 holds the
// allowance in whole dollars.
TEST_F(FarmingScriptTest, FarmingStatementWithACapitalCostClass)
{
    const std::string script =
        "new\n"
        "set towidt.31 5\n"
        "set towidt.89 1958-06-12\n"
        "link towfrm.26 toafra\n"
        "link toafra.279 torcaa\n"
        "link torcaa.1 towcls\n"
        "set towcls.2 \"8\"\n"
        "set towcls.1 20\n"
        "set towcls.3 10000\n"
        "set toafra.361 \"61\"\n"
        "set toafra.13 40000\n"
        "set toafra.372 \"100\"\n"
        "set toafra.46 10000\n"
        "recalc\n"
        "get towcls.36\nget torcaa.31\nget toafra.502\nget toafra.279\nget toafra.300\n"
        "get toafra.301\nget toafra.321\nget toafra.474\nget toafra.433\nget toafra.231\n"
        "get towfrm.6\nget towfrm.12\nget towfrm.11\nget towfrm.17\nget towjac.148\n"
        "get towjac.22\nget towjac.104\n";
    const std::map<std::string, double> got = test_support::ReadScriptValues(RunText(script));
    EXPECT_NEAR(got.at("towcls.36"), 2000.00, 0.001);
    EXPECT_NEAR(got.at("torcaa.31"), 2000.00, 0.001);
    EXPECT_EQ(got.at("toafra.502"), 1);
    EXPECT_NEAR(got.at("toafra.279"), 2000.00, 0.001);
    EXPECT_NEAR(got.at("toafra.300"), 40000.00, 0.001);
    EXPECT_NEAR(got.at("toafra.301"), 12000.00, 0.001);
    EXPECT_NEAR(got.at("toafra.321"), 28000.00, 0.001);
    EXPECT_EQ(got.at("toafra.474"), 40000);
    EXPECT_EQ(got.at("toafra.433"), 10000);
    EXPECT_EQ(got.at("toafra.231"), 2000);
    EXPECT_NEAR(got.at("towfrm.6"), 40000.00, 0.001);
    EXPECT_NEAR(got.at("towfrm.12"), 28000.00, 0.001);
    EXPECT_NEAR(got.at("towfrm.11"), 40000.00, 0.001);
    EXPECT_NEAR(got.at("towfrm.17"), 28000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.148"), 40000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.22"), 28000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.104"), 28000.00, 0.001);
}

// A farm with a loss: 10,000.00 of sales and 25,000.00 of expenses, a net
// loss of 15,000.00, and a loss adjustment worksheet with 8,000.00 on its
// first line taken at 100 % (line 18):
//   the worksheet's total 17, 19 and value total 49 are 8,000.00, and so is
//   its second base 55; the loss 15,000.00 goes into its line 44;
//   the period starts in 1995, so nothing is taken off: line 1 is the
//   smaller of the loss and 8,000.00, line 2 the smaller of the loss and
//   8,000.00; on the tie the first box is ticked and the statement takes
//   line 1 (code 2): 8,000.00 against the loss, which leaves -7,000.00.
// The worksheet's own entry runs it and then the statement that owns it;
// the loss reaches the summary and the return's net farming line.
TEST_F(FarmingScriptTest, FarmingLossWithTheLossAdjustmentWorksheet)
{
    const std::string script =
        "new\n"
        "set towidt.31 5\n"
        "set towidt.89 1958-06-12\n"
        "link towfrm.26 toafra\n"
        "set toafra.13 10000\n"
        "set toafra.46 25000\n"
        "link toafra.309 towmia\n"
        "set towmia.5 8000\n"
        "set towmia.18 100\n"
        "recalc\n"
        "get towmia.10\nget towmia.49\nget towmia.44\nget towmia.1\nget towmia.2\n"
        "get toafra.308\nget toafra.456\nget toafra.309\nget toafra.321\nget towfrm.12\n"
        "get towjac.22\n";
    const std::map<std::string, double> got = test_support::ReadScriptValues(RunText(script));
    EXPECT_NEAR(got.at("towmia.10"), 100.00, 0.001);
    EXPECT_NEAR(got.at("towmia.49"), 8000.00, 0.001);
    EXPECT_NEAR(got.at("towmia.44"), 15000.00, 0.001);
    EXPECT_NEAR(got.at("towmia.1"), 8000.00, 0.001);
    EXPECT_NEAR(got.at("towmia.2"), 8000.00, 0.001);
    EXPECT_NEAR(got.at("toafra.308"), -15000.00, 0.001);
    EXPECT_EQ(got.at("toafra.456"), 2);
    EXPECT_NEAR(got.at("toafra.309"), 8000.00, 0.001);
    EXPECT_NEAR(got.at("toafra.321"), -7000.00, 0.001);
    EXPECT_NEAR(got.at("towfrm.12"), -7000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.22"), -7000.00, 0.001);
}

}  // namespace
}  // namespace quillon
