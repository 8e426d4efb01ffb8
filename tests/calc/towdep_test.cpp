// Tests of the dependant worksheet's boxes and the disability form's person
// cells.
#include "calc/personal/towdep.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::MainRoadTest;

constexpr std::uint16_t kDep = 216;
constexpr std::uint16_t kDis = 19;

class TowdepTest : public MainRoadTest {};

// With all three boxes empty, box 38 is ticked by default. With several ticked, the
// highest-numbered one stays. The lower-case tick blocks the default because its box is not empty,
// and it is left as entered.
TEST_F(TowdepTest, OneBoxStays)
{
    struct Case {
        const char* in[3];
        const char* out[3];
    };
    const Case cases[] = {
        {{"", "", ""}, {"X", "", ""}},
        {{"X", "", "X"}, {"", "", "X"}},
        {{"X", "X", "X"}, {"", "", "X"}},
        {{"X", "X", ""}, {"", "X", ""}},
        // A lower-case tick is neither "X" nor empty.
        {{"x", "", ""}, {"x", "", ""}},
    };
    for (const Case& c : cases) {
        // All three boxes are rewritten for every case, because the cases share one return.
        for (std::uint16_t i = 0; i < 3; ++i) r.setText(0, kDep, static_cast<std::uint16_t>(38 + i), c.in[i]);
        Calc_towdep(p);
        for (std::uint16_t i = 0; i < 3; ++i)
            EXPECT_EQ(r.text(0, kDep, static_cast<std::uint16_t>(38 + i)), c.out[i])
                << c.in[0] << "|" << c.in[1] << "|" << c.in[2] << " box " << 38 + i;
    }
}

TEST_F(TowdepTest, CoupleEndingInTheYearMovesToBox39)
{
    // This test uses a return of its own, created with true, in place of the fixture's.
    testing::EngineReturn couple{true};
    FormPosition& cp = couple.position();
    couple.setText(0, kDep, 38, "X");
    couple.setLong(0, 237, 36, 728800);
    Calc_towdep(cp);
    // The first run leaves both boxes ticked: box 39 is added after the one-box rule has been
    // applied. Only the second run sees two ticks and clears box 38.
    EXPECT_EQ(couple.text(0, kDep, 38), "X");
    EXPECT_EQ(couple.text(0, kDep, 39), "X");
    Calc_towdep(cp);
    EXPECT_EQ(couple.text(0, kDep, 38), "");
    EXPECT_EQ(couple.text(0, kDep, 39), "X");
}

TEST_F(TowdepTest, DisabilityPersonFromTaxpayerOrDependant)
{
    // Gives cells 1 to 3 the texts b, c and d, so that a copied text shows which cell it came
    // from.
    for (std::uint16_t n : {1, 2, 3}) r.setText(0, kDis, n, std::string(1, static_cast<char>('a' + n)));
    r.setLong(0, kDis, 8, 8);
    r.setLong(0, 237, 89, 700000);
    r.setText(0, kDep, 8, "Dep8");
    r.setText(0, kDep, 9, "Dep9");
    r.setText(0, kDep, 10, "Dep10");
    r.setLong(0, kDep, 6, 6);
    r.setLong(0, kDep, 7, 7);
    // A stale value that each of the runs below must replace.
    r.setLong(0, kDis, 15, 99);

    // Box 9 takes the person from the taxpayer: cell 1 goes to 10, cell 8 to 15 and towidt 89 to
    // 14.
    r.setText(0, kDis, 9, "X");
    Calc_toadis(p);
    EXPECT_EQ(r.text(0, kDis, 10), "b");
    EXPECT_EQ(r.cell(0, kDis, 15).longValue, 8);
    EXPECT_EQ(r.cell(0, kDis, 14).longValue, 700000);

    // Box 9 is still ticked here, so this also shows that box 80, the dependant, wins when both
    // are set.
    r.setText(0, kDis, 80, "X");
    Calc_toadis(p);
    EXPECT_EQ(r.text(0, kDis, 12), "Dep10");
    EXPECT_EQ(r.cell(0, kDis, 15).longValue, 6);
    EXPECT_EQ(r.cell(0, kDis, 14).longValue, 7);

    // Neither box: only cell 15 changes; an overridden 15 keeps its value.
    r.setText(0, kDis, 9, "");
    r.setText(0, kDis, 80, "");
    Calc_toadis(p);
    EXPECT_EQ(r.cell(0, kDis, 15).longValue, 0);
    EXPECT_EQ(r.text(0, kDis, 12), "Dep10");
    r.setLong(0, kDis, 15, 42);
    r.override(0, kDis, 15);
    Calc_toadis(p);
    EXPECT_EQ(r.cell(0, kDis, 15).longValue, 42);
}

}  // namespace
}  // namespace quillon
