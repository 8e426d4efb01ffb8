// Three Ontario returns of 1995 run through the script driver from the
// entered slips to the balance: a single employee, an employee with a spouse
// of pension age and donations, and a self-employed person paying the
// pension contribution on self-employed earnings. The expected lines are
// worked out here from the year's rules, not read back from the program.
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

// Rounded to cents, half away from zero, as every line is stored.
double Cents(double x)
{
    return x >= 0.0 ? std::floor(100.0 * x + 0.5) * 0.01 : std::ceil(100.0 * x - 0.5) * 0.01;
}

// The year's rules the hand computations use.
constexpr double kBasicAmount = 6456.00;
constexpr double kSpouseAmount = 5380.00;     // 5918 less the 538 a spouse may earn
constexpr double kSpouseAgeAmount = 3482.00;  // the age amount of a spouse without income
constexpr double kLowRate = 0.17;
constexpr double kMiddleBound = 29590.00;
constexpr double kTaxAtMiddleBound = 5030.00;
constexpr double kMiddleRate = 0.26;
constexpr double kSurtaxRate = 0.03;
constexpr double kOntarioRate = 0.58;
constexpr double kSelfEmployedExemption = 3400.00;
constexpr double kSelfEmployedRate = 0.054;

double TaxOnTaxable(double taxable)
{
    return Cents(kTaxAtMiddleBound + Cents(kMiddleRate * (taxable - kMiddleBound)));
}

// What a return should show, worked out from its entries.
struct Expected {
    double total;
    double net;
    double taxable;
    double federal;  // net federal tax with the surtax
    double ontario;
    double deducted = 0.0;  // tax deducted at source
    double balance;
};

Expected Employee(double income, double credits, double donationCredit)
{
    const double basic = Cents(TaxOnTaxable(income) - Cents(Cents(kLowRate * credits) + donationCredit));
    const double federal = Cents(basic + Cents(kSurtaxRate * basic));
    const double ontario = Cents(kOntarioRate * basic);
    return {.total = income,
            .net = income,
            .taxable = income,
            .federal = federal,
            .ontario = ontario,
            .balance = Cents(federal + ontario)};
}

class MainRoadScriptTest : public test_support::ProgramScriptTest {
protected:
    // Runs the script and reads back the lines it asks for.
    std::map<std::string, double> Run(const std::string& entries, const std::string& after = "")
    {
        std::string script = "new\n" + entries + "recalc\n" + after;
        for (const char* line :
             {"towjac.104", "towjac.107", "towjac.111", "towjac.126", "towjac.88", "towjac.99", "towjac.134"})
            script += std::string("get ") + line + "\n";
        return test_support::ReadScriptValues(RunText(script));
    }

    static void Check(const std::map<std::string, double>& got, const Expected& want)
    {
        const auto at = [&](const char* line) {
            const auto found = got.find(line);
            return found == got.end() ? -1.0 : found->second;
        };
        EXPECT_NEAR(at("towjac.104"), want.total, 0.001) << "total income";
        EXPECT_NEAR(at("towjac.107"), want.net, 0.001) << "net income";
        EXPECT_NEAR(at("towjac.111"), want.taxable, 0.001) << "taxable income";
        EXPECT_NEAR(at("towjac.126"), want.federal, 0.001) << "federal tax";
        EXPECT_NEAR(at("towjac.88"), want.ontario, 0.001) << "Ontario tax";
        EXPECT_NEAR(at("towjac.99"), want.deducted, 0.001) << "tax deducted";
        EXPECT_NEAR(at("towjac.134"), want.balance, 0.001) << "balance";
    }
};

// Ontario entered on the identification form, as a user does; the
// recalculation derives the province code from it.
constexpr const char* kOntarian = "set towidt.31 5\n";

// An employee born in 1965 with one slip: 40,000.00 of income, 850.50 of
// pension contributions, 1,200.00 of insurance premiums and 8,000.00 of tax
// deducted.
constexpr const char* kFortyThousandSlip =
    "set towidt.89 1965-03-01\n"
    "copy toatsc 1\n"
    "set toatsc.4 40000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.6 1200\n"
    "set toatsc.9 8000\n";

TEST_F(MainRoadScriptTest, SingleEmployee)
{
    const auto got = Run(std::string(kOntarian) + kFortyThousandSlip);
    // Credits: basic amount, the pension contribution and the premium.
    Expected want = Employee(40000.00, kBasicAmount + 850.50 + 1200.00, 0.0);
    EXPECT_NEAR(want.federal, 6479.20, 0.001);
    EXPECT_NEAR(want.ontario, 3648.48, 0.001);
    // The slip's 8,000.00 of tax deducted reaches line 99 through the tax
    // deducted worksheet and counts among the payments: 6,479.20 + 3,648.48
    // payable less 8,000.00 paid leaves 2,127.68 owing.
    want.deducted = 8000.00;
    want.balance = Cents(want.balance - want.deducted);
    EXPECT_NEAR(want.balance, 2127.68, 0.001);
    Check(got, want);
}

// The same employee whose slip shows 36,000.00 of insurable earnings in box
// 24, kept over the box computed from the income (the lesser of 40,000.00
// and the year's 42,380.00):
//   premium payable 3.0 % x 36,000.00 = 1,080.00, the premium credit;
//   1,200.00 deducted - 1,080.00 = 120.00 overpaid, refunded on line 450;
//   credits 17 % x (6,456 + 850.50 + 1,080) = 1,425.71, basic federal tax
//   7,736.60 - 1,425.71 = 6,310.89, with the surtax 6,500.22; Ontario 58 %
//   = 3,660.32; 10,160.54 payable less 8,000.00 and 120.00 paid: 2,040.54.
TEST_F(MainRoadScriptTest, InsurableEarningsTypedOnTheSlipAreKept)
{
    const auto got = Run(std::string(kOntarian) + kFortyThousandSlip + "override toatsc.10 36000\n",
                         "get toatsc.10\nget towovr.20\nget towovr.5\n");
    EXPECT_NEAR(got.at("toatsc.10"), 36000.00, 0.001);
    EXPECT_NEAR(got.at("towovr.20"), 1080.00, 0.001) << "premium payable";
    EXPECT_NEAR(got.at("towovr.5"), 120.00, 0.001) << "line 450";
    Expected want = Employee(40000.00, kBasicAmount + 850.50 + 1080.00, 0.0);
    EXPECT_NEAR(want.federal, 6500.22, 0.001);
    EXPECT_NEAR(want.ontario, 3660.32, 0.001);
    want.deducted = 8000.00;
    want.balance = Cents(want.balance - want.deducted - 120.00);
    EXPECT_NEAR(want.balance, 2040.54, 0.001);
    Check(got, want);
}

TEST_F(MainRoadScriptTest, EmployeeWithPensionAgeSpouseAndDonations)
{
    const auto got = Run(std::string(kOntarian) +
                             "set towidt.26 1\n"
                             "set towidt.89 1965-03-01\n"
                             "copy toatsc 1\n"
                             "set toatsc.4 50000\n"
                             "set toatsc.5 850.50\n"
                             "set toatsc.6 1271.40\n"
                             "set toatsc.9 15000\n"
                             "set towdon.13 500\n"
                             "side spouse\n" +
                             kOntarian +
                             "set towidt.26 1\n"
                             "set towidt.89 1929-06-01\n"
                             "side taxpayer\n",
                         "side spouse\nget towtab.6\nget towama.1\nside taxpayer\n");
    // The spouse, born 1 June 1929, is 66 at the end of 1995 and has the
    // whole age amount of 3,482.00 (no income to reduce it).
    EXPECT_EQ(got.count("towtab.6") ? got.at("towtab.6") : -1.0, 66.0);
    EXPECT_EQ(got.count("towama.1") ? got.at("towama.1") : -1.0, 3482.00);
    // A spouse without income gives the whole spouse amount and, having no
    // tax to use it on, the whole age amount; of 500.00 given, the first
    // 200.00 earn 17 per cent and the rest 29 per cent. The premium counted
    // is 3 % of the 42,380 of maximum insurable earnings, 1,271.40.
    const double donationCredit = Cents(0.17 * 200.00) + Cents(0.29 * 300.00);
    Expected want =
        Employee(50000.00, kBasicAmount + kSpouseAmount + kSpouseAgeAmount + 850.50 + 1271.40, donationCredit);
    // More tax deducted than payable: the balance is a refund and stays
    // negative.
    want.deducted = 15000.00;
    want.balance = Cents(want.balance - want.deducted);
    EXPECT_LT(want.balance, 0.0);
    Check(got, want);
}

TEST_F(MainRoadScriptTest, SelfEmployedPaysThePensionContributionOnEarnings)
{
    const auto got = Run(std::string(kOntarian) +
                         "set towidt.89 1965-03-01\n"
                         "set towprf.12 30000\n");  // net income of the first professional statement
    // Both shares of the contribution on earnings above the exemption; it
    // counts among the credits and is payable with the tax.
    const double contribution = Cents(kSelfEmployedRate * (30000.00 - kSelfEmployedExemption));
    EXPECT_NEAR(contribution, 1436.40, 0.001);
    Expected want = Employee(30000.00, kBasicAmount + contribution, 0.0);
    want.balance = Cents(want.balance + contribution);
    Check(got, want);
}

}  // namespace
}  // namespace quillon
