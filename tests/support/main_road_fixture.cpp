// Fixtures for tests of the main road of the calculation: the year constants,
// the bodies bound and the dates. No Qt; cells only through the cell library.
#include "tests/support/main_road_fixture.h"

#include "calc/road_install.h"
#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"

namespace quillon::testing {

namespace {

// Puts a test return into the state the main road's bodies work on. The table pairs cells of form
// 364 with amounts, and WriteYearConstants copies it to one side together with the long cells 1, 2
// and 137. Installing the bodies, writing the constants and placing the position are separate
// steps, so a test picks the ones it needs before RunStep hands a body its operand as a cell.
struct YearConstant {
    std::uint16_t cell;
    double value;
};

// The year's amounts as the loader of the year parameters writes them.
constexpr YearConstant kYearConstants[] = {
    {.cell = 8, .value = 6456},    {.cell = 9, .value = 3482},     {.cell = 10, .value = 5918},
    {.cell = 11, .value = 538},    {.cell = 15, .value = 1583},    {.cell = 16, .value = 2690},
    {.cell = 19, .value = 850.5},  {.cell = 20, .value = 1701},    {.cell = 21, .value = 3400},
    {.cell = 22, .value = 31500},  {.cell = 23, .value = 34900},   {.cell = 26, .value = 3},
    {.cell = 27, .value = 1271.4}, {.cell = 28, .value = 1295.85}, {.cell = 29, .value = 1320.3},
    {.cell = 30, .value = 42380},  {.cell = 31, .value = 815},     {.cell = 34, .value = 4233},
    {.cell = 35, .value = 80},     {.cell = 36, .value = 4000},    {.cell = 79, .value = 0},
    {.cell = 80, .value = 0},      {.cell = 81, .value = 17},      {.cell = 82, .value = 29590},
    {.cell = 83, .value = 5030},   {.cell = 84, .value = 26},      {.cell = 85, .value = 59180},
    {.cell = 86, .value = 12724},  {.cell = 87, .value = 29},      {.cell = 88, .value = 3},
    {.cell = 89, .value = 5},      {.cell = 91, .value = 12500},   {.cell = 113, .value = 52},
    {.cell = 203, .value = 29},    {.cell = 218, .value = 25921},  {.cell = 219, .value = 15},
};

}  // namespace

std::int32_t Day(std::int32_t year, std::int32_t month, std::int32_t day)
{
    const auto number = DayNumberOfDate(year, month, day);
    EXPECT_TRUE(number.has_value()) << year << "-" << month << "-" << day;
    // EXPECT_TRUE does not stop the test, so a date without a day number goes on as 0 after the
    // failure is recorded.
    return number.value_or(0);
}

void WriteYearConstants(EngineReturn& r, int side)
{
    r.setLong(side, 364, 1, Day(1995, 1, 1));
    r.setLong(side, 364, 2, Day(1995, 12, 31));
    r.setLong(side, 364, 137, 12);
    for (const YearConstant& constant : kYearConstants) r.setAmount(side, 364, constant.cell, constant.value);
}

void MainRoadTest::SetUp()
{
    EngineTest::SetUp();
    InstallMainRoadBodies();
}

void MainRoadTest::PlaceAt(std::uint16_t form, std::int16_t cell)
{
    p.form = static_cast<std::int16_t>(form);
    // The copy number is looked up once, on side 0, so the wanted copy must be current before this
    // call.
    p.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(form, r.set(0)));
    p.cell = cell;
    p.side = 0;
}

long RunStep(FormPosition& position, CalcEntry entry, std::int32_t operand)
{
    // The cell and the argument array live in this call's frame, so the body may use them only
    // until it returns.
    FormCell cell = MakeLongCell(operand);
    FormCell* const args[] = {&cell};
    return RunCalcBody(position, entry, {.cells = args});
}

}  // namespace quillon::testing
