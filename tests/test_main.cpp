// The main of every test program: the tests run with the cell-use watch on,
// so an amount stored into or read from a cell that the built forms database
// does not type as an amount, or a look-up of a cell the form does not have,
// fails the running test with the form and line named.
#include "core/model/cell_use_audit.h"

#include <gtest/gtest.h>

namespace {

void FailTheTest(const quillon::CellUseReport& report)
{
    ADD_FAILURE() << "cell use: " << quillon::DescribeCellUse(report);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    quillon::SetCellUseHandler(&FailTheTest);
    return RUN_ALL_TESTS();
}
