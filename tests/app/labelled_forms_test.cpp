// The forms laid out from the line table, as a preparer opens them in the
// window: in English and in French, every field stands on a row with words
// beside it, and no text is a placeholder ("Line 12", "Ligne 12"). Leaves a
// picture of each form in both languages.
#include "tests/app/form_view_fixture.h"

#include "core/text/charset.h"

#include <regex>

namespace quillon {
namespace {

using LabelledFormsTest = testing::FormViewFixture;

// What is wrong with the view's words: a placeholder text, or a field with
// nothing written on its row; empty when nothing is.
std::string WordingProblem(const FormView& view)
{
    static const std::regex kPlaceholder("^\\s*(Line|Ligne) [0-9]+\\s*$");
    const PrintLayout& layout = view.layout();
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        const std::string text = OemToAnsi(layout.TextString(i));
        if (std::regex_match(text, kPlaceholder)) return "placeholder \"" + text + "\"";
    }
    for (const LayoutCell& cell : layout.cells) {
        bool worded = false;
        // A text's baseline is at the foot of its row, a few units below
        // the top of the row's fields.
        for (std::size_t i = 0; i < layout.texts.size() && !worded; ++i) {
            const LayoutText& text = layout.texts[i];
            worded = text.y >= cell.y && text.y <= cell.y + 4 && text.x < cell.x &&
                     std::string(layout.TextString(i)).find_first_not_of(' ') != std::string::npos;
        }
        if (!worded) return "cell " + std::to_string(cell.address.cell) + " has no words beside it";
    }
    return {};
}

TEST_F(LabelledFormsTest, EachFormShowsEveryLineWithItsWordsInBothLanguages)
{
    const char* const codes[] = {
        "toafia",  // fishing statement
        "toafrd",  // farming statement
        "towmia",  // mandatory inventory adjustment
        "toasra",  // rental statement
        "toatta",  // business partnership statement
        "toatso",  // jointly held investments
        "towtso",  // their totals
        "towrnt",  // rental income summary
        "towefl",  // electronic filing worksheet
        "towsum",  // return summary
        "toacfd",  // balances carried forward
        "toadbl",  // forms in use and their fees
        "towint",  // Schedule 4
        "towcrd",  // Manitoba tax credits
        "towtre",  // Schedule 3
        "towmin",  // minimum tax
        "towpen",  // pension income amount
        "towtxd",  // income tax deducted at source
        "towtwo",  // amounts transferred from the spouse
        "towdep",  // Schedule 5, the spouse and the dependants
        "towcld",  // child care expenses
        "towdon",  // Schedule 9
        "towmed",  // medical expenses
        "towlos",  // losses of other years
        "towfit",  // federal foreign tax credit
        "towcra",  // British Columbia tax credits
        "towtab",  // year parameters
        "toatha",  // capital gains eligible for the deduction
        "toathe",  // dispositions with a reduction of the gain
        "towsix",  // Schedule 6, infirm dependants
        "towsev",  // Schedule 7, RRSP contributions
        "towegt",  // Schedule 8, CPP on self-employment earnings
        "towins",  // instalment payments
        "towtrn",  // transfer of unused amounts
        "towbil",  // billing worksheet
        "towala",  // Alberta credit application
        "toattk",  // business partnership statement, second form
        "towcrh",  // Nova Scotia tax credits
        "toaoht",  // Ontario health tax on self-employment income
        "toaefa",  // T183 information return for e-filing
        "toaefr",  // electronic filing record
        "toaefs",  // electronic filing summary record
        "toaefp",  // electronic filing printout
        "toatsc",  // T4 slip
        "toatsg",  // T5 slip
        "toatsb",  // T4A slip
        "toatsf",  // T3 slip
        "toatse",  // T4RSP slip
        "toatsh",  // T4PS slip
        "towtsa",  // T4A(P) slip
        "towtsl",  // T4A(OAS) slip
        "towtsm",  // T4U slip
        "toatsd",  // T4RIF slip
        "toatsi",  // T4F slip
        "toatsn",  // T5013 slip
        "toamed",  // medical expense receipts
        "toafra",  // farming statement with the NISA worksheet
        "toansa",  // NISA worksheet
        "towcap",  // capital gains deduction
        "towsnd",  // transmission record
        "towdec",  // capital losses in the year of death
        "towmar",  // Manitoba tax, second calculation
        "towclt",  // client copy summary
        "toajac",  // jacket page 4
        "toejac",  // return jacket, electronic copy
        "tosjac",  // return jacket, signature copy
        "toeefr",  // electronic filing record copy
        "towqqo",  // questions for the client
        "towtsd",  // T4RIF slips, totals
        "towtse",  // T4RSP slips, totals
        "towtsf",  // T3 slips, totals
        "towtsh",  // T4PS slips, totals
        "towtsi",  // T4F slips, totals
        "towtsn",  // T5013 slips, totals
        "towgst",  // GST credit
        "towctb",  // child tax benefit
        "towemp",  // other employment income
        "towrpt",  // amounts that may be transferred to an RRSP
        "towstc",  // foreign income, the five copies
        "towovr",  // CPP and UI contributions and overpayments
        "towcla",  // social benefits repayment
        "toaalm",  // alimony or maintenance paid
        "towoex",  // other employment expenses
        "toagsr",  // rebate of 7/107 of the eligible amount
        "towpen",  // pension income amount
        "towtxd",  // income tax deducted at source
        "towfa",   // capital cost allowance asset
        "towpv",   // passenger vehicle (class 10.1)
        "toweaa",  // eligible capital property
        "towli",   // leasehold improvements (class 13)
        "towfaa",  // leasehold improvement: one asset
        "towcom",  // commission income summary
        "toacaa",  // depreciation of property acquired before 1972
    };
    Bind();
    f_->frame->resize(1000, 1100);
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        FormView* view = Open(code);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(WordingProblem(*view), "");
        Picture(*view, std::string("labelled_") + code + "_en.png");
        SwitchLanguage(true);
        view = Find(code);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(WordingProblem(*view), "") << "in French";
        Picture(*view, std::string("labelled_") + code + "_fr.png");
        SwitchLanguage(false);
        document_->CloseAllViews();
        QApplication::processEvents();
    }
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

// Donations are typed on Schedule 9, one official receipt a row. A receipt
// whose separate-limit box is empty is an other gift: receipts 1 and 2 make
// 250.00 + 100.00 = 350.00 in the total of the other receipts (no opening
// amount is typed), and nothing is under the separate limit. Receipt 3
// typed with its box ticked goes to that total instead: 40.00.
TEST_F(LabelledFormsTest, ReceiptsTypedOnScheduleNineAreTotalledByTheirLimit)
{
    Bind();
    f_->frame->resize(1000, 1100);
    FormView* view = Open("towdon");
    ASSERT_NE(view, nullptr);
    Enter(*view, 13, "250");
    Enter(*view, 16, "100");
    EXPECT_EQ(Shown(*view, 163), "350.00");
    EXPECT_EQ(Shown(*view, 164), "0.00");
    Enter(*view, 19, "40");
    Enter(*view, 20, "X");
    EXPECT_EQ(Shown(*view, 164), "40.00");
    EXPECT_EQ(Shown(*view, 163), "350.00");
    Picture(*view, "schedule9_donation_en.png");
    SwitchLanguage(true);
    view = Find("towdon");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(*view, 163), "350.00") << "in French";
    Picture(*view, "schedule9_donation_fr.png");
    SwitchLanguage(false);
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

TEST_F(LabelledFormsTest, OpeningTheChildCareWorksheetLeavesItsClaimBoxesToTheCalculation)
{
    // A view runs its form's routine with the caret's cell when it gains
    // the focus. The child care routine takes a ticked claim box as the
    // preparer's choice and locks the other two empty; the worksheet opens
    // on the first child's row instead, so the boxes stay the
    // calculation's. For a person without a spouse the calculation ticks
    // box 1.
    Bind();
    FormSet& set = *document_->formSet(0);
    const std::uint16_t childCare = FindFormNumber("towcld");
    StoreText(*CellOf(childCare, 1, set), "X");
    ASSERT_NE(Open("towcld"), nullptr);
    EXPECT_FALSE(IsOverridden(*CellOf(childCare, 2, set)));
    EXPECT_FALSE(IsOverridden(*CellOf(childCare, 3, set)));
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

// Each line of the rental income summary stands for one rental statement:
// Expand (F9) on its property, gross income or net income opens that
// statement, made the first time.
TEST_F(LabelledFormsTest, ExpandOnARentalSummaryLineOpensItsStatement)
{
    Bind();
    for (const std::uint16_t cell : {2, 13, 34}) {
        SCOPED_TRACE(cell);
        FormView* summary = Open("towrnt");
        ASSERT_NE(summary, nullptr);
        GoTo(*summary, cell);
        Key(QApplication::focusWidget(), Qt::Key_F9);
        QApplication::processEvents();
        auto* statement = dynamic_cast<FormView*>(document_->activeView());
        ASSERT_NE(statement, nullptr);
        EXPECT_EQ(statement->location.form, FindFormNumber("toasra"));
        document_->CloseAllViews();
        QApplication::processEvents();
    }
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

}  // namespace
}  // namespace quillon
