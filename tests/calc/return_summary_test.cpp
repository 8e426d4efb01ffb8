// Tests of the return summary, the tax summary transcript, the comparison
// forms and the carry-forward summary: truncation to whole dollars, the
// provincial tables by province code, the character boxes, the percentage
// bounds and the reduction of carried losses.
#include "calc/summaries/comparisons.h"
#include "calc/summaries/toacfd.h"
#include "calc/summaries/towsum.h"
#include "calc/summaries/towtks.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::MainRoadTest;

// Drives the summary, transcript, comparison and carry-forward routines directly on the fixture's
// record, with source cells typed in by form and cell number instead of being calculated from
// slips. A routine reads cells of other forms and writes its own, so a test sets the sources, runs
// the routine and reads the result cells. Values stay in the record between runs of one test, and
// many checks rely on that: a stale or preset figure must be cleared, replaced or, when
// overridden, kept.
constexpr std::uint16_t kSum = 362;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kTks = 373;
constexpr std::uint16_t kRef = 83;
constexpr std::uint16_t kRev = 85;
constexpr std::uint16_t kCfd = 137;
constexpr std::uint16_t kFat = 230;
constexpr std::uint16_t kFac = 229;

class ReturnSummaryTest : public MainRoadTest {
protected:
    // Reads the whole-number member of a cell, the one r.setLong fills; money cells are read with
    // r.amount instead.
    std::int32_t Long(std::uint16_t form, std::uint16_t n) { return r.cell(0, form, n).longValue; }
};

TEST_F(ReturnSummaryTest, WholeDollarsTruncateTowardZero)
{
    struct Case {
        double amount;
        std::int32_t dollars;
    };
    // The negative case tells truncation from rounding down: -56.70 must give -56, not -57. 0.99
    // giving 0 rules out rounding to the nearest dollar.
    for (const Case c : {Case{1234.99, 1234}, Case{-56.70, -56}, Case{0.99, 0}}) {
        r.setAmount(0, kJac, 4, c.amount);
        r.setAmount(0, kJac, 32, c.amount);
        // towsum goes first because toarev takes current figures from towsum cells, as group 1
        // does from cell 76.
        Calc_towsum(p);
        Calc_toaref(p);
        Calc_toarev(p);
        EXPECT_EQ(Long(kSum, 77), c.dollars) << c.amount;
        EXPECT_EQ(Long(kRef, 20), c.dollars) << c.amount;
        EXPECT_EQ(Long(kRev, 58), c.dollars) << c.amount;
    }
    // Cell 55 truncates at each of its three stores.
    r.setAmount(0, kJac, 45, 0.60);
    r.setAmount(0, kJac, 27, 0.60);
    Calc_towsum(p);
    // Each 0.60 is cut to 0 as it is stored; adding first would give 1.20 and so 1.
    EXPECT_EQ(Long(kSum, 55), 0);
    // A sum is added first and truncated once.
    r.setAmount(0, kJac, 1, 0.60);
    r.setAmount(0, kJac, 2, 0.60);
    Calc_towsum(p);
    EXPECT_EQ(Long(kSum, 76), 1);
}

TEST_F(ReturnSummaryTest, FederalChoiceAndTheStoredDifference)
{
    r.setAmount(0, 259, 1, 900.00);
    r.setAmount(0, 259, 5, 1000.00);
    r.setAmount(0, 251, 14, 700.00);
    r.setAmount(0, 251, 108, 2000.00);
    r.setAmount(0, 259, 9, 100.00);
    r.setAmount(0, 259, 39, 50.00);
    r.setAmount(0, 259, 6, 25.00);
    struct Case {
        double minimumBase;  // towmin 107 against towmin 108 = 2,000.00
        std::int32_t line92;
        std::int32_t line97;
    };
    // The ordinary figures of form 259 (900 and 1,000) hold while towmin 107 is at least towmin
    // 108. One cent below, cells 14 and 108 of form 251 take over with 700 and 2,000. Cell 100
    // follows the chosen cell 97: 1,000 - 100 - 50 + 25 = 875, then 1,875.
    for (const Case c : {Case{2000.00, 900, 1000}, Case{1999.99, 700, 2000}}) {
        r.setAmount(0, 251, 107, c.minimumBase);
        Calc_towsum(p);
        EXPECT_EQ(Long(kSum, 92), c.line92);
        EXPECT_EQ(Long(kSum, 97), c.line97);
        EXPECT_EQ(Long(kSum, 100), c.line97 - 100 - 50 + 25);
    }
    // An overridden cell 97 takes part with its own value.
    r.setLong(0, kSum, 97, 5000);
    // Without the override mark the next run would put 2,000 back into cell 97, since towmin 107
    // is still 1,999.99 from the last case.
    r.override(0, kSum, 97);
    Calc_towsum(p);
    EXPECT_EQ(Long(kSum, 100), 5000 - 100 - 50 + 25);
}

// A value for every source cell that tells it apart: form x 1000 + cell,
// and 0.75 more so that truncation shows.
double Marked(std::uint16_t form, std::uint16_t cell)
{
    // Marked(204, 4) is 204,004.75. Two sources added give a fraction of .50, so the expected sum
    // also shows whether the cents were dropped before or after the addition.
    return form * 1000.0 + cell + 0.75;
}

struct Source {
    std::uint16_t form;
    std::uint16_t cell;
};

TEST_F(ReturnSummaryTest, ProvincialFiguresForEachCode)
{
    // The expected cells 61 to 66 for each code: the sources added (none:
    // the cell stays 0). Cell 68 is towjac 88 for every code but 6.
    struct Row {
        // Index i stands for towsum cell 61 + i, and an empty list means that the cell must come
        // out as 0.
        std::int32_t code;
        std::vector<Source> cells[6];
    };
    const std::vector<Row> rows = {
        {1, {{{191, 1}}, {}, {{191, 13}}, {}, {{191, 3}}, {{191, 4}}}},
        {2, {{{203, 1}}, {{203, 3}}, {{203, 2}}, {{203, 5}}, {{203, 9}}, {{203, 7}}}},
        {3, {{{204, 1}}, {{204, 31}}, {{204, 4}, {204, 20}}, {{354, 27}}, {{204, 8}}, {{204, 6}, {204, 10}}}},
        {4, {{{365, 1}}, {{365, 2}}, {{365, 4}}, {}, {{365, 6}}, {{365, 9}, {365, 37}}}},
        {5, {{{260, 1}}, {}, {{260, 23}}, {}, {{260, 4}}, {{260, 6}, {260, 19}}}},
        {6, {{}, {}, {}, {}, {}, {}}},
        {7, {{{207, 36}}, {}, {{207, 37}}, {}, {{207, 39}}, {}}},
        {8, {{{366, 1}}, {}, {{366, 2}}, {}, {{366, 6}}, {{366, 21}}}},
        {9, {{{209, 14}}, {}, {{209, 15}}, {}, {{209, 17}}, {}}},
        {10, {{{210, 24}}, {}, {}, {}, {{210, 25}}, {}}},
        {11, {{{211, 14}}, {}, {{211, 15}}, {}, {{211, 17}}, {}}},
        {12, {{{212, 23}}, {}, {}, {}, {{212, 24}}, {}}},
    };
    // The sources of all the codes are filled before any code is chosen, so a figure read from
    // another province's form shows up as a wrong number instead of a zero.
    for (const Row& row : rows)
        for (const auto& sources : row.cells)
            for (const Source& s : sources) r.setAmount(0, s.form, s.cell, Marked(s.form, s.cell));
    r.setAmount(0, kJac, 88, 4023.99);
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "province code " << row.code);
        r.setLong(0, kTab, 524, row.code);
        // The 9 in each cell proves that the routine itself writes the zeros; without it an empty
        // list could pass on a cell that was never touched.
        for (std::uint16_t n = 61; n <= 68; ++n) r.setLong(0, kSum, n, 9);
        Calc_towsum(p);
        for (int i = 0; i < 6; ++i) {
            double total = 0.0;
            for (const Source& s : row.cells[i]) total += Marked(s.form, s.cell);
            // Sources are added with their cents and truncated once. For code 3, cell 63 is
            // 204,004.75 + 204,020.75 = 408,025.50, hence 408,025; truncating each source first
            // would give 408,024.
            EXPECT_EQ(Long(kSum, static_cast<std::uint16_t>(61 + i)), static_cast<std::int32_t>(std::trunc(total)))
                << "cell " << 61 + i;
        }
        EXPECT_EQ(Long(kSum, 67), 0);
        EXPECT_EQ(Long(kSum, 68), row.code == 6 ? 0 : 4023);
    }
    // A code outside 1 to 12 sets nothing; an overridden cell keeps its value.
    r.setLong(0, kTab, 524, 13);
    r.setLong(0, kSum, 65, 77);
    r.override(0, kSum, 65);
    Calc_towsum(p);
    // Code 12 has just left figures in cells 61 and 68, so these zeros show that the cells are
    // cleared even when no province matches.
    EXPECT_EQ(Long(kSum, 61), 0);
    EXPECT_EQ(Long(kSum, 68), 0);
    EXPECT_EQ(Long(kSum, 65), 77);
}

TEST_F(ReturnSummaryTest, FarmingAnswerAndTheFarmingCredits)
{
    r.setAmount(0, 203, 1, 500.60);
    r.setAmount(0, kFat, 56, 100.70);
    r.setText(0, kFat, 43, "Y");
    r.setLong(0, kTab, 524, 2);
    Calc_towsum(p);
    // truncate(100.70 + truncate(500.60)) = 600.
    EXPECT_EQ(Long(kSum, 61), 600);

    // Code 1: the farming amounts instead of the worksheet's; cell 63 from
    // them too.
    r.setLong(0, kTab, 524, 1);
    r.setAmount(0, 191, 1, 5000.00);
    r.setAmount(0, kFat, 101, 10.50);
    r.setAmount(0, kFat, 57, 20.60);
    r.setAmount(0, kFat, 102, 33.30);
    Calc_towsum(p);
    // 10.50 + 20.60 = 31.10 gives 31, with nothing of the 5,000.00 on the worksheet.
    EXPECT_EQ(Long(kSum, 61), 31);
    EXPECT_EQ(Long(kSum, 63), 33);

    // Without the answer, a positive towfac test cell chooses its amounts.
    r.setText(0, kFat, 43, "N");
    r.setLong(0, kTab, 524, 5);
    r.setAmount(0, 260, 23, 999.00);
    r.setAmount(0, kFac, 25, 1.00);
    r.setAmount(0, kFac, 57, 40.40);
    r.setAmount(0, kFac, 38, 2.70);
    Calc_towsum(p);
    // 40.40 + 2.70 = 43.10 replaces the 999.00 of form 260. Below, the two amounts stay in place
    // and only the test cell goes to 0, which brings the 999 back.
    EXPECT_EQ(Long(kSum, 63), 43);
    r.setAmount(0, kFac, 25, 0.00);
    Calc_towsum(p);
    EXPECT_EQ(Long(kSum, 63), 999);
}

TEST_F(ReturnSummaryTest, TranscriptBoxesAndNumberTexts)
{
    Calc_towtks(p);
    EXPECT_EQ(r.text(0, kTks, 160), "|_|_|_|_|_|");
    EXPECT_EQ(r.text(0, kTks, 163), "|_|_|_|_|_|");
    EXPECT_EQ(r.text(0, kTks, 161), "|_|_|_|");
    // n boxes take 2n + 1 characters, so 25 characters are 12 boxes.
    EXPECT_EQ(r.text(0, kTks, 162).size(), 25u);
    r.setText(0, 214, 7, "123");
    r.setText(0, 214, 47, "X");
    Calc_towtks(p);
    EXPECT_EQ(r.text(0, kTks, 160), "|1|2|3|_|_|");
    EXPECT_EQ(r.text(0, kTks, 52), "123");
    // The number stays in cell 7 of form 214; clearing the mark in cell 47 alone must empty both
    // the boxes and the plain text.
    r.setText(0, 214, 47, "");
    Calc_towtks(p);
    EXPECT_EQ(r.text(0, kTks, 160), "|_|_|_|_|_|");
    EXPECT_EQ(r.text(0, kTks, 52), "");

    struct Case {
        std::int32_t code;
        std::uint16_t form;
        std::uint16_t cell;
        std::int32_t value;
        const char* text;  // towtks cell 16
    };
    // Whether a figure is printed depends on the code: code 1 leaves a zero blank, code 4 prints
    // zero and negatives, code 3 leaves a negative blank. Code 6 prints nothing although form 202
    // still holds the 7.
    const Case cases[] = {
        {1, 202, 31, 0, ""},    {1, 202, 31, 7, "7"}, {4, 205, 38, 0, "0"},
        {4, 205, 38, -3, "-3"}, {3, 204, 25, -3, ""}, {6, 202, 31, 7, ""},
    };
    for (const Case& c : cases) {
        r.setLong(0, kTab, 524, c.code);
        r.setLong(0, c.form, c.cell, c.value);
        r.setAmount(0, kTks, 213, 5.00);
        Calc_towtks(p);
        EXPECT_EQ(r.text(0, kTks, 16), c.text) << c.code << " " << c.value;
        EXPECT_DOUBLE_EQ(r.amount(0, kTks, 213), 0.00);
    }
}

TEST_F(ReturnSummaryTest, TranscriptBlocksThatNeedTheirCondition)
{
    // The 5.00 makes a block that is merely skipped visible: a block whose condition fails must
    // set its cells back to zero.
    for (std::uint16_t n : {107, 238, 198, 97, 241, 242}) r.setAmount(0, kTks, n, 5.00);
    r.setAmount(0, 251, 73, 11.00);
    r.setAmount(0, 251, 108, 2.00);
    r.setAmount(0, 251, 107, 2.00);  // equal: no minimum tax
    r.setAmount(0, 197, 135, 10.00);
    r.setAmount(0, 197, 132, 12.00);
    Calc_towtks(p);
    for (std::uint16_t n : {107, 238, 198, 97, 241, 242}) EXPECT_DOUBLE_EQ(r.amount(0, kTks, n), 0.00) << n;
    EXPECT_EQ(r.cell(0, kTks, 218).longValue, 0);

    r.setAmount(0, 251, 107, 1.00);
    r.setAmount(0, kJac, 31, 1.00);
    Calc_towtks(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kTks, 107), 11.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kTks, 198), 12.00);
    // A ticked box 79 or a date in towidt cell 36 keeps the minimum tax out.
    r.setText(0, 237, 79, "X");
    // The minimum tax comparison still holds here (1.00 below 2.00), so the tick alone removes the
    // 11.00.
    Calc_towtks(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kTks, 107), 0.00);
}

TEST_F(ReturnSummaryTest, ComparisonPercentagesAreBounded)
{
    struct Case {
        std::int32_t current;
        std::int32_t compared;
        double percentage;
    };
    // The percentage is (current - compared) / compared, with the sign of the compared figure
    // kept: (1,000 + 1,000) / -1,000 = -200 %. A zero base gives 100, or 0 when both are zero. The
    // bounds differ by side: -3,100 % stops at -999.99, while gains run up to 9,999.99.
    const Case cases[] = {
        {12000, 10000, 20.00}, {5000, 10000, -50.00},   {0, 0, 0.00},          {3000, 0, 100.00},
        {500000, 1, 9999.99},  {-30000, 1000, -999.99}, {-500, 1000, -150.00}, {1000, -1000, -200.00},
    };
    // Group 1 takes its current figure from towsum 76; group 134 from 37.
    for (const Case& c : cases) {
        // The towsum cells are typed in and Calc_towsum is not called, as it would replace them
        // with its own figures.
        r.setLong(0, kSum, 76, c.current);
        r.setLong(0, kRev, 2, c.compared);
        r.setLong(0, kSum, 37, c.current);
        r.setLong(0, kRev, 401, c.compared);
        Calc_toarev(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kRev, 3), c.percentage) << c.current << " against " << c.compared;
        EXPECT_DOUBLE_EQ(r.amount(0, kRev, 402), c.percentage) << c.current << " against " << c.compared;
    }
    // An overridden current figure is kept and compared.
    r.setLong(0, kRev, 1, 11000);
    r.override(0, kRev, 1);
    r.setLong(0, kRev, 2, 10000);
    Calc_toarev(p);
    // Had cell 1 been refilled from towsum 76, which the last case left at 1,000, the result would
    // be -90.00.
    EXPECT_DOUBLE_EQ(r.amount(0, kRev, 3), 10.00);
    // The skipped percentage cells are left alone.
    r.setAmount(0, kRev, 15, 1.00);
    Calc_toarev(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kRev, 15), 1.00);
}

TEST_F(ReturnSummaryTest, ComparisonExplanationsAndDerivedCells)
{
    r.setText(0, kRev, 300, " ");
    r.setText(0, kRev, 296, "");
    r.setLong(0, kRev, 260, 700);
    r.setLong(0, kRev, 263, 200);
    r.setLong(0, kRev, 50, 1);
    Calc_toarev(p);
    EXPECT_EQ(r.text(0, kRev, 300), " ");
    EXPECT_EQ(r.text(0, kRev, 296), "");
    // 700 - 200 = 500. The comparison also writes outside its own form: cell 50 is copied to cell
    // 88 of form 267.
    EXPECT_EQ(r.cell(0, kRev, 266).longValue, 500);
    EXPECT_EQ(r.cell(0, 267, 88).longValue, 1);

    r.setLong(0, kRef, 182, 5000);
    r.setLong(0, kRef, 183, 7000);
    r.setLong(0, kRef, 143, 42);
    Calc_toaref(p);
    // 5,000 - 7,000: a negative difference is kept, not raised to zero.
    EXPECT_EQ(r.cell(0, kRef, 184).longValue, -2000);
    EXPECT_EQ(r.cell(0, kRef, 148).longValue, 42);
}

TEST_F(ReturnSummaryTest, CarriedLossesReducedInOrder)
{
    struct Case {
        const char* answer;
        double claimed;   // towjac 112
        double declared;  // towdec 9
        double losses[5];
        double left[5];
    };
    // The claim uses up the losses from cell 49 onward: 700.00 takes all of the 500.00 and then
    // 200.00 of the 300.00, leaving 100.00. Either case of the letter Y counts. An answer of N, a
    // claim of zero, or -300.00 in towdec 9 against a claim of 100.00 leaves the losses whole.
    const Case cases[] = {
        {"Y", 700.00, 0.00, {500, 300, 0, 0, 0}, {0, 100, 0, 0, 0}},
        {"y", 500.00, 0.00, {500, 300, 0, 0, 0}, {0, 300, 0, 0, 0}},
        {"N", 700.00, 0.00, {500, 300, 0, 0, 0}, {500, 300, 0, 0, 0}},
        {"Y", 0.00, 0.00, {500, 300, 0, 0, 0}, {500, 300, 0, 0, 0}},
        {"Y", 100.00, -300.00, {500, 300, 0, 0, 0}, {500, 300, 0, 0, 0}},
    };
    // The copies of towlsc that fill cells 49 to 53.
    constexpr std::uint16_t kSources[] = {4, 8, 13, 19, 25};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.answer << " " << c.claimed << " " << c.declared);
        r.setText(0, 237, 82, c.answer);
        r.setAmount(0, kJac, 112, c.claimed);
        r.setAmount(0, 215, 9, c.declared);
        // All five sources are written again for each case, zeros included, so no case starts from
        // the losses of the one before.
        for (int i = 0; i < 5; ++i) r.setAmount(0, 246, kSources[i], c.losses[i]);
        Calc_toacfd(p);
        for (int i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(r.amount(0, kCfd, static_cast<std::uint16_t>(49 + i)), c.left[i]) << 49 + i;
    }
}

TEST_F(ReturnSummaryTest, CarryForwardLimitsAndFloors)
{
    constexpr std::uint16_t kCap = 194;
    r.setAmount(0, kCap, 25, 800.00);
    r.setAmount(0, kCap, 11, 600.00);
    r.setAmount(0, kCap, 151, 1000.00);
    r.setAmount(0, 195, 17, 100.00);  // cell 21 = -100.00
    r.setAmount(0, 195, 27, 100.00);  // cell 58 = -100.00
    r.setAmount(0, kJac, 32, 0.00);
    Calc_toacfd(p);
    // Cell 19 takes the 800.00 only up to 600.00. Cells 21 and 58 stay negative, while cell 75 is
    // 1,000.00 - 100.00 = 900.00.
    EXPECT_DOUBLE_EQ(r.amount(0, kCfd, 19), 600.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kCfd, 21), -100.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kCfd, 75), 900.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kCfd, 58), -100.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kCfd, 85), 1000.00);
    // An overridden cell 20 limits cell 19 with its own value.
    r.setAmount(0, kCfd, 20, 300.00);
    r.override(0, kCfd, 20);
    Calc_toacfd(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kCfd, 19), 300.00);
}

}  // namespace
}  // namespace quillon
