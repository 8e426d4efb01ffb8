// Returns of 1995 run through the script driver: foreign tax withheld on US
// dividends, and business income earned in two provinces. The expected
// lines are worked out here by hand from the year's rules. A second
// recalculation of a settled return must leave every worksheet involved
// byte for byte as the one before left it.
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

class ForeignAndJurisdictionsScriptTest : public test_support::ProgramScriptTest {
protected:
    std::map<std::string, double> Run(const std::string& entries, std::initializer_list<const char*> lines)
    {
        std::string script = "new\n" + entries + "recalc\n";
        for (const char* line : lines) script += std::string("get ") + line + "\n";
        return test_support::ReadScriptValues(RunText(script));
    }

    // Two recalculations in a row of a settled return: the dumps of the
    // forms after each. (The first recalculation of new entries can leave
    // lines that are read before they are written one run behind, such as
    // towitc's, which runs before the foreign-income copies.)
    void ExpectSecondRecalcChangesNothing(const std::string& entries)
    {
        std::string dumps;
        for (const char* form :
             {"toafta", "toaftb", "towstc", "towmlt", "towmla", "towmlf", "towfat", "towitc", "towone", "towjac"})
            dumps += std::string("dump ") + form + "\n";
        const std::string out = RunText("new\n" + entries + "recalc\nrecalc\n" + dumps + "recalc\n" + dumps);
        ASSERT_EQ(out.size() % 2, 0u);
        const std::string first = out.substr(0, out.size() / 2);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, out.substr(out.size() / 2));
    }
};

// An Ontario employee with 40,000 of salary (pension plan 850.50,
// insurance 1,200.00) and 5,000 of US dividends on an investment slip, of
// which 750 (15 %) was withheld in the US.
const std::string kUsDividends =
    "set towidt.31 5\nset towidt.89 1965-03-01\ncopy toatsc 1\nset toatsc.4 40000\nset toatsc.5 850.50\n"
    "set toatsc.6 1200\nset toatsc.9 8000\noverride towtsf.42 5000\noverride towtsf.44 750\n";

TEST_F(ForeignAndJurisdictionsScriptTest, ForeignTaxWithheldOnUsDividends)
{
    // Net and taxable income 45,000: 5030 + 26 % x (45000 - 29590) =
    // 9036.60, less the credits 17 % x (6456 + 850.50 + 1200) = 1446.11:
    // basic federal tax 7590.49 and its 3 % surtax 227.71.
    // The foreign slip fills row 3 of toafta (code 1): income 5,000, tax
    // 750. The federal credit is the smaller of the tax paid and the
    // federal tax on the foreign share of income: 5000 x 7590.49 / 45000
    // = 843.39, so all 750 is credited: federal tax 7590.49 + 227.71 - 750
    // = 7068.20. Ontario's tax, 58 % of 7590.49 = 4402.48, gets no credit:
    // the tax paid is used up federally (line 79 = 750 - 750).
    auto got = Run(kUsDividends, {"towjac.107", "towone.7", "toafta.44", "toafta.52", "toafta.57", "toafta.58",
                                  "toafta.82", "toafta.84", "toafta.53", "towjac.126", "towjac.88"});
    EXPECT_DOUBLE_EQ(got["towjac.107"], 45000.00);
    EXPECT_DOUBLE_EQ(got["towone.7"], 7590.49);
    EXPECT_DOUBLE_EQ(got["toafta.44"], 750.00);
    EXPECT_DOUBLE_EQ(got["toafta.52"], 5000.00);
    EXPECT_DOUBLE_EQ(got["toafta.57"], 843.39);
    EXPECT_DOUBLE_EQ(got["toafta.58"], 750.00);
    EXPECT_DOUBLE_EQ(got["toafta.82"], 4402.48);
    EXPECT_DOUBLE_EQ(got["toafta.84"], 0.00);
    EXPECT_DOUBLE_EQ(got["toafta.53"], 0.00);
    EXPECT_DOUBLE_EQ(got["towjac.126"], 7068.20);
    EXPECT_DOUBLE_EQ(got["towjac.88"], 4402.48);
    ExpectSecondRecalcChangesNothing(kUsDividends);
}

// An Ontario resident with 40,000 of business income, 30,000 earned in
// Ontario and 10,000 in Manitoba.
const std::string kTwoProvinces =
    "set towidt.31 5\nset towidt.89 1965-03-01\noverride towjac.20 40000\n"
    "set towmlt.9 30000\nset towmlt.10 10000\n";

TEST_F(ForeignAndJurisdictionsScriptTest, BusinessIncomeSplitBetweenOntarioAndManitoba)
{
    // Federal tax on 40,000: 5030 + 26 % x 10410 = 7736.60; the credits
    // 17 % x (6456 + 1701.00 of pension plan on self-employed earnings)
    // = 1386.69: basic federal tax 6349.91, surtax 190.50, 6540.41.
    // The allocation is 75 % Ontario, 25 % Manitoba: shares 4762.43 and
    // 1587.48. Ontario: 58 % = 2762.21, below the surtax threshold.
    // Manitoba: 52 % = 825.49, flat tax 2 % of its 10,000 = 200.00, none of
    // it above 600, and the credit of 430 less the flat tax (230.00):
    // 825.49 + 200.00 - 230.00 = 795.49. Provincial tax 3557.70.
    auto got = Run(kTwoProvinces, {"towone.7", "towmlt.51", "towmlt.52", "towmlt.65", "towmlt.66", "towmlt.128",
                                   "towmlt.135", "towjac.126", "towjac.88"});
    EXPECT_DOUBLE_EQ(got["towone.7"], 6349.91);
    EXPECT_DOUBLE_EQ(got["towmlt.51"], 75.00);
    EXPECT_DOUBLE_EQ(got["towmlt.52"], 25.00);
    EXPECT_DOUBLE_EQ(got["towmlt.65"], 4762.43);
    EXPECT_DOUBLE_EQ(got["towmlt.66"], 1587.48);
    EXPECT_DOUBLE_EQ(got["towmlt.128"], 2762.21);
    EXPECT_DOUBLE_EQ(got["towmlt.135"], 795.49);
    EXPECT_DOUBLE_EQ(got["towjac.126"], 6540.41);
    EXPECT_DOUBLE_EQ(got["towjac.88"], 3557.70);
    ExpectSecondRecalcChangesNothing(kTwoProvinces);
}

}  // namespace
}  // namespace quillon
