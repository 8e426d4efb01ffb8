// The entries of the identification and of the T1 that the calculation
// reads, typed in the window by clicks and keys, in English and in French:
// a part-year resident's date of entry, a deceased person's date of death,
// a widowed person's date of the change and a student's tuition and
// education amounts, the T1's answers on a farming loss and Form T2201,
// a bankrupt's net income of the return before and the amounts typed
// into the T1's lines. Each return is checked against figures worked by hand
// and leaves pictures of the forms in test-output.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "core/cells/cell_library.h"
#include "core/document/engine_hooks.h"
#include "core/document/print_format.h"
#include "core/document/side_files.h"
#include "core/model/form_registry.h"
#include "core/ui/menu_commands.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"
#include "views/table_form_view.h"

namespace quillon {
namespace {

class IdentificationEntriesTest : public testing::FormViewFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        FormViewFixture::SetUp();
        Bind();
        french_ = GetParam();
        if (french_) SwitchLanguage(true);
        f_->frame->activateWindow();
    }
    void TearDown() override
    {
        if (french_) SwitchLanguage(false);
        FormViewFixture::TearDown();
    }
    // The whole frame, as the preparer sees it.
    void Snap(const std::string& step)
    {
        Settle();
        const auto path = testing::TestOutputFolder() /
                          ("identification_" + std::string(french_ ? "fr" : "en") + "_" + step + ".png");
        ASSERT_TRUE(f_->frame->grab().save(QString::fromStdString(path.string())));
    }
    // A click on the cell's field, the text typed, Tab to leave it.
    void TypeInto(FormView& view, std::uint16_t cell, const char* text)
    {
        ClickOn(view, cell);
        TypeText(text);
        Press(Qt::Key_Tab);
    }
    // The identification of a resident of Ontario.
    FormView* OntarioIdentification()
    {
        FormView* id = Open("towidt");
        EXPECT_NE(id, nullptr);
        if (id == nullptr) return nullptr;
        ClickOn(*id, 31);
        ChooseFromList(4, "Ontario");
        Press(Qt::Key_F3);
        return id;
    }
    bool Applies(std::string_view code)
    {
        FormPosition& position = document_->position();
        SetPositionSide(document_->currentSide(), position);
        ProgramEngineHooks().computeDefaultApplicability(position);
        return IsFormApplicable((*document_->printFormatTable(document_->currentSide()))[FindFormNumber(code)]);
    }
    std::size_t Boxes() const { return f_->boxes.Boxes().size(); }

    bool french_ = false;
};

TEST_P(IdentificationEntriesTest, APartYearResidentsDateOfEntryProratesTheBasicPersonalAmount)
{
    FormView* id = OntarioIdentification();
    ASSERT_NE(id, nullptr);
    FormView* jac = Open("towjac");
    ASSERT_NE(jac, nullptr);
    EXPECT_EQ(Shown(*jac, 55), "6,456.00");  // the whole year: line 300 as the year gives it

    // Entered Canada on 1 July 1995: the period runs from that day to
    // 31 December, 365 - 181 = 184 days (181 days from 1 January to
    // 30 June); the proration answer is "Y" by default, so line 300 is
    // 6,456 x 184 / 365 = 3,254.5315 -> 3,254.53.
    id = Open("towidt");
    TypeInto(*id, 33, "01071995");
    EXPECT_EQ(Shown(*id, 35), french_ ? "O" : "Y");
    Snap("1_entry_date");
    jac = Open("towjac");
    EXPECT_EQ(Shown(*jac, 55), "3,254.53");
    Snap("2_prorated_line_300");

    // The answer "N" keeps the whole amount.
    id = Open("towidt");
    TypeInto(*id, 35, "N");
    jac = Open("towjac");
    EXPECT_EQ(Shown(*jac, 55), "6,456.00");
}

TEST_P(IdentificationEntriesTest, ADeceasedPersonsDateOfDeathTurnsTheMinimumTaxOff)
{
    FormView* id = OntarioIdentification();
    ASSERT_NE(id, nullptr);
    // Employment income of 40,000 on a T4 slip, reached from line 101 by
    // Expand, and a 1994 minimum tax of 500 carried over. The federal tax
    // on 40,000 is far above 500 and the minimum amount is nothing (the
    // adjusted income does not pass the 40,000 exemption), so the whole
    // 500 is applied in 1995 and the minimum tax form applies.
    FormView* jac = Open("towjac");
    ASSERT_NE(jac, nullptr);
    ClickOn(*jac, 1);
    Press(Qt::Key_F9);
    Settle();
    auto* table = dynamic_cast<TableFormView*>(document_->activeView());
    ASSERT_NE(table, nullptr);
    f_->Trigger(commands::kReturnNewCopy);
    Settle();
    Key(f_->system.WidgetOf(table->Window()), Qt::Key_Return);
    Settle();
    FormView* slip = Find("toatsc");
    ASSERT_NE(slip, nullptr);
    TypeInto(*slip, 4, "40000");
    FormView* minimum = Open("towmin");
    ASSERT_NE(minimum, nullptr);
    TypeInto(*minimum, 191, "500");
    EXPECT_EQ(Shown(*minimum, 47), "500.00");
    EXPECT_TRUE(Applies("towmin"));

    // Died on 15 June 1995: the answer "died in 1995" turns to yes by
    // itself, and the minimum tax form no longer applies (it applies only
    // without a date of death).
    id = Open("towidt");
    TypeInto(*id, 36, "15061995");
    EXPECT_EQ(Shown(*id, 82), french_ ? "O" : "Y");
    Snap("3_date_of_death");
    EXPECT_FALSE(Applies("towmin"));
}

TEST_P(IdentificationEntriesTest, AWidowedPersonsDateOfTheChangeMakesTheReturnACouplesOne)
{
    // The spouse's return beside the taxpayer's, without income.
    ASSERT_EQ(AssignSideFile(1, "spouse", *document_), AssignResult::kAssigned);
    FormView* id = OntarioIdentification();
    ASSERT_NE(id, nullptr);
    ClickOn(*id, 26);
    ChooseFromList(1, french_ ? "Veuf" : "Widowed");  // code 2, the second line
    Press(Qt::Key_F3);
    FormView* jac = Open("towjac");
    ASSERT_NE(jac, nullptr);
    // Widowed with no date of the change: no spousal amount.
    EXPECT_EQ(Shown(*jac, 57), "0.00");

    // Widowed on 15 August 1995: the couple's steps run, and line 303 is
    // the spousal amount of a spouse without net income: 5,918 - 538 =
    // 5,380.
    id = Open("towidt");
    TypeInto(*id, 81, "15081995");
    Snap("4_change_date");
    ClickOn(*id, 66);  // the sections below: bankruptcy, mailing, letter and bill, printing
    Snap("4b_lower_sections");
    Press(Qt::Key_PageDown);  // the spouse's information and the GST credit application
    Snap("4c_spouse_and_gst_credit");
    jac = Open("towjac");
    EXPECT_EQ(Shown(*jac, 57), "5,380.00");
    Snap("5_spousal_amount");
}

TEST_P(IdentificationEntriesTest, AStudentsTuitionAndEducationAmountsAreTypedWithoutAQuestion)
{
    ASSERT_NE(OntarioIdentification(), nullptr);
    FormView* jac = Open("towjac");
    ASSERT_NE(jac, nullptr);
    // Tuition of 2,400 on line 320 and eight months of full-time study on
    // line 322 (8 x 80 = 640, within the 12 x 80 = 960 the calculation
    // allows): both taken as typed, no override question, no override.
    const std::size_t before = Boxes();
    TypeInto(*jac, 73, "2400");
    TypeInto(*jac, 74, "640");
    EXPECT_EQ(Boxes(), before);
    FormSet& set = *document_->formSet(0);
    EXPECT_FALSE(IsOverridden(*CellOf(FindFormNumber("towjac"), 73, set)));
    EXPECT_FALSE(IsOverridden(*CellOf(FindFormNumber("towjac"), 74, set)));
    EXPECT_EQ(Shown(*jac, 73), "2,400.00");
    EXPECT_EQ(Shown(*jac, 74), "640.00");
    Snap("6_student_lines");

    // Fourteen months (14 x 80 = 1,120) are more than a year allows: the
    // entry is refused with the edit check, and 640 stays.
    TypeInto(*jac, 74, "1120");
    ASSERT_EQ(Boxes(), before + 1);
    EXPECT_EQ(f_->boxes.Boxes().back().group, 800);
    EXPECT_EQ(f_->boxes.Boxes().back().index, 42);
    EXPECT_EQ(Shown(*jac, 74), "640.00");
}

TEST_P(IdentificationEntriesTest, TheT1sAnswersAreTypedWithoutAQuestionAndTheFarmLossIsRestricted)
{
    ASSERT_NE(OntarioIdentification(), nullptr);
    // A farming loss of 10,000: the farming summary's result, standing in
    // for the statements that would make it.
    ASSERT_NE(Open("towfrm"), nullptr);
    FormSet& set = *document_->formSet(0);
    FormCell* result = CellOf(FindFormNumber("towfrm"), 17, set);
    ASSERT_NE(result, nullptr);
    StoreAmount(*result, -10000.0);
    SetOverride(*result);
    document_->SetRecalculationPending(true);
    document_->RecalculateNow();
    FormView* jac = Open("towjac");
    ASSERT_NE(jac, nullptr);
    EXPECT_EQ(Shown(*jac, 22), "-10,000.00");

    // The loss restricted: 2,500 + (10,000 - 2,500) / 2 = 6,250 (within
    // the 8,750 limit) goes to line 141. The answers are typed as they
    // are, with no question and no override.
    const std::size_t before = Boxes();
    const char* yes = french_ ? "O" : "Y";
    TypeInto(*jac, 151, yes);
    TypeInto(*jac, 418, yes);
    EXPECT_EQ(Boxes(), before);
    EXPECT_FALSE(IsOverridden(*CellOf(FindFormNumber("towjac"), 151, set)));
    EXPECT_FALSE(IsOverridden(*CellOf(FindFormNumber("towjac"), 418, set)));
    EXPECT_EQ(Shown(*jac, 151), yes);
    EXPECT_EQ(Shown(*jac, 418), yes);
    Snap("7_t1_questions");
    EXPECT_EQ(Shown(*jac, 22), "-6,250.00");

    // Answered no again: the whole loss.
    TypeInto(*jac, 151, "N");
    EXPECT_EQ(Shown(*jac, 22), "-10,000.00");
}

TEST_P(IdentificationEntriesTest, AReturnAfterTheBankruptcyTakesTheNetIncomeOfTheReturnBeforeIt)
{
    FormView* id = OntarioIdentification();
    ASSERT_NE(id, nullptr);
    // The return for the period after the bankruptcy, with a net income of
    // 12,000 on the return before it. The GST credit's family income (line
    // 12) takes it when the bankruptcy falls after 26 April 1995, the
    // return's own net income being nothing: 0 + 12,000.
    TypeInto(*id, 79, "X");
    TypeInto(*id, 24, "12000");
    EXPECT_EQ(Shown(*id, 24), "12,000.00");
    struct Case {
        const char* date;
        const char* familyIncome;
    };
    const Case cases[] = {{"15061995", "12,000.00"}, {"15031995", "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        id = Open("towidt");
        TypeInto(*id, 77, c.date);
        EXPECT_EQ(Shown(*id, 24), "12,000.00");
        FormView* gst = Open("towgst");
        ASSERT_NE(gst, nullptr);
        EXPECT_EQ(Shown(*gst, 12), c.familyIncome);
    }
    id = Open("towidt");
    ClickOn(*id, 52);
    Snap("8_before_the_bankruptcy");
}

TEST_P(IdentificationEntriesTest, TheT1sTypedAmountsReachTheirLinesWithoutAQuestion)
{
    ASSERT_NE(OntarioIdentification(), nullptr);
    FormView* jac = Open("towjac");
    ASSERT_NE(jac, nullptr);
    const std::size_t before = Boxes();
    TypeInto(*jac, 117, "1000");
    TypeInto(*jac, 118, "500");
    TypeInto(*jac, 152, "400");
    TypeInto(*jac, 153, "100");
    TypeInto(*jac, 208, "100");
    TypeInto(*jac, 228, "300");
    EXPECT_EQ(Boxes(), before);
    FormSet& set = *document_->formSet(0);
    for (std::uint16_t cell : {117, 118, 152, 153, 208, 228})
        EXPECT_FALSE(IsOverridden(*CellOf(FindFormNumber("towjac"), cell, set))) << cell;
    Snap("8_t1_typed_amounts");
    // Line 128: 1,000 + 500. Line 340: no donations on their worksheet,
    // so the government gifts alone, 100. Line 437: no slips, so the other
    // tax deducted alone, 300. Line 209 takes the Saskatchewan Pension Plan
    // amounts only for a resident of Saskatchewan: 0 in Ontario.
    EXPECT_EQ(Shown(*jac, 14), "1,500.00");
    EXPECT_EQ(Shown(*jac, 209), "100.00");
    EXPECT_EQ(Shown(*jac, 229), "300.00");
    EXPECT_EQ(Shown(*jac, 28), "0.00");
}

INSTANTIATE_TEST_SUITE_P(InBothLanguages, IdentificationEntriesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "French" : "English"; });

}  // namespace
}  // namespace quillon
