// Tests of the 1995 year parameters, the province code and the selection of
// the provincial tax, on a return built from the program's forms database.
#include "core/model/form_numbers.h"
#include "engine/year_parameters.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::ReturnFixture;

// The directory is a string literal supplied by the build as a macro, so the test target must
// define it.
std::string DatabasePath()
{
    return std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
}

// A missing cell records a failure and yields a shared dummy, so the test runs on without a null
// dereference. The dummy is static and keeps whatever is written to it, which makes later values
// in such a failed run meaningless.
FormCell& Cell(ReturnFixture& fixture, std::uint16_t form, std::uint16_t cell)
{
    FormCell* found = CellOf(form, cell, fixture.taxpayer());
    EXPECT_NE(found, nullptr) << form << "." << cell;
    static FormCell none;
    return found != nullptr ? *found : none;
}

// One parameter: its cell number on towtab and the amount before rounding to cents.
struct Expected {
    std::uint16_t cell;
    double value;
};

// The year's amounts as the worksheet must hold them.
const std::vector<Expected> kYear = {
    {7, 17.0},      {8, 6456.0},    {9, 3482.0},    {10, 5918.0},    {11, 538.0},    {15, 1583.0},   {16, 2690.0},
    {17, 2.7},      {18, 5.4},      {19, 850.5},    {20, 1701.0},    {21, 3400.0},   {22, 31500.0},  {23, 34900.0},
    {25, 600.0},    {26, 3.0},      {27, 1271.4},   {28, 1295.85},   {29, 1320.3},   {30, 42380.0},  {31, 815.0},
    {32, 63570.0},  {33, 1000.0},   {34, 4233.0},   {35, 80.0},      {36, 4000.0},   {37, 1614.0},   {38, 3.0},
    {39, 10.0},     {40, 14500.0},  {41, 18.0},     {42, 53215.0},   {43, 15.0},     {44, 250.0},    {53, 2000.0},
    {54, 75000.0},  {55, 375000.0}, {57, 213.0},    {58, 25921.0},   {59, 199.0},    {60, 105.0},    {61, 25921.0},
    {62, 190.0},    {63, 110.0},    {64, 60.0},     {65, 430.0},     {66, 600.0},    {67, 100.0},    {68, 50.0},
    {69, 40.0},     {70, 25.0},     {71, 430.0},    {72, 370.0},     {73, 270.0},    {74, 250.0},    {75, 250.0},
    {76, 300.0},    {77, 200.0},    {78, 4000.0},   {79, 0.0},       {80, 0.0},      {81, 17.0},     {82, 29590.0},
    {83, 5030.0},   {84, 26.0},     {85, 59180.0},  {86, 12724.0},   {87, 29.0},     {88, 3.0},      {89, 5.0},
    {91, 12500.0},  {92, 52.5},     {93, 45.5},     {94, 8.0},       {95, 0.5},      {96, 50.0},     {97, 2.0},
    {98, 15.0},     {99, 52.0},     {100, 2.0},     {101, 58.0},     {102, 20.0},    {103, 16.5},    {104, 45.0},
    {105, 64.0},    {106, 59.5},    {107, 59.5},    {108, 10.0},     {109, 12500.0}, {110, 69.0},    {111, 50.0},
    {112, 45.0},    {113, 52.0},    {129, 13500.0}, {132, 100.6},    {160, 73.75},   {182, 8000.0},  {183, 5.0},
    {184, 6000.0},  {202, 1000.0},  {203, 29.0},    {204, 4150.0},   {218, 25921.0}, {219, 15.0},    {221, 101.6},
    {224, 75.0},    {301, 0.0},     {302, 0.0},     {303, 17.0},     {304, 29590.0}, {305, 5030.0},  {306, 26.0},
    {307, 59180.0}, {308, 12724.0}, {309, 29.0},    {468, 1020.0},   {469, 75.0},    {470, 3750.0},  {471, 8.0},
    {472, 500.0},   {473, 20921.0}, {474, 10.0},    {475, 2.5},      {481, 5.0},     {482, 10000.0}, {495, 933.0},
    {496, 395.0},   {497, 205.0},   {498, 1002.0},  {500, 5500.0},   {501, 10.0},    {502, 3000.0},  {504, 50.0},
    {505, 15000.0}, {506, 2.0},     {507, 2000.0},  {508, 60000.0},  {509, 175.0},   {512, 30.0},    {513, 5300.0},
    {514, 10.0},    {515, 0.0},     {518, 3.0},     {519, 4.0},      {522, 30.0},    {535, 50.0},    {536, 9000.0},
    {537, 20.0},    {538, 13500.0}, {539, 8.0},     {541, 3500.0},   {546, 1131.0},  {547, 1203.0},  {548, 869.0},
    {549, 1000.0},  {550, 1597.0},  {551, 103.0},   {552, 2000000.0}};

// The two dates are day numbers 364 apart, so with both ends included the period spans 365 days.
TEST(YearParametersTest, EveryAmountAndBothDatesAtTheirCells)
{
    ReturnFixture fixture(DatabasePath(), false);
    LoadYearParameters(fixture.position());
    EXPECT_EQ(Cell(fixture, forms::kTowtab, 1).longValue, 728614);
    EXPECT_EQ(Cell(fixture, forms::kTowtab, 2).longValue, 728978);
    // The loop below walks this table only, so the sizes are compared first: a parameter added to
    // the engine but not here would otherwise go unnoticed. ASSERT stops the test, since a
    // cell-by-cell comparison says little once the tables differ in length. Adding a parameter
    // means updating the table and this count.
    ASSERT_EQ(kYear.size(), 158u);
    ASSERT_EQ(YearParameters().size(), kYear.size());
    for (const Expected& expected : kYear) {
        const FormCell& cell = Cell(fixture, forms::kTowtab, expected.cell);
        EXPECT_EQ(cell.type, CellType::kAmount) << expected.cell;
        // The comparison is exact, so the expected value goes through the same rounding as a
        // stored amount. A value such as 1295.85 has no exact binary form and could otherwise
        // differ in its last bit.
        EXPECT_EQ(cell.amount, RoundToCents(expected.value)) << "towtab." << expected.cell;
    }
}

// The references are taken before the loads and read after them, so the test also relies on the
// cells staying where they are in memory.
TEST(YearParametersTest, OverriddenCellsKeepTheUsersValues)
{
    ReturnFixture fixture(DatabasePath(), false);
    FormCell& bracket = Cell(fixture, forms::kTowtab, 82);
    // The user's 30000.00 differs from the year's 29590.00 for this cell, so a load that ignored
    // the override would show. The two dates below are likewise moved off the year's own values.
    StoreAmountAlways(bracket, 30000.0);
    SetOverride(bracket);
    FormCell& first = Cell(fixture, forms::kTowtab, 1);
    StoreLong(first, 728700);
    SetOverride(first);
    FormCell& last = Cell(fixture, forms::kTowtab, 2);
    StoreLong(last, 728900);
    SetOverride(last);
    // The year's amount for cell 79 is 0.00, so this shows that a zero parameter is written too
    // and clears the 55.00 instead of being skipped as empty.
    StoreAmount(Cell(fixture, forms::kTowtab, 79), 55.0);  // a stale value, not overridden

    LoadYearParameters(fixture.position());
    LoadYearParameters(fixture.position());  // a second reset changes nothing

    EXPECT_EQ(bracket.amount, 30000.0);
    EXPECT_EQ(first.longValue, 728700);
    EXPECT_EQ(last.longValue, 728900);
    EXPECT_EQ(Cell(fixture, forms::kTowtab, 79).amount, 0.0);
    EXPECT_EQ(Cell(fixture, forms::kTowtab, 81).amount, 17.0);
}

// Records the calculation bodies that a step runs (none of them is bound
// here, so they change nothing).
class RecordingRunner {
public:
    // The reset unbinds the bodies, so the observer sees each call while the worksheets stay as
    // the test filled them. The observer holds this object's address, which is why copying is
    // deleted.
    RecordingRunner()
    {
        ResetCalcTable();
        SetCalcObserver(
            [](void* context, CalcEntry entry, const FormPosition&) {
                // The name is copied into a string of its own, in the order the calls are made.
                static_cast<RecordingRunner*>(context)->calls.emplace_back(CalcEntryName(entry));
            },
            this);
    }
    // The observer must be cleared before the object goes, or a later calculation would write
    // through a dangling pointer. It is cleared and not set back to an earlier one, so two
    // recorders must not overlap.
    ~RecordingRunner() { SetCalcObserver(nullptr, nullptr); }
    RecordingRunner(const RecordingRunner&) = delete;
    RecordingRunner& operator=(const RecordingRunner&) = delete;

    int Count(std::string_view name) const
    {
        int n = 0;
        for (const std::string& call : calls) n += call == name ? 1 : 0;
        return n;
    }

    // Left public so that a test can empty it between cases and compare the whole sequence.
    std::vector<std::string> calls;
};

// The tax follows from the filled worksheets: 100 times the code where a worksheet is selected,
// and 0 where none is.
struct ProvinceCase {
    std::int32_t status;  // towidt.31
    std::int32_t second;  // towidt.32
    std::int32_t code;    // towtab.524 expected
    double tax;           // towjac.97 expected
};

// Each worksheet's result cell holds 100 x its province code.
void FillWorksheetResults(ReturnFixture& fixture)
{
    // Form and cell of each result, matched by position with the codes below, so both lists must
    // keep the same length and order. The third entry, form 205 cell 31, goes with code 4 and
    // receives 400.00. Codes 3 and 6 have no entry.
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> results = {
        {202, 40}, {203, 11}, {205, 31}, {206, 17}, {207, 8}, {208, 14}, {209, 8}, {210, 9}, {211, 8}, {212, 7}};
    const std::vector<double> codes = {1, 2, 4, 5, 7, 8, 9, 10, 11, 12};
    for (std::size_t i = 0; i < results.size(); ++i)
        StoreAmount(Cell(fixture, results[i].first, results[i].second), 100.0 * codes[i]);
    StoreAmount(Cell(fixture, 204, 3), 300.0);  // Saskatchewan's worksheet is never read
}

// Statuses 1 to 12 are their own code. From 13 on the second code decides: 15 with 9 gives 9 and
// 900.00, while 15 with 16 stays 15 and gives 0.00.
TEST(ProvincialTaxTest, EveryStatusCodeSelectsItsProvince)
{
    const std::vector<ProvinceCase> cases = {
        {1, 0, 1, 100.0},
        {2, 0, 2, 200.0},
        {3, 0, 3, 0.0},
        {4, 0, 4, 400.0},
        {5, 0, 5, 500.0},
        {6, 0, 6, 0.0},
        {7, 0, 7, 700.0},
        {8, 0, 8, 800.0},
        {9, 0, 9, 900.0},
        {10, 0, 10, 1000.0},
        {11, 0, 11, 1100.0},
        {12, 0, 12, 1200.0},
        // 13 to 15 take the second province code; an empty one leaves the
        // status code itself, which selects no worksheet.
        {13, 5, 5, 500.0},
        {14, 0, 14, 0.0},
        {15, 9, 9, 900.0},
        {15, 16, 15, 0.0},
        // Manitoba follows the identification form's own code 4 only.
        {13, 4, 4, 0.0},
    };
    // One return serves all the cases, so each case must set again every cell it depends on, and
    // the recorded calls are emptied each time.
    ReturnFixture fixture(DatabasePath(), false);
    RecordingRunner runner;
    FillWorksheetResults(fixture);
    for (const ProvinceCase& c : cases) {
        runner.calls.clear();
        StoreLong(Cell(fixture, forms::kTowidt, 31), c.status);
        StoreLong(Cell(fixture, forms::kTowidt, 32), c.second);
        // A leftover that no case expects: where the tax should be 0.00, this proves the line was
        // really written and not just left alone.
        StoreAmount(Cell(fixture, forms::kTowjac, 97), 12.34);
        // The code must be set first, because the selection reads it from towtab.524.
        SetProvinceCode(fixture.position());
        SelectProvincialTax(fixture.position());
        EXPECT_EQ(Cell(fixture, forms::kTowtab, 524).longValue, c.code) << c.status << "/" << c.second;
        EXPECT_EQ(Cell(fixture, forms::kTowjac, 97).amount, c.tax) << c.status << "/" << c.second;
        EXPECT_EQ(runner.Count("Calc_towcra"), c.code == 1 ? 1 : 0);
        EXPECT_EQ(runner.Count("Calc_towcrc"), c.code == 3 ? 1 : 0);
        // This one goes by the status and not by the code: status 13 with second code 4 yields
        // code 4, yet the body does not run and the tax is 0.00.
        EXPECT_EQ(runner.Count("Calc_towmar"), c.status == 4 ? 1 : 0);
        EXPECT_EQ(runner.Count("Calc_towcrb"), 2);
        // It runs once in every case and once more when the code is 8, whichever way that code
        // came about.
        EXPECT_EQ(runner.Count("Calc_towcrh"), c.code == 8 ? 2 : 1);
        EXPECT_EQ(runner.calls.back(), "AddOtherProvinceTaxes");
    }
}

// Status 4 alone would select 400.00. With the code overridden to 1 both conditions hold, and the
// result of 100.00 shows that the code 1 test wins.
TEST(ProvincialTaxTest, BritishColumbiaIsTestedBeforeManitoba)
{
    ReturnFixture fixture(DatabasePath(), false);
    RecordingRunner runner;
    FillWorksheetResults(fixture);
    StoreLong(Cell(fixture, forms::kTowidt, 31), 4);
    FormCell& code = Cell(fixture, forms::kTowtab, 524);
    // The value is stored and then marked, so that SetProvinceCode leaves the 1 in place instead
    // of replacing it with 4.
    StoreLong(code, 1);
    SetOverride(code);
    SetProvinceCode(fixture.position());
    SelectProvincialTax(fixture.position());
    EXPECT_EQ(code.longValue, 1);
    EXPECT_EQ(Cell(fixture, forms::kTowjac, 97).amount, 100.0);
    EXPECT_EQ(runner.Count("Calc_towmar"), 0);
}

TEST(ProvincialTaxTest, WorksheetsRunInTheirOrderAndAnOverriddenTaxLineStays)
{
    ReturnFixture fixture(DatabasePath(), false);
    RecordingRunner runner;
    StoreLong(Cell(fixture, forms::kTowidt, 31), 6);
    FormCell& line = Cell(fixture, forms::kTowjac, 97);
    StoreAmountAlways(line, 77.0);
    SetOverride(line);
    SetProvinceCode(fixture.position());
    SelectProvincialTax(fixture.position());
    EXPECT_EQ(line.amount, 77.0);
    // The complete sequence for code 6. Calc_towcra, Calc_towcrc and Calc_towmar are absent
    // because their conditions fail, and Calc_towcrh appears once because the code is not 8.
    // Calc_towcrb belongs here twice. A change in the order of the worksheets has to be repeated
    // here.
    const std::vector<std::string> expected = {"Calc_towcrb", "Calc_towalr", "Calc_towala", "Calc_towbcr",
                                               "Calc_towsar", "Calc_towbct", "Calc_towcrb", "Calc_towast",
                                               "Calc_towcre", "Calc_towont", "Calc_towtcm", "Calc_towcrg",
                                               "Calc_towcrh", "Calc_towtcn", "Calc_towcrd", "Calc_towcri",
                                               "Calc_towcrj", "Calc_towcrk", "Calc_towcrl", "AddOtherProvinceTaxes"};
    EXPECT_EQ(runner.calls, expected);
}

}  // namespace
}  // namespace quillon
