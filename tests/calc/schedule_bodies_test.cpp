// Tests of the bodies of the bond table, the small schedules, the vehicle
// blocks of toaexp, the farming schedule and the towdpr and towrfl
// worksheets, from small returns holding only the forms each reads.
#include "calc/deductions/schedule_bodies.h"
#include "calc/statements/toaexp.h"
#include "calc/statements/toansa.h"
#include "calc/summaries/towlet.h"
#include "calc/tax/worksheet_bodies.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::RoutineReturn;

// Form numbers, passed with a cell number whenever a test reads or writes a cell. Some forms stay
// as bare numbers below, such as 87, 28 and 235. A return holds the forms listed when it is built,
// so a routine that starts to read another form needs that form added to the lists here.
constexpr std::uint16_t kCsb = 52;
constexpr std::uint16_t kBon = 89;
constexpr std::uint16_t kExp = 25;
constexpr std::uint16_t kNsa = 40;
constexpr std::uint16_t kGsr = 35;
constexpr std::uint16_t kPip = 267;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kRip = 346;
constexpr std::uint16_t kRfl = 345;
constexpr std::uint16_t kFrm = 234;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kDpr = 220;
constexpr std::uint16_t kCap = 194;
constexpr std::uint16_t kTre = 374;
constexpr std::uint16_t kSsf = 359;

// Adds nothing to the base fixture. Each test builds its own return, and the loops build a fresh
// one for each case, so no cell computed for one case reaches the next.
class ScheduleBodiesTest : public testing::RoutineTest {};

// Each case fills one row and follows it to the totals. The price per hundred of face gives the
// row's share: 1000 / 100 x 11.27 = 112.70. With an amount entered, the result is instead what it
// exceeds the maturity figure by: 900 - 767.00 = 133.00, while 500 lies below 767.00 and gives 0.
TEST_F(ScheduleBodiesTest, BondRowsPricedPerHundred)
{
    struct Case {
        const char* name;
        std::uint16_t base;  // of the block
        double face;
        std::int32_t code;
        double entered;
        // Expected values of columns 0, 16, 32, 40 and 48 of the row. A face of 150 is no multiple
        // of 100, so the face is cleared and the amounts based on it are 0, though the price still
        // shows. With type 4 the face stays, and the type and the entered amount are cleared.
        double faceAfter, per, maturity, share, result;
    };
    const Case cases[] = {
        {"type 1, nothing entered", 186, 1000, 1, 0, 1000, 11.27, 767.00, 112.70, 112.70},
        {"type 1 with 900 entered", 186, 1000, 1, 900, 1000, 0, 767.00, 0, 133.00},
        {"type 1 with 500 entered", 186, 1000, 1, 500, 1000, 0, 767.00, 0, 0},
        {"type 2 in block 1", 186, 1000, 2, 0, 1000, 0, 680.90, 0, 0},
        {"type 2 in block 3", 314, 1000, 2, 0, 1000, 24.48, 320.50, 244.80, 244.80},
        {"face not in hundreds", 186, 150, 1, 0, 0, 11.27, 0, 0, 0},
        {"bad type clears the row", 250, 1000, 4, 900, 1000, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kCsb, kPip}};
        // The columns of a row lie 8 cells apart, and the row starts one cell after the base. For
        // base 186 the face is cell 187, the type 195, the price 203, the entered amount 211 and
        // the result 235.
        const auto at = [&](int column) { return static_cast<std::uint16_t>(c.base + column + 1); };
        ret.setAmount(kCsb, at(0), c.face);
        ret.setAmount(kCsb, at(8), c.code);
        ret.setAmount(kCsb, at(24), c.entered);
        Calc_toacsb(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kCsb, at(0)), c.faceAfter);
        EXPECT_DOUBLE_EQ(ret.amount(kCsb, at(16)), c.per);
        EXPECT_DOUBLE_EQ(ret.amount(kCsb, at(32)), c.maturity);
        EXPECT_DOUBLE_EQ(ret.amount(kCsb, at(40)), c.share);
        EXPECT_DOUBLE_EQ(ret.amount(kCsb, at(48)), c.result);
        // Only one row is filled, so cell 50 and the amount carried to form 267 both equal that
        // row's result.
        EXPECT_DOUBLE_EQ(ret.amount(kCsb, 50), c.result);
        EXPECT_DOUBLE_EQ(ret.amount(kPip, 2), c.result);
        if (c.code == 4) {
            EXPECT_DOUBLE_EQ(ret.amount(kCsb, at(8)), 0);
            EXPECT_DOUBLE_EQ(ret.amount(kCsb, at(24)), 0);
        }
    }
    // A type-3 row marks the table; an overridden price holds for its block.
    RoutineReturn ret{{kCsb, kPip}};
    ret.setAmount(kCsb, 187, 1000);
    ret.setAmount(kCsb, 195, 3);
    // Cell 393 holds the price for this block. With 20.00 in it the row shows 1000 / 100 x 20.00 =
    // 200.00 in cell 227. The maturity figure does not depend on the price and is 680.90, as for
    // type 2 in the same block.
    ret.setAmount(kCsb, 393, 20.00);
    ret.override(kCsb, 393);
    Calc_toacsb(ret.position());
    EXPECT_EQ(ret.text(kCsb, 8), "X");
    EXPECT_DOUBLE_EQ(ret.amount(kPip, 37), 1.0);
    EXPECT_DOUBLE_EQ(ret.amount(kCsb, 203), 20.00);
    EXPECT_DOUBLE_EQ(ret.amount(kCsb, 219), 680.90);  // entry 4
    EXPECT_DOUBLE_EQ(ret.amount(kCsb, 227), 200.00);
}

// The amount due is the balance over the years of repayment, 15000 / 15 = 1000. The shortfall is
// what the designated amount leaves of it, not below 0, and the applied amount is the two
// together: 0 + 1000, or 1500 + 0. The closing balance is the opening one less the applied amount,
// plus the year's withdrawal.
TEST_F(ScheduleBodiesTest, ToabonRepaymentsOverFifteenYears)
{
    struct Case {
        const char* name;
        std::int32_t withdrawn;
        std::int32_t age;
        double designated;   // cell 27, within what the plans received
        double balance;      // 16
        std::int32_t years;  // 25
        double due;          // 17
        double shortfall;    // 19
        double applied;      // 21
        double closing;      // 23
        double ofYear;       // 1
    };
    // The first two cases stand one day apart on either side of a cut-off: the later withdrawal
    // leaves the years and the amount due at 0 and the balance untouched. At 71 cell 25 still
    // shows fifteen years, but the whole 15000 falls due.
    const Case cases[] = {
        {"1 March 1994", Day(1994, 3, 1), 40, 0, 15000, 15, 1000, 1000, 1000, 14000, 0},
        {"2 March 1994", Day(1994, 3, 2), 40, 0, 15000, 0, 0, 0, 0, 15000, 0},
        {"designated above due", Day(1994, 3, 1), 40, 1500, 15000, 15, 1000, 0, 1500, 13500, 0},
        {"aged 71: all due", Day(1994, 3, 1), 71, 0, 15000, 15, 15000, 15000, 15000, 0, 0},
        {"withdrawn in 1995", Day(1995, 2, 1), 40, 0, 0, 0, 0, 0, 0, 15000, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kBon, kIdt, kTab, kRip}};
        // The year starts on 1 January 1995, so the withdrawal of 1 February 1995 belongs to the
        // year itself: it appears in cell 1 and in the closing balance, not in the balance of cell
        // 16.
        ret.setLong(kTab, 1, Day(1995, 1, 1));
        ret.setLong(kTab, 6, c.age);
        ret.setAmount(kBon, 13, 15000);
        ret.setLong(kBon, 24, c.withdrawn);
        // The 5000 received leaves room for the 1500 designated, so this limit does not bind in
        // these cases.
        ret.setAmount(kRip, 31, 5000);
        ret.setAmount(kBon, 27, c.designated);
        Calc_toabon(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kBon, 16), c.balance);
        EXPECT_EQ(ret.longValue(kBon, 25), c.years);
        EXPECT_DOUBLE_EQ(ret.amount(kBon, 17), c.due);
        EXPECT_DOUBLE_EQ(ret.amount(kBon, 19), c.shortfall);
        EXPECT_DOUBLE_EQ(ret.amount(kBon, 21), c.applied);
        EXPECT_DOUBLE_EQ(ret.amount(kBon, 23), c.closing);
        EXPECT_DOUBLE_EQ(ret.amount(kBon, 1), c.ofYear);
    }
}

TEST_F(ScheduleBodiesTest, RebateChildCareAndOwnTotals)
{
    RoutineReturn ret{{kGsr, kPip, 87, 43}};
    // 1070 x 7 / 107 = 70.00: the amount entered counts as already including the 7 percent.
    ret.setAmount(kGsr, 16, 1070);
    Calc_toagsr(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(kGsr, 11), 70.00);
    EXPECT_DOUBLE_EQ(ret.amount(kPip, 11), 70.00);

    // Earned income comes from the engine's step; here it is entered.
    ret.setAmount(87, 6, 9000);
    ret.setAmount(87, 21, 12000);
    Calc_toaatc(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(87, 7), 8000);
    EXPECT_DOUBLE_EQ(ret.amount(87, 8), 5000);
    // Cell 7 is two thirds of cell 21, and cell 8 takes it only up to 5000. The run above, with
    // 8000, shows the ceiling; this one, with 6000 x 2 / 3 = 4000, stays under it. The 9000 in
    // cell 6 is above both results and limits neither.
    ret.setAmount(87, 21, 6000);
    Calc_toaatc(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(87, 8), 4000);
}

TEST_F(ScheduleBodiesTest, VehicleCategoriesByDateOfPurchase)
{
    // Block 3 (date 30, cost 31): the category decides the limit and whether
    // the year's addition is computed.
    struct Case {
        const char* name;
        std::int32_t date;
        double cost;
        double costAfter;
        double limited;   // 239
        double addition;  // 37
    };
    // For a purchase in the year the taxes follow the limited cost: 4500 x 24000 / 30000 = 3600,
    // and 24000 + 3600 = 27600. A cost of exactly 24000 keeps all its taxes, giving 28500. A cent
    // less, or a date before 18 June 1987, clears the entered cost. An accepted date before the
    // year keeps the cost but gives no addition.
    const Case cases[] = {
        {"17 June 1987", Day(1987, 6, 17), 30000, 0, 0, 0},
        {"18 June 1987, before the year", Day(1987, 6, 18), 30000, 30000, 0, 0},
        {"first day of the year", Day(1995, 1, 1), 30000, 30000, 24000, 27600},
        {"last day of the year before", Day(1994, 12, 31), 30000, 30000, 0, 0},
        {"cost at the limit", Day(1995, 5, 1), 24000, 24000, 24000, 27600 - 3600 + 4500},
        {"cost below the limit", Day(1995, 5, 1), 23999.99, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kExp, kTab}};
        ret.setLong(kTab, 1, Day(1995, 1, 1));
        ret.setLong(kExp, 30, c.date);
        ret.setAmount(kExp, 31, c.cost);
        // The taxes are entered in every case, so an addition of 0 comes from the category and not
        // from a missing amount.
        ret.setAmount(kExp, 238, 4500);
        Calc_toaexpMain(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kExp, 31), c.costAfter);
        EXPECT_DOUBLE_EQ(ret.amount(kExp, 239), c.limited);
        EXPECT_DOUBLE_EQ(ret.amount(kExp, 37), c.addition);
    }
}

// The cells of the three blocks do not share one layout: in block 2 the flag is cell 123 for the
// date in 120, in block 3 it is cell 32 for the date in 30. A cell number cannot be found by
// shifting that of another block.
TEST_F(ScheduleBodiesTest, VehicleBlockAllowanceAndClosingBalance)
{
    RoutineReturn ret{{kExp, kTab}};
    ret.setLong(kTab, 1, Day(1995, 1, 1));
    // Block 1 bought in the year: 30 000 with 4 500 of taxes.
    ret.setLong(kExp, 192, Day(1995, 4, 1));
    ret.setAmount(kExp, 193, 30000);
    ret.setAmount(kExp, 232, 4500);
    ret.setAmount(kExp, 197, 999);   // cleared by the addition
    ret.setAmount(kExp, 262, 5000);  // lowered to the allowable taxes
    // Block 2 of an earlier year, disposed of.
    ret.setLong(kExp, 120, Day(1993, 4, 1));
    ret.setAmount(kExp, 121, 25000);
    ret.setText(kExp, 123, "Y");
    ret.setAmount(kExp, 128, 10000);
    // Block 3 of an earlier year, a lower-case flag.
    ret.setLong(kExp, 30, Day(1993, 4, 1));
    ret.setAmount(kExp, 31, 25000);
    ret.setText(kExp, 32, "y");
    ret.setAmount(kExp, 35, 10000);
    Calc_toaexpMain(ret.position());

    // The reduction in 262 is cut to the allowable taxes, so the addition is 24000 + 3600 - 3600 =
    // 24000. In the year of purchase the allowance is 30 percent of half of it, 12000 x 0.30 =
    // 3600. The half serves only for the allowance: the closing balance is 24000 - 3600 = 20400.
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 234), 3600);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 262), 3600);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 199), 24000);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 197), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 200), 12000);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 201), 3600);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 202), 20400);

    // In the year of disposal the allowance is also taken on half: 10000 / 2 x 0.30 = 1500. The
    // closing balance is then 0, not 8500. The test does not enter cell 125; the routine fills it.
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 131), 5000);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 132), 1500);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 133), 0);
    EXPECT_EQ(ret.text(kExp, 125), "Y");

    // The lower-case y does not count as a disposal, so the block is treated as still held: 30
    // percent of the whole 10000 is 3000, and 7000 remains.
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 38), 10000);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 39), 3000);
    EXPECT_DOUBLE_EQ(ret.amount(kExp, 40), 7000);

    // Without a reduction the example's figures: 27 600, 13 800, 4 140 and
    // a closing balance of 23 460.
    RoutineReturn plain{{kExp, kTab}};
    plain.setLong(kTab, 1, Day(1995, 1, 1));
    plain.setLong(kExp, 192, Day(1995, 4, 1));
    plain.setAmount(kExp, 193, 30000);
    plain.setAmount(kExp, 232, 4500);
    Calc_toaexpMain(plain.position());
    EXPECT_DOUBLE_EQ(plain.amount(kExp, 199), 27600);
    EXPECT_DOUBLE_EQ(plain.amount(kExp, 200), 13800);
    EXPECT_DOUBLE_EQ(plain.amount(kExp, 201), 4140);
    EXPECT_DOUBLE_EQ(plain.amount(kExp, 202), 23460);
}

TEST_F(ScheduleBodiesTest, PoolNetAdditionsNettedBeforeHalving)
{
    struct Case {
        const char* name;
        double net1, net2, net3;     // additions; disposals 0
        double half1, half2, half3;  // 208, 139, 46
    };
    // A negative net first reduces the others: 1000 - 400 + 300 = 900, and its half, 450, stands
    // in block 1 alone. With no negative net each block is halved by itself, 500 to 250 and 200 to
    // 100.
    const Case cases[] = {
        {"one negative", 1000, -400, 300, 450, 0, 0},
        {"two positive", 500, 0, 200, 250, 0, 100},
        {"none positive", -100, 0, -5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret{{kExp, kTab}};
        // Enters a signed net in one of the block's two cells: -400 becomes disposals of 400,
        // since disposals are entered without a sign. The other cell stays unset.
        const auto put = [&](std::uint16_t additions, std::uint16_t disposals, double net) {
            ret.setAmount(kExp, net >= 0 ? additions : disposals, net >= 0 ? net : -net);
        };
        put(205, 206, c.net1);
        put(136, 137, c.net2);
        put(43, 44, c.net3);
        Calc_toaexpMain(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kExp, 208), c.half1);
        EXPECT_DOUBLE_EQ(ret.amount(kExp, 139), c.half2);
        EXPECT_DOUBLE_EQ(ret.amount(kExp, 46), c.half3);
    }
}

TEST_F(ScheduleBodiesTest, FarmingScheduleNameWholeDollarsAndTotals)
{
    struct Case {
        std::size_t given;
        const char* first;  // how cell 1 starts
    };
    // With 26 letters the full name has 26 + 1 + 5 = 32 characters and is kept. One letter more
    // and the given name shrinks to its initial.
    for (const Case& c : {Case{26, "GGGGGGGGGGGGGGGGGGGGGGGGGG Smith"}, Case{27, "G. Smith"}}) {
        SCOPED_TRACE(c.given);
        RoutineReturn ret{{kNsa, kIdt, kTab, 28, kJac, 216, 199}};
        ret.setText(kIdt, 8, "Smith");
        ret.setText(kIdt, 9, std::string(c.given, 'G'));
        ret.setLong(kIdt, 31, 6);
        ret.setLong(kIdt, 36, Day(1995, 6, 30));
        ret.setLong(kTab, 1, Day(1995, 1, 1));
        ret.setLong(kTab, 2, Day(1995, 12, 31));
        ret.setAmount(kNsa, 63, 12.50);
        ret.setAmount(kNsa, 64, -12.70);
        ret.setAmount(kNsa, 82, 10.40);
        ret.setAmount(kNsa, 288, 1234.56);
        ret.setAmount(kJac, 107, 999);
        Calc_toansa(ret.position(), 28);
        EXPECT_EQ(ret.text(kNsa, 1), c.first);
        EXPECT_EQ(ret.text(kNsa, 4), "QC");
        // Years are held with two digits. Cells 32 to 34 agree with the 1 January 1995 entered in
        // towtab.1.
        EXPECT_EQ(ret.longValue(kNsa, 29), 95);
        EXPECT_EQ(ret.longValue(kNsa, 32), 95);
        EXPECT_EQ(ret.longValue(kNsa, 33), 1);
        EXPECT_EQ(ret.longValue(kNsa, 34), 1);
        // These figures follow from adding 0.5 and dropping the fraction toward zero: 12.50 gives
        // 13 and 10.40 gives 10, while -12.70 becomes -12.20 and then -12, not -13.
        EXPECT_DOUBLE_EQ(ret.amount(kNsa, 63), 13);
        EXPECT_DOUBLE_EQ(ret.amount(kNsa, 64), -12);
        EXPECT_DOUBLE_EQ(ret.amount(kNsa, 82), 10);
        // The total adds the rounded cells and gives 11. The amounts with their cents come to
        // 10.20, which would give 10.
        EXPECT_DOUBLE_EQ(ret.amount(kNsa, 390), 13 - 12 + 10);
        // Here the cents are dropped, not rounded: 1234.56 gives 1234, not 1235.
        EXPECT_EQ(ret.longValue(kNsa, 410), 1234);
        // The entered amount is kept: the next run gives the same figure.
        EXPECT_DOUBLE_EQ(ret.amount(kNsa, 288), 1234.56);
        Calc_toansa(ret.position(), 28);
        EXPECT_EQ(ret.longValue(kNsa, 410), 1234);
        // With nothing in cell 288 the figure falls back on the 999 entered in towjac.107.
        ret.setAmount(kNsa, 288, 0);
        Calc_toansa(ret.position(), 28);
        EXPECT_EQ(ret.longValue(kNsa, 410), 999);
    }
}

TEST_F(ScheduleBodiesTest, FarmingLossLimitTable)
{
    struct Case {
        double farming;               // towfrm.17
        double loss, limit, claimed;  // towrfl 1, 2, 4
    };
    // The limit in cell 2 is 2500 plus half of the loss above 2500: 2500 + 17500 / 2 = 11250 for
    // 20000. The claim is the lowest of the loss, that limit and 8750, which a loss of 15000 just
    // reaches. Farming income appears as a negative loss and passes through unchanged.
    const Case cases[] = {
        {-20000, 20000, 11250, 8750}, {-4000, 4000, 3250, 3250}, {-1000, 1000, 2500, 1000},
        {5000, -5000, 2500, -5000},   {-2500, 2500, 2500, 2500}, {-15000, 15000, 8750, 8750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.farming);
        RoutineReturn ret{{kRfl, kFrm, kJac, 372}};
        ret.setAmount(kFrm, 17, c.farming);
        ret.setAmount(kJac, 149, -1);  // not overridden: ignored
        Calc_towrfl(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kRfl, 1), c.loss);
        EXPECT_DOUBLE_EQ(ret.amount(kRfl, 2), c.limit);
        EXPECT_DOUBLE_EQ(ret.amount(kRfl, 4), c.claimed);
        // Runs after Calc_towrfl, which fills cells 1 and 4. Cell 6 is the part of the loss not
        // claimed, 20000 - 8750 = 11250, or 0 when the claim covers it.
        Calc_towrfl2(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kRfl, 6), c.loss > c.claimed ? c.loss - c.claimed : 0);
    }
    RoutineReturn ret{{kRfl, kFrm, kJac}};
    ret.setAmount(kFrm, 17, -20000);
    // Once marked as overridden, the -3000 replaces the -20000 of towfrm.17 altogether, so the
    // loss is 3000.
    ret.setAmount(kJac, 149, -3000);
    ret.override(kJac, 149);
    Calc_towrfl(ret.position());
    EXPECT_DOUBLE_EQ(ret.amount(kRfl, 1), 3000);
}

TEST_F(ScheduleBodiesTest, TowdprLimitsAtFourThirds)
{
    // Below an income of 75000 the limit is (500 - 200) x 4 / 3 = 400; at exactly 75000 it is
    // already 0.
    for (auto [income, limit] : {std::pair{75000.0, 0.0}, std::pair{74999.99, 400.0}}) {
        SCOPED_TRACE(income);
        RoutineReturn ret{{kDpr, kCap, kTab, kJac, kTre}};
        ret.setAmount(kCap, 24, income);
        ret.setAmount(kCap, 7, 500);
        ret.setAmount(kCap, 6, 200);
        Calc_towdpr(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kTab, 222), limit);
        EXPECT_DOUBLE_EQ(ret.amount(kTab, 50), 0.0);
    }
    // The second part: no entry in cell 9 takes cell 71 as it stands.
    RoutineReturn ret{{kDpr}};
    ret.setAmount(kDpr, 37, 700);
    ret.setAmount(kDpr, 68, 0);
    ret.setAmount(kDpr, 85, 12);
    Calc_towdprPart(ret.position());
    // The 700 of cell 37 reaches cell 71 and goes on unreduced to cell 72. Cell 85 keeps the 12 it
    // held before the run.
    EXPECT_DOUBLE_EQ(ret.amount(kDpr, 24), 0);
    EXPECT_DOUBLE_EQ(ret.amount(kDpr, 71), 700);
    EXPECT_DOUBLE_EQ(ret.amount(kDpr, 72), 700);
    EXPECT_DOUBLE_EQ(ret.amount(kDpr, 85), 12);

    RoutineReturn ssf{{kSsf}};
    ssf.setLong(kSsf, 71, 12);
    ssf.setAmount(kSsf, 60, 0);
    // Chosen so that three quarters of it is an even 1000 in cell 62; times the 12 of cell 71 this
    // gives 12000 in cell 64.
    ssf.setAmount(kSsf, 23, 1000.0 / 0.75);
    Calc_towssf(ssf.position());
    EXPECT_DOUBLE_EQ(ssf.amount(kSsf, 62), 1000);
    EXPECT_DOUBLE_EQ(ssf.amount(kSsf, 64), 12000);
    EXPECT_DOUBLE_EQ(ssf.amount(kSsf, 65), 40);
}

TEST_F(ScheduleBodiesTest, LetterSwitchesByModeAndOverride)
{
    constexpr std::uint16_t kLet = 243;
    constexpr std::uint16_t kDft = 217;
    struct Case {
        std::int32_t mode;
        bool paperChoice;  // towdft.382
        const char* s94;
        const char* s95;
    };
    // In mode 0 the choice in towdft.382 sets either 94 or 95. In mode 1 both stay empty even with
    // the choice ticked, while 169 and 85 are set in both modes.
    for (const Case& c : {Case{0, false, "", "X"}, Case{0, true, "X", ""}, Case{1, true, "", ""}}) {
        SCOPED_TRACE(::testing::Message() << c.mode << c.paperChoice);
        RoutineReturn ret{{kLet, kDft, 235, kPip, kTab}};
        ret.setText(kDft, 382, c.paperChoice ? "X" : "");
        Calc_towlet(ret.position(), c.mode);
        EXPECT_EQ(ret.text(kLet, 94), c.s94);
        EXPECT_EQ(ret.text(kLet, 95), c.s95);
        EXPECT_EQ(ret.text(kLet, 169), "X");
        EXPECT_EQ(ret.text(kLet, 85), "X");  // towdft.11 not ticked
    }
    // The rebate paragraphs split at 99.99; an overridden switch keeps its text.
    for (auto [rebate, large, count] : {std::tuple{99.99, false, 99}, std::tuple{100.00, true, 100}}) {
        SCOPED_TRACE(rebate);
        RoutineReturn ret{{kLet, kDft, 235, kPip, kTab}};
        ret.setText(kDft, 368, "X");
        ret.setAmount(235, 33, rebate);
        ret.setText(kLet, 169, "");
        // Without this mark the routine would write X in cell 169, as the loop above shows.
        ret.override(kLet, 169);
        Calc_towlet(ret.position(), 1);
        EXPECT_EQ(ret.text(kLet, 105), large ? "X" : "");
        EXPECT_EQ(ret.text(kLet, 106), large ? "" : "X");
        // Each paragraph has its own cell for the rebate, 111 for the large one and 137 for the
        // small one. The cents are dropped: 99.99 gives 99.
        EXPECT_EQ(ret.longValue(kLet, large ? 111 : 137), count);
        EXPECT_EQ(ret.text(kLet, 169), "");
    }
}

}  // namespace
}  // namespace quillon
