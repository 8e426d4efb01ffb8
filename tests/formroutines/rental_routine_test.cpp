// The rental statement: the count and capped lines refused with their
// messages, the large-amount warning that does not refuse, default answers,
// the percentage split and the body with the copy's summary line.
#include "formroutines/rental_routine.h"

#include "tests/support/resource_fixtures.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::RecordBody;
using testing::RecordedBodies;
using testing::RoutineReturn;

// The recorded body call in the recalculation test, Calc_toasra(92,348,14), shows these numbers at
// work: form 92, then summary form 348, then the summary line the copy hangs on.
constexpr std::uint16_t kToasra = 92, kTowrnt = 348, kTowidt = 237;

// Message 800/1 carries a %d that the routine fills with the limit, so the count refusal can be
// compared as finished text, "from 0 to 10". Message 18 has no text in this fixture, which is why
// its cases compare the index alone.
class RentalRoutineTest : public testing::RoutineTest {
protected:
    testing::ResourceFixture texts{{{{800, 1, "from 0 to %d", "de 0 a %d"}}}};
};

// Called anew for each case, so that values and message boxes of one case cannot leak into the
// next.
RoutineReturn RentalReturn()
{
    return RoutineReturn{{kToasra, kTowrnt, kTowidt}};
}

TEST_F(RentalRoutineTest, EntriesAreCheckedWithTheirMessages)
{
    struct Case {
        const char* name;
        std::uint16_t line;
        double value;  // amount lines; the count line takes its long value
        std::uint16_t cap;
        double capValue;
        int message;
        const char* text;
    } const cases[] = {
        {"count 11", 113, 11, 0, 0, 1, "from 0 to 10"},
        {"count -1", 113, -1, 0, 0, 1, "from 0 to 10"},
        {"count 10", 113, 10, 0, 0, 0, nullptr},
        {"count 0", 113, 0, 0, 0, 0, nullptr},
        {"above its cap", 237, 500.00, 170, 400.00, 18, nullptr},
        {"equal to its cap", 237, 400.00, 170, 400.00, 0, nullptr},
        {"another capped line", 242, 1.00, 48, 0.00, 18, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineReturn ret = RentalReturn();
        if (c.line == 113) {
            ret.setLong(kToasra, 113, static_cast<std::int32_t>(c.value));
        } else {
            ret.setAmount(kToasra, c.cap, c.capValue);
            ret.setAmount(kToasra, c.line, c.value);
        }
        // The snapshot is taken with the entry already stored. Equality after the commit therefore
        // means that a refusal leaves the return as it found it, with the entry still in place;
        // putting the old value back is not this routine's work.
        const auto before = ret.snapshot();
        const std::int32_t result = ret.commit(kToasra, c.line);
        if (c.message == 0) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_EQ(result, 1);
        // An assertion and not an expectation, because the next lines index the first box.
        ASSERT_EQ(ret.boxes.Boxes().size(), 1u);
        EXPECT_EQ(ret.boxes.Boxes()[0].index, c.message);
        if (c.text) {
            EXPECT_EQ(ret.boxes.Boxes()[0].text, c.text);
        }
        EXPECT_EQ(ret.snapshot(), before);
        EXPECT_TRUE(ret.requestedBytes().empty());
    }
}

TEST_F(RentalRoutineTest, ALargeAmountIsQuestionedButKept)
{
    RoutineReturn ret = RentalReturn();
    ret.setAmount(kToasra, 164, 3.00);
    ret.setAmount(kToasra, 165, 60000.00);
    // The result is 0 although a box was shown: message 26 warns, the entry stands and the bytes
    // are requested as for an ordinary accepted entry.
    EXPECT_EQ(ret.commit(kToasra, 165), 0);
    ASSERT_EQ(ret.boxes.Boxes().size(), 1u);
    EXPECT_EQ(ret.boxes.Boxes()[0].index, 26);
    EXPECT_EQ(ret.boxes.Boxes()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(ret.amount(kToasra, 165), 60000.00);
    EXPECT_EQ(ret.requestedBytes(), (std::vector<int>{63, 76, 79}));
    // Without an amount on the first line of the pair: no warning.
    RoutineReturn quiet = RentalReturn();
    quiet.setAmount(kToasra, 165, 60000.00);
    quiet.commit(kToasra, 165);
    EXPECT_TRUE(quiet.boxes.Boxes().empty());
}

TEST_F(RentalRoutineTest, ARecalculationRunFillsSplitsAndRunsTheBody)
{
    RoutineReturn ret = RentalReturn();
    RecordBody(CalcEntry::Calc_toasra);
    ret.link(kTowrnt, 1, 14, kToasra, 1);
    ret.setLong(kToasra, 113, 50);  // a commit would refuse it
    ret.setText(kToasra, 7, "Y");
    ret.setAmount(kToasra, 20, 33.33);
    ret.setAmount(kToasra, 61, 100.00);
    ret.setAmount(kToasra, 60, 1000.00);
    ret.setAmount(kToasra, 101, 40.00);
    ret.override(kToasra, 101);
    ret.setAmount(kToasra, 77, 5.00);
    ret.setText(kTowidt, 8, "Tremblay");
    ret.setLong(kTowidt, 5, 123456789);
    EXPECT_EQ(ret.run(kToasra), 0);
    EXPECT_TRUE(ret.boxes.Boxes().empty());
    EXPECT_EQ(ret.text(kToasra, 89), "N");
    EXPECT_EQ(ret.text(kToasra, 129), "N");
    EXPECT_EQ(ret.text(kToasra, 7), "Y");
    EXPECT_EQ(ret.amount(kToasra, 100), 333.30);  // 33.33 % of 1000.00
    EXPECT_EQ(ret.amount(kToasra, 115), 666.70);
    EXPECT_EQ(ret.amount(kToasra, 101), 40.00);  // overridden share kept
    EXPECT_EQ(ret.amount(kToasra, 116), 60.00);  // remainder from the kept share
    EXPECT_EQ(ret.longValue(kToasra, 5), 1);
    EXPECT_EQ(ret.amount(kTowrnt, 78), 1.0);
    EXPECT_EQ(ret.text(kToasra, 200), "Tremblay");
    EXPECT_EQ(ret.longValue(kToasra, 202), 123456789);
    EXPECT_EQ(RecordedBodies(), (std::vector<std::string>{"Calc_toasra(92,348,14)"}));
    EXPECT_EQ(ret.requestedBytes(), (std::vector<int>{63, 76, 79}));
}

TEST_F(RentalRoutineTest, ACopyWithoutASummaryLineRunsNoBody)
{
    RoutineReturn ret = RentalReturn();
    RecordBody(CalcEntry::Calc_toasra);
    ret.run(kToasra);
    EXPECT_TRUE(RecordedBodies().empty());
    EXPECT_EQ(ret.text(kToasra, 89), "N");
}

}  // namespace
}  // namespace quillon
