// Tests of the provincial amounts worksheet towfac: the cap of the entered
// amount, the Ontario lines on the lowered base, the unfloored result of a
// one-surtax province and a return without a province.
#include "calc/provincial/towfac.h"

#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Runs Calc_towfac on a return filled by hand and compares the lines it leaves on form 229 with
// worked amounts. SetUp stores the year's rates, province code 5 and two amounts of 10,000.00; a
// test then adds its own cells, calculates and reads back through Get. The province code in cell
// 524 decides which block of lines is filled. Where a test calculates twice, the second run starts
// from the cells the first one left.
constexpr std::uint16_t kFac = 229;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kOne = 259;
constexpr std::uint16_t kTcn = 366;
constexpr std::uint16_t kStc = 361;

struct YearValue {
    std::uint16_t cell;
    double value;
};

constexpr YearValue kRates[] = {
    {.cell = 39, .value = 10},     {.cell = 101, .value = 58},    {.cell = 102, .value = 20},
    {.cell = 105, .value = 64},    {.cell = 132, .value = 100.6}, {.cell = 182, .value = 8000},
    {.cell = 221, .value = 101.6}, {.cell = 497, .value = 205},   {.cell = 500, .value = 5500},
    {.cell = 538, .value = 13500}, {.cell = 539, .value = 8},
};

class TowfacTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        // The shared constants go in first, so a cell that kRates also names ends with the value
        // from kRates.
        testing::WriteYearConstants(r);
        for (const YearValue& rate : kRates) r.setAmount(0, kTab, rate.cell, rate.value);
        r.setLong(0, kTab, 524, 5);
        r.setAmount(0, kOne, 88, 10000.00);
        r.setAmount(0, kFac, 6, 10000.00);
    }
    double Get(std::uint16_t line) { return r.amount(0, kFac, line); }
};

// 10,000.00 at the 100.6 % of cell 132 gives a cap of 10,060.00, and the entry of 20,000.00 is cut
// to it.
TEST_F(TowfacTest, EnteredAmountIsCappedByTheRaisedBase)
{
    r.setAmount(0, kFac, 9, 20000.00);
    Calc_towfac(r.position());
    EXPECT_DOUBLE_EQ(Get(7), 10060.00);
    EXPECT_DOUBLE_EQ(Get(9), 10060.00);
    EXPECT_DOUBLE_EQ(Get(120), 0.00);

    // The user's amount is kept even above the cap.
    r.setAmount(0, kFac, 9, 20000.00);
    // The first run replaced the entry with the cap, so 20,000.00 has to be stored again before
    // the cell is marked; marking alone would keep 10,060.00.
    r.override(0, kFac, 9);
    Calc_towfac(r.position());
    EXPECT_DOUBLE_EQ(Get(9), 20000.00);
}

TEST_F(TowfacTest, OntarioLinesOnTheLoweredBase)
{
    r.setAmount(0, kFac, 9, 1000.00);
    Calc_towfac(r.position());
    EXPECT_DOUBLE_EQ(Get(14), 290.00);
    EXPECT_DOUBLE_EQ(Get(25), 168.20);
    EXPECT_DOUBLE_EQ(Get(37), 5800.00);
    EXPECT_DOUBLE_EQ(Get(38), 26.36);
    EXPECT_DOUBLE_EQ(Get(57), 0.00);
    EXPECT_DOUBLE_EQ(Get(39), 5826.36);
    EXPECT_DOUBLE_EQ(Get(43), 5826.36);
    EXPECT_DOUBLE_EQ(Get(17), 290.00);
    EXPECT_DOUBLE_EQ(Get(18), 168.20);
    EXPECT_DOUBLE_EQ(Get(19), 458.20);
}

TEST_F(TowfacTest, OneSurtaxProvinceMayGoNegativeAndNoProvinceComputesNothing)
{
    r.setAmount(0, kFac, 9, 1000.00);
    r.setLong(0, kTab, 524, 7);
    r.setAmount(0, kStc, 47, 7000.00);
    Calc_towfac(r.position());
    EXPECT_DOUBLE_EQ(Get(96), 6400.00);
    EXPECT_DOUBLE_EQ(Get(100), -600.00);

    r.setLong(0, kTab, 524, 13);
    Calc_towfac(r.position());
    EXPECT_DOUBLE_EQ(Get(100), 0.00);
    EXPECT_DOUBLE_EQ(Get(18), 0.00);
    EXPECT_DOUBLE_EQ(Get(19), Get(17));
}

TEST_F(TowfacTest, NovaScotiaLowersItsTaxByTheCreditLessFivePercent)
{
    // Basic tax 59.5 % x 10,000 = 5,950.00, no surtax below 10,000; the
    // credit of towtcn line 14 (300.00) less 5 % of line 15 (4,000.00),
    // 300.00 - 200.00 = 100.00, leaves 5,850.00.
    for (const YearValue& rate : {YearValue{106, 59.5}, YearValue{482, 10000}, YearValue{501, 10}})
        r.setAmount(0, kTab, rate.cell, rate.value);
    r.setLong(0, kTab, 524, 8);
    r.setAmount(0, kFac, 9, 1000.00);
    r.setAmount(0, kTcn, 14, 300.00);
    r.setAmount(0, kTcn, 15, 4000.00);
    Calc_towfac(r.position());
    EXPECT_DOUBLE_EQ(Get(84), 5950.00);
    EXPECT_DOUBLE_EQ(Get(85), 0.00);
    EXPECT_DOUBLE_EQ(Get(124), 100.00);
    EXPECT_DOUBLE_EQ(Get(88), 5850.00);
}

}  // namespace
}  // namespace quillon
