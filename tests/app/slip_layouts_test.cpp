// The designed slips on the real frame: a preparer types an amount in a box
// of the T5 and of the T4A slip and reads it on the line of the return the
// box reaches, with the slip's boxes shown in English and in French. Leaves
// a picture of each slip in both languages.
#include "tests/app/form_view_fixture.h"

namespace quillon {
namespace {

using SlipLayoutsTest = testing::FormViewFixture;

// A new T5 copy is the taxpayer's whole (share 100 %), so its interest,
// box 13, reaches line 121 (cell 10 of the return) as typed; the T4A's
// pension, box 16, reaches line 115 (cell 6) as typed. Nothing else is
// entered, so each line holds the one amount: 1,000.00.
TEST_F(SlipLayoutsTest, AnAmountTypedInASlipsBoxReachesItsLineOfTheReturn)
{
    const struct {
        const char* slip;
        std::uint16_t box;
        std::uint16_t line;
        const char* picture;
    } cases[] = {
        {"toatsg", 6, 10, "slip_t5"},
        {"toatsb", 4, 6, "slip_t4a"},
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
        EXPECT_EQ(Shown(*jacket, c.line), "1,000.00");
        document_->CloseAllViews();
        QApplication::processEvents();
    }
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

}  // namespace
}  // namespace quillon
