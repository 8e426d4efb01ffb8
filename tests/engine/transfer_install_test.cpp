// The engine's start-up binds the transfer, identification-copy, fee and
// toaexp steps, and a step reached by name reads its form-number operands.
#include "engine/transfer_install.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "engine/engine_install.h"
#include "tests/support/couple_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon {
namespace {

// The table is emptied first, so a step counts as bound only if InstallEngine bound it. The check
// is by absence from the pending list, so each name here has to match the calculation entry's own
// name exactly.
TEST(TransferInstall, StartUpBindsEveryStep)
{
    ResetCalcTable();
    InstallEngine();
    const auto pending = PendingCalcEntries();
    for (const char* name :
         {"TransferCoupledData", "Transfer_towidt", "Transfer_towcld",       "Transfer_toatsf",
          "Transfer_toabua",     "Transfer_toapra", "Transfer_toacoa",       "Transfer_toafia",
          "Transfer_toafra",     "Transfer_toafrd", "Transfer_toasra",       "TransferStatementList",
          "Fill_towbil",         "Calc_towdftPart", "Calc_towdftPart2",      "Fill_towdftTexts",
          "Calc_toaadjStep",     "KeepOneOfThree",  "Calc_toadblFromTowdft", "Calc_toadblStatementPart",
          "Calc_toaexp"})
        EXPECT_EQ(std::find(pending.begin(), pending.end(), name), pending.end()) << name;
    // The table outlives the test, so it is emptied again to keep these bindings out of tests that
    // run later.
    ResetCalcTable();
}

TEST(TransferInstall, FilerCodeReachedByName)
{
    ResetCalcTable();
    InstallTransferSteps();
    testing::CoupleReturns couple;
    // Operands travel as pointers to cells, so the cell and the pointer array must live until the
    // call returns.
    FormCell code = MakeLongCell(95);
    FormCell* args[] = {&code};
    RunCalcBody(couple.position(), CalcEntry::Calc_towdftPart2, {.cells = args});
    // The result packs two numbers into one long: 115 in the upper 16 bits and 12 in the lower.
    EXPECT_EQ(couple.cell(0, 237, 108).longValue, (115 << 16) | 12);
    // Without its operand the step does nothing.
    couple.setLong(0, 237, 108, 7);
    RunCalcBody(couple.position(), CalcEntry::Calc_towdftPart2);
    EXPECT_EQ(couple.cell(0, 237, 108).longValue, 7);
    ResetCalcTable();
}

}  // namespace
}  // namespace quillon
