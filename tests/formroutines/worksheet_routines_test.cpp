// Tests of the worksheet routines: the limit tables of their entries (a
// value equal to the limit passes), the capital-gains schedule and its
// hand-over to towabl, the box groups of towaut, the years of towdpr, the
// day counts and codes of townor, and the electronic-filing worksheets.
#include "formroutines/efile_worksheet_routines.h"
#include "formroutines/loss_worksheet_routines.h"
#include "formroutines/checked_worksheet_routines.h"
#include "formroutines/small_worksheet_routines.h"

#include "core/cells/cell_library.h"
#include "diagnostics/diagnostics_install.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/routine_fixture.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;

constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kCap = 194;
constexpr std::uint16_t kAbl = 181;
constexpr std::uint16_t kLsc = 246;
constexpr std::uint16_t kLsf = 247;
constexpr std::uint16_t kAut = 188;
constexpr std::uint16_t kPip = 267;
constexpr std::uint16_t kDft = 217;
constexpr std::uint16_t kDpr = 220;
constexpr std::uint16_t kNor = 255;
constexpr std::uint16_t kEfl = 2;
constexpr std::uint16_t kEfa = 9;
constexpr std::uint16_t kDdr = 214;
constexpr std::uint16_t kJac = 242;

class WorksheetRoutinesTest : public testing::MainRoadTest {
protected:
    // The base class prepares the return first, as the lines after it write into r. The 365 is
    // also where the day-count cases below turn: 365 is accepted and 366 refused.
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
        r.setLong(0, kTab, 3, 365);
    }
    // The edit check that a commit of the cell shows (0: none); the routine
    // answers 1 exactly when a refusing check is shown.
    int Commit(std::int32_t (*routine)(FormPosition&), std::uint16_t form, std::uint16_t cell)
    {
        host.Clear();
        PlaceAt(form, static_cast<std::int16_t>(cell));
        const std::int32_t result = routine(p);
        const int shown = host.Boxes().empty() ? 0 : host.Boxes()[0].index;
        EXPECT_EQ(result, shown != 0 ? 1 : 0) << form << "." << cell;
        return shown;
    }
    // Sets the position to no form, cell or copy, the state in which a routine recalculates
    // without a committed entry. The position is kept between calls, so a test that has committed
    // a cell must call this before it tests a recalculation.
    void Unplace()
    {
        p.form = -1;
        p.cell = -1;
        p.copy = -1;
    }
    testing::ScriptedMessageHost host;
    // Only the texts that the cases compare are supplied, each in English and French. Their format
    // marks decide how a limit is printed: 1000.00 with two decimals in text 22, but 270 with none
    // in text 56.
    testing::ResourceFixture texts{{{{800, 22, "at most %.2f", "au plus %.2f"},
                                     {800, 46, "from %.2f to 100", "de %.2f a 100"},
                                     {800, 56, "from 0 to %.0f", "de 0 a %.0f"}}}};
};

TEST_F(WorksheetRoutinesTest, LimitTablesAcceptTheLimitItself)
{
    // Limits that the routines read from the return and not from their own code: 4,150 bounds
    // towont 18, 270 bounds towtcm 16 and 50 bounds towtcm 27. Changing one here means changing
    // the matching rows and texts below.
    r.setAmount(0, kTab, 204, 4150);
    r.setAmount(0, kTab, 73, 270);
    r.setAmount(0, kTab, 68, 50);
    struct Case {
        std::int32_t (*routine)(FormPosition&);
        std::uint16_t form;
        std::uint16_t cell;
        bool isLong;
        double value;
        int editCheck;  // 0: accepted
        const char* text;
    };
    // Most limits are tried at the limit and a cent or a day beyond it. towovr 15 is different, as
    // it takes 0 and 54 but refuses the smaller 52, so its check is not a plain maximum.
    const Case cases[] = {
        {Form_towern, 226, 41, false, 13500.00, 0, ""},
        {Form_towern, 226, 41, false, 13500.01, 86, ""},
        {Form_towern, 226, 32, false, 12500.01, 87, ""},
        {Form_towern, 226, 52, false, 11500.00, 0, ""},
        {Form_towern, 226, 52, false, 11500.01, 88, ""},
        {Form_towont, 260, 17, false, 1000.01, 22, "at most 1000.00"},
        {Form_towont, 260, 18, false, 4150.00, 0, ""},
        {Form_towont, 260, 18, false, 4150.01, 22, "at most 4150.00"},
        {Form_towtcm, 365, 16, false, -1.00, 56, "from 0 to 270"},
        {Form_towtcm, 365, 16, false, 270.00, 0, ""},
        {Form_towtcm, 365, 27, false, 50.01, 56, "from 0 to 50"},
        {Form_towsar, 354, 19, false, 100.00, 0, ""},
        {Form_towsar, 354, 19, false, 0.00, 0, ""},
        {Form_towsar, 354, 19, false, 100.01, 46, "from 0.00 to 100"},
        {Form_towsar, 354, 21, false, -0.01, 46, "from 0.00 to 100"},
        {Form_towsar, 354, 20, false, 500.00, 0, ""},  // not checked
        {Form_towoet, 257, 46, true, 365, 0, ""},
        {Form_towoet, 257, 46, true, 366, 49, ""},
        {Form_towovr, 264, 15, true, 54, 0, ""},
        {Form_towovr, 264, 15, true, 0, 0, ""},
        {Form_towovr, 264, 15, true, 52, 53, ""},
        {Form_towovr, 264, 1, true, 13, 52, ""},
        {Form_towtia, 372, 30, false, 0.00, 0, ""},
        {Form_towtia, 372, 30, false, -0.01, 57, ""},
        {Form_towcap, kCap, 77, false, 2000.00, 0, ""},
        {Form_towcap, kCap, 77, false, 2000.01, 19, ""},
    };
    // Entries of earlier rows stay in the return. towern 41 still holds the refused 13,500.01 when
    // cell 32 is committed, yet check 87 is expected and not 86: a commit tests the current cell
    // only.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.form << "." << c.cell << " = " << c.value);
        // The table keeps every value as a double; a whole count this small converts back exactly.
        // Long cells and amount cells are set by different calls, so the flag must match the kind
        // of the cell.
        if (c.isLong)
            r.setLong(0, c.form, c.cell, static_cast<std::int32_t>(c.value));
        else
            r.setAmount(0, c.form, c.cell, c.value);
        EXPECT_EQ(Commit(c.routine, c.form, c.cell), c.editCheck);
        // An empty text in a row means that the wording is not compared, only the number of the
        // check.
        if (c.editCheck != 0 && *c.text != '\0') {
            EXPECT_EQ(host.Boxes()[0].text, c.text);
        }
    }
}

// The name the letters are addressed to, as the identification's ticked
// box names it: the taxpayer's own (box 1, name 15), another person's (box
// 46, name 17) or the preparer's care (box 56, name 55); the first ticked
// box wins, and with none ticked the line keeps what it holds.
TEST_F(WorksheetRoutinesTest, TowtiaTakesTheNameOfTheTickedAddressBox)
{
    constexpr std::uint16_t kIdt = 237;
    constexpr std::uint16_t kTia = 372;
    struct Case {
        const char* ticked;  // boxes 1, 46 and 56, "X" or blank
        const char* name;    // cell 15 of the worksheet afterwards
    };
    // Each string needs three characters, one for each box in the order 1, 46, 56. In " XX" both
    // later boxes are ticked and 46 wins by that order.
    const Case cases[] = {
        {"X  ", "Anne Roy"}, {" X ", "Paul Roy"}, {"  X", "Cabinet Lemieux"}, {" XX", "Paul Roy"}, {"   ", "kept"},
    };
    r.setText(0, kIdt, 15, "Anne Roy");
    r.setText(0, kIdt, 17, "Paul Roy");
    r.setText(0, kIdt, 55, "Cabinet Lemieux");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        const std::uint16_t boxes[] = {1, 46, 56};
        for (int i = 0; i < 3; ++i) r.setText(0, kIdt, boxes[i], c.ticked[i] == 'X' ? "X" : "");
        // Written again for each case; otherwise the last row, with no box ticked, would find the
        // name left by the row before it.
        r.setText(0, kTia, 15, "kept");
        Unplace();
        EXPECT_EQ(Form_towtia(p), 0);
        EXPECT_EQ(r.text(0, kTia, 15), c.name);
    }
}

TEST_F(WorksheetRoutinesTest, TowminWarnsOfANegativeAmountAndKeepsIt)
{
    r.setAmount(0, 251, 62, -5);
    r.setAmount(0, 251, 162, 100);
    r.setAmount(0, 251, 191, 20);
    PlaceAt(251, 62);
    // Called directly because this check shows its box and still answers 0, which Commit would
    // report as a mismatch. The calculation goes on after the warning: cell 46 becomes 100 + 20 =
    // 120, and the -5 is not part of it.
    EXPECT_EQ(Form_towmin(p), 0);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].index, 47);
    EXPECT_DOUBLE_EQ(r.amount(0, 251, 62), -5);
    EXPECT_DOUBLE_EQ(r.amount(0, 251, 46), 120);
}

TEST_F(WorksheetRoutinesTest, TowcapRefusalComputesNothing)
{
    // An accepted run would copy this 500 to cell 90. The 0 found there at the end shows that the
    // routine leaves before its first copy when the entry is refused.
    r.setAmount(0, kCap, 109, 500);
    r.setAmount(0, kCap, 77, 2000.01);
    EXPECT_EQ(Commit(Form_towcap, kCap, 77), 19);
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 90), 0.0);
}

TEST_F(WorksheetRoutinesTest, TowcapResultsAndTheHandOverToTowabl)
{
    // Lines 109-111 are copied to 90-92 and totalled in 146 = 121; 161 =
    // 93 + 94 (copies of 112, 113) against the limit 159.
    r.setAmount(0, kCap, 109, 600);
    r.setAmount(0, kCap, 110, 300);
    r.setAmount(0, kCap, 112, 1000);
    r.setAmount(0, kCap, 113, 200);
    r.setAmount(0, kCap, 159, 800);
    r.setAmount(0, kCap, 16, 50);  // copied to 17, a term of 129 = 98
    Unplace();
    EXPECT_EQ(Form_towcap(p), 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 121), 900);
    // Half of the 900 in cell 121.
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 96), 450);
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 161), 1200);
    // The 1,200 in cell 161 is split at the limit: 400 above it here and 800 in cell 140.
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 97), 400);  // 1200 - 800
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 154), 50);
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 140), 800);
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 98), 50);
    // The six terms add up to 2,650. They are written out so that a wrong total can be traced to
    // its term.
    EXPECT_DOUBLE_EQ(r.amount(0, kCap, 10), 450 + 400 + 50 + 900 + 50 + 800);
    // The loss worksheet sees the same run's results.
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 9), 800);
    // Two thirds of 800, rounded to the cent.
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 38), 533.33);
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 31), 300);
    // The total takes terms that are already rounded: 33.33, two thirds of 50, and 533.33 bring it
    // to 1,766.66. Adding unrounded thirds would give 1,766.67, so the rounding has to come before
    // the sum.
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 34), 33.33 + 533.33 + 300 + 900);
    // Handed over, with the towabl calculation requested.
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 18), 900);
    // The amounts arrive unchanged: the 900 of cell 121, the 400 over the limit, the 50 and the
    // 800 within it.
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 19), 400);
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 26), 50);
    EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 32), 800);
    EXPECT_TRUE(IsUnitRequested(p, 0));
}

TEST_F(WorksheetRoutinesTest, TowcapHandsOverOnlyWhenEitherSideIsPositive)
{
    struct Case {
        const char* name;
        double ablBefore;  // towabl.18 before the run
        double capEntry;   // towcap.109
        double ablAfter;
        bool requested;
    };
    // The second row separates "positive" from "not zero": a towabl of -10 against an empty towcap
    // is left alone and nothing is requested. In the third row the stale 250 is enough to cause
    // the hand-over, which writes the empty result over it.
    const Case cases[] = {
        {"both empty", 0, 0, 0, false},
        {"towabl negative, towcap empty", -10, 0, -10, false},
        {"stale towabl reset", 250, 0, 0, true},
        {"a new result", 0, 125, 125, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one return, so a request made by one would still be seen in the next
        // without this reset.
        r.flags(0) = {};
        r.setAmount(0, kAbl, 18, c.ablBefore);
        r.setAmount(0, kCap, 109, c.capEntry);
        Unplace();
        Form_towcap(p);
        EXPECT_DOUBLE_EQ(r.amount(0, kAbl, 18), c.ablAfter);
        EXPECT_EQ(IsUnitRequested(p, 0), c.requested);
    }
}

TEST_F(WorksheetRoutinesTest, TowlscRestatesAndTowlsfCapsAnEntry)
{
    r.setAmount(0, kLsc, 1, 1000);
    r.setAmount(0, kLsc, 16, 800);
    Unplace();
    Form_towlsc(p);
    // The 1,000 is raised by half to 1,500, and the 800 by an eighth to 900; each line has its own
    // factor.
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 2), 1500);
    EXPECT_DOUBLE_EQ(r.amount(0, kLsc, 17), 900);

    r.setAmount(0, kLsf, 1, 5000);
    r.setAmount(0, kLsf, 7, 1000);
    r.setAmount(0, kLsf, 13, 2500);
    // With the three amounts above, cell 12 may hold at most 3,500. 4,000 is lowered to it, while
    // the limit itself and the smaller 200 stay as entered.
    for (auto [entered, kept] : {std::pair{4000.0, 3500.0}, std::pair{3500.0, 3500.0}, std::pair{200.0, 200.0}}) {
        r.setAmount(0, kLsf, 12, entered);
        Commit(Form_towlsf, kLsf, 12);
        EXPECT_DOUBLE_EQ(r.amount(0, kLsf, 12), kept) << entered;
    }
    r.setAmount(0, kLsf, 12, 9000);
    // The cap applies only when cell 12 is the one committed, so 9,000 stays although it is far
    // above 3,500.
    Commit(Form_towlsf, kLsf, 14);  // another cell: nothing changes
    EXPECT_DOUBLE_EQ(r.amount(0, kLsf, 12), 9000);
}

TEST_F(WorksheetRoutinesTest, TowautDefaultsPairAndTriple)
{
    // Defaults: "N" and the profile's pair, whose choice is then coded.
    r.setText(0, kDft, 391, "");
    r.setText(0, kDft, 392, "X");
    // No cell is current, so the routine fills its defaults as in a recalculation. Box 2 and the
    // code 2 follow from the second box of the profile's pair being the ticked one.
    Unplace();
    Form_towaut(p);
    EXPECT_EQ(r.text(0, kAut, 11), "N");
    EXPECT_EQ(r.text(0, kPip, 120), "N");
    EXPECT_EQ(r.text(0, kAut, 2), "X");
    EXPECT_DOUBLE_EQ(r.amount(0, kPip, 36), 2);

    // Only an upper-case "X" in the pair clears its partner.
    r.setText(0, kAut, 1, "x");
    // The lower-case entry leaves both boxes filled; the upper-case one that follows empties box 2
    // and changes the code from 2 to 1.
    Commit(Form_towaut, kAut, 1);
    EXPECT_EQ(r.text(0, kAut, 2), "X");
    r.setText(0, kAut, 1, "X");
    Commit(Form_towaut, kAut, 1);
    EXPECT_EQ(r.text(0, kAut, 2), "");
    EXPECT_DOUBLE_EQ(r.amount(0, kPip, 36), 1);

    // The triple: a ticked box empties and locks the other two.
    struct Case {
        std::uint16_t box;
        const char* entry;
        std::uint16_t a;
        std::uint16_t b;
    };
    // Unlike the pair above, the triple counts any text as a tick, so "x" and "any" work as "X"
    // does and are kept as typed. Each row commits a different box, so that each has its turn at
    // locking the other two.
    for (const Case& c : {Case{15, "x", 16, 17}, Case{16, "any", 15, 17}, Case{17, "X", 15, 16}}) {
        SCOPED_TRACE(c.box);
        // The row before has left two boxes locked. The marks are removed and all three boxes
        // filled, so that the emptied and locked partners can only come from this row's commit.
        for (std::uint16_t n : {15, 16, 17}) {
            ClearOverrideMark(&r.cell(0, kAut, n));
            r.setText(0, kAut, n, "X");
        }
        r.setText(0, kAut, c.box, c.entry);
        Commit(Form_towaut, kAut, c.box);
        EXPECT_EQ(r.text(0, kAut, c.box), c.entry);
        EXPECT_FALSE(IsOverriddenCell(&r.cell(0, kAut, c.box)));
        for (std::uint16_t n : {c.a, c.b}) {
            EXPECT_EQ(r.text(0, kAut, n), "") << n;
            EXPECT_TRUE(IsOverriddenCell(&r.cell(0, kAut, n))) << n;
        }
    }
    // Emptying the ticked box releases its partners.
    r.setText(0, kAut, 17, "");
    // Relies on the last row of the loop, which left 17 ticked and 15 and 16 locked. Reordering
    // the rows would make this check test something else.
    Commit(Form_towaut, kAut, 17);
    EXPECT_FALSE(IsOverriddenCell(&r.cell(0, kAut, 15)));
    EXPECT_FALSE(IsOverriddenCell(&r.cell(0, kAut, 16)));
}

TEST_F(WorksheetRoutinesTest, TowdprYearsOfBothPeriods)
{
    struct Case {
        const char* name;
        std::int32_t first;   // cell 5
        std::int32_t second;  // cell 6
        std::int32_t years1;  // cell 18
        std::int32_t years2;  // cell 19
    };
    // The expected counts take both the first and the last calendar year: 1990 to 1995 is 6, 1975
    // to 1981 is 7 and 1982 to 1995 is 14. A start in 1970 yields only 10 years for the first
    // period, which fits counting from 1972, and an open end yields 13, which fits 1982 to 1994.
    // Without a first date both counts are 0, whatever the second date is.
    const Case cases[] = {
        {"from 1970, open", Day(1970, 6, 15), 0, 10, 13},
        {"from 1990 to mid-1995", Day(1990, 3, 1), Day(1995, 6, 30), 0, 6},
        {"ended before 1982", Day(1975, 5, 1), Day(1995, 1, 1), 7, 14},
        {"no first date", 0, Day(1995, 3, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.setLong(0, kDpr, 5, c.first);
        r.setLong(0, kDpr, 6, c.second);
        Unplace();
        EXPECT_EQ(Form_towdpr(p), 0);
        EXPECT_EQ(r.cell(0, kDpr, 18).longValue, c.years1);
        EXPECT_EQ(r.cell(0, kDpr, 19).longValue, c.years2);
        // The total has to agree with the two counts in every case, even where one or both are 0.
        EXPECT_EQ(r.cell(0, kDpr, 20).longValue, c.years1 + c.years2);
    }
}

// Years designated are typed counts: their total and the "plus one" of the
// proration saturate at the 32-bit range instead of wrapping to a negative
// count. Owned from 1970, open: 10 + 13 = 23 years; gain 10,000 - 4,000 =
// 6,000; exempt part = 6,000 x (designated + 1) / 23, at most the gain.
TEST_F(WorksheetRoutinesTest, TowdprDesignatedYearsDoNotWrap)
{
    // The largest value a signed 32-bit integer can hold; one more does not fit.
    constexpr std::int32_t kMax = 2147483647;
    struct Case {
        const char* name;
        std::int32_t before1982;    // cell 15
        std::int32_t after1981;     // cell 16
        std::int32_t total;         // cell 17
        std::int32_t plusOne;       // cell 33
        std::int32_t firstPlusOne;  // cell 42: cell 15 plus one
        double exempt;              // cell 36
    };
    // The sums saturate separately. With 2,000,000,000 in both cells the total stops at the
    // maximum, but the first count plus one still fits and must come out as 2,000,000,001. The
    // exempt part is then far above the gain and is cut to 6,000.
    const Case cases[] = {
        // 6,000 x 8 / 23 = 2,086.9565 -> 2,086.96.
        {"3 and 4 years", 3, 4, 7, 8, 4, 2086.96},
        // The total would wrap to -2,147,483,648; the exempt part is the gain.
        {"the largest count and one more", kMax, 1, kMax, kMax, kMax, 6000.00},
        {"two counts near 2e9", 2000000000, 2000000000, kMax, kMax, 2000000001, 6000.00},
    };
    r.setLong(0, kDpr, 5, Day(1970, 6, 15));
    r.setLong(0, kDpr, 6, 0);
    r.setAmount(0, kDpr, 9, 10000);
    r.setAmount(0, kDpr, 11, 4000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the two designated counts change between cases; the dates and amounts set before
        // the loop stay in the return.
        r.setLong(0, kDpr, 15, c.before1982);
        r.setLong(0, kDpr, 16, c.after1981);
        Unplace();
        EXPECT_EQ(Form_towdpr(p), 0);
        EXPECT_EQ(r.cell(0, kDpr, 17).longValue, c.total);
        EXPECT_EQ(r.cell(0, kDpr, 33).longValue, c.plusOne);
        EXPECT_EQ(r.cell(0, kDpr, 42).longValue, c.firstPlusOne);
        EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 36), c.exempt);
    }
}

TEST_F(WorksheetRoutinesTest, TowdprDateCheckChoiceAndProration)
{
    // The first day after 1995 is refused, while a date within 1995 passes.
    r.setLong(0, kDpr, 6, Day(1996, 1, 1));
    EXPECT_EQ(Commit(Form_towdpr, kDpr, 6), 67);
    r.setLong(0, kDpr, 6, Day(1995, 1, 1));
    EXPECT_EQ(Commit(Form_towdpr, kDpr, 6), 0);

    // A choice out of range is replaced by 1 and not refused, and 2 stays. The kept value, not the
    // typed one, is what reaches cell 52 of the other worksheet.
    for (auto [entered, kept] : {std::pair{3, 1}, std::pair{2, 2}}) {
        r.setLong(0, kDpr, 95, entered);
        Commit(Form_towdpr, kDpr, 95);
        EXPECT_EQ(r.cell(0, kDpr, 95).longValue, kept);
        EXPECT_EQ(r.cell(0, kPip, 52).longValue, kept);
    }

    // From 1970 (10 and 13 years), 3 designated years of the first period:
    // 40 = 13 - 11 = 6000, 42 = 3 + 1, 45 = 6000 x 4 / 10 = 2400.
    r.setLong(0, kDpr, 5, Day(1970, 6, 15));
    r.setLong(0, kDpr, 6, 0);
    r.setAmount(0, kDpr, 13, 10000);
    r.setAmount(0, kDpr, 11, 4000);
    r.setLong(0, kDpr, 15, 3);
    Unplace();
    Form_towdpr(p);
    EXPECT_EQ(r.cell(0, kDpr, 42).longValue, 4);
    EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 45), 2400);
    EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 46), 3600);
    EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 62), 3600);  // first date before 1982
    // With no designated year cell 42 is 0 and not 0 + 1. The plus one would otherwise exempt
    // 6,000 x 1 / 10 = 600; instead the whole 6,000 stays in cell 46.
    r.setLong(0, kDpr, 15, 0);
    Form_towdpr(p);
    EXPECT_EQ(r.cell(0, kDpr, 42).longValue, 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 45), 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 46), 6000);
    // The first day that no longer counts as before 1982, so cells 62 and 63 drop to 0.
    r.setLong(0, kDpr, 5, Day(1982, 1, 1));
    Form_towdpr(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 62), 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kDpr, 63), 0);
}

TEST_F(WorksheetRoutinesTest, TownorCodesAndDayCounts)
{
    struct Case {
        std::uint16_t cell;
        const char* text;  // null: a long entry
        std::int32_t days;
        int editCheck;
    };
    // The code cells accept an A or a B in either case, or nothing; "Ab" passes, whereas "c" and
    // "C" get check 48. The day cells accept 365, and both 366 and -1 get check 49.
    const Case cases[] = {
        {1, "c", 0, 48},  {1, "a", 0, 0},       {8, "", 0, 0},         {38, "Ab", 0, 0},
        {45, "C", 0, 48}, {7, nullptr, 365, 0}, {7, nullptr, 366, 49}, {14, nullptr, -1, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cell);
        if (c.text)
            r.setText(0, kNor, c.cell, c.text);
        else
            r.setLong(0, kNor, c.cell, c.days);
        EXPECT_EQ(Commit(Form_townor, kNor, c.cell), c.editCheck);
        // Taken out again so that neither a refused code nor an accepted one is counted by the
        // later steps on this same return.
        if (c.text) r.setText(0, kNor, c.cell, "");
    }
    // Cell 30 may not exceed cell 28: 11 against 10 is refused. It goes back to 0 afterwards, so
    // that the refused entry does not affect the amounts checked below.
    r.setLong(0, kNor, 28, 10);
    r.setLong(0, kNor, 30, 11);
    EXPECT_EQ(Commit(Form_townor, kNor, 30), 38);
    r.setLong(0, kNor, 30, 0);

    // Periods clamped into the year, counted per code.
    r.setText(0, kNor, 1, "a");
    // Starts in the year before, so only 1 to 10 January count, which is 10 days with both ends
    // included. The second period begins and ends on the same day and counts as 1.
    r.setLong(0, kNor, 5, Day(1994, 12, 1));
    r.setLong(0, kNor, 6, Day(1995, 1, 10));
    r.setText(0, kNor, 8, "B");
    r.setLong(0, kNor, 12, Day(1995, 3, 3));
    r.setLong(0, kNor, 13, Day(1995, 3, 3));
    EXPECT_EQ(Commit(Form_townor, kNor, 1), 0);
    // The code is stored in upper case, and the lower-case entries are still counted under their
    // codes: the 10 days in cell 93 for A and the 1 day in cell 94 for B.
    EXPECT_EQ(r.text(0, kNor, 1), "A");
    EXPECT_EQ(r.cell(0, kNor, 7).longValue, 10);
    EXPECT_EQ(r.cell(0, kNor, 14).longValue, 1);
    EXPECT_EQ(r.cell(0, kNor, 21).longValue, 0);
    EXPECT_EQ(r.cell(0, kNor, 93).longValue, 10);
    EXPECT_EQ(r.cell(0, kNor, 94).longValue, 1);
    EXPECT_DOUBLE_EQ(r.amount(0, kNor, 29), 75);
    EXPECT_DOUBLE_EQ(r.amount(0, kNor, 34), 7.5);

    // A lesser-of row counted by its code.
    r.setAmount(0, kNor, 41, 500);
    // The least of 500, 300 and 400 stands in the middle, so taking the first or the last of the
    // three would be noticed.
    r.setAmount(0, kNor, 42, 300);
    r.setAmount(0, kNor, 43, 400);
    r.setText(0, kNor, 38, "b");
    Unplace();
    Form_townor(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kNor, 44), 300);
    EXPECT_EQ(r.text(0, kNor, 38), "B");
    EXPECT_DOUBLE_EQ(r.amount(0, kNor, 82), 300);
    EXPECT_DOUBLE_EQ(r.amount(0, kNor, 66), 300);

    // More than 365 days in the periods: a warning, and the entry stays.
    r.setLong(0, kNor, 5, Day(1995, 1, 1));
    // 19 July is the 200th day of 1995. Each period is valid alone, but together they make 400
    // days, which is more than the year has.
    r.setLong(0, kNor, 6, Day(1995, 7, 19));  // 200 days
    r.setLong(0, kNor, 12, Day(1995, 1, 1));
    r.setLong(0, kNor, 13, Day(1995, 7, 19));
    host.Clear();
    PlaceAt(kNor, 13);
    // Called directly, since the box is shown with an answer of 0 and Commit expects the two to
    // agree.
    EXPECT_EQ(Form_townor(p), 0);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].index, 14);
    // During a recalculation no box is shown.
    host.Clear();
    // The dates are unchanged and still add up to 400 days, so the missing box comes from the
    // absent current cell alone.
    Unplace();
    Form_townor(p);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(WorksheetRoutinesTest, Towefl2DigitCodeAndAmountCheck)
{
    struct Case {
        const char* entered;
        const char* stored;
    };
    // A single digit gets its leading zero, and a code that is not accepted, or is empty, becomes
    // "00". The entry is corrected and not refused, so each commit answers 0.
    for (const Case& c : {Case{"3", "03"}, Case{"04", "04"}, Case{"07", "00"}, Case{"X", "00"}, Case{"", "00"}}) {
        SCOPED_TRACE(c.entered);
        r.setText(0, kEfl, 58, c.entered);
        EXPECT_EQ(Commit(Form_towefl, kEfl, 58), 0);
        EXPECT_EQ(r.text(0, kEfl, 58), c.stored);
    }
    // Never set by the test: the "N" is a default that the commits above have filled in.
    EXPECT_EQ(r.text(0, kEfl, 34), "N");
    r.setAmount(0, kEfl, 121, 500);
    // Cell 122 may equal cell 121 but not exceed it: 500 passes and one cent more gets check 92.
    r.setAmount(0, kEfl, 122, 500);
    EXPECT_EQ(Commit(Form_towefl, kEfl, 122), 0);
    r.setAmount(0, kEfl, 122, 500.01);
    EXPECT_EQ(Commit(Form_towefl, kEfl, 122), 92);
}

TEST_F(WorksheetRoutinesTest, ReportsRefillTheFormsBeforeTheirChecks)
{
    // Has to exist before the two routines run, since the test reads the calls from it.
    testing::CallRecorder recorder;
    Unplace();
    Form_tordef(p);
    Form_tordsn(p);
    // The whole list is compared, so the order matters as well as the names: each check must find
    // the forms already refilled, and an extra recorded call would fail too.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"PrepareEfileForms", "CheckEfileErrors", "Calc_towsnd", "CheckTransmission"}));
}

class SmallFormRoutinesTest : public testing::RoutineTest {};

TEST_F(SmallFormRoutinesTest, BalanceAndDeposit)
{
    testing::RoutineReturn ret{{kEfa, kJac, kDdr, 237, kDft, kEfl}};
    struct Case {
        double balance;  // towjac.134
        double owing;    // toaefa.20
        double refund;   // toaefa.21
    };
    // The sign chooses the cell, and an amount owing is stored as a positive number: -80 becomes
    // 80 in cell 20. One return serves all three rows, so the 250 of the first must be cleared by
    // the second, and the 80 of the second by the third.
    for (const Case& c : {Case{250, 0, 250}, Case{-80, 80, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.balance);
        ret.setAmount(kJac, 134, c.balance);
        Fill_toaefa(ret.position());
        EXPECT_DOUBLE_EQ(ret.amount(kEfa, 20), c.owing);
        EXPECT_DOUBLE_EQ(ret.amount(kEfa, 21), c.refund);
    }
    ret.setText(kDdr, 45, "X");
    ret.setText(kDdr, 47, "X");
    ret.setText(kDdr, 7, "123");
    // Fill_toaefa is called again on the same return after each change, so every call must also
    // remove what no longer applies.
    Fill_toaefa(ret.position());
    EXPECT_EQ(ret.longValue(kEfa, 9), 2);
    EXPECT_EQ(ret.text(kEfa, 49), "123");
    EXPECT_EQ(ret.text(kEfa, 47), "X");
    // Box 3 takes precedence over the deposit details although these are still filled in: the
    // "123" is dropped, and the mark moves from cell 47 to cell 48.
    ret.setText(kDdr, 3, "X");
    Fill_toaefa(ret.position());
    EXPECT_EQ(ret.text(kEfa, 49), "");
    EXPECT_EQ(ret.text(kEfa, 48), "X");
    EXPECT_EQ(ret.text(kEfa, 47), "");
}

TEST_F(SmallFormRoutinesTest, LetterGroupsAndDateText)
{
    constexpr std::uint16_t kLet = 243;
    testing::RoutineReturn ret{{kLet}};
    FormPosition& p = ret.position();
    // Sets up the position by hand, with the copy looked up for each commit, and checks that the
    // routine never refuses a cell of this form.
    const auto commit = [&](std::uint16_t cell) {
        p.form = kLet;
        p.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(kLet, ret.set()));
        p.cell = static_cast<std::int16_t>(cell);
        p.side = 0;
        EXPECT_EQ(Form_towlet(p), 0);
    };
    // All four boxes start out ticked, so the result depends on which one is committed: 101 keeps
    // its mark and stays unlocked, and the other three are emptied and locked.
    for (std::uint16_t n : {101, 102, 103, 104}) ret.setText(kLet, n, "X");
    commit(101);
    for (std::uint16_t n : {102, 103, 104}) {
        EXPECT_EQ(ret.text(kLet, n), "") << n;
        EXPECT_TRUE(IsOverriddenCell(&ret.cell(kLet, n))) << n;
    }
    EXPECT_FALSE(IsOverriddenCell(&ret.cell(kLet, 101)));
    // An empty box of a group changes nothing.
    ret.setText(kLet, 61, "");
    ret.setText(kLet, 62, "X");
    // The committed box is the empty one, so its ticked neighbour must survive; only a tick clears
    // a group.
    commit(61);
    EXPECT_EQ(ret.text(kLet, 62), "X");
    // A cleared date empties its text at the next commit.
    ret.setText(kLet, 43, "old");
    ret.setLong(kLet, 130, 0);
    // Cell 62 is committed and not the date cell, which shows that the text is brought up to date
    // at any commit and not just at that of the date.
    commit(62);
    EXPECT_EQ(ret.text(kLet, 43), "");
}

TEST_F(SmallFormRoutinesTest, MailingProvinceTakesTheCodeOfTheNamedProvince)
{
    // The mailing address's province is typed as free text on towidt 70;
    // towala 8 holds its two-letter code, and nothing without a mailing
    // address.
    constexpr std::uint16_t kAla = 183;
    constexpr std::uint16_t kIdt = 237;
    // Done before the return is built and the routine is run. The call at the end of the test is
    // its counterpart.
    InstallDiagnostics();
    testing::RoutineReturn ret{{kAla, kIdt}};
    struct Case {
        const char* ticked;  // towidt 22
        const char* typed;   // towidt 70
        const char* code;    // towala 8
    };
    // The dots of "B.C." do not prevent the match, and a name that is no province gives an empty
    // code. The last row types a valid province without ticking the box, so the tick alone decides
    // there.
    for (const Case& c :
         {Case{"X", "B.C.", "BC"}, Case{"X", "Ontario", "ON"}, Case{"X", "Texas", ""}, Case{"", "Ontario", ""}}) {
        SCOPED_TRACE(c.typed);
        ret.setText(kIdt, 22, c.ticked);
        ret.setText(kIdt, 70, c.typed);
        // Without this text an empty result could not be told from a cell that the routine never
        // wrote.
        ret.setText(kAla, 8, "stale");
        EXPECT_EQ(Form_towala(ret.position()), 0);
        EXPECT_EQ(ret.text(kAla, 8), c.code);
    }
    // Balances InstallDiagnostics, so that later tests do not run with what it installed. The
    // checks above are EXPECTs, which let the test go on after a mismatch; a failing ASSERT would
    // return before this line.
    ResetCalcTable();
}

}  // namespace
}  // namespace quillon
