// The coupled-return transfer: direction from either side, the marital
// status rule, override marks carried across, swapped dependant cells, the
// cross-referenced slip copies, medical and donation data through the cell
// maps, and the checkpoints that leave a state the next run completes.
#include "engine/coupled_transfer.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "tests/support/couple_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

constexpr std::uint16_t kToamed = 38;
constexpr std::uint16_t kToatsf = 109;
constexpr std::uint16_t kToatso = 114;
constexpr std::uint16_t kTowcld = 197;
constexpr std::uint16_t kTowcre = 206;
constexpr std::uint16_t kTowdep = 216;
constexpr std::uint16_t kTowdon = 219;
constexpr std::uint16_t kTowidt = 237;
constexpr std::uint16_t kTowmed = 249;

class CoupledTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCalcTable();
        SetInterruptionEnabled(true);
        // Input arrives before look `interruptAt` and stays waiting.
        SetUserInputWaitingPredicate([this] { return ++checks >= interruptAt && interruptAt > 0; });
    }
    void TearDown() override
    {
        SetUserInputWaitingPredicate(nullptr);
        ResetCalcTable();
    }
    long Run(int side)
    {
        SetPositionSide(side, couple.position());
        const long result = TransferCoupledData(couple.position());
        EXPECT_EQ(CurrentSideOf(couple.position()), side);
        return result;
    }

    testing::BuiltResources resources;
    testing::CoupleReturns couple;
    int checks = 0;
    int interruptAt = 0;  // the first look for input that finds some (0: none)
};

TEST_F(CoupledTransferTest, CurrentSideWinsFromEitherSide)
{
    for (const int side : {0, 1}) {
        testing::CoupleReturns fresh;
        const int other = 1 - side;
        fresh.setLong(side, kTowidt, 5, 123456782);
        fresh.setText(side, kTowidt, 7, "Ann");
        fresh.setText(side, kTowidt, 8, "Lee");
        fresh.setLong(side, kTowdep, 6, 987654321);
        fresh.setText(side, kTowdep, 8, "Bob");
        fresh.setText(side, kTowdep, 1, "first");
        fresh.setText(side, kTowdep, 234, "second");
        fresh.setText(other, kTowidt, 7, "stale");
        SetPositionSide(side, fresh.position());
        EXPECT_EQ(TransferCoupledData(fresh.position()), 0);
        EXPECT_EQ(CurrentSideOf(fresh.position()), side);

        EXPECT_EQ(fresh.cell(other, kTowdep, 6).longValue, 123456782) << side;
        EXPECT_EQ(fresh.text(other, kTowdep, 8), "Ann") << side;
        EXPECT_EQ(fresh.cell(other, kTowidt, 5).longValue, 987654321) << side;
        EXPECT_EQ(fresh.text(other, kTowidt, 7), "Bob") << side;
        EXPECT_EQ(fresh.text(other, kTowdep, 1), "second") << side;
        EXPECT_EQ(fresh.text(other, kTowdep, 234), "first") << side;
        EXPECT_EQ(fresh.text(side, kTowdep, 417), "X");
        EXPECT_EQ(fresh.text(other, kTowdep, 417), "X");
        for (const int s : {0, 1}) EXPECT_EQ(fresh.text(s, kTowcre, 48), "Y");
        for (const int unit : {37, 44, 45, 53}) EXPECT_TRUE(PositionFlags(side, fresh.position()).IsSet(unit)) << unit;
        EXPECT_FALSE(PositionFlags(other, fresh.position()).IsSet(45));
    }
}

TEST_F(CoupledTransferTest, MaritalStatusCodeAndDate)
{
    struct Case {
        std::int32_t status, changed, date;  // current towidt 26, 36, 81
        std::int32_t partnerStatus, partnerDate;
    };
    const Case cases[] = {
        {2, 700, 5, 1, 0},    // code 2 gives 1 and no date, whatever 36 holds
        {1, 700, 5, 2, 700},  // a date of change gives code 2 with that date
        {4, 0, 9, 4, 9},      // otherwise both cells as they are
    };
    for (const Case& c : cases) {
        testing::CoupleReturns fresh;
        fresh.setLong(0, kTowidt, 26, c.status);
        fresh.setLong(0, kTowidt, 36, c.changed);
        fresh.setLong(0, kTowidt, 81, c.date);
        TransferCoupledData(fresh.position());
        EXPECT_EQ(fresh.cell(1, kTowidt, 26).longValue, c.partnerStatus) << c.status;
        EXPECT_EQ(fresh.cell(1, kTowidt, 81).longValue, c.partnerDate) << c.status;
    }
}

TEST_F(CoupledTransferTest, PartnersOwnBirthDateIsKept)
{
    struct Case {
        const char* name;
        std::int32_t partnerBirth;    // partner towidt 89, the partner's own entry
        std::int32_t currentCopy;     // current towdep 7, the partner's date as the current side has it
        std::int32_t birth, derived;  // partner towidt 89 and 6 after the transfer
    };
    const Case cases[] = {
        {"own entry, nothing on this side", 77, 0, 77, 1234},
        {"own entry, another date on this side", 77, 500, 77, 1234},
        {"no own entry takes this side's date", 0, 500, 500, 500},
        {"neither", 0, 0, 0, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::CoupleReturns fresh;
        fresh.setLong(1, kTowidt, 6, 1234);
        fresh.setLong(1, kTowidt, 89, c.partnerBirth);
        fresh.setLong(0, kTowdep, 7, c.currentCopy);
        SetPositionSide(0, fresh.position());
        TransferCoupledData(fresh.position());
        EXPECT_EQ(fresh.cell(1, kTowidt, 89).longValue, c.birth);
        EXPECT_EQ(fresh.cell(1, kTowidt, 6).longValue, c.derived);
    }
}

TEST_F(CoupledTransferTest, NameOfTheDependantsFormMirrorsTheMark)
{
    // The partner's towdep 9 takes towidt 8 even over an override, and is
    // overridden exactly when the current return's own towdep 9 is.
    couple.setText(0, kTowidt, 8, "Lee");
    couple.setText(1, kTowdep, 9, "typed");
    couple.override(1, kTowdep, 9);
    Run(0);
    EXPECT_EQ(couple.text(1, kTowdep, 9), "Lee");
    EXPECT_FALSE(IsOverridden(couple.cell(1, kTowdep, 9)));

    couple.override(0, kTowdep, 9);
    couple.setText(0, kTowidt, 8, "Lee-Smith");
    Run(0);
    EXPECT_EQ(couple.text(1, kTowdep, 9), "Lee-Smith");
    EXPECT_TRUE(IsOverridden(couple.cell(1, kTowdep, 9)));
}

TEST_F(CoupledTransferTest, OverriddenPartnerCellKeepsItsValue)
{
    couple.setText(0, kTowidt, 11, "1 Main St");
    couple.setText(1, kTowidt, 12, "kept");
    couple.override(1, kTowidt, 12);
    couple.setText(0, kTowidt, 12, "Apt 2");
    Run(0);
    EXPECT_EQ(couple.text(1, kTowidt, 11), "1 Main St");  // towidt 115 is empty: the address moves
    EXPECT_EQ(couple.text(1, kTowidt, 12), "kept");
}

TEST_F(CoupledTransferTest, DependantRowsAndChildren)
{
    couple.setText(0, kTowdep, 9, "Lee");
    couple.setText(0, kTowdep, 44, "Lee");       // row 0: the client's own name
    couple.setText(0, kTowdep, 18 + 44, "Kim");  // row 1: another name
    couple.setLong(0, kTowdep, 54, 11);
    couple.setLong(0, kTowdep, 55, 22);
    couple.setText(0, kTowcld, 4 + 7, "Lee");  // child 1's name
    couple.setLong(0, kTowcld, 5 * 6 + 2, 3);  // child 6's date
    Run(0);
    EXPECT_EQ(couple.text(1, kTowdep, 44), "Lee");
    EXPECT_FALSE(IsOverridden(couple.cell(1, kTowdep, 44)));
    EXPECT_EQ(couple.text(1, kTowdep, 62), "Kim");
    EXPECT_TRUE(IsOverridden(couple.cell(1, kTowdep, 62)));
    EXPECT_EQ(couple.cell(1, kTowdep, 54).longValue, 22);
    EXPECT_EQ(couple.cell(1, kTowdep, 55).longValue, 11);
    EXPECT_EQ(couple.text(1, kTowcld, 11), "Lee");
    EXPECT_EQ(couple.cell(1, kTowcld, 32).longValue, 3);
}

TEST_F(CoupledTransferTest, CrossReferencedCopiesMatchBothWays)
{
    FormSet& tp = couple.set(0);
    FormSet& sp = couple.set(1);
    const std::uint16_t withAmount = AddFormCopy(kToatsf, tp);
    const std::uint16_t withoutAmount = AddFormCopy(kToatsf, tp);
    couple.setAmount(0, kToatsf, 33, 100.00, withAmount);
    couple.setAmount(0, kToatsf, 34, 40.00, withAmount);
    couple.setAmount(0, kToatsf, 55, 5.00, withAmount);
    const std::uint16_t spouseOnly = AddFormCopy(kToatsf, sp);
    couple.setAmount(1, kToatsf, 33, 70.00, spouseOnly);
    couple.setAmount(1, kToatsf, 55, 9.00, spouseOnly);

    Run(0);
    // The taxpayer's copy with an amount has a partner copy; both name each other.
    const std::int32_t partner = couple.cell(0, kToatsf, 2, withAmount).longValue;
    ASSERT_NE(partner, 0);
    const auto p = static_cast<std::uint16_t>(partner);
    EXPECT_EQ(couple.cell(1, kToatsf, 2, p).longValue, withAmount);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToatsf, 33, p).amount, 40.00);  // 33 and 34 cross
    EXPECT_DOUBLE_EQ(couple.cell(1, kToatsf, 34, p).amount, 100.00);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToatsf, 55, p).amount, 5.00);
    EXPECT_EQ(couple.cell(0, kToatsf, 2, withoutAmount).longValue, 0);
    // The spouse-only copy came back to the taxpayer without line 55.
    const std::int32_t back = couple.cell(1, kToatsf, 2, spouseOnly).longValue;
    ASSERT_NE(back, 0);
    const auto b = static_cast<std::uint16_t>(back);
    EXPECT_EQ(couple.cell(0, kToatsf, 2, b).longValue, spouseOnly);
    EXPECT_DOUBLE_EQ(couple.cell(0, kToatsf, 34, b).amount, 70.00);
    EXPECT_DOUBLE_EQ(couple.cell(0, kToatsf, 55, b).amount, 0.00);

    // A second run refills the partner copy and makes no further copy.
    couple.setAmount(0, kToatsf, 34, 45.00, withAmount);
    couple.setAmount(0, kToatsf, 33, 100.00, b);  // now the taxpayer's copy b has line 33 too
    const auto tpCopies = couple.Copies(0, kToatsf);
    const auto spCopies = couple.Copies(1, kToatsf);
    Run(0);
    EXPECT_EQ(couple.Copies(0, kToatsf), tpCopies);
    EXPECT_EQ(couple.Copies(1, kToatsf), spCopies);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToatsf, 33, p).amount, 45.00);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToatsf, 34, spouseOnly).amount, 100.00);
}

TEST_F(CoupledTransferTest, CrossReferenceToAMissingCopyMakesANewCounterpart)
{
    const std::uint16_t x = AddFormCopy(kToatso, couple.set(0));
    couple.setAmount(0, kToatso, 8, 10.00, x);
    couple.setLong(0, kToatso, 2, 9, x);  // names a copy the spouse does not have
    Run(0);
    const auto partners = couple.Copies(1, kToatso);
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(couple.cell(0, kToatso, 2, x).longValue, partners[0]);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToatso, 7, partners[0]).amount, 10.00);  // 7 and 8 cross
}

TEST_F(CoupledTransferTest, MedicalAndDonationsThroughTheCellMaps)
{
    couple.setAmount(0, kToamed, 203, 250.00);
    couple.override(0, kToamed, 203);
    couple.setAmount(0, kTowmed, 83, 12.00);
    couple.setAmount(0, kTowmed, 109, 900.00);
    couple.setAmount(0, kTowmed, 125, 800.00);
    couple.override(0, kTowmed, 125);
    couple.setAmount(0, kTowdon, 1, 100.00);
    couple.setAmount(0, kTowdon, 142, 60.00);
    couple.setAmount(1, kTowdon, 142, 35.00);
    couple.setAmount(0, kTowdon, 166, 7.00);
    Run(0);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToamed, 203).amount, 250.00);
    EXPECT_TRUE(IsOverridden(couple.cell(1, kToamed, 203)));
    EXPECT_DOUBLE_EQ(couple.cell(1, kTowmed, 83).amount, 12.00);
    EXPECT_DOUBLE_EQ(couple.cell(1, kTowmed, 125).amount, 900.00);  // line 109 of the current return
    EXPECT_TRUE(IsOverridden(couple.cell(1, kTowmed, 125)));
    EXPECT_DOUBLE_EQ(couple.cell(1, kTowdon, 1).amount, 100.00);
    EXPECT_DOUBLE_EQ(couple.cell(0, kTowdon, 139).amount, 35.00);  // from the partner's 142
    EXPECT_DOUBLE_EQ(couple.cell(1, kTowdon, 139).amount, 60.00);  // from the current 142
    EXPECT_DOUBLE_EQ(couple.cell(1, kTowdon, 166).amount, 7.00);
}

TEST_F(CoupledTransferTest, BothSeparateBoxesSkipTheDonations)
{
    couple.setText(0, kTowdep, 342, "x");
    couple.setText(0, kTowdep, 366, "X");
    couple.setAmount(0, kTowdon, 1, 100.00);
    couple.setAmount(0, kToamed, 203, 250.00);
    Run(0);
    EXPECT_DOUBLE_EQ(couple.cell(1, kTowdon, 1).amount, 0.00);
    EXPECT_DOUBLE_EQ(couple.cell(1, kToamed, 203).amount, 250.00);
}

// A couple with data in every part of the transfer.
void FillCouple(testing::CoupleReturns& c)
{
    c.setText(0, kTowidt, 7, "Ann");
    c.setText(0, kTowcld, 11, "Lee");
    const std::uint16_t slip = AddFormCopy(kToatsf, c.set(0));
    c.setAmount(0, kToatsf, 33, 100.00, slip);
    c.setAmount(0, kToamed, 203, 250.00);
    c.setAmount(0, kTowdon, 1, 100.00);
}

TEST_F(CoupledTransferTest, InterruptedRunIsCompletedByTheNext)
{
    testing::CoupleReturns whole;
    FillCouple(whole);
    TransferCoupledData(whole.position());

    // Input arriving before each look: after the child care, inside the slip
    // copies (after toatsf and after toatsg), after the slips, after the
    // rental recalculation. Each interrupted run returns 1 on the entry side.
    for (int at = 1; at <= 5; ++at) {
        testing::CoupleReturns c;
        FillCouple(c);
        checks = 0;
        interruptAt = at;
        SetPositionTaxpayer(c.position());
        EXPECT_EQ(TransferCoupledData(c.position()), 1) << at << " checks " << checks;
        EXPECT_EQ(CurrentSideOf(c.position()), 0);
        EXPECT_EQ(c.text(1, kTowidt, 7), "");  // towdep 8 of the current return is empty
        EXPECT_EQ(c.text(1, kTowcld, 11), "Lee") << at;
        EXPECT_DOUBLE_EQ(c.cell(1, kTowdon, 1).amount, 0.00) << at;
        if (at == 1) {
            EXPECT_TRUE(c.Copies(1, kToatsf).empty());
        }

        interruptAt = 0;
        EXPECT_EQ(TransferCoupledData(c.position()), 0) << at;
        EXPECT_EQ(c.Copies(1, kToatsf), whole.Copies(1, kToatsf)) << at;
        EXPECT_DOUBLE_EQ(c.cell(1, kToamed, 203).amount, 250.00) << at;
        EXPECT_DOUBLE_EQ(c.cell(1, kTowdon, 1).amount, 100.00) << at;
        EXPECT_EQ(c.text(1, kTowcre, 48), "Y") << at;
    }
}

TEST_F(CoupledTransferTest, SecondRunGivesTheSameCopiesAndValues)
{
    FillCouple(couple);
    const std::uint16_t statement = couple.AddLinkedCopy(0, 193, 26, 24, 24);
    couple.AddLinkedCopy(0, 193, 74, 391, 391);
    couple.setLong(0, 24, 112, 1, statement);
    couple.setAmount(0, 24, 11, 80.00, statement);
    const std::uint16_t spouseSlip = AddFormCopy(kToatso, couple.set(1));
    couple.setAmount(1, kToatso, 8, 3.00, spouseSlip);
    for (const int side : {0, 1}) {
        Run(side);
        const std::string once = couple.Snapshot();
        Run(side);
        EXPECT_EQ(couple.Snapshot(), once) << side;
    }
    EXPECT_EQ(couple.Copies(1, 24).size(), 1u);
    EXPECT_EQ(couple.Copies(0, kToatso).size(), 1u);
}

TEST_F(CoupledTransferTest, SideTitleRequestIsAnsweredOnce)
{
    couple.position().taxpayerFlags.Set(96);
    couple.position().spouseFlags.Set(96);
    Run(1);
    EXPECT_FALSE(couple.position().taxpayerFlags.IsSet(96));
    EXPECT_TRUE(couple.position().spouseFlags.IsSet(96));  // only the taxpayer's byte asks
}

TEST_F(CoupledTransferTest, WithoutInterruptionEnabledTheTransferRunsToTheEnd)
{
    SetInterruptionEnabled(false);
    interruptAt = 1;
    EXPECT_EQ(Run(0), 0);
    SetInterruptionEnabled(true);
}

TEST(CoupledTransfer, WithoutASpouseNothingHappens)
{
    testing::CoupleReturns couple;
    couple.position().spouseSet = nullptr;
    EXPECT_EQ(TransferCoupledData(couple.position()), 0);
    EXPECT_EQ(couple.text(0, kTowcre, 48), "");
}

}  // namespace
}  // namespace quillon
