// The electronic-filing form routines: the status answer's check, the
// spaced-out code and insurance number of toaefr, its refund threshold, and
// the balance split of toaefp.
#include "formroutines/efile_routines.h"

#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

using testing::RoutineReturn;

// Sets source cells on kTowidt, kTowefl and kTowjac, lets the filing forms compute and reads the
// copied, spaced or split results. The status form is driven by commit() because its check belongs
// to a single entry; the other two are run as a whole. Running a form a second time with one
// source changed shows that its results are worked out afresh.
constexpr std::uint16_t kToaefs = 6, kToaefr = 10, kToaefp = 21, kTowidt = 237, kTowefl = 2, kTowjac = 242;

class EfileRoutinesTest : public testing::RoutineTest {};

TEST_F(EfileRoutinesTest, TheStatusAnswerIsOneOrTwo)
{
    struct Case {
        std::uint16_t line;
        std::int32_t value;
        std::int32_t expected;
        std::vector<int> bytes;
    } const cases[] = {{229, 2, 0, {}}, {229, 1, 0, {}}, {229, 3, 1, {}}, {229, 0, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        RoutineReturn ret{{kToaefs, kTowefl}};
        ret.setLong(kToaefs, c.line, c.value);
        EXPECT_EQ(ret.commit(kToaefs, c.line), c.expected);
        EXPECT_EQ(ret.requestedBytes(), c.bytes);
        if (c.expected) {
            EXPECT_EQ(ret.boxes.Boxes().at(0).index, 90);
        }
    }
    RoutineReturn ret{{kToaefs, kTowefl}};
    ret.commit(kToaefs, 16);
    EXPECT_EQ(ret.requestedBytes(), std::vector<int>{97});
}

TEST_F(EfileRoutinesTest, TheFilingRecordSpacesOutItsCodeAndNumber)
{
    RoutineReturn ret{{kToaefr, kTowidt, kTowefl, kTowjac}};
    ret.setText(kTowidt, 8, "Roy");
    ret.setText(kTowidt, 9, "Marie");
    ret.setLong(kTowidt, 5, 123456789);
    ret.setText(kTowefl, 8, "ABCDE");
    ret.setAmount(kTowjac, 134, 1.99);
    ret.run(kToaefr);
    EXPECT_EQ(ret.text(kToaefr, 1), "Marie Roy");
    EXPECT_EQ(ret.text(kToaefr, 7), "ABCDE");
    // A space goes before each character, so the result begins with one and is twice as long as
    // the source. Cell 7 keeps the plain code.
    EXPECT_EQ(ret.text(kToaefr, 6), " A B C D E");
    EXPECT_EQ(ret.text(kToaefr, 16), " 1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(ret.amount(kToaefr, 8), 0.00);
    // The limit itself counts: 2.00 is carried over, while 1.99 gave 0.
    ret.setAmount(kTowjac, 134, 2.00);
    ret.run(kToaefr);
    EXPECT_EQ(ret.amount(kToaefr, 8), 2.00);
}

TEST_F(EfileRoutinesTest, ABalanceBelowZeroMovesToLineNinetyNine)
{
    RoutineReturn ret{{kToaefp, kTowjac, 258, 235}};
    ret.setAmount(kTowjac, 132, 100.00);  // toaefp.60
    ret.setAmount(kTowjac, 133, 250.00);  // toaefp.100
    ret.setAmount(kTowjac, 20, 10.00);
    ret.setAmount(kTowjac, 17, 5.00);
    ret.setAmount(kTowjac, 50, 1.00);
    ret.setAmount(kTowjac, 112, 2.00);
    ret.run(kToaefp);
    EXPECT_EQ(ret.amount(kToaefp, 68), 0.00);
    EXPECT_EQ(ret.amount(kToaefp, 99), 150.00);
    EXPECT_EQ(ret.amount(kToaefp, 69), 15.00);
    EXPECT_EQ(ret.amount(kToaefp, 50), 3.00);
    ret.setAmount(kTowjac, 133, 40.00);
    ret.run(kToaefp);
    EXPECT_EQ(ret.amount(kToaefp, 68), 60.00);
    EXPECT_EQ(ret.amount(kToaefp, 99), 0.00);
}

}  // namespace
}  // namespace quillon
