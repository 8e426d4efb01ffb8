// A sole proprietor with one class 10 vehicle, worked by hand:
//
//   vehicle, class 10 at 30 %, undepreciated cost at the start of 1995 10000.00,
//   no additions or dispositions, a 365-day fiscal period, driven 16000 of
//   20000 km for the business:
//     allowance      = 30 % x 10000.00          = 3000.00
//     business share = 3000.00 x 16000 / 20000  = 2400.00 (claimed)
//     closing cost   = 10000.00 - 3000.00       = 7000.00
//   business statement: gross 50000.00, expenses 10000.00, the claimed
//   allowance 2400.00 from the schedule's cell 31:
//     net business income = 50000.00 - 10000.00 - 2400.00 = 37600.00,
//   which the business summary totals and the return carries as its net
//   business income (towjac 17) beside the gross (towjac 144).
//
// The first test runs the class worksheet with every routine and body the
// program binds, up to the schedule the statement reads. The business
// statement's own body posts its column of the summary; the second test
// enters that column through the script driver, as the statement posts it,
// and follows it to the return.
#include "assembly/install_program.h"
#include "assembly/script_runner.h"
#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "engine/scheduler.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

constexpr std::uint16_t kTowbus = 193, kToabua = 24, kTorcaa = 124, kTowcls = 198, kTowtab = 364;

constexpr double kClaimed = 2400.00;
constexpr double kGross = 50000.00;
constexpr double kNet = 50000.00 - 10000.00 - kClaimed;

class SoleProprietorTest : public testing::RoutineTest {
protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        InstallProgram();
    }
    void TearDown() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
        RoutineTest::TearDown();
    }
};

TEST_F(SoleProprietorTest, TheVehicleAllowanceReachesTheStatementsSchedule)
{
    testing::RoutineReturn ret{{kTowbus, kToabua, kTorcaa, kTowcls, kTowtab}};
    ret.setLong(kTowtab, 1, testing::Day(1995, 1, 1));
    ret.setLong(kTowtab, 2, testing::Day(1995, 12, 31));
    ret.link(kTowbus, 1, 26, kToabua, 1);
    ret.link(kToabua, 1, 80, kTorcaa, 1);
    ret.link(kTorcaa, 1, 1, kTowcls, 1);
    ret.setText(kTowcls, 2, "10");
    ret.setAmount(kTowcls, 1, 30);
    ret.setAmount(kTowcls, 40, 30);
    ret.setLong(kTowcls, 41, 16000);
    ret.setLong(kTowcls, 42, 20000);
    ret.setAmount(kTowcls, 3, 10000.00);
    EXPECT_EQ(ret.commit(kTowcls, 3), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 36), 3000.00);
    EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 10), kClaimed);
    EXPECT_DOUBLE_EQ(ret.amount(kTowcls, 11), 7000.00);
    EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 31), kClaimed);  // what the statement deducts
    EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 48), kClaimed);
    EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 32), 7000.00);
}

TEST_F(SoleProprietorTest, TheBusinessColumnReachesTheReturn)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("quillon-proprietor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // The business statement's column 1, as its body posts it.
    std::istringstream in(
        "new\n"
        "set towidt.31 5\n"
        "set towidt.89 1960-05-01\n"
        "set towbus.6 50000\n"
        "set towbus.12 37600\n"
        "recalc\n"
        "get towbus.11\nget towbus.17\nget towjac.144\nget towjac.17\n");
    std::ostringstream out;
    std::ostringstream err;
    ScriptOptions options;
    options.runtimeDirectory = QUILLON_RUNTIME_DIR;
    options.workDirectory = dir.string();
    options.allowFiles = false;
    EXPECT_EQ(RunScript(in, out, err, options), 0) << err.str();
    std::map<std::string, double> got;
    std::istringstream lines(out.str());
    std::string name;
    std::string equals;
    double value = 0.0;
    while (lines >> name >> equals >> value) got[name] = value;
    EXPECT_DOUBLE_EQ(got["towbus.11"], kGross);
    EXPECT_DOUBLE_EQ(got["towbus.17"], kNet);
    EXPECT_DOUBLE_EQ(got["towjac.144"], kGross);
    EXPECT_DOUBLE_EQ(got["towjac.17"], kNet);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A credit-bearing asset (sub-class 3A) bought in the year: its commit asks
// for the re-totalling, and the next run of the calculation units carries
// its base through the statement's schedule into the investment tax credit.
TEST_F(SoleProprietorTest, AnAssetChangeReTotalsTheInvestmentTaxCredit)
{
    constexpr std::uint16_t kTorfa = 138, kTowfa = 227, kTowitc = 241;
    testing::RoutineReturn ret{{kTowbus, kToabua, kTorcaa, kTowcls, kTorfa, kTowfa, kTowitc, kTowtab}};
    ret.setLong(kTowtab, 1, testing::Day(1995, 1, 1));
    ret.setLong(kTowtab, 2, testing::Day(1995, 12, 31));
    ret.link(kTowbus, 1, 26, kToabua, 1);
    ret.link(kToabua, 1, 80, kTorcaa, 1);
    ret.link(kTorcaa, 1, 1, kTowcls, 1);
    ret.link(kTowcls, 1, 32, kTorfa, 1);
    ret.link(kTorfa, 1, 1, kTowfa, 1);
    ret.setText(kTowcls, 2, "8");
    ret.setText(kTowfa, 5, "3A");
    ret.setLong(kTowfa, 10, testing::Day(1995, 6, 1));
    ret.setAmount(kTowfa, 12, 1000.00);
    EXPECT_EQ(ret.commit(kTowfa, 12), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kTorcaa, 43), 1000.00);
    RunCalcUnits(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(kTowitc, 187), 1000.00);
    EXPECT_DOUBLE_EQ(ret.amount(kTowitc, 36), 300.00);
    // The asset's base changes; the next run follows it.
    ret.setAmount(kTowfa, 12, 400.00);
    ret.commit(kTowfa, 12);
    RunCalcUnits(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(kTowitc, 36), 120.00);
}

}  // namespace
}  // namespace quillon
