// Landlords entered through the script driver as a preparer enters them: a
// rental statement made under its line of the rental summary, its lines
// committed one by one, then a recalculation. Worked by hand below.
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quillon {
namespace {

class RentalScriptTest : public test_support::ProgramScriptTest {
protected:
    std::string Run(const std::string& entries, const std::string& reads)
    {
        return RunText("new\nset towidt.31 5\nset towidt.89 1965-03-01\n" + entries + "recalc\n" + reads);
    }
};

// One building: rents of 12,000.00, expenses of 4,000.00, and a class 1
// building (4 %) with 50,000.00 left of its capital cost:
//   net income 12,000.00 - 4,000.00 = 8,000.00;
//   the statement shares the limit of all rental statements (its answer is
//   left empty, so "N", flag "Y"): the limit is its own 8,000.00, more than
//   the 2,000.00 the building allows; net 6,000.00,
// which reaches the return as net rental income (line 126) and total income;
// the gross rents as line 160.
TEST_F(RentalScriptTest, ABuildingAndItsAllowanceReachTheReturn)
{
    const auto got = test_support::ReadScriptValues(
        Run("link towrnt.2 toasra\n"
            "set toasra.131 \"12 Elm Street\"\n"
            "set toasra.17 12000\n"
            "set toasra.60 4000\n"
            "set toasra.162 1\n"
            "set toasra.164 50000\n",
            "get toasra.163\nget toasra.152\nget toasra.21\nget toasra.24\nget toasra.171\n"
            "get towjac.12\nget towjac.143\nget towjac.104\n"));
    EXPECT_NEAR(got.at("toasra.163"), 4.00, 0.001);
    EXPECT_NEAR(got.at("toasra.152"), 2000.00, 0.001);
    EXPECT_NEAR(got.at("toasra.21"), 8000.00, 0.001);
    EXPECT_NEAR(got.at("toasra.24"), 6000.00, 0.001);
    EXPECT_NEAR(got.at("toasra.171"), 48000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.12"), 6000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.143"), 12000.00, 0.001);
    EXPECT_NEAR(got.at("towjac.104"), 6000.00, 0.001);
}

// Two properties sharing one limit:
//   first: rents 12,000.00 less 4,000.00 = 8,000.00; a class 1 building with
//   150,000.00 left: 6,000.00 claimed;
//   second: rents 7,500.00 less 7,000.00 = 500.00; a class 1 building bought
//   for 200,000.00: half of it in the year, 4 % of 100,000.00 = 4,000.00;
//   the limit is 8,000.00 + 500.00 = 8,500.00; the first statement takes its
//   6,000.00, the second the 2,500.00 left, closing at 197,500.00;
//   net 2,000.00 and -2,000.00: net rental income 0.00, the allowance never
//   making a rental loss; gross rents 19,500.00.
TEST_F(RentalScriptTest, TwoPropertiesShareTheAllowanceLimit)
{
    const std::string out =
        Run("link towrnt.2 toasra\n"
            "set toasra.17 12000\n"
            "set toasra.60 4000\n"
            "set toasra.162 1\n"
            "set toasra.164 150000\n"
            "link towrnt.3 toasra\n"
            "set toasra.17 7500\n"
            "set toasra.60 7000\n"
            "set toasra.162 1\n"
            "set toasra.165 200000\n",
            "copy toasra 1\nget toasra.152\nget toasra.24\n"
            "copy toasra 2\nget toasra.169\nget toasra.152\nget toasra.24\nget toasra.171\n"
            "get towrnt.70\nget towjac.12\nget towjac.143\n");
    EXPECT_NE(out.find("toasra.152 = 6000.00\ntoasra.24 = 2000.00\n"), std::string::npos) << out;
    // By name the second copy's values replace the first's.
    const auto got = test_support::ReadScriptValues(out);
    EXPECT_NEAR(got.at("toasra.169"), 100000.00, 0.001);
    EXPECT_NEAR(got.at("toasra.152"), 2500.00, 0.001);
    EXPECT_NEAR(got.at("toasra.24"), -2000.00, 0.001);
    EXPECT_NEAR(got.at("toasra.171"), 197500.00, 0.001);
    EXPECT_NEAR(got.at("towrnt.70"), 0.00, 0.001);
    EXPECT_NEAR(got.at("towjac.12"), 0.00, 0.001);
    EXPECT_NEAR(got.at("towjac.143"), 19500.00, 0.001);
}

// A return filed electronically summarises the statement on its page in
// whole dollars, truncated:
//   gross rents 12,000.75 -> page line 20 and its copy in line 56: 12000;
//   net 12,000.75 - 4,000.50 = 8,000.25 (no allowance) -> lines 21 and 46:
//   8000;
//   the expenses 4,000.50 -> 4000, the total kept on the filing worksheet;
//   the difference 12000 - 4000 - 8000 = 0 and its share of the net 0.00.
TEST_F(RentalScriptTest, TheElectronicFilingPageCarriesTheWholeDollars)
{
    const std::string out =
        Run("set towefl.3 X\n"
            "link towrnt.2 toasra\n"
            "set toasra.17 12000.75\n"
            "set toasra.60 4000.50\n",
            "get toasaa.20\nget toasaa.56\nget toasaa.21\nget toasaa.46\nget toasaa.90\n"
            "get toasaa.91\nget towefl.48\nget towefl.68\nget towefl.16\n");
    EXPECT_EQ(out,
              "linked toasra 1 under towrnt.2\n"
              "toasaa.20 = 12000\ntoasaa.56 = 12000\ntoasaa.21 = 8000\ntoasaa.46 = 8000\ntoasaa.90 = 0\n"
              "toasaa.91 = 0.00\ntowefl.48 = 12000\ntowefl.68 = 8000\ntowefl.16 = 4000\n");
}

}  // namespace
}  // namespace quillon
