// The designed slips on the real frame: a preparer types an amount in a box
// of each slip (T5, T4A, T3, T4RSP, T4PS) and reads it on the line of the
// return the box reaches, with the slip's boxes shown in English and in
// French. Leaves a picture of each slip in both languages.
#include "tests/app/form_view_fixture.h"

namespace quillon {
namespace {

using SlipLayoutsTest = testing::FormViewFixture;

// A new T5 copy is the taxpayer's whole (share 100 %), so its interest,
// box 13, reaches line 121 (cell 10 of the return) as typed: 1,000.00. The
// T4A's pension, box 16, reaches line 115 (cell 6): 1,000.00. The T3's
// other income (cell 9, whole share) joins the T5 interest still in the
// return on line 121: 1,000.00 + 1,000.00 = 2,000.00. The T4RSP's cell 4 is
// the only line of the RRSP income worksheet, whose total is line 129
// (cell 15): 1,000.00; the T4PS's allocation, box 35, is line 104 (cell 2):
// 1,000.00.
TEST_F(SlipLayoutsTest, AnAmountTypedInASlipsBoxReachesItsLineOfTheReturn)
{
    const struct {
        const char* slip;
        std::uint16_t box;
        std::uint16_t line;
        const char* shown;
        const char* picture;
    } cases[] = {
        {"toatsg", 6, 10, "1,000.00", "slip_t5"},
        {"toatsb", 4, 6, "1,000.00", "slip_t4a"},
        {"toatsf", 9, 10, "2,000.00", "slip_t3"},
        {"toatse", 4, 15, "1,000.00", "slip_t4rsp"},
        {"toatsh", 5, 2, "1,000.00", "slip_t4ps"},
        // The T5's box 11 is the taxable amount of dividends: line 120
        // (cell 9) as typed.
        {"toatsg", 5, 9, "1,000.00", "slip_t5_dividends"},
    };
    Bind();
    f_->frame->resize(1000, 800);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slip);
        FormView* slip = Open(c.slip);
        ASSERT_NE(slip, nullptr);
        ASSERT_FALSE(slip->layout().cells.empty()) << slip->layout().problem;
        Enter(*slip, c.box, "1000");
        EXPECT_EQ(Shown(*slip, c.box), "1,000.00");
        Picture(*slip, std::string(c.picture) + "_en.png");
        SwitchLanguage(true);
        slip = Find(c.slip);
        ASSERT_NE(slip, nullptr);
        EXPECT_EQ(Shown(*slip, c.box), "1,000.00") << "in French";
        Picture(*slip, std::string(c.picture) + "_fr.png");
        SwitchLanguage(false);
        FormView* jacket = Open("towjac");
        ASSERT_NE(jacket, nullptr);
        // The return's own field of the line: the page also shows cells of
        // the identification, whose numbers are the same.
        std::string shown = "<none>";
        for (std::size_t i = 0; i < jacket->fields().size(); ++i) {
            const CellAddress& at = jacket->fields()[i].cell;
            if (at.form == jacket->location.form && at.cell == c.line) {
                shown = jacket->DisplayText(i);
                shown.erase(0, shown.find_first_not_of(' '));
                break;
            }
        }
        EXPECT_EQ(shown, c.shown);
        document_->CloseAllViews();
        QApplication::processEvents();
    }
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

}  // namespace
}  // namespace quillon
