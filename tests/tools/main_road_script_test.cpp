// End to end through the quillon-script tool: a new return for an Ontario
// resident born in 1965 with one employment slip (income, pension plan and
// unemployment insurance contributions, tax deducted), recalculated; the
// slip totals, year parameters, tax deducted and federal tax by brackets are
// checked against the 1995 rules worked by hand below.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// "CODE.CELL = VALUE" lines of the tool's output, by "CODE.CELL" (without
// the words a dump adds after the value).
std::map<std::string, std::string> ValuesOf(const std::string& out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto at = line.find(" = ");
        if (at != std::string::npos) values[line.substr(0, at)] = line.substr(at + 3, line.find("  (", at) - at - 3);
    }
    return values;
}

TEST(MainRoadScript, OntarioEmployeeBornIn1965)
{
    const quillon::testing::ScriptToolRun run = quillon::testing::RunScriptTool(
        "new\n"
        "set towidt.31 5\n"           // Ontario
        "set towidt.89 1965-03-15\n"  // born 15 March 1965
        "copy toatsc 1\n"
        "set toatsc.4 40000\n"    // employment income
        "set toatsc.5 850.50\n"   // pension plan contributions
        "set toatsc.6 1271.40\n"  // unemployment insurance premiums
        "set toatsc.9 8000\n"     // income tax deducted
        "recalc\n"
        "dump towtsc\n"
        "dump tortsc\n"
        "dump towtab\n"
        "dump towtxd\n"
        "dump towone\n"
        "get towjac.1\n"
        "get towjac.111\n"
        "get towjac.99\n");
    ASSERT_EQ(run.status, 0) << run.out;
    auto v = ValuesOf(run.out);

    // The slip's boxes totalled into its summary and worksheet.
    EXPECT_EQ(v["tortsc.1"], "40000.00");
    EXPECT_EQ(v["tortsc.2"], "850.50");
    EXPECT_EQ(v["tortsc.3"], "1271.40");
    EXPECT_EQ(v["tortsc.7"], "8000.00");
    EXPECT_EQ(v["towtsc.4"], "40000.00");
    EXPECT_EQ(v["towtsc.9"], "8000.00");
    EXPECT_EQ(v["towjac.1"], "40000.00");
    // Taxable income: employment income with no deductions (the pension
    // plan and insurance contributions are credits in 1995, not deductions).
    EXPECT_EQ(v["towjac.111"], "40000.00");

    // Year parameters: 1995 - 1965 = 30 years, a full year of 365 days and
    // 12 counted months, so nothing is prorated.
    EXPECT_EQ(v["towtab.3"], "365");
    EXPECT_EQ(v["towtab.4"], "365");
    EXPECT_EQ(v["towtab.6"], "30");
    EXPECT_EQ(v["towtab.137"], "12");
    EXPECT_EQ(v["towtab.524"], "5");
    EXPECT_EQ(v["towtab.162"], "6456.00");   // basic personal amount
    EXPECT_EQ(v.count("towtab.163"), 0u);    // no age amount under 65
    EXPECT_EQ(v["towtab.173"], "3400.00");   // pension plan exemption
    EXPECT_EQ(v["towtab.175"], "34900.00");  // maximum pensionable earnings
    EXPECT_EQ(v["towtab.177"], "1271.40");   // premium ceiling, 52 weeks
    EXPECT_EQ(v["towtab.178"], "42380.00");  // maximum insurable earnings

    // Tax deducted: the slip's tax, outside Quebec with the slip's second
    // amount (none here) added.
    EXPECT_EQ(v["towtxd.1"], "8000.00");
    EXPECT_EQ(v["towtxd.16"], "8000.00");
    // ... and from its total to the return's tax deducted line.
    EXPECT_EQ(v["towjac.99"], "8000.00");

    // Federal tax on 40,000: second bracket, 5,030 + 26 % x (40,000 - 29,590)
    // = 5,030 + 26 % x 10,410 = 5,030 + 2,706.60 = 7,736.60.
    EXPECT_EQ(v["towone.17"], "40000.00");
    EXPECT_EQ(v["towone.18"], "29590.00");
    EXPECT_EQ(v["towone.19"], "5030.00");
    EXPECT_EQ(v["towone.20"], "10410.00");
    EXPECT_EQ(v["towone.21"], "26");
    EXPECT_EQ(v["towone.22"], "2706.60");
    EXPECT_EQ(v["towone.1"], "7736.60");
    EXPECT_EQ(v["towone.3"], "7736.60");
    // Credits: 17 % x (6,456 basic + 850.50 pension plan + 1,200.00 of
    // premium; the premium counted is 3 % of the 40,000 of insurable
    // earnings, less than the 1,271.40 on the slip) = 17 % x 8,506.50 =
    // 1,446.105, 1,446.11. Basic federal tax 7,736.60 - 1,446.11 = 6,290.49;
    // an Ontario resident pays no 52 % surtax.
    EXPECT_EQ(v["towone.4"], "1446.11");
    EXPECT_EQ(v["towone.5"], "6290.49");
    EXPECT_EQ(v.count("towone.6"), 0u);
    // Surtax: 3 % of 6,290.49 = 188.71 and nothing of the 5 % above 12,500.
    EXPECT_EQ(v["towone.44"], "6290.49");
    EXPECT_EQ(v["towone.45"], "188.71");
    EXPECT_EQ(v.count("towone.46"), 0u);
    EXPECT_EQ(v["towone.11"], "188.71");
}

}  // namespace
