// Identification copies into the filing, billing and adjustment forms, the
// filer-code references and the rule that keeps one box of three ticked.
#include "engine/identification_copies.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "tests/support/couple_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Fills identification and preparer cells of a couple's first return, runs one copying step and
// checks the texts, references and tick boxes it leaves on the target forms. Some steps depend on
// more than cell contents: the adjustment step and KeepOneOfThree also look at the position, whose
// form, copy, cell and side name the cell being committed. Several tests run a step twice on the
// same return to show what a later run replaces and what it keeps.
constexpr std::uint16_t kTowefl = 2;
constexpr std::uint16_t kTowbil = 192;
constexpr std::uint16_t kTowdft = 217;
constexpr std::uint16_t kTowidt = 237;
constexpr std::uint16_t kToaadj = 357;

class IdentificationCopiesTest : public ::testing::Test {
protected:
    // The reset takes no argument and so works on state outside this fixture. Running it before
    // each test keeps one test's calculation table from affecting the next.
    void SetUp() override { ResetCalcTable(); }
    testing::CoupleReturns couple;
};

// The code is the number at the start of the text: leading spaces are skipped and reading ends at
// the first character that is no digit, so "  93xyz" is 93 and "9 5" is 9. A code without
// references must also clear those left by the case before.
TEST_F(IdentificationCopiesTest, FilerCodeChoosesFourReferences)
{
    struct Case {
        const char* text;
        std::int32_t first, second, third, fourth;  // cells of form 115, 0 for none
    };
    const Case cases[] = {
        {"95", 12, 13, 14, 5},
        {"  93xyz", 2, 3, 4, 5},
        {"9 5", 0, 0, 0, 0},  // reads as code 9
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        couple.setText(0, kTowdft, 81, c.text);
        Calc_towdftPart(couple.position());
        // The form number sits above the low 16 bits and the cell number in them: form 115, cell
        // 12 is 115 * 65536 + 12 = 7536652. No reference is plain 0, not form 115 with cell 0.
        const auto reference = [](std::int32_t cell) { return cell == 0 ? 0 : (115 << 16) | cell; };
        EXPECT_EQ(couple.text(0, kTowefl, 208), c.text);
        EXPECT_EQ(couple.cell(0, kTowidt, 108).longValue, reference(c.first)) << c.text;
        EXPECT_EQ(couple.cell(0, kTowidt, 109).longValue, reference(c.second)) << c.text;
        EXPECT_EQ(couple.cell(0, kTowidt, 110).longValue, reference(c.third)) << c.text;
        EXPECT_EQ(couple.cell(0, kTowidt, 111).longValue, reference(c.fourth)) << c.text;
    }
    // Only the overridden reference keeps its value; the first one still follows the new code 96
    // to cell 17.
    couple.setLong(0, kTowidt, 109, 42);
    couple.override(0, kTowidt, 109);
    couple.setText(0, kTowdft, 81, "96");
    Calc_towdftPart(couple.position());
    EXPECT_EQ(couple.cell(0, kTowidt, 108).longValue, (115 << 16) | 17);
    EXPECT_EQ(couple.cell(0, kTowidt, 109).longValue, 42);
}

TEST_F(IdentificationCopiesTest, DefaultBoxesAndBillingTexts)
{
    couple.setText(0, kTowdft, 1, "Prep Co");
    couple.setText(0, kTowdft, 388, "x");
    couple.setText(0, kTowefl, 151, "X");
    Calc_towdftPart(couple.position());
    EXPECT_EQ(couple.text(0, kTowefl, 150), "");   // its pair has a tick
    EXPECT_EQ(couple.text(0, kTowefl, 152), "X");  // both were empty
    EXPECT_EQ(couple.text(0, kTowbil, 1), "Prep Co");
    EXPECT_EQ(couple.text(0, kTowbil, 44), "Y");
    couple.setText(0, kTowdft, 388, "");
    Calc_towdftPart(couple.position());
    EXPECT_EQ(couple.text(0, kTowbil, 44), "Y");  // an answer once given stays
}

// The number loses its last digit, 123456789 becoming "12345678", and is put behind the filer
// text. A number of 0 gives an empty text, not "0", so the joined cell holds the filer text alone.
TEST_F(IdentificationCopiesTest, FilerAndSinTexts)
{
    couple.setText(0, kTowdft, 75, "AB12");
    couple.setLong(0, kTowidt, 5, 123456789);
    Fill_towdftTexts(couple.position());
    EXPECT_EQ(couple.text(0, kTowefl, 207), "12345678");
    EXPECT_EQ(couple.text(0, kTowefl, 206), "AB1212345678");
    couple.setLong(0, kTowidt, 5, 0);
    Fill_towdftTexts(couple.position());
    EXPECT_EQ(couple.text(0, kTowefl, 207), "");
    EXPECT_EQ(couple.text(0, kTowefl, 206), "AB12");
}

// The name is put together from two cells, with 9 before 8 and a space between.
TEST_F(IdentificationCopiesTest, BillingNameAndAddress)
{
    couple.setText(0, kTowidt, 9, "Ann");
    couple.setText(0, kTowidt, 8, "Lee");
    couple.setText(0, kTowidt, 11, "1 Main St");
    Fill_towbil(couple.position());
    EXPECT_EQ(couple.text(0, kTowbil, 38), "Ann Lee");
    EXPECT_EQ(couple.text(0, kTowbil, 7), "1 Main St");
}

TEST_F(IdentificationCopiesTest, AdjustmentRequest)
{
    couple.setText(0, kTowidt, 9, "Ann");
    couple.setText(0, kTowidt, 8, "Lee");
    couple.setText(0, kTowidt, 11, "1 Main St");
    couple.setText(0, kTowidt, 14, "Ottawa");
    couple.setLong(0, kTowidt, 5, 46454286);
    // The old text shows that the step also empties an address line for which there is nothing to
    // copy.
    couple.setText(0, kToaadj, 5, "old");
    Calc_toaadjStep(couple.position());
    EXPECT_EQ(couple.text(0, kToaadj, 1), "Ann Lee");
    EXPECT_EQ(couple.text(0, kToaadj, 2), "X");
    EXPECT_EQ(couple.text(0, kToaadj, 4), "1 Main St");
    EXPECT_EQ(couple.text(0, kToaadj, 5), "");
    EXPECT_EQ(couple.text(0, kToaadj, 7), "Ottawa");
    EXPECT_EQ(couple.text(0, kToaadj, 14), "X");  // no authorisation form applies
    EXPECT_EQ(couple.text(0, kToaadj, 15), "");
    EXPECT_EQ(couple.cell(0, kToaadj, 13).longValue, 46454286);

    // Ticking box 3 while box 2 holds "X" empties box 2 and the address.
    couple.setText(0, kToaadj, 3, "X");
    // p refers to the fixture's own position, so these values last until they are changed. They
    // name box 3 as the cell being committed, which makes the step keep box 3 and empty box 2.
    FormPosition& p = couple.position();
    p.form = kToaadj;
    p.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(kToaadj, couple.set(0)));
    p.cell = 3;
    p.side = 0;
    Calc_toaadjStep(p);
    EXPECT_EQ(couple.text(0, kToaadj, 2), "");
    EXPECT_EQ(couple.text(0, kToaadj, 4), "");

    // The other address typed into lines 4 to 7 stays through the runs of
    // the step that follow (commits elsewhere, recalculations); box 2 stays
    // empty, so nothing copies the client's address over it.
    couple.setText(0, kToaadj, 4, "PO Box 7");
    couple.setText(0, kToaadj, 7, "Hull");
    p.cell = 12;
    Calc_toaadjStep(p);
    p.form = kTowidt;
    Calc_toaadjStep(p);
    EXPECT_EQ(couple.text(0, kToaadj, 2), "");
    EXPECT_EQ(couple.text(0, kToaadj, 3), "X");
    EXPECT_EQ(couple.text(0, kToaadj, 4), "PO Box 7");
    EXPECT_EQ(couple.text(0, kToaadj, 7), "Hull");
}

TEST_F(IdentificationCopiesTest, KeepOneOfThreeCountsOnlyTheCommittedUpperCaseX)
{
    FormCell a, b, c;
    // These cells belong to no form, so the test gives them the text type itself.
    for (FormCell* cell : {&a, &b, &c}) cell->type = CellType::kText;
    StoreText(a, "X");
    StoreText(b, "x");
    StoreText(c, "X");
    KeepOneOfThree(couple.position(), &a, &b, &c);  // no cell is being committed
    EXPECT_EQ(TextOf(a), "X");
    EXPECT_EQ(TextOf(c), "X");

    couple.setText(0, kToaadj, 2, "X");
    couple.setText(0, kToaadj, 3, "x");
    FormPosition& p = couple.position();
    p.form = kToaadj;
    p.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(kToaadj, couple.set(0)));
    p.cell = 3;
    p.side = 0;
    // Box 3 is the committed cell here but holds a small x, so it does not displace the X in box
    // 2. The local c only fills the third place.
    KeepOneOfThree(p, &couple.cell(0, kToaadj, 2), &couple.cell(0, kToaadj, 3), &c);
    EXPECT_EQ(couple.text(0, kToaadj, 2), "X");  // a lower-case x does not count
}

}  // namespace
}  // namespace quillon
