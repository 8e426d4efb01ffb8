// Tests of the foreign-income copies: the set-up of the income table, the
// pass counts of the iteration and its interruption, the limits that the
// earlier copies use up, line 82 by province, the summary worksheet towstc,
// the slip amounts of towfit, and the passes that end at a pass that changed
// nothing, compared with the full road on whole returns.
#include "calc/income/foreign_income.h"

#include "assembly/install_program.h"
#include "calc/spread_install.h"
#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "engine/recalc_drivers.h"
#include "engine/scheduler.h"
#include "engine/rule_cells.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/return_values.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using testing::MainRoadTest;

constexpr std::uint16_t kA = 30;  // toafta
constexpr std::uint16_t kB = 31;  // toaftb
constexpr std::uint16_t kC = 32;  // toaftc
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kOne = 259;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kMlt = 254;
constexpr std::uint16_t kMla = 252;
constexpr std::uint16_t kMin = 251;
constexpr std::uint16_t kFat = 230;
constexpr std::uint16_t kFac = 229;
constexpr std::uint16_t kStc = 361;

// The last body of the pass chain stands for the whole chain: it counts
// the passes and may move the copy's line 53 as a rerun worksheet would.
int g_passes = 0;
std::function<void(FormPosition&)> g_chainEffect;

long CountingChainEnd(FormPosition& p, const CalcArgs&)
{
    ++g_passes;
    if (g_chainEffect) g_chainEffect(p);
    return 0;
}

class ForeignIncomeTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        InstallSpreadAndForeignBodies();
        // The pass counts here are those of the full road: every pass runs,
        // also those that could change nothing.
        SetForeignPassesEndEarly(false);
        BindCalcBody(CalcEntry::Calc_towmar, CountingChainEnd);
        g_passes = 0;
        g_chainEffect = nullptr;
        Prepare(r);
    }
    // The year constants, an Ontario resident and the federal amounts that
    // the chain would compute, held by overrides.
    static void Prepare(testing::EngineReturn& ret)
    {
        testing::WriteYearConstants(ret);
        ret.setLong(0, kTab, 524, 5);
        for (const auto& [line, value] : {std::pair<std::uint16_t, double>{101, 58},
                                          {500, 5500},
                                          {102, 20},
                                          {182, 8000},
                                          {39, 10},
                                          {93, 45.5},
                                          {94, 8},
                                          {518, 3},
                                          {519, 4}})
            ret.setAmount(0, kTab, line, value);
        Hold(ret, kJac, 107, 50000.00);
        Hold(ret, kOne, 6, 8000.00);
        Hold(ret, kOne, 7, 8000.00);
        Hold(ret, kOne, 11, 8000.00);
    }
    static void Hold(testing::EngineReturn& ret, std::uint16_t form, std::uint16_t line, double value)
    {
        ret.setAmount(0, form, line, value);
        ret.override(0, form, line);
    }
    void TearDown() override
    {
        g_chainEffect = nullptr;
        SetForeignPassesEndEarly(true);
        MainRoadTest::TearDown();
    }
    void Hold(std::uint16_t form, std::uint16_t line, double value) { Hold(r, form, line, value); }
    // Row 3 of a copy: its code and columns 2 and 4 (income and tax paid).
    void Row3(std::uint16_t form, std::int32_t code, double income, double tax)
    {
        r.setLong(0, form, 4, code);
        r.setAmount(0, form, 19, income);
        r.setAmount(0, form, 31, tax);
    }
    double Get(std::uint16_t form, std::uint16_t line) { return r.amount(0, form, line); }
};

TEST_F(ForeignIncomeTest, RowCodesDecideWhatEachRowAddsUp)
{
    // Columns 1 to 5 of row 3: 100, 2000, 300, 400, 50.
    struct Case {
        std::int32_t code;
        double col1, col3, col5;
        double l44, l50, l52, l62, l63;
    };
    const Case cases[] = {
        {.code = 0, .col1 = 0, .col3 = 0, .col5 = 0, .l44 = 0, .l50 = 0, .l52 = 0, .l62 = 0, .l63 = 0},
        // Column 1 takes the larger column 2; column 3 is column 4 less 15 %.
        {.code = 1, .col1 = 2000, .col3 = 100, .col5 = 0, .l44 = 400, .l50 = 0, .l52 = 2000, .l62 = 0, .l63 = 0},
        {.code = 2, .col1 = 0, .col3 = 0, .col5 = 0, .l44 = 400, .l50 = 0, .l52 = 2000, .l62 = 0, .l63 = 0},
        {.code = 3, .col1 = 0, .col3 = 0, .col5 = 50, .l44 = 0, .l50 = 0, .l52 = 0, .l62 = 450, .l63 = 2000},
        {.code = 4, .col1 = 0, .col3 = 0, .col5 = 0, .l44 = 0, .l50 = 400, .l52 = 2000, .l62 = 0, .l63 = 0},
        // The percentage of line 85 (10 when left at 0): 400 - 200 = 200.
        {.code = 5, .col1 = 2000, .col3 = 200, .col5 = 0, .l44 = 400, .l50 = 0, .l52 = 2000, .l62 = 0, .l63 = 0},
        // An unknown code keeps columns 2 and 4 for the totals only.
        {.code = 6, .col1 = 0, .col3 = 0, .col5 = 0, .l44 = 0, .l50 = 0, .l52 = 0, .l62 = 0, .l63 = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        r.setAmount(0, kB, 85, 0.0);
        r.setLong(0, kB, 4, c.code);
        for (std::uint16_t line : {13, 19, 25, 31, 37})
            r.setAmount(0, kB, line, line == 13 ? 100 : line == 19 ? 2000 : line == 25 ? 300 : line == 31 ? 400 : 50);
        std::int32_t counter = 7;
        Calc_toaftStep(p, kB, counter);
        EXPECT_EQ(counter, 0);
        EXPECT_DOUBLE_EQ(Get(kB, 13), c.col1);
        EXPECT_DOUBLE_EQ(Get(kB, 25), c.col3);
        EXPECT_DOUBLE_EQ(Get(kB, 37), c.col5);
        EXPECT_DOUBLE_EQ(Get(kB, 19), c.code == 0 ? 0.0 : 2000.0);
        EXPECT_DOUBLE_EQ(Get(kB, 24), c.code == 0 ? 0.0 : 2000.0);
        EXPECT_DOUBLE_EQ(Get(kB, 36), c.code == 0 ? 0.0 : 400.0);
        EXPECT_DOUBLE_EQ(Get(kB, 46), c.col3);
        EXPECT_DOUBLE_EQ(Get(kB, 44), c.l44);
        EXPECT_DOUBLE_EQ(Get(kB, 50), c.l50);
        EXPECT_DOUBLE_EQ(Get(kB, 52), c.l52);
        EXPECT_DOUBLE_EQ(Get(kB, 62), c.l62);
        EXPECT_DOUBLE_EQ(Get(kB, 63), c.l63);
    }
}

TEST_F(ForeignIncomeTest, QuebecScalesTheRunningBusinessTaxRowByRow)
{
    // Two code-3 rows: 0.55 x (0.55 x (100 + 11.11) + 200) = 143.61.
    r.setLong(0, kTab, 524, 6);
    r.setLong(0, kB, 4, 3);
    r.setAmount(0, kB, 31, 100.00);
    r.setAmount(0, kB, 37, 11.11);
    r.setLong(0, kB, 6, 3);
    r.setAmount(0, kB, 32, 200.00);
    std::int32_t counter = 0;
    Calc_toaftStep(p, kB, counter);
    EXPECT_DOUBLE_EQ(Get(kB, 62), 143.61);  // 61.11 then 0.55 x 261.11
}

TEST_F(ForeignIncomeTest, LineFortyEightLeavesOutTheResidenceProvince)
{
    struct Case {
        std::int32_t code;
        std::uint16_t provinceLine;  // 0: nothing subtracted
    };
    const Case cases[] = {{1, 13}, {2, 12}, {5, 9}, {6, 8}, {10, 4}, {11, 15}, {12, 14}, {0, 14}, {32, 0}};
    for (std::uint16_t line = 4; line <= 15; ++line) r.setAmount(0, kMlt, line, 100.0 * line);
    r.setAmount(0, kMlt, 17, 10000.00);
    for (const Case& c : cases) {
        r.setLong(0, kTab, 524, c.code);
        std::int32_t counter = 0;
        Calc_toaftStep(p, kB, counter);
        EXPECT_DOUBLE_EQ(Get(kB, 48), 10000.00 - 100.0 * c.provinceLine) << c.code;
    }
}

TEST_F(ForeignIncomeTest, PassCountsOfTheIteration)
{
    // Line 53 is held by an override; the chain may move it by `step` per
    // pass. A pass's change is the previous line 53 less the new one.
    struct Case {
        const char* what;
        double start;
        double step;
        int passes;
    };
    const Case cases[] = {
        {"not positive after the first pass", 0.00, 0.00, 2},
        {"constant and positive", 500.00, 0.00, 16},
        {"falling by 1.00 converges at the ninth pass", 500.00, -1.00, 9},
        {"rising by 1.00 converges at the ninth pass", 500.00, 1.00, 9},
        {"a change of 2.50 is not small enough", 500.00, -2.50, 16},
        {"a change of 3.00 never converges", 500.00, -3.00, 16},
    };
    r.setLong(0, kB, 4, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearOverride(r.cell(0, kB, 53));
        Hold(kB, 53, c.start);
        g_chainEffect = [&c](FormPosition& position) {
            FormCell* cell = CellOn(position, {kB, 53});
            cell->amount = RoundToCents(cell->amount + c.step);
        };
        g_passes = 0;
        Calc_toaftCopies(p);
        EXPECT_EQ(g_passes, c.passes);
        // A pass that moves line 53 changes the return, so the road that
        // ends at an unchanged pass runs every one of them too.
        if (c.step != 0.0) {
            SetForeignPassesEndEarly(true);
            ClearOverride(r.cell(0, kB, 53));
            Hold(kB, 53, c.start);
            g_passes = 0;
            Calc_toaftCopies(p);
            EXPECT_EQ(g_passes, c.passes) << "ending at an unchanged pass";
            SetForeignPassesEndEarly(false);
        }
    }
}

TEST_F(ForeignIncomeTest, InterruptionLeavesLaterCopiesWithOnePass)
{
    r.setLong(0, kB, 4, 2);
    r.setAmount(0, kB, 19, 1000.00);
    r.setLong(0, kC, 4, 2);
    r.setAmount(0, kC, 19, 2000.00);
    Hold(kB, 53, 500.00);
    testing::CallRecorder recorder;
    // Input waits from the fifth look on: two whole passes of toaftb, the
    // third stops before its chain, and toaftc stops in its first pass.
    for (int k = 5; k <= 40; ++k) recorder.interruptAt.push_back(k);
    EXPECT_EQ(Calc_toaftCopies(p), 0);
    EXPECT_EQ(g_passes, 2);
    EXPECT_EQ(recorder.checks, 8);  // two looks per stopped pass
    // toaftc's pass ran up to its summary lines and its towstc column.
    EXPECT_DOUBLE_EQ(Get(kC, 54), 2000.00);
    EXPECT_DOUBLE_EQ(Get(kStc, 14), 2000.00);
}

TEST_F(ForeignIncomeTest, LimitsSubtractTheEarlierCopies)
{
    // toaftb: 10,000 of income, 1,500 of tax paid. Its share of the federal
    // tax: 10000 x 8000 / 50000 = 1600.00, so the second pass allows the
    // 1,500 paid; toafta (not taking part) has already used 7,000 of the
    // first base of 8,000, which leaves 1,000.
    Row3(kB, 2, 10000.00, 1500.00);
    r.setAmount(0, kA, 58, 7000.00);
    r.setAmount(0, kA, 76, 7900.00);
    Calc_toaftCopies(p);
    EXPECT_DOUBLE_EQ(Get(kB, 57), 1600.00);
    EXPECT_DOUBLE_EQ(Get(kB, 58), 1000.00);
    // The second limit 8000 - 7900 caps line 76.
    EXPECT_LE(Get(kB, 76), 100.00);
    EXPECT_DOUBLE_EQ(Get(kA, 58), 7000.00);

    r.setAmount(0, kA, 58, 0.00);
    r.setAmount(0, kA, 76, 0.00);
    Calc_toaftCopies(p);
    EXPECT_DOUBLE_EQ(Get(kB, 58), 1500.00);
}

TEST_F(ForeignIncomeTest, ProvincialLineEightyTwoByProvinceCode)
{
    // Every source cell holds its own amount: the form number x 0.01 plus
    // the line, so a wrong cell shows.
    const auto seed = [&](std::uint16_t form, std::uint16_t line) {
        r.setAmount(0, form, line, line + form * 0.01);
        return line + form * 0.01;
    };
    struct Case {
        std::int32_t code;
        const char* fatYes;                          // towfat 43
        bool allocated;                              // towfac 9 not 0
        std::uint16_t form, line, addForm, addLine;  // expected copy (and addition)
    };
    const Case cases[] = {
        {3, "N", false, 204, 7, 0, 0},     {3, "y", false, 204, 7, kFat, 55},   {4, "N", false, 365, 5, 0, 0},
        {4, "Y", false, 365, 5, kFat, 54}, {7, "y", false, kFat, 112, 0, 0},    {7, "N", true, kFac, 98, 0, 0},
        {7, "N", false, 207, 38, 0, 0},    {8, "Y", false, kFat, 94, 0, 0},     {8, "N", true, kFac, 86, 0, 0},
        {8, "N", false, 366, 5, 0, 0},     {9, "Y", false, kFat, 76, 0, 0},     {9, "N", true, kFac, 34, 0, 0},
        {9, "N", false, 209, 16, 0, 0},    {10, "N", false, 210, 24, 0, 0},     {10, "Y", false, 210, 24, kFat, 49},
        {11, "Y", false, kFat, 132, 0, 0}, {11, "N", true, kFac, 60, 0, 0},     {11, "N", false, 211, 16, 0, 0},
        {12, "N", false, 212, 23, 0, 0},   {12, "Y", false, 212, 23, kFat, 58}, {5, "Y", false, kFat, 84, 0, 0},
        {5, "N", true, kFac, 39, 0, 0},    {1, "N", false, 191, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.fatYes << " " << c.allocated);
        r.setLong(0, kTab, 524, c.code);
        r.setText(0, kFat, 43, c.fatYes);
        r.setAmount(0, kFac, 9, c.allocated ? 1.0 : 0.0);
        double expected = seed(c.form, c.line);
        if (c.addForm != 0) expected = RoundToCents(expected + seed(c.addForm, c.addLine));
        Calc_toaftProvincialPart(p, kB);
        EXPECT_NEAR(Get(kB, 82), expected, 1e-9);
    }

    // BC answered yes: towfat 57 + 102 + 101; not yes with an allocated BC
    // amount: towbct 1 plus towfac 102.
    r.setLong(0, kTab, 524, 1);
    r.setText(0, kFat, 43, "Y");
    const double bcYes = RoundToCents(seed(kFat, 57) + seed(kFat, 102) + seed(kFat, 101));
    Calc_toaftProvincialPart(p, kB);
    EXPECT_NEAR(Get(kB, 82), bcYes, 1e-9);
    r.setText(0, kFat, 43, "N");
    r.setAmount(0, kFac, 29, 5.00);
    const double bcAllocated = RoundToCents(seed(kFac, 102) + seed(191, 1));
    Calc_toaftProvincialPart(p, kB);
    EXPECT_NEAR(Get(kB, 82), bcAllocated, 1e-9);

    // Quebec and codes outside 1 to 12 give 0.
    for (std::int32_t code : {6, 0, 13, 32}) {
        r.setLong(0, kTab, 524, code);
        Calc_toaftProvincialPart(p, kB);
        EXPECT_DOUBLE_EQ(Get(kB, 82), 0.0) << code;
    }
}

TEST_F(ForeignIncomeTest, ProvincialLineEightyTwoComputedForOntarioAndAlberta)
{
    // Ontario on S = 10344.83: 58 % = 6000.00; 20 % of 500.00 = 100.00,
    // nothing above 8000: 6100.00.
    r.setLong(0, kTab, 524, 5);
    r.setText(0, kFat, 43, "N");
    r.setAmount(0, kOne, 26, 10344.83);
    Calc_toaftProvincialPart(p, kB);
    EXPECT_DOUBLE_EQ(Get(kB, 82), 6100.00);

    // Alberta: 45.5 % of 10344.83 = 4706.90; 8 % of 1206.90 = 96.55;
    // with towcrb 3 - 5 = 100.00: 4903.45; the reduction of towcrb 12
    // (2500.00) less half of it is 48.28.
    r.setLong(0, kTab, 524, 2);
    r.setAmount(0, 203, 3, 150.00);
    r.setAmount(0, 203, 5, 50.00);
    r.setAmount(0, 203, 12, 2500.00);
    Calc_toaftProvincialPart(p, kB);
    EXPECT_DOUBLE_EQ(Get(kB, 82), 4855.17);
}

TEST_F(ForeignIncomeTest, ProvincialLineEightyTwoOfSeveralJurisdictions)
{
    r.setText(0, kMlt, 153, "Y");
    r.setText(0, kFat, 43, "Y");  // not looked at here
    struct Case {
        std::int32_t code;
        std::uint16_t mla;
        std::uint16_t mlt;
    };
    const Case cases[] = {{1, 115, 144}, {2, 114, 143}, {3, 107, 136}, {4, 106, 135},  {7, 126, 156},
                          {8, 91, 120},  {9, 86, 115},  {10, 83, 112}, {11, 120, 149}, {12, 119, 148}};
    for (bool minimum : {false, true}) {
        r.setAmount(0, kMin, 108, minimum ? 100.0 : 0.0);
        for (const Case& c : cases) {
            r.setLong(0, kTab, 524, c.code);
            r.setAmount(0, kMla, c.mla, 1000.0 + c.mla);
            r.setAmount(0, kMlt, c.mlt, 2000.0 + c.mlt);
            Calc_toaftProvincialPart(p, kB);
            EXPECT_DOUBLE_EQ(Get(kB, 82), minimum ? 1000.0 + c.mla : 2000.0 + c.mlt) << c.code << minimum;
        }
    }
    // Ontario on towmlt 65 + 85 + 86 (or towmla 73 in the minimum-tax case).
    r.setLong(0, kTab, 524, 5);
    r.setAmount(0, kMin, 108, 0.0);
    r.setAmount(0, kMlt, 65, 10000.00);
    r.setAmount(0, kMlt, 85, 344.83);
    Calc_toaftProvincialPart(p, kB);
    EXPECT_DOUBLE_EQ(Get(kB, 82), 6100.00);
    r.setAmount(0, kMin, 108, 100.0);
    r.setAmount(0, kMla, 73, 0.00);
    Calc_toaftProvincialPart(p, kB);
    EXPECT_DOUBLE_EQ(Get(kB, 82), 200.00);  // 58 % of 344.83
    r.setLong(0, kTab, 524, 6);
    Calc_toaftProvincialPart(p, kB);
    EXPECT_DOUBLE_EQ(Get(kB, 82), 0.0);
}

TEST_F(ForeignIncomeTest, SummaryMarkNeedsMoreThanOneCopyInUse)
{
    struct Case {
        const char* what;
        double column;    // towstc 7 (copy 2's line 63)
        int copiesInUse;  // copies with line 30 set
        const char* mark;
    };
    const Case cases[] = {
        {"nothing", 0.0, 2, ""},
        {"one copy in use", 100.0, 1, ""},
        {"two copies in use", 100.0, 2, "X"},
        {"no copy in use", 100.0, 0, "X"},
    };
    for (const Case& c : cases) {
        r.setAmount(0, kStc, 7, c.column);
        r.setAmount(0, kA, 30, c.copiesInUse >= 1 ? 1.0 : 0.0);
        r.setAmount(0, kB, 30, c.copiesInUse >= 2 ? 1.0 : 0.0);
        Calc_towstc(p);
        EXPECT_DOUBLE_EQ(Get(kStc, 11), c.column) << c.what;
        EXPECT_EQ(r.text(0, 267, 119), c.mark) << c.what;
    }
}

TEST_F(ForeignIncomeTest, SlipsFillTheFirstCopysRows)
{
    // A return without slips still gets the four codes; 1000 of towtsh 7
    // gives 750 in towfit 6 and row 4's column 2.
    Calc_towfit(p);
    for (std::uint16_t line : {4, 6, 8, 10}) EXPECT_EQ(LongIn(&r.cell(0, kA, line)), line / 2 - 1);
    r.setAmount(0, 383, 7, 1000.00);
    r.setAmount(0, 381, 42, -300.00);
    Calc_towfit(p);
    EXPECT_DOUBLE_EQ(r.amount(0, 232, 6), 750.00);
    EXPECT_DOUBLE_EQ(Get(kA, 20), 750.00);
    EXPECT_DOUBLE_EQ(Get(kA, 13), 0.00);  // negative row total
    EXPECT_DOUBLE_EQ(Get(kA, 19), -300.00);
    EXPECT_DOUBLE_EQ(r.amount(0, 232, 51), 1.00);
}

// ---------------------------------------------------------------------------
// The road that ends a copy's passes early against the full road: the same
// return opened from its file and recalculated twice on each road must hold
// the same bits in every cell and request byte.

using test_support::ReturnValues;
using test_support::ValuesOf;

class ForeignIncomeRoadsTest : public test_support::InstalledProgramTest {
protected:
    void TearDown() override
    {
        SetForeignPassesEndEarly(true);
        InstalledProgramTest::TearDown();
    }

    // The return of the file recalculated twice with every request byte set,
    // its values after each recalculation.
    std::vector<ReturnValues> Recalculated(const std::filesystem::path& folder, const std::string& file, bool endEarly)
    {
        SetForeignPassesEndEarly(endEarly);
        std::vector<ReturnValues> runs = test_support::OpenedValues(folder, file, (dir_ / "K5R.pro").string(), 2);
        if (!runs.empty()) runs.erase(runs.begin());
        return runs;
    }
};

TEST_F(ForeignIncomeRoadsTest, EndingAtAnUnchangedPassGivesTheFullRoadsReturn)
{
    std::vector<test_support::NamedEntries> cases = test_support::ReferenceReturns();
    const std::string employee = cases[0].entries;
    const std::string couple = cases[1].entries;
    // Row 3 of a copy: code in line 4, income in line 19, tax paid in line
    // 31; row 7 of toafta: code 12, income 23, tax 35.
    const test_support::NamedEntries varied[] = {
        {"non_business", employee + "set toaftb.4 1\nset toaftb.19 5000\nset toaftb.31 750\n"},
        // Tax paid above the credits leaves line 53 positive: the passes go on.
        {"tax_above_the_credits", employee + "set toaftb.4 1\nset toaftb.19 5000\nset toaftb.31 3000\n"},
        {"line_53_moving", employee + "set toaftb.4 2\nset toaftb.19 20000\nset toaftb.31 9000\n"},
        {"business_tax_above_limit", employee + "set toaftb.4 3\nset toaftb.19 12000\nset toaftb.31 6000\n"},
        {"two_copies", employee + "set toaftb.4 1\nset toaftb.19 8000\nset toaftb.31 1200\n"
                                  "set toaftc.4 2\nset toaftc.19 4000\nset toaftc.31 900\n"},
        {"own_rate", employee + "set toaftb.4 5\nset toaftb.85 20\nset toaftb.13 2500\nset toaftb.19 3000\n"
                                "set toaftb.31 1400\n"},
        {"last_copy", employee + "set toafte.4 4\nset toafte.19 2000\nset toafte.31 100\n"},
        {"first_copy_row_seven", employee + "set toafta.12 1\nset toafta.23 6000\nset toafta.35 900\n"},
        {"alberta", employee + "set towidt.31 2\nset toaftb.4 1\nset toaftb.19 5000\nset toaftb.31 750\n"},
        // Foreign income entered, recalculated, then taken out: the copies'
        // lines and towstc still hold the earlier amounts when the file opens.
        {"foreign_income_taken_out", employee + "set toaftb.4 2\nset toaftb.19 20000\nset toaftb.31 9000\n"
                                                "recalc\nset toaftb.19 0\nset toaftb.31 0\nset toaftb.4 0\n"},
        {"couple_both_sides", couple + "set toaftb.4 1\nset toaftb.19 3000\nset toaftb.31 450\n"
                                       "side spouse\nset toaftb.4 3\nset toaftb.19 2500\nset toaftb.31 300\n"
                                       "side taxpayer\n"},
    };
    cases.insert(cases.end(), std::begin(varied), std::end(varied));
    for (const test_support::NamedEntries& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test_support::MakeReturnFile(dir_, c));
        const std::filesystem::path folder = dir_ / c.name;
        const std::string file = c.name + ".95";
        const std::vector<ReturnValues> full = Recalculated(folder, file, false);
        const std::vector<ReturnValues> early = Recalculated(folder, file, true);
        ASSERT_EQ(full.size(), 2u);
        ASSERT_EQ(early.size(), 2u);
        for (std::size_t run = 0; run < full.size(); ++run) {
            SCOPED_TRACE(run == 0 ? "first recalculation" : "second recalculation");
            EXPECT_EQ(test_support::FirstDifference(full[run], early[run]), "");
        }
    }
}

// The same in the fixture's return, where line 53 is held and the chain may
// move it: two returns prepared alike, one on each road, end with the same
// bits in every cell and request byte, the early road never running more
// passes than the full one.
TEST_F(ForeignIncomeTest, EndingAtAnUnchangedPassKeepsTheFullRoadsCells)
{
    struct Case {
        const char* what;
        double start;
        double step;
    };
    const Case cases[] = {
        {"not positive after the first pass", 0.00, 0.00},
        {"constant and positive", 500.00, 0.00},
        {"falling by 1.00", 500.00, -1.00},
        {"a change of 3.00 never converges", 500.00, -3.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_chainEffect = [&c](FormPosition& position) {
            FormCell* cell = CellOn(position, {kB, 53});
            cell->amount = RoundToCents(cell->amount + c.step);
        };
        int passes[2] = {0, 0};
        std::vector<ReturnValues> values;
        for (const bool endEarly : {false, true}) {
            testing::EngineReturn ret{false};
            Prepare(ret);
            ret.setLong(0, kB, 4, 2);
            ret.setAmount(0, kB, 19, 1000.00);
            ret.setAmount(0, kB, 31, 150.00);
            Hold(ret, kB, 53, c.start);
            SetForeignPassesEndEarly(endEarly);
            g_passes = 0;
            Calc_toaftCopies(ret.position());
            passes[endEarly ? 1 : 0] = g_passes;
            values.push_back(ValuesOf(ret.position()));
        }
        EXPECT_LE(passes[1], passes[0]);
        EXPECT_EQ(test_support::FirstDifference(values[0], values[1]), "");
    }
}

}  // namespace
}  // namespace quillon
