// Tests of the form-applicability run on returns built from the program's
// forms database: the rule data, a blank return, the Quebec switch, the
// constant boundaries, statement copies on summary lines, the link rules
// of the schedules across the two sides and the tobyba rule.
#include "engine/applicability.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::ReturnFixture;

std::string DatabasePath()
{
    return std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
}

class ApplicabilityTest : public ::testing::Test {
protected:
    explicit ApplicabilityTest(bool withSpouse = false) : fixture_(DatabasePath(), withSpouse) {}

    FormCell& Cell(std::uint16_t form, std::uint16_t cell, int side = 0)
    {
        FormSet& set = side == 1 ? fixture_.spouse() : fixture_.taxpayer();
        FormCell* found = CellOf(form, cell, set);
        EXPECT_NE(found, nullptr) << form << "." << cell;
        static FormCell none;
        return found != nullptr ? *found : none;
    }
    void Text(std::uint16_t form, std::uint16_t cell, std::string_view text, int side = 0)
    {
        StoreText(Cell(form, cell, side), text);
    }
    void Amount(std::uint16_t form, std::uint16_t cell, double amount, int side = 0)
    {
        StoreAmount(Cell(form, cell, side), amount);
    }
    // The value as typed, without a rounding store.
    void Typed(std::uint16_t form, std::uint16_t cell, double amount) { Cell(form, cell).amount = amount; }
    void Long(std::uint16_t form, std::uint16_t cell, std::int32_t value) { StoreLong(Cell(form, cell), value); }

    // One run for the taxpayer's side.
    void Run()
    {
        ComputeDefaultApplicability(fixture_.position(), taxpayer_,
                                    HasSpouse(fixture_.position()) ? &spouse_ : nullptr);
    }
    int Default(unsigned form) const { return taxpayer_[form].computedDefault; }
    int SpouseDefault(unsigned form) const { return spouse_[form].computedDefault; }

    ReturnFixture fixture_;
    PrintFormatTable taxpayer_{};
    PrintFormatTable spouse_{};
};

TEST(ApplicabilityRulesTest, EveryRuleReadsAndEveryFormOfTheOrderHasOneRule)
{
    EXPECT_EQ(ApplicabilityRuleProblems(), std::vector<std::string>{});
}

TEST_F(ApplicabilityTest, BlankReturnHasOnlyTheAlwaysForms)
{
    taxpayer_[1000].computedDefault = 7;  // a form without a rule keeps its value
    for (std::uint16_t form : {36, 242, 20}) taxpayer_[form].computedDefault = 5;
    for (PrintFormatEntry& entry : spouse_) entry.computedDefault = 9;
    // Without a spouse return the other table is never touched.
    ComputeDefaultApplicability(fixture_.position(), taxpayer_, &spouse_);
    for (const PrintFormatEntry& entry : spouse_) ASSERT_EQ(entry.computedDefault, 9);
    const std::set<unsigned> always = {36, 136, 242, 303, 304, 326, 373};
    for (unsigned form = 0; form < 1000; ++form)
        EXPECT_EQ(Default(form), always.count(form) ? 1 : 0) << "form " << form;
    EXPECT_EQ(Default(1000), 7);
}

TEST_F(ApplicabilityTest, QuebecTurnsItsFormsOnAndOffAgain)
{
    Text(297, 149, "X");
    Amount(299, 109, 10.0);  // form 299 also needs its cell 109
    Run();
    for (unsigned form : {297, 61, 63, 299}) EXPECT_EQ(Default(form), 1) << form;
    EXPECT_EQ(Default(45), 0);  // Q and a cell of its own
    Text(297, 149, "");
    Run();
    for (unsigned form : {297, 61, 63, 299}) EXPECT_EQ(Default(form), 0) << form;
}

TEST_F(ApplicabilityTest, ConstantBoundaries)
{
    struct Case {
        std::uint16_t form;
        std::uint16_t cell;
        double value;
        std::uint16_t entry;
        int expected;
    };
    Text(2, 3, "X");   // towefl box 3
    Text(2, 36, "Y");  // and cell 36 for the refund form
    const Case cases[] = {
        {242, 134, 1.99, 10, 0},                             // toaefr: refund strictly above 1.99
        {242, 134, 2.00, 10, 1},  {183, 19, 19.99, 183, 0},  // towala: above 19.99
        {183, 19, 20.00, 183, 1}, {364, 249, 1.0, 50, 1},    // tovdec: exactly 1.0
        {364, 249, 1.01, 50, 0},
    };
    for (const Case& c : cases) {
        Typed(c.form, c.cell, c.value);
        Run();
        EXPECT_EQ(Default(c.entry), c.expected) << c.form << "." << c.cell << " = " << c.value;
    }
    // toanrr compares the whole long of towidt.31 with 12.
    Amount(39, 7, 5.0);
    Long(237, 31, 12);
    Run();
    EXPECT_EQ(Default(39), 0);
    Long(237, 31, 13);
    Run();
    EXPECT_EQ(Default(39), 1);
}

TEST_F(ApplicabilityTest, RuleEdgeCases)
{
    // A cell setting: a text, an amount, a long, or the override mark.
    struct Setting {
        std::uint16_t form;
        std::uint16_t cell;
        char kind;  // 't', 'a', 'l', 'o'
        double value;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Setting> settings;
        unsigned entry;
        int expected;
    };
    const std::vector<Case> cases = {
        {"towbct: status 14 with second code 1 and a no",
         {{364, 524, 'l', 11, ""},
          {237, 32, 'l', 1, ""},
          {237, 31, 'l', 14, ""},
          {191, 1, 'a', 5, ""},
          {254, 153, 't', 0, "n"}},
         191,
         1},
        {"towbct: an empty cell 153",
         {{364, 524, 'l', 11, ""}, {237, 32, 'l', 1, ""}, {237, 31, 'l', 14, ""}, {191, 1, 'a', 5, ""}},
         191,
         0},
        {"towoex: an overridden blank cell", {{258, 2, 'o', 0, ""}}, 258, 1},
        {"towmar: equal amounts", {{248, 6, 'a', 5, ""}, {248, 7, 'a', 5, ""}, {248, 8, 't', 0, "Y"}}, 248, 0},
        {"towmar: different amounts", {{248, 6, 'a', 5, ""}, {248, 7, 'a', 6, ""}, {248, 8, 't', 0, "Y"}}, 248, 1},
        {"313: exactly 50", {{297, 149, 't', 0, "X"}, {313, 25, 'a', 50, ""}}, 313, 1},
        {"313: 49", {{297, 149, 't', 0, "X"}, {313, 25, 'a', 49, ""}}, 313, 0},
        {"toadbl: cell 44 empty", {{217, 388, 't', 0, "X"}}, 49, 1},
        {"toadbl: cell 44 no", {{217, 388, 't', 0, "X"}, {192, 44, 't', 0, "n"}}, 49, 0},
        {"toaban: only 80 ticked", {{237, 80, 't', 0, "X"}}, 88, 0},
        {"toaban: 80 ticked and 76 yes", {{237, 80, 't', 0, "X"}, {237, 76, 't', 0, "y"}}, 88, 1},
        {"towcra: code 6 selects no worksheet", {{364, 524, 'l', 6, ""}, {202, 40, 'a', 5, ""}}, 202, 0},
        {"towcra: code 1", {{364, 524, 'l', 1, ""}, {202, 40, 'a', 5, ""}}, 202, 1},
        {"towast: line 98 equal to its own cell 10", {{242, 98, 'a', 500, ""}, {187, 10, 'a', 500, ""}}, 187, 1},
        {"towast: cell 10 is a cell, not the number 10", {{242, 98, 'a', 10, ""}, {187, 10, 'a', 5, ""}}, 187, 0},
        {"towtcm: resident elsewhere", {{237, 31, 'l', 5, ""}, {254, 38, 'a', 5, ""}}, 365, 1},
    };
    for (const Case& c : cases) {
        for (const Setting& set : c.settings) {
            FormCell& cell = Cell(set.form, set.cell);
            switch (set.kind) {
                case 't':
                    StoreText(cell, set.text);
                    break;
                case 'a':
                    Typed(set.form, set.cell, set.value);
                    break;
                case 'l':
                    StoreLong(cell, static_cast<std::int32_t>(set.value));
                    break;
                default:
                    SetOverride(cell);
                    break;
            }
        }
        Run();
        EXPECT_EQ(Default(c.entry), c.expected) << c.what;
        for (const Setting& set : c.settings) {
            FormCell& cell = Cell(set.form, set.cell);
            ClearOverride(cell);
            StoreText(cell, "");
            cell.amount = 0.0;
            StoreLong(cell, 0);
        }
    }
}

TEST_F(ApplicabilityTest, RentalSummaryNeedsTwoRentalCopies)
{
    ASSERT_NE(AddFormCopy(92, fixture_.taxpayer()), 0);
    Run();
    EXPECT_EQ(Default(348), 0);
    ASSERT_NE(AddFormCopy(92, fixture_.taxpayer()), 0);
    Run();
    EXPECT_EQ(Default(348), 1);
}

TEST_F(ApplicabilityTest, StatementCopiesFollowTheirSummaryLines)
{
    FormPosition& position = fixture_.position();
    // Three business statements under towbus lines 26, 27 and 28.
    for (std::uint16_t line : {26, 27, 28}) {
        const std::uint16_t parentForm = line == 26 ? 24 : static_cast<std::uint16_t>(500 + (line - 27));
        ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 193, 0, line, 0, 24, 0, 0, parentForm));
    }
    ASSERT_EQ(CountFormCopies(24, fixture_.taxpayer()), 3);
    SelectFormCopy(24, 2, fixture_.taxpayer());
    Amount(193, 6, 100.0);  // line 26: cell 6 filled
    Amount(193, 7, 50.0);   // line 27: cell 7 filled, but cell 13 overridden
    SetOverride(Cell(193, 13));
    Run();
    EXPECT_EQ(Default(24), 1);
    EXPECT_EQ(Default(500), 0);
    EXPECT_EQ(Default(501), 0);
    EXPECT_EQ(CurrentFormCopyNumber(24, fixture_.taxpayer()), 2);  // the walk put the current copy back
    ClearOverride(Cell(193, 13));
    Run();
    EXPECT_EQ(Default(500), 1);
}

TEST_F(ApplicabilityTest, TobybaReadsTheSameRunsDefaultOfItsCompanion)
{
    FormPosition& position = fixture_.position();
    // A copy of form 80 under line 5 of form 311: its entry follows cells 15
    // and 28 of 311. A tobyba copy under line 100 of 311 is entry 978 and
    // reads entry 80; its amount is cell 77 of the rental copy under line 2
    // of towrnt.
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 311, 0, 5, 0, 80, 0, 0, 80));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 311, 0, 100, 0, 347, 0, 0, 347));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 348, 0, 2, 0, 92, 0, 0, 92));
    Amount(311, 15, 10.0);
    Run();
    EXPECT_EQ(Default(80), 1);
    EXPECT_EQ(Default(978), 1);  // rental cell 77 is 0.00 and entry 80 is on
    Amount(311, 15, 0.0);
    Run();
    EXPECT_EQ(Default(80), 0);
    EXPECT_EQ(Default(978), 0);  // the same run's 0, not the previous run's 1
    Amount(311, 15, 10.0);
    Amount(92, 77, 5.0);
    Run();
    EXPECT_EQ(Default(978), 0);  // a rental amount left
}

TEST_F(ApplicabilityTest, TobybaUnderABusinessSummaryReadsTobrba)
{
    FormPosition& position = fixture_.position();
    Text(297, 149, "X");
    // A tobrba copy under towbus line 26 (its entry: cells 6 and 12 of 306),
    // also linked from line 26 of 306; a tobyba copy under line 119 of 306
    // is entry 347 and reads entry 358 and the tobrba copy's cell 210.
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 193, 0, 26, 0, 358, 0, 0, 358));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 306, 0, 26, 0, 358, 1, 0, 358));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 306, 0, 119, 0, 347, 0, 0, 347));
    Amount(306, 6, 10.0);
    Run();
    EXPECT_EQ(Default(358), 1);
    EXPECT_EQ(Default(347), 1);
    Amount(358, 210, 1.0);
    Run();
    EXPECT_EQ(Default(347), 0);
    Amount(358, 210, 0.0);
    Text(297, 149, "");  // without Q the tobrba copy is off, and so is tobyba
    Run();
    EXPECT_EQ(Default(358), 0);
    EXPECT_EQ(Default(347), 0);
}

TEST_F(ApplicabilityTest, TobybaUnderTheSecondBusinessLinesReadsTobrbf)
{
    FormPosition& position = fixture_.position();
    Text(297, 149, "X");
    // A tobrbf copy under towbus line 26 (its entry: cells 28 and 29 of
    // 306), also under line 74 of 306; a tobyba copy under line 124 of 306 is
    // entry 924 and reads entry 414.
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 193, 0, 26, 0, 414, 0, 0, 414));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 306, 0, 74, 0, 414, 1, 0, 414));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 306, 0, 124, 0, 347, 0, 0, 347));
    Amount(306, 29, 10.0);
    Run();
    EXPECT_EQ(Default(414), 1);
    EXPECT_EQ(Default(924), 1);
    SetOverride(Cell(306, 28));
    Run();
    EXPECT_EQ(Default(414), 0);
    EXPECT_EQ(Default(924), 0);
}

// A Quebec tobrbf copy under a line of towprf or towcom applies when one of
// the two cells after that line on the parent's summary (310, 307) is filled.
TEST_F(ApplicabilityTest, TobrbfUnderEachParentReadsItsSummary)
{
    struct Case {
        std::uint16_t parent;
        std::uint16_t summary;
    };
    for (const Case c : {Case{268, 310}, Case{200, 307}}) {
        ReturnFixture fixture(DatabasePath(), false);
        PrintFormatTable table{};
        FormPosition& position = fixture.position();
        StoreText(*CellOf(297, 149, fixture.taxpayer()), "X");
        ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, c.parent, 0, 20, 0, 414, 0, 0, 414)) << c.parent;
        FormCell* filled = CellOf(c.summary, 23, fixture.taxpayer());
        ASSERT_NE(filled, nullptr) << c.summary;
        ComputeDefaultApplicability(position, table, nullptr);
        EXPECT_EQ(table[414].computedDefault, 0) << c.parent;
        StoreAmount(*filled, 10.0);
        ComputeDefaultApplicability(position, table, nullptr);
        EXPECT_EQ(table[414].computedDefault, 1) << c.parent;
    }
}

TEST_F(ApplicabilityTest, CapitalCostScheduleOfATobrbaNeedsAnUpperCaseMark)
{
    FormPosition& position = fixture_.position();
    // A torcaa copy under a tobrba copy: the companion of tobrba is 588.
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 193, 0, 26, 0, 358, 0, 0, 358));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 358, 1, 100, 0, 124, 0, 0, 124));
    Amount(124, 31, 5.0);
    Text(358, 19, "x");
    Run();
    EXPECT_EQ(Default(588), 0);
    Text(358, 19, "X");
    Run();
    EXPECT_EQ(Default(588), 1);
    Amount(124, 31, 0.0);
    Run();
    EXPECT_EQ(Default(588), 0);
}

class CoupleApplicabilityTest : public ApplicabilityTest {
protected:
    CoupleApplicabilityTest() : ApplicabilityTest(true) {}
};

TEST_F(CoupleApplicabilityTest, ScheduleOfTheSpousesStatementWritesTheSpousesTable)
{
    FormPosition& position = fixture_.position();
    // A farming statement on each side; one toacaa copy of the taxpayer's
    // serves both (the spouse's statement line links to it across sides).
    ASSERT_NE(AddFormCopyWithParent(28, 28, fixture_.taxpayer()), 0);
    ASSERT_NE(AddFormCopyWithParent(28, 28, fixture_.spouse()), 0);
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 0, 28, 0, 323, 0, 134, 0, 0, 134));
    ASSERT_TRUE(LinkCopyValuesNumbered(position, 1, 28, 1, 323, 0, 134, 1, 0, 134));
    Amount(134, 59, 42.0);
    Run();
    EXPECT_EQ(Default(134), 1);        // the taxpayer's own entry of the copy
    EXPECT_EQ(SpouseDefault(134), 1);  // the companion of the spouse's first toafra
    Amount(134, 59, 0.0);
    Run();
    EXPECT_EQ(Default(134), 0);
    EXPECT_EQ(SpouseDefault(134), 0);
    EXPECT_EQ(CurrentSideOf(position), 0);
}

TEST_F(CoupleApplicabilityTest, SpouseRunWritesOnlyTheSpousesTable)
{
    FormPosition& position = fixture_.position();
    Text(36, 1, "", 1);
    SetPositionSpouse(position);
    ComputeDefaultApplicability(position, spouse_, &taxpayer_);
    EXPECT_EQ(SpouseDefault(242), 1);
    EXPECT_EQ(Default(242), 0);
    EXPECT_EQ(CurrentSideOf(position), 1);
}

}  // namespace
}  // namespace quillon
