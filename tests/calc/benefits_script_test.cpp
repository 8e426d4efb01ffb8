// Ontario returns of 1995 run through the script driver: a couple with two
// children under 7 (the child tax benefit and the GST credit of the family,
// then with child care claimed by the lower-income spouse), and an employee
// whose 1994 earned income of 50,000 gives the room for a 9,000
// contribution. The expected lines are worked out here from the
// year's amounts, not read back from the program.
#include "assembly/install_program.h"
#include "engine/calc_table.h"
#include "core/model/form_registry.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

class BenefitsScriptTest : public test_support::ScratchDirectory {
protected:
    void SetUp() override
    {
        ScratchDirectory::SetUp();
        InstallProgram();
    }
    void TearDown() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
        ScratchDirectory::TearDown();
    }

    // Runs the entries, recalculates and reads back the lines asked for
    // (taxpayer's side first, then "side spouse" and more lines).
    std::map<std::string, std::string> Run(const std::string& entries, const std::string& gets)
    {
        const auto outcome = test_support::RunScriptText("new\n" + entries + "recalc\n" + gets, dir_.string());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::map<std::string, std::string> values;
        std::istringstream lines(outcome.out);
        std::string side = "";
        std::string name;
        std::string equals;
        std::string value;
        while (lines >> name >> equals >> value) {
            if (values.contains(side + name)) side = "S:";
            values[side + name] = value;
        }
        return values;
    }
};

// Both spouses employed in Ontario; two sons born in 1991 and 1993 on the
// taxpayer's dependant worksheet, the benefit box ticked.
constexpr const char* kFamily =
    "set towidt.31 5\n"
    "set towidt.26 1\n"
    "set towidt.89 1962-05-01\n"
    "copy toatsc 1\n"
    "set toatsc.4 24000\n"
    "set toatsc.5 556.20\n"
    "set toatsc.6 720\n"
    "set towdep.38 X\n"
    "set towdep.47 Anna\n"
    "set towdep.50 1991-03-10\n"
    "set towdep.56 0\n"
    "set towdep.65 Ben\n"
    "set towdep.68 1993-08-20\n"
    "set towdep.74 0\n"
    "side spouse\n"
    "set towidt.31 5\n"
    "set towidt.26 1\n"
    "set towidt.89 1964-02-01\n"
    "copy toatsc 1\n"
    "set toatsc.4 8000\n"
    "set toatsc.5 124.20\n"
    "set toatsc.6 240\n"
    "side taxpayer\n";

TEST_F(BenefitsScriptTest, CoupleWithTwoChildrenUnderSeven)
{
    const auto got = Run(kFamily,
                         "get towctb.40\nget towctb.43\nget towctb.1\nget towctb.13\nget towctb.25\nget towctb.36\n"
                         "get towctb.37\nget towpip.45\nget towgst.8\nget towgst.16\nget towgst.32\nget towgst.33\n"
                         "get towgst.18\nget towjac.251\n"
                         "side spouse\nget towgst.16\nget towgst.18\nget towgst.33\n");
    // The family: earned income 24,000 + 8,000 (line 40) and net income the
    // same (line 43); no child care claimed (line 46 = 0).
    EXPECT_EQ(got.at("towctb.40"), "32000.00");
    EXPECT_EQ(got.at("towctb.43"), "32000.00");
    // Both children are in the youngest group in every month (ages 4 and 2,
    // one year older in the second half).
    EXPECT_EQ(got.at("towctb.1"), "2");
    EXPECT_EQ(got.at("towctb.13"), "2");
    // A year: 2 x 1,020 + 2 x 213 = 2,466; the supplement of 500 (8 % of
    // 28,250, capped) is cut to nothing by 10 % of (32,000 - 20,921) =
    // 1,107.90; less 5 % of (32,000 - 25,921) = 303.95 for two children:
    // 2,162.05, of which a twelfth (180.1708) is 180.17 a month and
    // 12 x 180.17 = 2,162.04 for the year.
    EXPECT_EQ(got.at("towctb.25"), "180.17");
    EXPECT_EQ(got.at("towctb.36"), "180.17");
    EXPECT_EQ(got.at("towctb.37"), "2162.04");
    EXPECT_EQ(got.at("towpip.45"), "2162.04");
    // GST credit on the taxpayer's return: 199 for each spouse and 105 for
    // each child = 608, no supplement for a couple, less 5 % of
    // (32,000 - 25,921) = 303.95: 304.05.
    EXPECT_EQ(got.at("towgst.8"), "2");
    EXPECT_EQ(got.at("towgst.16"), "32000.00");
    EXPECT_EQ(got.at("towgst.32"), "303.95");
    EXPECT_EQ(got.at("towgst.33"), "304.05");
    EXPECT_EQ(got.at("towgst.18"), "\"Y\"");
    EXPECT_EQ(got.at("towjac.251"), "\"X\"");
    // The spouse counts the same family income but leaves the claim to the
    // taxpayer.
    EXPECT_EQ(got.at("S:towgst.16"), "32000.00");
    EXPECT_EQ(got.at("S:towgst.18"), "\"N\"");
    EXPECT_EQ(got.at("S:towgst.33"), "0.00");
}

TEST_F(BenefitsScriptTest, EmployeeContributesNineThousandOnLastYearsEarnings)
{
    const auto got =
        Run("set towidt.31 5\n"
            "set towidt.89 1960-05-01\n"
            "copy toatsc 1\n"
            "set toatsc.4 50000\n"
            "set toatsc.5 850.50\n"
            "set toatsc.6 1271.40\n"
            "set towrip.25 50000\n"
            "set towrip.1 9000\n",
            "get towrip.27\nget towrip.30\nget towrip.20\nget towrip.10\nget towjac.275\nget towjac.107\n"
            "get towjac.111\nget towjac.126\nget towern.19\nget towern.20\n");
    // Room: 18 % of the 1994 earned income of 50,000 = 9,000, under the
    // 14,500 dollar limit; all of the 9,000 contributed is deducted and
    // nothing is left for later years.
    EXPECT_EQ(got.at("towrip.27"), "9000.00");
    EXPECT_EQ(got.at("towrip.30"), "9000.00");
    EXPECT_EQ(got.at("towrip.20"), "9000.00");
    EXPECT_EQ(got.at("towrip.10"), "0.00");
    EXPECT_EQ(got.at("towjac.275"), "9000.00");
    // Net and taxable income 50,000 - 9,000 = 41,000. Tax: 5,030 + 26 % of
    // (41,000 - 29,590) = 7,996.60; credits 17 % of (6,456 + 850.50 +
    // 1,271.40) = 1,458.24; basic federal tax 6,538.36 and 3 % surtax
    // 196.15: 6,734.51.
    EXPECT_EQ(got.at("towjac.107"), "41000.00");
    EXPECT_EQ(got.at("towjac.111"), "41000.00");
    EXPECT_EQ(got.at("towjac.126"), "6734.51");
    // The 1995 earned income of 50,000 gives 9,000 of room for 1996, under
    // the 13,500 limit of the year.
    EXPECT_EQ(got.at("towern.19"), "50000.00");
    EXPECT_EQ(got.at("towern.20"), "9000.00");
}

// The spouse pays 3,000 of child care. The children are listed on the
// taxpayer's dependant worksheet only, so the spouse's limits (lines 118 and
// 125, which the child slots derive from the spouse's own list) are entered
// as overrides.
TEST_F(BenefitsScriptTest, ChildCareClaimedByTheLowerIncomeSpouse)
{
    const auto got = Run(std::string(kFamily) +
                             "side spouse\n"
                             "set towcld.60 3000\n"
                             "override towcld.118 10000\n"
                             "override towcld.125 3000\n"
                             "side taxpayer\n"
                             "recalc\n",
                         "get towcld.1\nget towcld.2\nget towcld.3\nget towcld.135\nget towjac.31\nget towjac.107\n"
                         "get towctb.43\nget towctb.46\nget towctb.25\nget towctb.37\nget towgst.16\n"
                         "get towgst.33\n"
                         "side spouse\nget towcld.1\nget towcld.2\nget towcld.3\nget towcld.120\nget towcld.133\n"
                         "get towcld.135\nget towjac.31\nget towjac.107\n");
    // The spouse, whose income is the lower, takes box 2: the lowest of the
    // entered limits 10,000 and 3,000 and two thirds of 8,000 of earned
    // income (5,333.33) is 3,000, all of it deducted; net income 5,000.
    EXPECT_EQ(got.at("S:towcld.2"), "\"X\"");
    EXPECT_EQ(got.at("S:towcld.3"), "\"\"");
    EXPECT_EQ(got.at("S:towcld.120"), "5333.33");
    EXPECT_EQ(got.at("S:towcld.133"), "3000.00");
    EXPECT_EQ(got.at("S:towcld.135"), "3000.00");
    EXPECT_EQ(got.at("S:towjac.31"), "3000.00");
    EXPECT_EQ(got.at("S:towjac.107"), "5000.00");
    // The taxpayer, the higher income, takes box 3 and, with no weeks
    // entered, claims nothing.
    EXPECT_EQ(got.at("towcld.3"), "\"X\"");
    EXPECT_EQ(got.at("towcld.135"), "0.00");
    EXPECT_EQ(got.at("towjac.31"), "0.00");
    EXPECT_EQ(got.at("towjac.107"), "24000.00");
    // The benefit: family income 24,000 + 5,000 = 29,000; the 426 for the
    // two children under 7 is cut by a quarter of the 3,000 claimed, to
    // nothing; the supplement by 10 % of 8,079. 2,040 less 5 % of
    // (29,000 - 25,921) = 153.95 leaves 1,886.05: 157.17 a month, 1,886.04
    // for the year.
    EXPECT_EQ(got.at("towctb.43"), "29000.00");
    EXPECT_EQ(got.at("towctb.46"), "3000.00");
    EXPECT_EQ(got.at("towctb.25"), "157.17");
    EXPECT_EQ(got.at("towctb.37"), "1886.04");
    // The GST credit: 608 less 5 % of 3,079 = 153.95.
    EXPECT_EQ(got.at("towgst.16"), "29000.00");
    EXPECT_EQ(got.at("towgst.33"), "454.05");
}

}  // namespace
}  // namespace quillon
