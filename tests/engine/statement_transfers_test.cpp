// The statement transfers: a statement made for the partner with its
// aliases, summary links and cells, found again on later runs; statements
// only the partner has; columns out of range; schedule links to the same
// schedule copy; listed statements and their alias rows; rental statements.
#include "engine/statement_transfers.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "engine/calc_table.h"
#include "tests/support/couple_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Checks the routines that carry statements between the two returns of a couple, side 0 being the
// current return and side 1 the partner's. A test links a statement under a summary line, stores
// its column number and some amounts, runs the transfer and looks up the other side's statement
// with StatementUnder. Several tests then run the transfer again and compare snapshots of the
// couple, because a statement made once must be found and refilled, not made a second time.
constexpr std::uint16_t kToabua = 24;
constexpr std::uint16_t kToabuf = 391;
constexpr std::uint16_t kToafia = 26;
constexpr std::uint16_t kToasra = 92;
constexpr std::uint16_t kTorcaa = 124;
constexpr std::uint16_t kTowbus = 193;
constexpr std::uint16_t kTowcom = 200;
constexpr std::uint16_t kTowfis = 231;
constexpr std::uint16_t kTowrnt = 348;
constexpr std::uint16_t kToatta = 405;
constexpr std::uint16_t kToattk = 409;
constexpr std::uint16_t kFishingLookup = 308;

// The statement under a summary line of a side's current summary copy, 0
// when none.
std::uint16_t StatementUnder(testing::CoupleReturns& couple, int side, std::uint16_t summary, std::uint16_t line,
                             std::uint16_t form)
{
    // The pattern leaves all but the form open, so a link matches whatever copy or side it leads
    // to. The first match on the line is taken.
    Location pattern = InitLocationAny();
    pattern.form = form;
    const FormLink* link = FirstLineChild(couple.set(side), InitCellAddress(summary, 0, line), pattern);
    return link == nullptr ? 0 : link->key.copy;
}

class StatementTransfersTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCalcTable(); }

    // A business statement of column k on a side, with its second part.
    std::uint16_t AddBusiness(int side, std::int32_t k, double line11, double twinLine11)
    {
        const auto column = static_cast<std::uint16_t>(k);
        const std::uint16_t n = couple.AddLinkedCopy(side, kTowbus, column + 25, kToabua, k == 1 ? 24 : 498 + column);
        const std::uint16_t t =
            couple.AddLinkedCopy(side, kTowbus, 5 * column + 69, kToabuf, k == 1 ? 391 : 643 + column);
        // The two parts of a statement belong together by having the same copy number; the tests
        // use the number returned here for both.
        EXPECT_EQ(n, t);
        // Cell 112 holds the column that the transfer goes by, so it must agree with the lines
        // linked above.
        couple.setLong(side, kToabua, 112, k, n);
        couple.setAmount(side, kToabua, 11, line11, n);
        couple.setAmount(side, kToabuf, 11, twinLine11, t);
        return n;
    }

    // Members are built in the order they are declared, so the resources are in place before the
    // returns are built and go after them.
    testing::BuiltResources resources;
    testing::CoupleReturns couple;
};

TEST_F(StatementTransfersTest, PartnerStatementIsMadeOnceAndRefilled)
{
    const std::uint16_t a = AddBusiness(0, 2, 100.00, 50.00);
    Transfer_toabua(couple.position());

    const std::uint16_t n = StatementUnder(couple, 1, kTowbus, 27, kToabua);
    ASSERT_NE(n, 0);
    EXPECT_EQ(StatementUnder(couple, 1, kTowbus, 79, kToabuf), n);
    EXPECT_EQ(FindFormCopy(kToabua, n, couple.set(1))->parentForm, 500);  // the alias of column 2
    EXPECT_EQ(FindFormCopy(kToabuf, n, couple.set(1))->parentForm, 645);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToabua, 11, n).amount, 100.00);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToabuf, 11, n).amount, 50.00);
    EXPECT_EQ(couple.cell(0, kToabua, 241, a).longValue, 2);  // the column index

    // With nothing changed in between, a second run must leave both returns exactly as they were,
    // links and copies included.
    const std::string once = couple.Snapshot();
    Transfer_toabua(couple.position());
    EXPECT_EQ(couple.Snapshot(), once);

    // A changed amount must reach the statement already made: the partner still has one copy, with
    // the same number n, and it now holds 120.00.
    couple.setAmount(0, kToabua, 11, 120.00, a);
    Transfer_toabua(couple.position());
    EXPECT_EQ(couple.Copies(1, kToabua).size(), 1u);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToabua, 11, n).amount, 120.00);
}

TEST_F(StatementTransfersTest, FarmingStatementMadeForThePartnerGetsItsNisaCopiesUnderTheFarmingSummary)
{
    constexpr std::uint16_t kToafra = 28, kToafrf = 395, kToansa = 40, kTowfrm = 234, kSecondFarmingSummary = 305;
    // A farming statement of column 1 (line 26, its second part on line 74)
    // under either farming summary of this side.
    for (const std::uint16_t summary : {kTowfrm, kSecondFarmingSummary}) {
        SCOPED_TRACE(summary);
        testing::CoupleReturns fresh;
        const std::uint16_t n = fresh.AddLinkedCopy(0, summary, 26, kToafra, 28);
        fresh.AddLinkedCopy(0, summary, 74, kToafrf, 395);
        fresh.setLong(0, kToafra, 337, 1, n);
        Transfer_toafra(fresh.position(), kToafra);
        // The partner's statement is made under the farming summary, where its
        // routine looks for the NISA copies of column k: lines k + 68 and k + 109.
        ASSERT_NE(StatementUnder(fresh, 1, kTowfrm, 26, kToafra), 0);
        const std::uint16_t before = StatementUnder(fresh, 1, kTowfrm, 69, kToansa);
        const std::uint16_t after = StatementUnder(fresh, 1, kTowfrm, 110, kToansa);
        ASSERT_NE(before, 0);
        ASSERT_NE(after, 0);
        EXPECT_EQ(FindFormCopy(kToansa, before, fresh.set(1))->parentForm, 40);
        EXPECT_EQ(FindFormCopy(kToansa, after, fresh.set(1))->parentForm, 888);
        EXPECT_EQ(fresh.Copies(1, kToansa).size(), 2u);
    }
}

TEST_F(StatementTransfersTest, StatementOnlyThePartnerHasComesBackOnce)
{
    const std::uint16_t g = AddBusiness(1, 1, 70.00, 0.00);
    Transfer_toabua(couple.position());
    const std::uint16_t n = StatementUnder(couple, 0, kTowbus, 26, kToabua);
    ASSERT_NE(n, 0);
    EXPECT_DOUBLE_EQ(couple.cell(0, kToabua, 11, n).amount, 70.00);

    // From then on the current return's statement wins.
    couple.setAmount(0, kToabua, 11, 5.00, n);
    // The two sides are made to disagree to show which one is the source: 5.00 from side 0
    // replaces the 999.00, and neither side gains a copy.
    couple.setAmount(1, kToabua, 11, 999.00, g);
    Transfer_toabua(couple.position());
    EXPECT_EQ(couple.Copies(0, kToabua).size(), 1u);
    EXPECT_EQ(couple.Copies(1, kToabua).size(), 1u);
    EXPECT_DOUBLE_EQ(couple.cell(0, kToabua, 11, n).amount, 5.00);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToabua, 11, g).amount, 5.00);
}

TEST_F(StatementTransfersTest, ColumnOutsideTheRangeIsNotTransferred)
{
    // The statements are linked under proper lines and aliases, so it is the value of cell 112
    // that keeps them from being transferred. Each side must end with the one copy it started
    // with.
    for (const std::int32_t column : {0, 6}) {
        testing::CoupleReturns fresh;
        const std::uint16_t n = fresh.AddLinkedCopy(0, kTowbus, 26, kToabua, 24);
        fresh.AddLinkedCopy(0, kTowbus, 74, kToabuf, 391);
        fresh.setLong(0, kToabua, 112, column, n);
        const std::uint16_t g = fresh.AddLinkedCopy(1, kTowbus, 27, kToabua, 500);
        fresh.AddLinkedCopy(1, kTowbus, 79, kToabuf, 645);
        fresh.setLong(1, kToabua, 112, column, g);
        Transfer_toabua(fresh.position());
        EXPECT_EQ(fresh.Copies(0, kToabua).size(), 1u) << column;
        EXPECT_EQ(fresh.Copies(1, kToabua).size(), 1u) << column;
    }
}

TEST_F(StatementTransfersTest, ScheduleLinksReachTheSameScheduleCopy)
{
    const std::uint16_t a = AddBusiness(0, 1, 10.00, 0.00);
    const std::uint16_t schedule = AddFormCopy(kTorcaa, couple.set(0));
    ASSERT_TRUE(LinkCopyValues(couple.position(), 0, kToabua, a, 80, 0, kTorcaa, schedule, 0));
    Transfer_toabua(couple.position());

    const std::uint16_t n = StatementUnder(couple, 1, kTowbus, 26, kToabua);
    ASSERT_NE(n, 0);
    Location pattern = InitLocationAny();
    pattern.form = kTorcaa;
    const FormLink* link = FirstLineChild(couple.set(1), InitCellAddress(kToabua, n, 80), pattern);
    ASSERT_NE(link, nullptr);
    // The partner's statement points across to side 0 instead of getting a schedule of its own, so
    // the link must carry both the copy number and the side.
    EXPECT_EQ(link->key.copy, schedule);
    EXPECT_EQ(link->key.side, 0);  // the schedule lives in the current return
    EXPECT_TRUE(couple.Copies(1, kTorcaa).empty());
    // A second run keeps the one link.
    Transfer_toabua(couple.position());
    EXPECT_EQ(NextLineChild(couple.set(1), InitCellAddress(kToabua, n, 80), link, pattern), nullptr);
}

TEST_F(StatementTransfersTest, FishingStatementMadeHereIsFoundAgain)
{
    const std::uint16_t a = couple.AddLinkedCopy(0, kFishingLookup, 27, kToafia, 513);
    couple.AddLinkedCopy(0, kFishingLookup, 79, 399, 795);
    couple.setLong(0, kToafia, 160, 2, a);
    couple.setAmount(0, kToafia, 26, 33.00, a);
    Transfer_toafia(couple.position(), kToafia);
    const std::uint16_t n = StatementUnder(couple, 1, kTowfis, 27, kToafia);
    ASSERT_NE(n, 0);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToafia, 26, n).amount, 33.00);
    const std::string once = couple.Snapshot();
    Transfer_toafia(couple.position(), kToafia);
    EXPECT_EQ(couple.Snapshot(), once);
}

TEST_F(StatementTransfersTest, ListedStatementsByAliasRow)
{
    // A listed statement on the commission worksheet sits at lines 15 and 16.
    const std::uint16_t listed = couple.AddLinkedCopy(0, kTowcom, 15, kToatta, 405);
    couple.AddLinkedCopy(0, kTowcom, 16, kToattk, 409);
    couple.setLong(0, kToatta, 84, 1, listed);
    // A listed copy made without an alias matches no row and is passed over.
    const std::uint16_t stray = couple.AddLinkedCopy(0, kTowbus, 32, kToatta, 0);
    couple.AddLinkedCopy(0, kTowbus, 104, kToattk, 0);
    couple.setLong(0, kToatta, 84, 2, stray);

    TransferStatementList(couple.position(), kToatta, kTowcom);
    TransferStatementList(couple.position(), kToatta, kTowbus);
    const std::uint16_t n = StatementUnder(couple, 1, kTowcom, 15, kToatta);
    ASSERT_NE(n, 0);
    EXPECT_EQ(StatementUnder(couple, 1, kTowcom, 16, kToattk), n);
    EXPECT_EQ(couple.cell(0, kToatta, 347, listed).longValue, 1);
    EXPECT_EQ(couple.Copies(1, kToatta).size(), 1u);
    const std::string once = couple.Snapshot();
    TransferStatementList(couple.position(), kToatta, kTowcom);
    TransferStatementList(couple.position(), kToatta, kTowbus);
    EXPECT_EQ(couple.Snapshot(), once);
}

TEST_F(StatementTransfersTest, RentalRentLinesFollowLine75)
{
    struct Case {
        double line75, line206;
        double partner75, partner77;
    };
    const Case cases[] = {
        {0.00, 500.00, 0.00, 500.00},
        {10.00, 500.00, 500.00, 0.00},
    };
    for (const Case& c : cases) {
        testing::CoupleReturns fresh;
        const std::uint16_t z = fresh.AddLinkedCopy(0, kTowrnt, 3, kToasra, 570);
        fresh.setLong(0, kToasra, 113, 2, z);
        fresh.setAmount(0, kToasra, 75, c.line75, z);
        fresh.setAmount(0, kToasra, 206, c.line206, z);
        fresh.setAmount(0, kToasra, 114, 30.00, z);
        fresh.setAmount(0, kToasra, 20, 4.00, z);
        Transfer_toasra(fresh.position(), kToasra);
        const std::uint16_t r = StatementUnder(fresh, 1, kTowrnt, 3, kToasra);
        ASSERT_NE(r, 0);
        EXPECT_DOUBLE_EQ(fresh.cell(1, kToasra, 75, r).amount, c.partner75) << c.line75;
        EXPECT_DOUBLE_EQ(fresh.cell(1, kToasra, 77, r).amount, c.partner77) << c.line75;
        EXPECT_DOUBLE_EQ(fresh.cell(1, kToasra, 20, r).amount, 4.00);
        EXPECT_DOUBLE_EQ(fresh.cell(1, kToasra, 207, r).amount, 30.00);  // the shares cross
        EXPECT_EQ(fresh.cell(0, kToasra, 1, z).longValue, 2);            // line 3 minus 1
        const std::string once = fresh.Snapshot();
        Transfer_toasra(fresh.position(), kToasra);
        EXPECT_EQ(fresh.Snapshot(), once);
    }
}

TEST_F(StatementTransfersTest, CurrentCopiesOfTheCurrentReturnAreRestored)
{
    const std::uint16_t first = AddBusiness(0, 1, 1.00, 0.00);
    AddBusiness(0, 2, 2.00, 0.00);
    // The first copy is selected by hand because adding the second may have moved the selection,
    // and the test needs a known starting point that is not the last copy made.
    SelectFormCopy(kToabua, first, couple.set(0));
    SelectFormCopy(kToabuf, first, couple.set(0));
    // Column 3 exists on the partner's side alone, so the transfer has to add a copy to the
    // current return as well. That is where its selection could be lost; afterwards both sides
    // hold columns 1 to 3.
    AddBusiness(1, 3, 3.00, 0.00);
    Transfer_toabua(couple.position());
    EXPECT_EQ(CurrentFormCopyNumber(kToabua, couple.set(0)), first);
    EXPECT_EQ(CurrentFormCopyNumber(kToabuf, couple.set(0)), first);
    EXPECT_EQ(CurrentSideOf(couple.position()), 0);
    EXPECT_EQ(couple.Copies(0, kToabua).size(), 3u);
    EXPECT_EQ(couple.Copies(1, kToabua).size(), 3u);
}

}  // namespace
}  // namespace quillon
