// Tests of the identification derivations: the defaults of a new return,
// dates moved into the tax year, the end-of-year answers, the province's
// text and the relationship codes.
#include "calc/personal/towidt.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;
using testing::MainRoadTest;

// Checks the steps that fill in the identification form, 237, and pass its values on to other
// forms. Calc_towidt works from the dates, names and answers stored there, with the tax year taken
// from cell 5 of form 364, which SetUp fixes at 1995. ProvinceNameText and RelationshipCode are
// called directly, on inputs the tests prepare themselves. Calc_towdft fills the profile form,
// 217, and runs the identification steps as well. Text references are one number, the group in the
// high 16 bits and the text in the low 16.
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kTab = 364;
constexpr std::uint16_t kClt = 199;

class TowidtTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        testing::WriteYearConstants(r);
        r.setLong(0, kTab, 5, 1995);
    }
    std::int32_t Long(std::uint16_t form, std::uint16_t cell) { return r.cell(0, form, cell).longValue; }
};

// Nothing but the year constants and the tax year is stored beforehand. The birth date falls back
// to 1 January 1950, which gives the age 1995 - 1950 = 45.
TEST_F(TowidtTest, NewReturnGetsItsDefaults)
{
    Calc_towidt(p);
    EXPECT_EQ(Long(kIdt, 26), 5);
    EXPECT_EQ(r.text(0, kIdt, 35), "Y");
    EXPECT_EQ(r.text(0, kIdt, 18), "N");
    EXPECT_EQ(Long(kIdt, 6), Day(1950, 1, 1));
    EXPECT_EQ(Long(kTab, 6), 45);
    EXPECT_EQ(r.text(0, kIdt, 82), "N");
    EXPECT_EQ(r.text(0, kIdt, 76), "N");
    EXPECT_EQ(Long(356, 2), 5);
}

// The date entered in cell 89 takes the place of the 1950 default in cell 6. The age 1995 - 1965 =
// 30 reaches both form 364 and the client form, and the name is joined as cell 9, a space, cell 8.
TEST_F(TowidtTest, BirthDateAgeAndClientName)
{
    r.setLong(0, kIdt, 89, Day(1965, 3, 15));
    r.setText(0, kIdt, 9, "Jane");
    r.setText(0, kIdt, 8, "Doe");
    Calc_towidt(p);
    EXPECT_EQ(Long(kIdt, 6), Day(1965, 3, 15));
    EXPECT_EQ(Long(kTab, 6), 30);
    EXPECT_EQ(Long(kClt, 19), 30);
    EXPECT_EQ(r.text(0, kClt, 10), "Jane Doe");
    EXPECT_EQ(Long(kClt, 28), 111 * 65536 + 101);
}

TEST_F(TowidtTest, DatesAndEndOfYearAnswers)
{
    struct Case {
        const char* name;
        std::int32_t departure;  // 34
        std::int32_t end;        // 36
        const char* inYear;      // 82
        const char* nextYear;    // 83
    };
    // The order matters: the departure case follows the one that leaves "X" in cell 83, so its
    // empty answer also proves that an old mark is removed.
    const Case cases[] = {
        {"end in the tax year", 0, Day(1995, 8, 1), "Y", ""},
        {"end in the next year", 0, Day(1996, 3, 10), "N", "X"},
        {"departure before the end", Day(1995, 2, 1), Day(1995, 8, 1), "N", ""},
        {"no end", 0, 0, "N", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both dates are written in each round, zeros included, so no date is carried over from
        // the case before.
        r.setLong(0, kIdt, 34, c.departure);
        r.setLong(0, kIdt, 36, c.end);
        Calc_towidt(p);
        EXPECT_EQ(r.text(0, kIdt, 82), c.inYear);
        EXPECT_EQ(r.text(0, kIdt, 83), c.nextYear);
    }
    // An entry date of another year moves to the same day of the tax year.
    r.setLong(0, kIdt, 33, Day(1994, 6, 15));
    // The last case left the departure and end dates at 0, so the entry date is the one date in
    // play here.
    Calc_towidt(p);
    EXPECT_EQ(Long(kIdt, 33), Day(1995, 6, 15));
}

TEST_F(TowidtTest, ProvinceNameText)
{
    struct Case {
        std::int32_t residence;  // towidt.31
        std::int32_t second;     // towidt.32
        std::int32_t summary;    // towtks.23, text number of group 111
        std::int32_t client;     // towclt.20
    };
    const Case cases[] = {
        {5, 0, 11, 11},                   // Ontario
        {1, 0, 2, 2},   {6, 0, 0, 14},    // Quebec: no summary text
        {13, 0, 0, 7},                    // code 13 without a second province
        {14, 0, 0, 8},  {15, 5, 11, 11},  // the second province counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.residence);
        r.setLong(0, kIdt, 31, c.residence);
        r.setLong(0, kIdt, 32, c.second);
        r.setLong(0, kTab, 524, 0);
        // SetProvinceCode is another body; the code it would store.
        r.setLong(0, kTab, 524, c.residence >= 13 && c.second != 0 ? c.second : c.residence);
        ProvinceNameText(p);
        // Text 11 becomes 111 x 65536 + 11 = 7,274,507. No text is a plain 0, not a reference to
        // text 0 of the group.
        const auto reference = [](std::int32_t n) { return n == 0 ? 0 : 111 * 65536 + n; };
        EXPECT_EQ(Long(373, 23), reference(c.summary));
        EXPECT_EQ(Long(kClt, 20), reference(c.client));
        EXPECT_EQ(Long(362, 33), Long(kTab, 524));
    }
}

TEST_F(TowidtTest, ProfileDefaultsAndMarkedStepsRunOnce)
{
    constexpr std::uint16_t kDft = 217;
    Calc_towdft(p);
    EXPECT_EQ(r.text(0, kDft, 64), "N");
    EXPECT_EQ(r.text(0, kDft, 59), "X");
    EXPECT_EQ(r.cell(0, kDft, 58).longValue, 1);
    EXPECT_EQ(r.text(0, kDft, 366), "N");
    EXPECT_EQ(r.text(0, kDft, 391), "X");
    EXPECT_EQ(r.text(0, kDft, 365), "X");
    EXPECT_EQ(r.text(0, kDft, 79), "95");
    EXPECT_DOUBLE_EQ(r.amount(0, kDft, 15), 7.00);
    // These marks record that a step has been done; they are left in place below, which is why the
    // second run passes those steps over.
    for (std::uint16_t mark : {400, 413, 414, 415, 416, 417}) EXPECT_EQ(r.text(0, kDft, mark), "X") << mark;
    // The identification derivations follow.
    EXPECT_EQ(Long(kIdt, 26), 5);

    // Marked steps do not run again: emptied cells stay empty, but the
    // unmarked default of 366 comes back.
    r.setText(0, kDft, 391, "");
    r.setText(0, kDft, 366, "");
    r.setAmount(0, kDft, 15, 0.0);
    Calc_towdft(p);
    EXPECT_EQ(r.text(0, kDft, 391), "");
    EXPECT_EQ(r.text(0, kDft, 366), "N");
    EXPECT_DOUBLE_EQ(r.amount(0, kDft, 15), 0.0);
}

TEST_F(TowidtTest, RelationshipCodes)
{
    struct Case {
        const char* word;
        std::int32_t code;
    };
    const Case cases[] = {
        {"son", 0},    {"Fils", 0},   {"SON", 0},    {"daughter", 1}, {"petits-enf.", 2},
        {"Père", 3},   {"Mom", 4},    {"Frère", 6},  {"soeur", 7},    {"nephew", 10},
        {"Neveu", 10}, {"Nièce", 11}, {"niece", 11}, {"cousin", 15},  {"", 15},
    };
    for (const Case& c : cases) {
        // The cell starts at -1 because 0 is a real code, that of a son; a call that stored
        // nothing would otherwise pass for it. Case is ignored, and both an unlisted word and an
        // empty one give 15.
        FormCell code = MakeLongCell(-1);
        FormCell word;
        word.type = CellType::kText;
        word.text = StringObject(c.word);
        RelationshipCode(p, code, word);
        EXPECT_EQ(code.longValue, c.code) << c.word;
    }
}

}  // namespace
}  // namespace quillon
