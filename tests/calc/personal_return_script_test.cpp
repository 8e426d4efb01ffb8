// Ontario returns of 1995 run through the script driver: an employee with
// interest and dividends, a couple where the taxpayer claims the spouse's
// unused age and pension amounts, a parent to whom a student transfers
// tuition and education, and medical expenses above and below the 3 %
// threshold. The expected lines are worked out by hand in each test from
// the year's rules, not read back from the program.
#include "assembly/install_program.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

class PersonalReturnScriptTest : public test_support::ScratchDirectory {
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

    // Runs the script in the scratch directory (or a folder of it) and reads
    // back every "CODE.CELL = VALUE" line it printed.
    std::map<std::string, double> Run(const std::string& script, const std::string& folder = "")
    {
        std::filesystem::path where = dir_ / folder;
        std::filesystem::create_directories(where);
        const test_support::ScriptOutcome outcome = test_support::RunScriptText(script, where.string());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::map<std::string, double> values;
        std::istringstream lines(outcome.out);
        std::string name;
        std::string equals;
        double value = 0.0;
        while (lines >> name >> equals >> value) values[name] = value;
        return values;
    }

    static double At(const std::map<std::string, double>& got, const std::string& line)
    {
        const auto found = got.find(line);
        EXPECT_NE(found, got.end()) << line << " not printed";
        return found == got.end() ? -1.0 : found->second;
    }
};

// An Ontario employee of 30 with one T4 slip: 40,000.00 of income, 850.50 of
// pension contributions, 1,200.00 of premiums and 8,000.00 of tax deducted.
constexpr const char* kEmployee =
    "new\n"
    "set towidt.31 5\n"
    "set towidt.89 1965-03-01\n"
    "copy toatsc 1\n"
    "set toatsc.4 40000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.6 1200\n"
    "set toatsc.9 8000\n";

TEST_F(PersonalReturnScriptTest, EmployeeWithInterestAndDividends)
{
    // A slip of the investment group held at 100 %: 1,000.00 of taxable
    // dividends and 2,000.00 of interest.
    const auto got = Run(std::string(kEmployee) +
                         "copy toatsg 1\n"
                         "set toatsg.4 100\n"
                         "set toatsg.5 1000\n"
                         "set toatsg.6 2000\n"
                         "recalc\n"
                         "get towjac.9\nget towjac.10\nget towjac.104\nget towone.26\nget towjac.126\n"
                         "get towjac.88\nget towjac.134\nget towsum.82\nget towsum.83\nget towsum.91\n"
                         "get towsum.33\nget towsum.31\nget towsum.68\n");
    // Income lines: dividends 1,000.00, interest 2,000.00, total 43,000.00.
    EXPECT_DOUBLE_EQ(At(got, "towjac.9"), 1000.00);
    EXPECT_DOUBLE_EQ(At(got, "towjac.10"), 2000.00);
    EXPECT_DOUBLE_EQ(At(got, "towjac.104"), 43000.00);
    // Dividend credit 2/15 x 1,000.00 = 133.33.
    EXPECT_DOUBLE_EQ(At(got, "towone.26"), 133.33);
    // Tax on 43,000.00: 5,030.00 + 26 % x 13,410.00 = 8,516.60. Credits
    // 17 % x (6,456.00 + 850.50 + 1,200.00) = 1,446.11 and the dividend
    // credit: basic federal tax 8,516.60 - 1,579.44 = 6,937.16; with the 3 %
    // surtax of 208.11 the federal tax is 7,145.27; Ontario 58 % x 6,937.16
    // = 4,023.55; owing 7,145.27 + 4,023.55 - 8,000.00 = 3,168.82.
    EXPECT_NEAR(At(got, "towjac.126"), 7145.27, 0.001);
    EXPECT_NEAR(At(got, "towjac.88"), 4023.55, 0.001);
    EXPECT_NEAR(At(got, "towjac.134"), 3168.82, 0.001);
    // The summary in whole dollars: the two lines, total income, the
    // province code, the balance 3,168 and Ontario's tax 4,023.
    EXPECT_EQ(At(got, "towsum.82"), 1000);
    EXPECT_EQ(At(got, "towsum.83"), 2000);
    EXPECT_EQ(At(got, "towsum.91"), 43000);
    EXPECT_EQ(At(got, "towsum.33"), 5);
    EXPECT_EQ(At(got, "towsum.31"), 3168);
    EXPECT_EQ(At(got, "towsum.68"), 4023);
}

// A married Ontario employee of 30 (50,000.00 of income) and a spouse born
// in 1929 whose only income is 8,000.00 of pension.
constexpr const char* kTaxpayerOfCouple =
    "new\n"
    "set towidt.31 5\n"
    "set towidt.26 1\n"
    "set towidt.89 1965-03-01\n"
    "set towdep.7 1929-06-01\n"
    "copy toatsc 1\n"
    "set toatsc.4 50000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.6 1271.40\n"
    "set toatsc.9 15000\n";
constexpr const char* kPensionedSpouse =
    "set towidt.31 5\n"
    "set towidt.26 1\n"
    "set towidt.89 1929-06-01\n"
    "copy toatsd 1\n"
    "set toatsd.4 8000\n";
constexpr const char* kCoupleLines = "get towtwo.15\nget towtwo.16\nget towtwo.19\nget towjac.76\nget towjac.126\n";

// The spouse, 66, needs only 6,456.00 of the 8,000.00 income, so 1,544.00
// of it is above the spouse's basic amount. The spouse's unused amounts are
// the age amount 3,482.00 (income below 25,921.00, no reduction) and the
// pension amount 1,000.00: 4,482.00 - 1,544.00 = 2,938.00 is transferred.
// Tax on 50,000.00: 5,030.00 + 26 % x 20,410.00 = 10,336.60; credits 17 % x
// (6,456.00 + 850.50 + 1,271.40 + 2,938.00) = 1,957.70; basic federal tax
// 8,378.90, with 251.37 of surtax 8,630.27. The spouse's income is above
// 5,918.00, so there is no spouse amount.
void CheckCoupleTransfer(const std::map<std::string, double>& got)
{
    const auto at = [&](const char* line) {
        const auto found = got.find(line);
        return found == got.end() ? -1.0 : found->second;
    };
    EXPECT_DOUBLE_EQ(at("towtwo.15"), 1544.00);
    EXPECT_DOUBLE_EQ(at("towtwo.16"), 3482.00);
    EXPECT_DOUBLE_EQ(at("towtwo.19"), 1000.00);
    EXPECT_DOUBLE_EQ(at("towjac.76"), 2938.00);
    EXPECT_NEAR(at("towjac.126"), 8630.27, 0.001);
}

TEST_F(PersonalReturnScriptTest, TaxpayerClaimsTheSpousesUnusedAgeAndPensionAmounts)
{
    const std::string couple = std::string(kTaxpayerOfCouple) + "side spouse wife\n" + kPensionedSpouse +
                               "side taxpayer\n"
                               "recalc\n";
    const auto got = Run(couple + kCoupleLines, "once");
    CheckCoupleTransfer(got);
    // The spouse's side runs the same transfer the other way: the basic
    // amount is its own, and the taxpayer's income leaves nothing to claim.
    const auto spouseSide = Run(couple + "side spouse\nget towtwo.30\nget towtwo.22\nget towjac.76\n", "spouse");
    EXPECT_DOUBLE_EQ(At(spouseSide, "towtwo.30"), 6456.00);
    EXPECT_DOUBLE_EQ(At(spouseSide, "towtwo.22"), 0.00);
    EXPECT_DOUBLE_EQ(At(spouseSide, "towjac.76"), 0.00);

    // A second recalculation writes the same bytes into both files.
    Run(couple + "save " + Path("once/couple.95") + "\n", "once");
    Run(couple + "recalc\nsave " + Path("twice/couple.95") + "\n", "twice");
    for (const char* file : {"couple.95", "wife.95"}) {
        const std::string first = Contents((dir_ / "once" / file).string());
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, Contents((dir_ / "twice" / file).string())) << file;
    }
}

TEST_F(PersonalReturnScriptTest, SpouseFileOpenedLaterGivesItsAmounts)
{
    // Each return is saved on its own first; the taxpayer's return, opened
    // again, takes the spouse's file as its spouse side.
    const auto got = Run(std::string("new\n") + kPensionedSpouse +
                         "recalc\n"
                         "save " +
                         Path("wife.95") + "\n" + kTaxpayerOfCouple +
                         "recalc\n"
                         "save " +
                         Path("couple.95") +
                         "\n"
                         "open " +
                         Path("couple.95") +
                         "\n"
                         "side spouse wife\n"
                         "side taxpayer\n"
                         "recalc\n" +
                         kCoupleLines);
    CheckCoupleTransfer(got);
}

TEST_F(PersonalReturnScriptTest, StudentTransfersTuitionAndEducationToAParent)
{
    // A parent of 45 with 60,000.00 of income; the student child (born in
    // 1975) earned 8,000.00, paid 2,500.00 of tuition and enters 600.00 of
    // education amount, which the transfer worksheet makes 8 whole months
    // at 80.00 (7.5 rounds up): 640.00.
    const auto got =
        Run("new\n"
            "set towidt.31 5\n"
            "set towidt.89 1950-03-01\n"
            "copy toatsc 1\n"
            "set toatsc.4 60000\n"
            "set toatsc.5 850.50\n"
            "set toatsc.6 1271.40\n"
            "set toatsc.9 15000\n"
            "set towdep.47 Student\n"
            "set towdep.50 1975-05-01\n"
            "set towtrn.11 8000\n"
            "set towtrn.86 2500\n"
            "set towtrn.91 600\n"
            "recalc\n"
            "get towtrn.91\nget towtrn.81\nget towtrn.96\nget towtrn.101\nget towdep.53\nget towjac.75\n"
            "get towjac.126\n");
    EXPECT_DOUBLE_EQ(At(got, "towtrn.91"), 640.00);
    // The student's own credits cover 6,456.00 of the 8,000.00: 1,544.00 is
    // left, which the student uses first. Of 2,500.00 + 640.00 = 3,140.00
    // (below the 4,000.00 cap) 3,140.00 - 1,544.00 = 1,596.00 is
    // transferred, handed to the dependant row and claimed by the parent.
    EXPECT_DOUBLE_EQ(At(got, "towtrn.81"), 1544.00);
    EXPECT_DOUBLE_EQ(At(got, "towtrn.96"), 3140.00);
    EXPECT_DOUBLE_EQ(At(got, "towtrn.101"), 1596.00);
    EXPECT_DOUBLE_EQ(At(got, "towdep.53"), 1596.00);
    EXPECT_DOUBLE_EQ(At(got, "towjac.75"), 1596.00);
    // Tax on 60,000.00: 12,724.00 + 29 % x 820.00 = 12,961.80; credits 17 % x
    // (6,456.00 + 850.50 + 1,271.40 + 1,596.00) = 1,729.56; basic federal tax
    // 11,232.24 and 336.97 of surtax: 11,569.21.
    EXPECT_NEAR(At(got, "towjac.126"), 11569.21, 0.001);
}

TEST_F(PersonalReturnScriptTest, MedicalExpensesAboveAndBelowTheThreshold)
{
    // Net income 40,000.00: the threshold is 3 % of it, 1,200.00 (below the
    // 1,614.00 ceiling).
    struct Case {
        double expenses;
        double claimed;  // towjac 77: expenses above the threshold
        double federal;
    };
    // 2,000.00: 800.00 claimed; credits 17 % x (6,456.00 + 850.50 + 1,200.00
    // + 800.00) = 1,582.11; tax 7,736.60 - 1,582.11 = 6,154.49, with 184.63 of
    // surtax 6,339.12. 1,000.00: nothing claimed, credits 1,446.11, tax
    // 6,290.49 and 188.71 of surtax: 6,479.20.
    const Case cases[] = {{2000.00, 800.00, 6339.12}, {1000.00, 0.00, 6479.20}};
    for (const Case& c : cases) {
        const auto got = Run(std::string(kEmployee) + "set towmed.83 " + std::to_string(c.expenses) +
                                 "\n"
                                 "set towdep.365 X\n"
                                 "recalc\n"
                                 "get towmed.109\nget towjac.205\nget towjac.77\nget towjac.126\n",
                             std::to_string(static_cast<int>(c.expenses)));
        EXPECT_DOUBLE_EQ(At(got, "towmed.109"), c.expenses);
        EXPECT_DOUBLE_EQ(At(got, "towjac.205"), 1200.00);
        EXPECT_DOUBLE_EQ(At(got, "towjac.77"), c.claimed) << c.expenses;
        EXPECT_NEAR(At(got, "towjac.126"), c.federal, 0.001) << c.expenses;
    }
}

}  // namespace
}  // namespace quillon
