// The T1 General on the real frame: after a preparer types an Ontario
// employee's return, the jacket's lines 484 and 485 show the refund and the
// balance owing as the printed return does, each line shown only with its
// amount. Leaves pictures of the jacket in English and in French.
#include "tests/app/form_view_fixture.h"

namespace quillon {
namespace {

using JacketViewTest = testing::FormViewFixture;

// The single Ontario employee born in 1965 with 40,000.00 of employment
// income, 850.50 of CPP and 1,200.00 of UI premiums owes 10,127.68 in all
// (line 435): federal tax 5,030 + 26% of 10,410 = 7,736.60, less 17% of
// (6,456 + 850.50 + 1,200) = 1,446.11, is 6,290.49; the 3% surtax 188.71
// and Ontario's 58%, 3,648.48, make 10,127.68. The tax deducted typed on
// the slip is the only credit: 11,000.00 leaves a refund of 872.32,
// 10,129.68 one of 2.00, 10,129.67 one of 1.99 (under two dollars: neither
// line), 10,127.68 nothing, 10,125.69 a balance of 1.99 (neither),
// 10,125.68 a balance owing of 2.00 and 8,000.00 one of 2,127.68.
TEST_F(JacketViewTest, LinesFourEightyFourAndFiveFollowTheBalanceAfterEachEntry)
{
    const struct {
        const char* deducted;
        const char* refund;  // line 484; "<none>" when the line is not shown
        const char* owing;   // line 485
    } cases[] = {
        {"11000", "872.32", "<none>"},    {"10129.68", "2.00", "<none>"},   {"10129.67", "<none>", "<none>"},
        {"10127.68", "<none>", "<none>"}, {"10125.69", "<none>", "<none>"}, {"10125.68", "<none>", "2.00"},
        {"8000", "<none>", "2,127.68"},
    };
    Bind();
    f_->frame->resize(1000, 1100);
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    Enter(*identification, 26, "5");
    Enter(*identification, 31, "5");
    Enter(*identification, 89, "01031965");
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    Enter(*slip, 4, "40000");
    Enter(*slip, 5, "850.50");
    Enter(*slip, 6, "1200");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deducted);
        slip = Open("toatsc");
        ASSERT_NE(slip, nullptr);
        Enter(*slip, 9, c.deducted);
        FormView* jacket = Open("towjac");
        ASSERT_NE(jacket, nullptr);
        EXPECT_EQ(Shown(*jacket, 333), c.refund);
        EXPECT_EQ(Shown(*jacket, 334), c.owing);
    }
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    Picture(*jacket, "jacket_view_en.png");
    SwitchLanguage(true);
    jacket = Find("towjac");
    ASSERT_NE(jacket, nullptr);
    EXPECT_EQ(Shown(*jacket, 334), "2,127.68") << "in French";
    Picture(*jacket, "jacket_view_fr.png");
    SwitchLanguage(false);
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

}  // namespace
}  // namespace quillon
