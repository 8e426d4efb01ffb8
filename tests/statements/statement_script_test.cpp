// Statements entered through the script driver as a user enters them: a
// copy made under its summary line, its lines committed one by one, then a
// recalculation. The expected lines are worked out by hand below.
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

class StatementScriptTest : public test_support::ProgramScriptTest {
protected:
    std::map<std::string, double> Run(const std::string& entries, std::initializer_list<const char*> lines)
    {
        std::string script = "new\nset towidt.31 5\nset towidt.89 1965-03-01\n" + entries + "recalc\n";
        for (const char* line : lines) script += std::string("get ") + line + "\n";
        return test_support::ReadScriptValues(RunText(script));
    }
};

// Sales of 60,000.00, expenses of 5,000.00 and 3,000.00, and a van bought on
// 1 March 1995 for 20,000.00, driven 15,000 of 20,000 km with 1,000.00 of
// running costs:
//   capital cost 20,000.00, half of it taken off: base 10,000.00,
//   allowance 30 % = 3,000.00; vehicle costs 1,000.00 + 3,000.00 = 4,000.00,
//   business part 4,000.00 x 15,000 / 20,000 = 3,000.00;
//   net income 60,000.00 - 8,000.00 - 3,000.00 = 49,000.00.
// The statement's column 1 of the business summary receives the gross
// income (line 6) and the net income (line 12); the summary's totals (11 and
// 17) reach the return as gross business income (line 144) and net business
// income (line 17), the only income, so total income is 49,000.00.
TEST_F(StatementScriptTest, BusinessStatementWithAVehicle)
{
    const auto got =
        Run("link towbus.26 toabua\n"
            "set toabua.2 \"Corner shop\"\n"
            "set toabua.46 60000\n"
            "set toabua.59 5000\n"
            "set toabua.60 3000\n"
            "set toabua.154 1995-03-01\n"
            "set toabua.155 20000\n"
            "set toabua.157 15000\n"
            "set toabua.158 20000\n"
            "set toabua.159 1000\n",
            {"toabua.105", "toabua.12", "toabua.14", "toabua.173", "toabua.177", "toabua.168", "toabua.22", "towbus.6",
             "towbus.12", "towpro.1", "towjac.144", "towjac.17", "towjac.104"});
    EXPECT_EQ(got.at("toabua.105"), 1);
    EXPECT_NEAR(got.at("toabua.12"), 60000.00, 0.001);
    EXPECT_NEAR(got.at("toabua.14"), 8000.00, 0.001);
    EXPECT_NEAR(got.at("toabua.173"), 20000.00, 0.001);
    EXPECT_NEAR(got.at("toabua.177"), 3000.00, 0.001);
    EXPECT_NEAR(got.at("toabua.168"), 3000.00, 0.001);
    EXPECT_NEAR(got.at("toabua.22"), 49000.00, 0.001);
    EXPECT_NEAR(got.at("towbus.6"), 60000.00, 0.001);
    EXPECT_NEAR(got.at("towbus.12"), 49000.00, 0.001);
    EXPECT_NEAR(got.at("towpro.1"), 0.00, 0.001);
    EXPECT_NEAR(got.at("towjac.144"), 60000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.17"), 49000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.104"), 49000.00, 0.001);
}

// A retailer with 60,000.00 of sales and 7,500.00 of expenses, and a class
// worksheet made under the statement's capital cost schedule, its class
// typed afterwards, on an undepreciated balance of 10,000.00:
//   class 8 at 20 %: allowance 2,000.00, net income 52,500.00 - 2,000.00 =
//   50,500.00, line 135 of the return;
//   class 8 changed to class 10 (30 %): 3,000.00 and 49,500.00;
//   a rate of 25 % overridden before the class is typed stays: 2,500.00 and
//   50,000.00, while the second column's rate, not overridden, is the
//   class's 20 %.
TEST_F(StatementScriptTest, TheClassRateFollowsTheClassTyped)
{
    const struct {
        const char* name;
        const char* entries;
        double rate, secondRate, allowance, net;
    } cases[] = {
        {"class typed after the worksheet was made", "set towcls.2 8\n", 20.0, 20.0, 2000.00, 50500.00},
        {"class changed", "set towcls.2 8\nset towcls.2 10\n", 30.0, 30.0, 3000.00, 49500.00},
        {"overridden rate", "override towcls.1 25\nset towcls.2 8\n", 25.0, 20.0, 2500.00, 50000.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Run(std::string("link towbus.26 toabua\n"
                                         "set toabua.2 \"Corner shop\"\n"
                                         "set toabua.46 60000\n"
                                         "set toabua.59 7500\n"
                                         "link toabua.80 torcaa\n"
                                         "link torcaa.1 towcls\n") +
                                 c.entries + "set towcls.3 10000\n",
                             {"towcls.1", "towcls.40", "towcls.10", "torcaa.31", "toabua.22", "towjac.17"});
        EXPECT_NEAR(got.at("towcls.1"), c.rate, 0.001);
        EXPECT_NEAR(got.at("towcls.40"), c.secondRate, 0.001);
        EXPECT_NEAR(got.at("towcls.10"), c.allowance, 0.001);
        EXPECT_NEAR(got.at("torcaa.31"), c.allowance, 0.001);
        EXPECT_NEAR(got.at("toabua.22"), c.net, 0.001);
        EXPECT_NEAR(got.at("towjac.17"), c.net, 0.001);
    }
}

// A commission employee with 30,000.00 of commissions, 3,000.00 of expenses
// and a car bought on 1 July 1995 for 15,000.00, driven 8,000 of 10,000 km
// with 1,200.00 of running costs:
//   base 15,000.00 - 7,500.00 = 7,500.00, allowance 2,250.00; the daily cap
//   counts the 184 days from 1 July (1,840.00) against an empty interest line;
//   vehicle costs 1,200.00 + 2,250.00 = 3,450.00, business part 80 % = 2,760.00;
//   net 30,000.00 - 3,000.00 - 2,760.00 = 24,240.00,
// which reaches the return as net commission income (line 21), the gross
// commissions as line 147.
TEST_F(StatementScriptTest, CommissionEmployeeStatement)
{
    const auto got =
        Run("link towcom.14 toacoa\n"
            "set toacoa.1 \"Sales agent\"\n"
            "set toacoa.5 30000\n"
            "set toacoa.12 2000\n"
            "set toacoa.13 1000\n"
            "set toacoa.121 1995-07-01\n"
            "set toacoa.122 15000\n"
            "set toacoa.124 8000\n"
            "set toacoa.125 10000\n"
            "set toacoa.126 1200\n",
            {"toacoa.241", "toacoa.11", "toacoa.37", "toacoa.144", "toacoa.278", "toacoa.135", "toacoa.46", "towcom.4",
             "towcom.9", "towpro.29", "towjac.147", "towjac.21", "towjac.104"});
    EXPECT_EQ(got.at("toacoa.241"), 1);
    EXPECT_NEAR(got.at("toacoa.11"), 30000.00, 0.001);
    EXPECT_NEAR(got.at("toacoa.37"), 3000.00, 0.001);
    EXPECT_NEAR(got.at("toacoa.144"), 2250.00, 0.001);
    EXPECT_EQ(got.at("toacoa.278"), 184);
    EXPECT_NEAR(got.at("toacoa.135"), 2760.00, 0.001);
    EXPECT_NEAR(got.at("toacoa.46"), 24240.00, 0.001);
    EXPECT_NEAR(got.at("towcom.4"), 30000.00, 0.001);
    EXPECT_NEAR(got.at("towcom.9"), 24240.00, 0.001);
    EXPECT_NEAR(got.at("towpro.29"), 0.00, 0.001);
    EXPECT_NEAR(got.at("towjac.147"), 30000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.21"), 24240.00, 0.001);
    EXPECT_NEAR(got.at("towjac.104"), 24240.00, 0.001);
}

}  // namespace
}  // namespace quillon
