// Tests of the defaults of a return and of new copies, and of dates in
// words, on returns built from the program's forms database.
#include "engine/return_defaults.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "engine/calc_table.h"
#include "engine/year_parameters.h"
#include "tests/support/form_fixtures.h"
#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testing::ReturnFixture;

// Checks the defaults that ResetBeforeRecalc and InitFormCopyDefaults write into a return, and the
// text that DateToText makes of a day number. The return tests store values in the cells of a
// freshly built return, run the reset and read the cells back through Cell and TextAt. The date
// tests need no return: they work with three month names and a language switch held in
// program-wide state, which their fixture sets back to English when it ends.
class ReturnDefaultsTest : public ::testing::Test {
protected:
    ReturnDefaultsTest() : fixture_(std::string(QUILLON_RUNTIME_DIR) + "/frms.db", false) { ResetCalcTable(); }

    // A missing cell fails the test without stopping it: the caller gets a static dummy instead of
    // a null reference. Whatever is stored in the dummy stays there for later misses, so values
    // read after such a failure mean nothing.
    FormCell& Cell(std::uint16_t form, std::uint16_t cell)
    {
        FormCell* found = CellOf(form, cell, fixture_.taxpayer());
        EXPECT_NE(found, nullptr) << form << "." << cell;
        static FormCell none;
        return found != nullptr ? *found : none;
    }
    std::string TextAt(std::uint16_t form, std::uint16_t cell) { return std::string(TextOf(Cell(form, cell))); }

    ReturnFixture fixture_;
};

TEST_F(ReturnDefaultsTest, NewReturnGetsEveryDefault)
{
    ResetBeforeRecalc(fixture_.position());
    EXPECT_EQ(TextAt(237, 19), "X");
    EXPECT_EQ(TextAt(242, 151), "N");
    EXPECT_EQ(TextAt(242, 417), "N");
    EXPECT_EQ(TextAt(375, 126), "N");
    EXPECT_EQ(TextAt(375, 265), "N");
    EXPECT_EQ(TextAt(389, 41), "Y");
    EXPECT_EQ(TextAt(254, 153), "N");
    EXPECT_EQ(Cell(257, 52).longValue, 365);
    EXPECT_EQ(TextAt(235, 18), "Y");
    EXPECT_EQ(Cell(350, 20).longValue, 1);
    EXPECT_EQ(TextAt(216, 247), "X");
    EXPECT_EQ(Cell(256, 19).amount, 100.0);
    EXPECT_EQ(Cell(217, 15).amount, 7.0);
    EXPECT_EQ(Cell(267, 36).amount, 99.0);
    EXPECT_EQ(TextAt(364, 510), "X");
    // Ten rows, 18 cells apart. The first has its share in cell 54, the spouse's share in 55 and
    // the value 5 in 56.
    for (int k = 56; k <= 218; k += 18) {
        EXPECT_EQ(Cell(216, static_cast<std::uint16_t>(k)).longValue, 5) << k;
        EXPECT_EQ(Cell(216, static_cast<std::uint16_t>(k - 2)).longValue, 100) << k;
        EXPECT_EQ(Cell(216, static_cast<std::uint16_t>(k - 1)).longValue, 0) << k;
    }
}

TEST_F(ReturnDefaultsTest, RecalculationResetKeepsTheUsersAnswers)
{
    StoreText(Cell(242, 151), "Y");
    StoreText(Cell(242, 418), "Y");  // Form T2201 on file
    StoreText(Cell(389, 41), "N");
    StoreAmount(Cell(267, 36), 1.0);
    StoreLong(Cell(216, 56), 2);
    StoreText(Cell(254, 153), "Y");
    // Without this flag the same reset puts back the defaults seen in the test above, such as "N"
    // in 242.151 and 99.00 in 267.36.
    fixture_.position().currentFlags->Set(kKeepAnswersUnit);
    ResetBeforeRecalc(fixture_.position());
    EXPECT_EQ(TextAt(242, 151), "Y");
    EXPECT_EQ(TextAt(242, 418), "Y");
    EXPECT_EQ(TextAt(389, 41), "N");
    EXPECT_EQ(Cell(267, 36).amount, 1.0);
    EXPECT_EQ(Cell(216, 56).longValue, 2);
    EXPECT_EQ(TextAt(254, 153), "N");       // a computed flag, reset either way
    EXPECT_EQ(Cell(216, 55).longValue, 0);  // shares still reset
}

TEST_F(ReturnDefaultsTest, DependantSharesAddUpToOneHundred)
{
    struct Case {
        std::int32_t share, spouseShare, expectedShare, expectedSpouse;
    };
    // The first share is kept up to 100 and the spouse's becomes the rest, whatever it held: 150
    // and 20 give 100 and 0, 60 and 60 give 60 and 40. Two zeros are the exception and give 100
    // and 0, while 0 and 40 give 0 and 100.
    const Case cases[] = {{150, 20, 100, 0}, {30, 0, 30, 70}, {0, 40, 0, 100}, {0, 0, 100, 0}, {60, 60, 60, 40}};
    for (const Case& c : cases) {
        StoreLong(Cell(216, 54), c.share);
        StoreLong(Cell(216, 55), c.spouseShare);
        ResetBeforeRecalc(fixture_.position());
        EXPECT_EQ(Cell(216, 54).longValue, c.expectedShare) << c.share << "/" << c.spouseShare;
        EXPECT_EQ(Cell(216, 55).longValue, c.expectedSpouse) << c.share << "/" << c.spouseShare;
    }
}

TEST_F(ReturnDefaultsTest, ResetRunsTheYearWorksheetsFullStepThenStep7)
{
    // The body loads the year's parameters when its first argument cell holds 0, the full step,
    // and does nothing for other steps. The amount and the day number read below show that the
    // reset asked for that step.
    BindCalcBody(CalcEntry::Calc_towtab, [](FormPosition& position, const CalcArgs& args) -> long {
        if (!args.cells.empty() && args.cells[0]->longValue == 0) LoadYearParameters(position);
        return 0;
    });
    ResetBeforeRecalc(fixture_.position());
    EXPECT_EQ(Cell(364, 82).amount, 29590.0);
    EXPECT_EQ(Cell(364, 1).longValue, 728614);
}

TEST_F(ReturnDefaultsTest, NewCopyDefaultsSkipCellsOfAnotherType)
{
    FormSet& set = fixture_.taxpayer();
    ASSERT_NE(AddFormCopy(110, set), 0);  // toatsg
    InitFormCopyDefaults(fixture_.position(), 110);
    EXPECT_EQ(Cell(110, 4).amount, 100.0);
    EXPECT_EQ(Cell(110, 38).longValue, 1);

    // towbus's cells 11 and 12 are amounts: the "N" defaults are skipped and
    // the amounts stay whole.
    StoreAmount(Cell(193, 11), 12.5);
    InitFormCopyDefaults(fixture_.position(), 193);
    EXPECT_EQ(Cell(193, 11).amount, 12.5);
    EXPECT_EQ(TextAt(193, 11), "");
}

TEST_F(ReturnDefaultsTest, NewAssetCopyTakesItsClassThroughItsParents)
{
    FormPosition& position = fixture_.position();
    FormSet& set = fixture_.taxpayer();
    // Two classes; the asset's torfa parent hangs under the second one.
    ASSERT_NE(AddFormCopy(198, set), 0);
    ASSERT_NE(AddFormCopy(198, set), 0);
    SelectFormCopy(198, 1, set);
    StoreText(Cell(198, 2), "8");
    SelectFormCopy(198, 2, set);
    StoreText(Cell(198, 2), "10");
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 198, 2, 5, 0, 138, 0, 0, 138));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 138, 1, 3, 0, 227, 0, 0, 227));
    // Class copy 1, which holds "8", is made current on purpose: the "10" expected below must then
    // come from copy 2, reached from 227 through its parent 138.
    SelectFormCopy(198, 1, set);
    InitFormCopyDefaults(position, 227);
    EXPECT_EQ(TextAt(227, 2), "10");
    EXPECT_EQ(TextAt(227, 8), "Y");
    EXPECT_EQ(TextAt(227, 21), "N");
    EXPECT_EQ(TextAt(227, 22), "N");

    // Without parents the current class is taken.
    ASSERT_NE(AddFormCopy(227, set), 0);
    SelectFormCopy(227, 2, set);
    SelectFormCopy(198, 1, set);
    InitFormCopyDefaults(position, 227);
    EXPECT_EQ(TextAt(227, 2), "8");
}

class DateTextTest : public ::testing::Test {
protected:
    // January, July and December are the months named here, so the dates tested must fall in them.
    // The French December is split into two literals because a hex escape takes in all the hex
    // digits that follow, and the "c" of "cembre" would be read as part of it.
    DateTextTest()
        : resources_({{{102, 1, "January", "janvier"},
                       {102, 7, "July", "juillet"},
                       {102, 12, "December",
                        "d\xe9"
                        "cembre"}}})
    {}
    ~DateTextTest() override { SetLanguage(false); }

    static void SetLanguage(bool french)
    {
        CurrentOptions().Set(ProgramOptions::kUseFrench, french);
        Resources().SetFrench(french);
    }

    std::string Words(std::int32_t dayNumber)
    {
        FormCell date = MakeLongCell(dayNumber);
        FormCell text;
        text.type = CellType::kText;
        FormPosition position;
        DateToText(position, date, text);
        return std::string(TextOf(text));
    }

    testing::ResourceFixture resources_;
};

TEST_F(DateTextTest, BothLanguages)
{
    struct Case {
        bool french;
        std::int32_t dayNumber;
        std::string expected;
    };
    // In 1995, 181 days come before July 1 (31 + 28 + 31 + 30 + 31 + 30), so 728614 + 181 is that
    // day, and 728978 is 364 days after January 1. Day 0 gives an empty text.
    const Case cases[] = {
        {false, 728614, "January 1, 1995"},
        {false, 728614 + 181, "July 1, 1995"},
        {false, 728978, "December 31, 1995"},
        {false, 0, ""},
        {true, 728614, "le 1er janvier 1995"},
        {true, 728614 + 182, "le 2 juillet 1995"},
        {true, 728978,
         "le 31 d\xe9"
         "cembre 1995"},
        {true, 0, ""},
    };
    for (const Case& c : cases) {
        SetLanguage(c.french);
        EXPECT_EQ(Words(c.dayNumber), c.expected) << c.dayNumber;
    }
}

TEST_F(DateTextTest, OverriddenTextStays)
{
    FormCell date = MakeLongCell(728614);
    FormCell text;
    text.type = CellType::kText;
    StoreText(text, "mine");
    SetOverride(text);
    FormPosition position;
    DateToText(position, date, text);
    EXPECT_EQ(TextOf(text), "mine");
}

}  // namespace
}  // namespace quillon
