// An Ontario employee's expenses schedule run through the script driver:
// a passenger vehicle bought on 1 April 1995 for 30,000 with 4,500 of sales
// taxes. The expected lines are worked out here from the year's limits, not
// read back from the program.
#include "assembly/install_program.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace quillon {
namespace {

class VehicleExpensesScriptTest : public test_support::ScratchDirectory {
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
};

TEST_F(VehicleExpensesScriptTest, VehicleBoughtIn1995)
{
    // Bought in the tax year, so the cost limit of 24,000 applies:
    //   limited cost        = min(30,000, 24,000)             = 24,000.00
    //   allowable taxes     = 4,500 x 24,000 / 30,000         =  3,600.00
    //   addition            = 24,000 + 3,600                  = 27,600.00
    //   base (half-year)    = 0.5 x 27,600                    = 13,800.00
    //   allowance at 30 %   = 0.3 x 13,800                    =  4,140.00
    //   closing balance     = 0 - 0 + 27,600 - 4,140          = 23,460.00
    // The allowance is the schedule's claim for the block (no amount
    // entered in its place) and its total; it is the return's other
    // employment expenses (line 229, through towoex), so net income is
    //   40,000 - 4,140                                        = 35,860.00
    const auto outcome = test_support::RunScriptText(
        "new\n"
        "set towidt.31 5\n"
        "set towidt.89 1960-05-01\n"
        "copy toatsc 1\n"
        "set toatsc.4 40000\n"
        "copy toaexp 1\n"
        "set toaexp.192 1995-04-01\n"
        "set toaexp.193 30000\n"
        "set toaexp.232 4500\n"
        "recalc\n"
        "get toaexp.233\nget toaexp.234\nget toaexp.199\nget toaexp.200\nget toaexp.201\nget toaexp.202\n"
        "get toaexp.182\nget toaexp.190\nget towoex.9\nget towjac.37\nget towjac.107\n",
        dir_.string());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "toaexp.233 = 24000.00\n"
              "toaexp.234 = 3600.00\n"
              "toaexp.199 = 27600.00\n"
              "toaexp.200 = 13800.00\n"
              "toaexp.201 = 4140.00\n"
              "toaexp.202 = 23460.00\n"
              "toaexp.182 = 4140.00\n"
              "toaexp.190 = 4140.00\n"
              "towoex.9 = 4140.00\n"
              "towjac.37 = 4140.00\n"
              "towjac.107 = 35860.00\n");
}

}  // namespace
}  // namespace quillon
