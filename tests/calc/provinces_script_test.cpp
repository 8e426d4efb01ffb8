// Returns of 1995 for a resident of each province and territory but Quebec
// and Ontario, run through the script driver from one employment slip to
// the provincial tax, the provincial credits, the total payable and the
// balance. The expected lines are worked out here from the year's rules,
// not read back from the program.
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

// The slip of every return: employment income, pension plan contributions
// of 850.50, insurance premiums of 1200.00 and 8000.00 of tax deducted, for
// a person born in 1965.
//
// Federal tax at 40000.00 of taxable income: 5030 + 26 % x (40000 - 29590)
// = 7736.60; credits 17 % x (6456 + 850.50 + 1200) = 1446.11; basic federal
// tax 6290.49; with the 3 % surtax (188.71) 6479.20.
// At 60000.00: 12724 + 29 % x (60000 - 59180) = 12961.80; less 1446.11 gives
// a basic federal tax of 11515.69; with the surtax (345.47) 11861.16.
struct Province {
    const char* name;
    int code;
    double income;
    double federal;     // towjac 126
    double provincial;  // towjac 88
    double credits;     // towjac 97
};

constexpr Province kProvinces[] = {
    // British Columbia at 60000: 52.5 % of 11515.69 = 6045.74; surtax 30 %
    // of (6045.74 - 5300) = 223.72, none above 9000: 6269.46. The credit of
    // 50 falls by 2 % of (60000 - 15000): none.
    {"British Columbia", 1, 60000.00, 11861.16, 6269.46, 0.00},
    // Alberta: 45.5 % of 6290.49 = 2862.17, no surtax below 3500, flat tax
    // 0.5 % of 40000 = 200: 3062.17; no reduction (430 less half the tax).
    {"Alberta", 2, 40000.00, 6479.20, 3062.17, 0.00},
    // Saskatchewan: 50 % of 6290.49 = 3145.25, flat tax 2 % of 40000 = 800:
    // 3945.25; surtax 10 % of it less 75 = 319.53, none above 4000: 4264.78;
    // the reduction of 200 falls by 5 % of (40000 - 10000): none.
    {"Saskatchewan", 3, 40000.00, 6479.20, 4264.78, 0.00},
    // Manitoba: 52 % of 6290.49 = 3271.05, flat tax 2 % of 40000 = 800, of
    // which 600 is reduced: 3271.05 + 800 + 200 = 4271.05; the credit of 430
    // less the flat tax: none. The credits of towcrd: 190 less 1 % of 40000,
    // and the home credit without a home amount: none.
    {"Manitoba", 4, 40000.00, 6479.20, 4271.05, 0.00},
    // New Brunswick: 64 % of 6290.49 = 4025.91, no surtax below 13500.
    {"New Brunswick", 7, 40000.00, 6479.20, 4025.91, 0.00},
    // Nova Scotia: 59.5 % of 6290.49 = 3742.84, no surtax below 10000, no
    // reduction without the answer of the dependants' form; the credit's
    // rate is 0 above 37000 for a single person.
    {"Nova Scotia", 8, 40000.00, 6479.20, 3742.84, 0.00},
    // Prince Edward Island: 59.5 % = 3742.84, no surtax below 12500.
    {"Prince Edward Island", 9, 40000.00, 6479.20, 3742.84, 0.00},
    // Newfoundland: 69 % of 6290.49 = 4340.44, no surtax.
    {"Newfoundland", 10, 40000.00, 6479.20, 4340.44, 0.00},
    // The Yukon: 50 % = 3145.25, no surtax below 6000.
    {"Yukon", 11, 40000.00, 6479.20, 3145.25, 0.00},
    // The Northwest Territories: 45 % of 6290.49 = 2830.72; the credit by
    // income: 150 at 12000 and 1 % of (40000 - 12000) = 280: 430.
    {"Northwest Territories", 12, 40000.00, 6479.20, 2830.72, 430.00},
};

class ProvincesScriptTest : public test_support::ProgramScriptTest {
protected:
    std::map<std::string, double> Run(const Province& province)
    {
        std::ostringstream script;
        script << "new\n"
               << "set towidt.31 " << province.code << "\n"
               << "set towidt.89 1965-03-01\n"
               << "copy toatsc 1\n"
               << "set toatsc.4 " << province.income << "\n"
               << "set toatsc.5 850.50\n"
               << "set toatsc.6 1200\n"
               << "set toatsc.9 8000\n"
               << "recalc\n";
        for (const char* line : {"towjac.126", "towjac.88", "towjac.97", "towjac.132", "towjac.103", "towjac.134"})
            script << "get " << line << "\n";
        return test_support::ReadScriptValues(RunText(script.str()));
    }
};

TEST_F(ProvincesScriptTest, EmployeeOfEachProvinceFromTheSlipToTheBalance)
{
    for (const Province& province : kProvinces) {
        SCOPED_TRACE(province.name);
        auto got = Run(province);
        EXPECT_NEAR(got["towjac.126"], province.federal, 0.001) << "federal tax";
        EXPECT_NEAR(got["towjac.88"], province.provincial, 0.001) << "provincial tax";
        EXPECT_NEAR(got["towjac.97"], province.credits, 0.001) << "provincial credits";
        // Total payable: the federal and provincial taxes; credits and
        // payments: the tax deducted and the provincial credits.
        const double payable = province.federal + province.provincial;
        const double paid = 8000.00 + province.credits;
        EXPECT_NEAR(got["towjac.132"], payable, 0.001) << "total payable";
        EXPECT_NEAR(got["towjac.103"], paid, 0.001) << "credits and payments";
        EXPECT_NEAR(got["towjac.134"], payable - paid, 0.001) << "balance";
    }
}

// A Manitoba couple: the taxpayer, born in 1960, earns 20,000.00 on a slip;
// his wife, born on 1 March 1929 (66 at the end of 1995), has no income and
// her birth date is typed on her own identification. The taxpayer's credit:
//   his personal amount 190 + hers 190 + her age amount 110 (she is over 65)
//   = 490, less 1 % of the family income of 20,000.00 (200): 290.00 on
//   line 479.
// Recalculated with either side current, the same figures.
TEST_F(ProvincesScriptTest, ManitobaCoupleGetsTheSameCreditFromEitherSide)
{
    const std::string entries =
        "new\n"
        "set towidt.31 4\n"
        "set towidt.26 1\n"
        "set towidt.89 1960-05-01\n"
        "copy toatsc 1\n"
        "set toatsc.4 20000\n"
        "side spouse\n"
        "set towidt.31 4\n"
        "set towidt.26 1\n"
        "set towidt.89 1929-03-01\n";
    for (const char* side : {"taxpayer", "spouse"}) {
        SCOPED_TRACE(side);
        auto got = test_support::ReadScriptValues(
            RunText(entries + "side " + side + "\nrecalc\n" + "side taxpayer\nget towcrd.34\nget towjac.97\n"));
        EXPECT_NEAR(got["towcrd.34"], 110.00, 0.001) << "the spouse's age amount";
        EXPECT_NEAR(got["towjac.97"], 290.00, 0.001) << "line 479";
    }
}

}  // namespace
}  // namespace quillon
