// Tests of the steps over the dependant rows on a return built from the
// program's forms database: counters from a table of rows, the towsix and
// towtcm lists, the claim shares, the transferred amounts and the RRSP lines.
#include "engine/dependant_steps.h"

#include "core/cells/cell_library.h"
#include "core/text/day_numbers.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testing::ReturnFixture;

// Runs the engine steps that read the dependant rows of towdep (form 216) and checks the counters,
// lists, shares and amounts they write there and on other forms. The fixture constructor stores
// the year's first day and the two income limits. A test then fills rows through SetRow, runs one
// step on the fixture's position and reads the result cells back. Cells are addressed by form and
// cell number, and the fields of a row by their distance below the cell that DependantCodeCell
// returns.
constexpr std::uint16_t kTowdep = 216;

// The day number comes back through the first argument. The day within the year is fixed because
// the cases are chosen by year only: 1995 less the birth year, so 1977 stands for 18 and 1976 for
// 19.
std::int32_t BornIn(std::int32_t year)
{
    std::int32_t day = 0;
    DateToDayNumber(day, 1, 6, year);
    return day;
}

// GoogleTest builds a new object for each test, so stored cells and override marks cannot pass
// from one test to another. They do stay between the cases that a test loops over, which therefore
// reset what they reuse.
class DependantStepsTest : public ::testing::Test {
protected:
    DependantStepsTest() : fixture_(std::string(QUILLON_RUNTIME_DIR) + "/frms.db", false)
    {
        StoreLong(Cell(364, 1), kDayNumber1995Jan1);
        // The expected counters rest on these limits, L2 = 1000.00 and L1 = 3500.00. Changing one
        // moves rows to the other side of a limit.
        StoreAmount(Cell(364, 164), 1000.0);  // L2
        StoreAmount(Cell(364, 169), 3000.0);  // L1 = 3000 + 500
        StoreAmount(Cell(364, 170), 500.0);
    }

    // A missing cell fails the test without stopping it. The caller then gets one static dummy,
    // shared by all failed lookups, so the reference can be used but values read from it mean
    // nothing.
    FormCell& Cell(std::uint16_t form, int cell)
    {
        FormCell* found = CellOf(form, static_cast<std::uint16_t>(cell), fixture_.taxpayer());
        EXPECT_NE(found, nullptr) << form << "." << cell;
        static FormCell none;
        return found != nullptr ? *found : none;
    }
    FormCell& Dep(int cell) { return Cell(kTowdep, cell); }

    // Row r: birth year (0: no date), relationship code, text code, amount.
    void SetRow(int row, std::int32_t birthYear, std::int32_t code, std::string_view textCode, double amount)
    {
        // All offsets count down from the relationship code cell k. The name, the relation text
        // and the cells at k - 8 and k - 2 are not touched here, so a test that needs them stores
        // them itself and they outlive a later SetRow.
        const int k = DependantCodeCell(row);
        StoreLong(Dep(k - 6), birthYear != 0 ? BornIn(birthYear) : 0);
        StoreLong(Dep(k), code);
        StoreText(Dep(k - 10), textCode);
        StoreAmount(Dep(k - 5), amount);
    }

    ReturnFixture fixture_;
};

// One row is filled per case and every counter is checked, so a row that lands in two counters
// fails as well. Code 1 is measured against L2 and code 2 with a text code against L1: at 18, code
// 2 with 3499.99 gives 401, but 4000.00 gives 42, or 401 again in province 5. An amount equal to
// L2 counts as reached. The text " 1" is not "1" and acts like an empty one.
TEST_F(DependantStepsTest, EachRowCountsIntoOneCounter)
{
    struct Case {
        std::int32_t birthYear;
        std::int32_t code;
        const char* textCode;
        double amount;
        std::int32_t province;
        int counter;  // 0: none
    };
    const Case cases[] = {
        {1985, 1, "1", 500.0, 1, 399},  {1985, 1, "1", 1500.0, 1, 340},  {1985, 1, "1", 1500.0, 5, 341},
        {1985, 2, "2", 0.0, 1, 341},    {1985, 1, "", 500.0, 1, 398},    {1985, 1, "", 1000.0, 1, 340},
        {1985, 3, "", 0.0, 1, 340},     {1977, 1, "1", 500.0, 1, 400},   {1977, 1, "1", 1500.0, 1, 42},
        {1977, 1, "1", 1500.0, 5, 400}, {1977, 2, "1", 3499.99, 1, 401}, {1977, 2, "1", 4000.0, 1, 42},
        {1977, 2, "1", 4000.0, 5, 401}, {1977, 1, "", 500.0, 1, 18},     {1977, 1, "", 1500.0, 1, 42},
        {1977, 2, "", 0.0, 1, 42},      {1970, 1, "1", 500.0, 1, 344},   {1970, 3, "2", 1000.0, 1, 43},
        {1970, 3, "", 1000.0, 1, 397},  {1970, 1, "", 500.0, 1, 0},      {1970, 1, "1", 1500.0, 1, 0},
        {1970, 3, "", 3500.0, 1, 0},    {1995, 1, "1", 0.0, 1, 399},     {1996, 1, "1", 0.0, 1, 0},
        {0, 1, "1", 0.0, 1, 0},         {1985, 4, "1", 0.0, 1, 0},       {1977, 1, " 1", 500.0, 1, 18},
    };
    // Counter 396 is the expected one in no case; it is listed to show that it stays 0.
    const int counters[] = {18, 42, 43, 340, 341, 344, 396, 397, 398, 399, 400, 401};
    for (const Case& c : cases) {
        // The return is shared by all cases, so every row is emptied before row 3 is filled. A
        // birth year of 0 stores no date.
        for (int row = 0; row < kDependantRows; ++row) SetRow(row, 0, 0, "", 0.0);
        StoreLong(Dep(340), 9);  // cleared first
        SetRow(3, c.birthYear, c.code, c.textCode, c.amount);
        StoreLong(Cell(364, 524), c.province);
        Calc_towdepLoop(fixture_.position());
        for (int counter : counters)
            EXPECT_EQ(Dep(counter).longValue, counter == c.counter ? 1 : 0)
                << "born " << c.birthYear << " code " << c.code << " '" << c.textCode << "' " << c.amount << " counter "
                << counter;
    }
}

// After the first run counter 399 holds 2. On the second run, counting on top of the kept value
// would give 4, and clearing without counting would give 0.
TEST_F(DependantStepsTest, OverriddenCounterIsNeitherClearedNorCounted)
{
    SetRow(0, 1985, 1, "1", 500.0);
    SetRow(1, 1986, 1, "1", 500.0);
    Calc_towdepLoop(fixture_.position());
    EXPECT_EQ(Dep(399).longValue, 2);
    SetOverride(Dep(399));
    Calc_towdepLoop(fixture_.position());
    EXPECT_EQ(Dep(399).longValue, 2);
}

TEST_F(DependantStepsTest, TwoBlocksOfTowsixThenTheOverflowBox)
{
    for (int row = 0; row < 4; ++row) {
        // The codes alternate 2, 3, 2, 3 and the amounts run from 100 to 400, so the expected
        // values show which row reached which block.
        SetRow(row, row == 1 ? 1980 : 1960 + row, 2 + row % 2, "1", 100.0 * (row + 1));
        StoreLong(Dep(DependantCodeCell(row) - 2), 50);
        StoreText(Dep(DependantCodeCell(row) - 9), "Name" + std::to_string(row));
    }
    SetRow(4, 1960, 2, "", 0.0);  // no text code: never placed
    StoreLong(Dep(DependantCodeCell(4) - 2), 50);
    Calc_towdepTowsix(fixture_.position());
    // Row 1 is 15 (not placed); rows 0 and 2 fill the blocks, row 3 overflows.
    EXPECT_EQ(TextOf(Cell(356, 21)), "Name0");
    EXPECT_EQ(Cell(356, 25).amount, 100.0);
    EXPECT_EQ(TextOf(Cell(356, 26)), "X");
    EXPECT_EQ(Cell(356, 1).longValue, 2);
    EXPECT_EQ(Cell(356, 42).longValue, 50);
    EXPECT_EQ(TextOf(Cell(356, 30)), "Name2");
    EXPECT_EQ(Cell(356, 34).amount, 300.0);
    EXPECT_EQ(Cell(356, 2).longValue, 2);
    EXPECT_EQ(TextOf(Dep(416)), "X");
    // A second run starts from cleared blocks.
    SetRow(3, 0, 0, "", 0.0);
    // Row 3 still has its name and its 50, as SetRow leaves those cells alone. Without date, code
    // and text code it no longer overflows, and the box must be emptied.
    Calc_towdepTowsix(fixture_.position());
    EXPECT_EQ(TextOf(Dep(416)), "");
}

// Row r goes to cells 54 + r, 64 + r, 74 + r and 84 + r of form 365, so row 3 fills 57, 67, 77 and
// 87. Rows that do not qualify leave their own line empty and later rows do not move up.
TEST_F(DependantStepsTest, TowtcmListsChildrenAtTheirOwnRows)
{
    SetRow(3, 1990, 2, "", 0.0);
    StoreLong(Dep(DependantCodeCell(3) - 8), 77);
    StoreText(Dep(DependantCodeCell(3) - 9), "Ann");
    StoreText(Dep(DependantCodeCell(3) - 12), "Smith");
    StoreText(Dep(DependantCodeCell(3) - 11), "daughter");
    SetRow(5, 1976, 2, "", 0.0);     // 19: too old
    SetRow(6, 1990, 4, "", 0.0);     // code 4: never
    SetRow(7, 1995, 1, "1", 500.0);  // born this year, code 1 with a text code but below L
    Calc_towdepTowtcm(fixture_.position());
    EXPECT_EQ(Cell(365, 57).longValue, BornIn(1990));
    EXPECT_EQ(Cell(365, 67).longValue, 77);
    EXPECT_EQ(TextOf(Cell(365, 77)), "Ann Smith");
    EXPECT_EQ(TextOf(Cell(365, 87)), "daughter");
    EXPECT_EQ(Cell(365, 59).longValue, 0);
    EXPECT_EQ(Cell(365, 60).longValue, 0);
    EXPECT_EQ(Cell(365, 61).longValue, 0);
    StoreAmount(Dep(DependantCodeCell(7) - 5), 1000.0);  // at L: listed
    Calc_towdepTowtcm(fixture_.position());
    EXPECT_EQ(Cell(365, 61).longValue, BornIn(1995));
}

// The shares follow t, the taxpayer's amount floored at 0, and u, the dependant's amount. With t =
// -50 and u = 0 the two count as equal and 30/70 stays; without the floor u would be larger and
// give 0/100. When one share is overridden the other becomes the rest to 100: 30 leaves 70. Code 4
// sets both to 0 except an overridden one.
TEST_F(DependantStepsTest, ClaimSharesOfTheTwoSpouses)
{
    struct Case {
        std::int32_t status;     // towidt.26
        double taxpayerAmount;   // towjac.107
        double dependantAmount;  // towdep.37
        std::int32_t code;
        std::int32_t share, spouseShare;
        bool shareOverridden, spouseOverridden;
        std::int32_t expectedShare, expectedSpouse;
    };
    const Case cases[] = {
        {3, 0.0, 0.0, 2, 40, 40, false, false, 100, 0},      // single
        {1, 500.0, 100.0, 2, 0, 100, false, false, 100, 0},  // couple, u < t
        {1, 100.0, 500.0, 2, 100, 0, false, false, 0, 100},  // couple, u > t
        {6, 200.0, 200.0, 2, 30, 70, false, false, 30, 70},  // equal: unchanged
        {1, -50.0, 0.0, 2, 30, 70, false, false, 30, 70},    // a negative t counts as 0
        {1, 0.0, 0.0, 2, 0, 30, false, true, 70, 30},       {1, 0.0, 0.0, 2, 45, 0, true, false, 45, 55},
        {1, 0.0, 0.0, 4, 45, 55, false, false, 0, 0},       {1, 0.0, 0.0, 4, 45, 55, true, false, 45, 0},
    };
    for (const Case& c : cases) {
        StoreLong(Cell(237, 26), c.status);
        StoreAmount(Cell(242, 107), c.taxpayerAmount);
        StoreAmount(Dep(37), c.dependantAmount);
        StoreLong(Dep(56), c.code);
        FormCell& share = Dep(54);
        FormCell& spouseShare = Dep(55);
        // Marks left by the case before must go first, because the step keeps an overridden share.
        ClearOverride(share);
        ClearOverride(spouseShare);
        StoreLong(share, c.share);
        StoreLong(spouseShare, c.spouseShare);
        if (c.shareOverridden) SetOverride(share);
        if (c.spouseOverridden) SetOverride(spouseShare);
        Calc_towdepStatus(fixture_.position());
        EXPECT_EQ(share.longValue, c.expectedShare) << c.status << " " << c.share << "/" << c.spouseShare;
        EXPECT_EQ(spouseShare.longValue, c.expectedSpouse) << c.status << " " << c.share << "/" << c.spouseShare;
    }
}

TEST_F(DependantStepsTest, TransferredAmountsReachEveryRow)
{
    StoreAmount(Cell(375, 26), 11.0);
    StoreAmount(Cell(375, 165), 22.0);
    StoreAmount(Cell(375, 240), 33.0);
    StoreAmount(Cell(375, 121), 44.0);
    // 44.00 is the one source amount that no expectation finds again: the overridden towdep.52
    // keeps its 5.00.
    StoreAmount(Dep(52), 5.0);
    SetOverride(Dep(52));
    CopyTransferRanges(fixture_.position());
    EXPECT_EQ(Dep(51).amount, 11.0);
    EXPECT_EQ(Dep(213).amount, 22.0);
    EXPECT_EQ(Dep(215).amount, 33.0);
    EXPECT_EQ(Dep(52).amount, 5.0);
}

TEST_F(DependantStepsTest, RrspLinesNeverBelowZero)
{
    struct Case {
        std::int32_t age;
        double line30, jac28, line17, line8, line21;
        double expected22, expected23, expected24;
    };
    const Case cases[] = {
        {19, 10000.0, 1000.0, 500.0, 500.0, 20000.0, 8000.0, 8000.0, 4000.0},  // 22 = 10000 - 1000 - 500 - 500
        {18, 10000.0, 1000.0, 500.0, 500.0, 20000.0, 8000.0, 0.0, 12000.0},
        {30, 100.0, 1000.0, 0.0, 0.0, 5000.0, 0.0, 8000.0, 0.0},
    };
    for (const Case& c : cases) {
        StoreLong(Cell(364, 6), c.age);
        StoreAmount(Cell(346, 30), c.line30);
        StoreAmount(Cell(242, 28), c.jac28);
        StoreAmount(Cell(346, 17), c.line17);
        StoreAmount(Cell(346, 8), c.line8);
        StoreAmount(Cell(346, 21), c.line21);
        Calc_towripStep(fixture_.position());
        EXPECT_EQ(Cell(346, 22).amount, c.expected22) << c.age;
        EXPECT_EQ(Cell(346, 23).amount, c.expected23) << c.age;
        EXPECT_EQ(Cell(346, 24).amount, c.expected24) << c.age;
    }
}

}  // namespace
}  // namespace quillon
