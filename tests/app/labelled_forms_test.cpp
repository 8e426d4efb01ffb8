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
        "towtwo",  // amounts transferred from the spouse
        "towdep",  // Schedule 5, the spouse and the dependants
        "towcld",  // child care expenses
        "towdon",  // Schedule 9
        "towmed",  // medical expenses
        "towlos",  // losses of other years
        "towfit",  // federal foreign tax credit
        "towcra",  // British Columbia tax credits
        "towtab",  // year parameters
        "towgst",  // GST credit
        "towctb",  // child tax benefit
        "towemp",  // other employment income
        "towrpt",  // amounts that may be transferred to an RRSP
        "towstc",  // foreign income, the five copies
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

}  // namespace
}  // namespace quillon
