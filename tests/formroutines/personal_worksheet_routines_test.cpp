// Tests of the routines of the personal-data, worksheet-total, slip-balance,
// investment and transfer worksheets: their edit checks and the entries
// they keep, the box pairs and their defaults, and the totals they compute
// at commit.
#include "formroutines/personal_data_routines.h"
#include "formroutines/slip_gathering_routine.h"
#include "formroutines/summary_routines_install.h"
#include "formroutines/transfer_routines.h"
#include "formroutines/worksheet_total_routines.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::MainRoadTest;

// Form numbers, passed with a cell number to every setter, reader and placement below.
constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kDft = 217;
constexpr std::uint16_t kDdr = 214;
constexpr std::uint16_t kMar = 248;
constexpr std::uint16_t kDis = 218;
constexpr std::uint16_t kDon = 219;
constexpr std::uint16_t kMed = 249;
constexpr std::uint16_t kTre = 374;
constexpr std::uint16_t kInt = 239;
constexpr std::uint16_t kTrn = 375;
constexpr std::uint16_t kTwo = 389;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kTab = 364;

class PersonalWorksheetRoutinesTest : public MainRoadTest {
protected:
    // Adds the summary routines and the year constants on top of the base set-up, which provides
    // the return r they are written to.
    void SetUp() override
    {
        MainRoadTest::SetUp();
        InstallSummaryRoutines();
        testing::WriteYearConstants(r);
    }
    // A recalculation run: no current form or cell.
    void Unplace()
    {
        // With -1 in form, cell and copy no entry counts as just committed. The routines then
        // compute their results and defaults but show no edit check, which the partner and slip
        // tests rely on.
        p.form = -1;
        p.cell = -1;
        p.copy = -1;
    }
    // The routine's answer to a commit of the cell, and the edit check shown
    // (0: none).
    int Refusal(std::int32_t (*routine)(FormPosition&), std::uint16_t form, std::uint16_t cell)
    {
        // Empties the host first, so the box reported belongs to this commit. The expectation
        // inside ties the two signs of refusal together: the routine answers 1 exactly when a box
        // was shown. The caller gets the first box's index, or 0 for an accepted entry.
        host.Clear();
        PlaceAt(form, static_cast<std::int16_t>(cell));
        const std::int32_t result = routine(p);
        EXPECT_EQ(result, host.Boxes().empty() ? 0 : 1) << form << "." << cell;
        return host.Boxes().empty() ? 0 : host.Boxes()[0].index;
    }
    testing::ScriptedMessageHost host;
};

TEST_F(PersonalWorksheetRoutinesTest, DependantBoxPairsDefaultsAndName)
{
    Unplace();
    Form_towdep(p);
    // On an empty form the default side of each pair is ticked, and the opposite boxes in the next
    // loop stay empty.
    for (std::uint16_t n : {247, 236, 342, 366, 365, 243, 240, 378, 245, 430}) EXPECT_EQ(r.text(0, kDep, n), "X") << n;
    for (std::uint16_t n : {248, 237, 296, 244, 241, 379, 246, 431}) EXPECT_EQ(r.text(0, kDep, n), "") << n;
    // The separator is written even when both names are empty; further down, an emptied surname
    // likewise leaves ", Ann".
    EXPECT_EQ(r.text(0, kDep, 2), ", ");

    // A lower-case tick is enough to empty the default box 247. Once 248 is emptied again neither
    // side is chosen, and the default returns.
    r.setText(0, kDep, 248, "x");
    PlaceAt(kDep, 248);
    Form_towdep(p);
    EXPECT_EQ(r.text(0, kDep, 247), "");
    r.setText(0, kDep, 248, "");
    Form_towdep(p);
    EXPECT_EQ(r.text(0, kDep, 247), "X");  // the default again

    r.setText(0, kDep, 9, "Smith");
    r.setText(0, kDep, 10, "Ann");
    Form_towdep(p);
    EXPECT_EQ(r.text(0, kDep, 2), "Smith, Ann");
    r.setText(0, kDep, 9, "");
    Form_towdep(p);
    EXPECT_EQ(r.text(0, kDep, 2), ", Ann");
}

TEST_F(PersonalWorksheetRoutinesTest, PartnerFileRefusedForAStatusWithoutPartner)
{
    r.setLong(0, kIdt, 26, 5);
    r.setText(0, kDep, 1, "wife");
    EXPECT_EQ(Refusal(Form_towdep, kDep, 1), 4);
    // The refusal comes before the rest of the routine, so neither the default tick in 247 nor
    // unit 96 has been written.
    EXPECT_EQ(r.text(0, kDep, 247), "");  // no default was written
    EXPECT_EQ(r.flags(0)[96], 0);
    // During a recalculation there is no check and no unit 96.
    host.Clear();
    Unplace();
    // The same data that was refused at commit passes here, since nothing is placed on the cell.
    EXPECT_EQ(Form_towdep(p), 0);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(r.flags(0)[96], 0);
    // Another status: upper-cased, and the taxpayer's side told.
    r.setLong(0, kIdt, 26, 1);
    EXPECT_EQ(Refusal(Form_towdep, kDep, 1), 0);
    EXPECT_EQ(r.text(0, kDep, 1), "WIFE");
    EXPECT_EQ(r.flags(0)[96], 1);
}

TEST_F(PersonalWorksheetRoutinesTest, ProfileGroupsAndPercentages)
{
    struct Case {
        std::uint16_t committed;
        const char* value;
        std::uint16_t cleared;
    };
    // Boxes 70, 59 and 401 are ticked with a capital "X", while a lower-case "x" is enough for
    // 391, 393 and 386. Cell 79 takes text such as "any". Where a box excludes several others,
    // each of them has its own row.
    const Case cases[] = {{70, "X", 71},  {70, "X", 73},    {59, "X", 60},   {391, "x", 392},
                          {393, "x", 79}, {79, "any", 393}, {401, "X", 386}, {386, "x", 402}};
    for (const Case& c : cases) {
        // The excluded box is filled again for each case, because the boxes of earlier cases are
        // not reset.
        r.setText(0, kDft, c.cleared, "X");
        r.setText(0, kDft, c.committed, c.value);
        PlaceAt(kDft, static_cast<std::int16_t>(c.committed));
        Form_towdft(p);
        EXPECT_EQ(r.text(0, kDft, c.cleared), "") << c.committed << " clears " << c.cleared;
    }
    // A lower-case tick does not count where the exact "X" is tested.
    r.setText(0, kDft, 71, "X");
    r.setText(0, kDft, 70, "x");
    PlaceAt(kDft, 70);
    Form_towdft(p);
    EXPECT_EQ(r.text(0, kDft, 71), "X");

    // A committed 0 becomes 1, but the same 0 stays once the cell is overridden.
    r.setLong(0, kDft, 58, 0);
    PlaceAt(kDft, 58);
    Form_towdft(p);
    EXPECT_EQ(r.cell(0, kDft, 58).longValue, 1);
    r.setLong(0, kDft, 58, 0);
    r.override(0, kDft, 58);
    Form_towdft(p);
    EXPECT_EQ(r.cell(0, kDft, 58).longValue, 0);

    r.setAmount(0, kDft, 82, 10.00);
    r.setAmount(0, kDft, 83, 20.00);
    // Both amounts are filled, and the committed cell decides which survives: 83 keeps its 20.00
    // and 82 drops to 0.00.
    PlaceAt(kDft, 83);
    Form_towdft(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kDft, 82), 0.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kDft, 83), 20.00);

    // Both limits are included: 0.00 and 100.00 pass, while a hundredth beyond either end brings
    // up edit check 45.
    for (const double percentage : {0.00, 100.00, 100.01, -0.01}) {
        r.setAmount(0, kMar, 10, percentage);
        const bool refused = percentage < 0.0 || percentage > 100.0;
        EXPECT_EQ(Refusal(Form_towmar, kMar, 10), refused ? 45 : 0) << percentage;
    }
}

TEST_F(PersonalWorksheetRoutinesTest, DepositWorksheetCopiesAndClears)
{
    // Cells 9 and 5 of the identification form are the sources for cells 36 and 38 of this
    // worksheet.
    r.setText(0, kIdt, 9, "Ann");
    r.setLong(0, kIdt, 5, 123456782);
    r.setText(0, kDdr, 3, "X");
    r.setText(0, kDdr, 4, "X");
    r.setText(0, kDdr, 6, "X");
    r.setText(0, kDdr, 45, "X");
    r.setText(0, kDdr, 47, "X");
    // Boxes 45 and 47 are both ticked at this point. The commit stands on 47, so that one stays
    // and 45 is emptied.
    PlaceAt(kDdr, 47);
    Form_towddr(p);
    EXPECT_EQ(r.text(0, kDdr, 2), "N");
    EXPECT_EQ(r.text(0, kDdr, 36), "Ann");
    EXPECT_EQ(r.cell(0, kDdr, 38).longValue, 123456782);
    EXPECT_EQ(r.text(0, kDdr, 4), "");
    EXPECT_EQ(r.text(0, kDdr, 6), "");
    EXPECT_EQ(r.text(0, kDdr, 45), "");
    EXPECT_EQ(r.text(0, kDdr, 47), "X");
}

TEST_F(PersonalWorksheetRoutinesTest, DisabilityAndDonationTotals)
{
    // Cell 14 is cut to the 1000.00 of cell 10, so 16 = 1000 + 200 + 100 = 1300 and 2 = 1000 -
    // 1300 = -300. Cells 33 and 30 add up to 70, which is cut to the 50 of cell 37, and nothing is
    // left for cell 1. Cell 34 is 1300 + 50 = 1350.
    r.setAmount(0, kDis, 10, 1000.00);
    r.setAmount(0, kDis, 14, 1500.00);  // cut to cell 10
    r.setAmount(0, kDis, 15, 200.00);
    r.setAmount(0, kDis, 24, 100.00);
    r.setAmount(0, kDis, 37, 50.00);
    r.setAmount(0, kDis, 33, 40.00);
    r.setAmount(0, kDis, 30, 30.00);
    PlaceAt(kDis, 14);
    Form_towdis(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kDis, 14), 1000.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kDis, 16), 1300.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kDis, 2), -300.00);  // not floored
    EXPECT_DOUBLE_EQ(r.amount(0, kDis, 13), 50.00);   // 70.00 cut to cell 37
    EXPECT_DOUBLE_EQ(r.amount(0, kDis, 1), 0.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kDis, 34), 1350.00);

    // Cell 163 adds 166, 13 and 4: 5 + 100 + 7 = 112. Cell 164 adds 16 and 10: 20 + 3 = 23. The
    // marks in 17 and 11 are in different cases on purpose, so both spellings are covered.
    r.setAmount(0, kDon, 166, 5.00);
    r.setAmount(0, kDon, 13, 100.00);
    r.setAmount(0, kDon, 16, 20.00);
    r.setText(0, kDon, 17, "x");
    r.setAmount(0, kDon, 4, 7.00);
    r.setAmount(0, kDon, 10, 3.00);
    r.setText(0, kDon, 11, "X");
    PlaceAt(kDon, 13);
    Form_towdon(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kDon, 163), 112.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kDon, 164), 23.00);
}

TEST_F(PersonalWorksheetRoutinesTest, MedicalPeriodAndClaim)
{
    // The length of the full year in days. The two period cells are left empty, and the routine
    // fills them with the first and last day of 1995.
    r.setLong(0, kTab, 3, 365);
    r.setAmount(0, kMed, 83, 100.00);
    r.setAmount(0, kMed, 97, 50.00);
    r.setAmount(0, kMed, 117, 10.00);
    r.setAmount(0, kMed, 124, 5.00);
    r.setAmount(0, 38, 253, 1.00);
    Form_towmed(p);
    EXPECT_EQ(r.cell(0, kMed, 1).longValue, Day(1995, 1, 1));
    EXPECT_EQ(r.cell(0, kMed, 2).longValue, Day(1995, 12, 31));
    EXPECT_EQ(r.cell(0, kMed, 40).longValue, 0);
    // The sum of 83, 97 and 117: 100 + 50 + 10.
    EXPECT_DOUBLE_EQ(r.amount(0, kMed, 123), 160.00);
    EXPECT_DOUBLE_EQ(r.amount(0, kMed, 109), 0.00);
    r.setText(0, kDep, 365, "X");
    // From 1 March to 31 December the period covers 306 days instead of 365, and cell 40 turns
    // from 0 to 1.
    r.setLong(0, kMed, 1, Day(1995, 3, 1));
    Form_towmed(p);
    EXPECT_DOUBLE_EQ(r.amount(0, kMed, 125), 0.00);
    // The 160.00 of cell 123 plus the 5.00 of cell 124 and the 1.00 of cell 253 on form 38.
    EXPECT_DOUBLE_EQ(r.amount(0, kMed, 109), 166.00);
    EXPECT_EQ(r.cell(0, kMed, 40).longValue, 1);
}

TEST_F(PersonalWorksheetRoutinesTest, SlipBalanceChecksAndGathering)
{
    struct Case {
        std::uint16_t cell;
        double amount;
        int editCheck;
    };
    // Cell 8 refuses a negative amount and accepts 0.00. Cell 89 refuses 999.99 and also 0.00, but
    // accepts 1000.00. Cell 112 refuses a positive amount and accepts a negative one.
    const Case cases[] = {{8, -0.01, 58}, {8, 0.00, 0},     {89, 999.99, 59}, {89, 1000.00, 0},
                          {89, 0.00, 59}, {97, 1995.00, 0}, {112, 0.01, 43},  {112, -500.00, 0}};
    for (const Case& c : cases) {
        r.setAmount(0, 121, 2, 1.00);
        r.setAmount(0, kTre, c.cell, c.amount);
        // The 7.00 is a marker: a refused entry must return before the gathering step that writes
        // cell 16.
        r.setAmount(0, kTre, 16, 7.00);
        EXPECT_EQ(Refusal(Form_towtre, kTre, c.cell), c.editCheck) << c.cell << " " << c.amount;
        if (c.editCheck != 0) {
            EXPECT_DOUBLE_EQ(r.amount(0, kTre, 16), 7.00);  // nothing gathered
        }
    }
    // Cell 89 still holds the 0.00 that check 59 refused at commit. Without a placed cell the
    // routine gathers anyway and answers 0.
    Unplace();
    r.setAmount(0, 121, 2, 900.00);
    r.setAmount(0, 121, 4, 100.00);
    r.setAmount(0, 121, 6, 50.00);
    r.setAmount(0, 370, 2, 100.00);
    r.setAmount(0, 370, 4, 300.00);
    r.setAmount(0, 220, 80, 25.00);
    EXPECT_EQ(Form_towtre(p), 0);
    // Pairs of cell and expected amount. Cells 8, 10 and 12 take the three amounts of form 121,
    // and 14 is 900 - 100 - 50 = 750. The 25.00 of form 220 reaches both 206 and 228.
    const double expected[][2] = {{8, 900},  {10, 100}, {12, 50},  {14, 750}, {16, 900},
                                  {17, 750}, {169, 0},  {206, 25}, {228, 25}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(r.amount(0, kTre, static_cast<std::uint16_t>(e[0])), e[1]) << e[0];
    EXPECT_EQ(r.text(0, kTre, 6), "");
    r.setAmount(0, 367, 2, 0.00);
    // A leftover text: with 367.2 at 0.00 the run has to empty cell 196, not leave the old entry
    // standing.
    r.setText(0, kTre, 196, "old");
    Form_towtre(p);
    EXPECT_EQ(r.text(0, kTre, 196), "");
}

TEST_F(PersonalWorksheetRoutinesTest, InterestRoutineAddsItsLine)
{
    // Each of the six cells holds 1.00, so a cell missing from the sum would show up as 5.00 in
    // cell 67.
    for (std::uint16_t n : {45, 47, 52, 68, 69, 70}) r.setAmount(0, kInt, n, 1.00);
    PlaceAt(kInt, 45);
    EXPECT_EQ(Form_towint(p), 0);
    EXPECT_DOUBLE_EQ(r.amount(0, kInt, 67), 6.00);
}

TEST_F(PersonalWorksheetRoutinesTest, TransferFeesAndWholeMonths)
{
    // Both 100.00 and -5.00 are refused in cell 86, so the lower limit is itself excluded. The
    // next loop shows that 100.01 passes in cell 225, and that 0.00 passes as an empty entry.
    for (const double fees : {100.00, -5.00}) {
        r.setAmount(0, kTrn, 86, fees);
        EXPECT_EQ(Refusal(Form_towtrn, kTrn, 86), 60) << fees;
    }
    for (const double fees : {100.01, 0.00}) {
        r.setAmount(0, kTrn, 225, fees);
        EXPECT_EQ(Refusal(Form_towtrn, kTrn, 225), 0) << fees;
    }
    struct Case {
        double entered;
        double months;
    };
    // The entry is rounded to whole months of 80.00, at most twelve. 500 / 80 = 6.25 gives 6
    // months or 480; 120 / 80 = 1.5 rounds up to 2 or 160; 119.20 / 80 = 1.49 rounds down to 1 or
    // 80. 1200 would be 15 months and is held to 12 or 960. -100 gives -1.25, so -1 month or -80.
    const Case cases[] = {{500.00, 480.00}, {120.00, 160.00}, {119.20, 80.00}, {1200.00, 960.00}, {-100.00, -80.00}};
    for (const Case& c : cases) {
        r.setAmount(0, kTrn, 228, c.entered);
        // A fraction of a month is corrected in place, not refused, so no box is expected.
        EXPECT_EQ(Refusal(Form_towtrn, kTrn, 228), 0);
        EXPECT_DOUBLE_EQ(r.amount(0, kTrn, 228), c.months) << c.entered;
    }
}

TEST_F(PersonalWorksheetRoutinesTest, SpouseWorksheetChecks)
{
    // The amount cell 17 is checked against: 4233.00 or 0.00 passes, and 4000.00 is refused with
    // 61.
    r.setAmount(0, kTab, 180, 4233.00);
    struct Case {
        std::uint16_t cell;
        double amount;
        int editCheck;
    };
    // For 19, 31 and 32 the limit itself is accepted and a hundredth more is refused, each cell
    // with its own edit check.
    const Case cases[] = {{17, 4233.00, 0}, {17, 4000.00, 61}, {17, 0.00, 0},    {19, 1000.00, 0}, {19, 1000.01, 22},
                          {31, 1701.00, 0}, {31, 1701.01, 62}, {32, 1320.30, 0}, {32, 1320.31, 63}};
    for (const Case& c : cases) {
        r.setAmount(0, kTwo, c.cell, c.amount);
        // Emptied before each commit, so a "Y" found afterwards was written by the body during
        // this run.
        r.setText(0, kTwo, 41, "");
        const int shown = Refusal(Form_towtwo, kTwo, c.cell);
        EXPECT_EQ(shown, c.editCheck) << c.cell << " " << c.amount;
        // The body runs only when the entry is accepted.
        EXPECT_EQ(r.text(0, kTwo, 41), c.editCheck == 0 ? "Y" : "") << c.cell;
        // Takes the entry out again, so a refused amount does not remain on the form for the next
        // case.
        r.setAmount(0, kTwo, c.cell, 0.00);
    }
}

}  // namespace
}  // namespace quillon
