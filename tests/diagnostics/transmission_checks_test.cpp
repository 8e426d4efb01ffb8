// The transmission worksheet and its checks on a return from the built
// forms database: the zero-filled fields, the return kind, the name tests,
// the marks with and without messages, and the report of form 8.
#include "diagnostics/transmission_checks.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "diagnostics/report_stream.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/review_fixture.h"

#include <gtest/gtest.h>

namespace quillon::testing {
namespace {

using Numbers = std::vector<std::uint16_t>;
constexpr std::uint16_t kTowsnd = 1;

// NumbersOf takes a check that has just the position as its parameter, so this wrapper and the
// next fix the second argument. With 0 the check raises its message numbers and sets the marks.
std::int32_t ChecksWithMessages(FormPosition& p)
{
    return CheckTransmission(p, 0);
}
// With 1 the same marks are set, but no number is raised.
std::int32_t ChecksMarksOnly(FormPosition& p)
{
    return CheckTransmission(p, 1);
}

// These entries alone raise no number beyond the fixed ones and leave the return unmarked. A case
// replaces just the entries it is about, so a new number in its result comes from that change.
const std::vector<std::string> kCleanIdentification = {
    "towidt.5=123456782", "towidt.89=700000",    "towidt.9=Anne",   "towidt.8=Tremblay",
    "towidt.101=Y",       "towidt.102=12345678", "towdft.75=12345",
};

std::string Text(ReviewReturn& r, std::uint16_t n)
{
    return std::string(TextOf(r.cell(0, kTowsnd, n)));
}

// Typed and derived cells are told apart here: cell 8 keeps its typed "12" without padding, while
// cell 10 comes out zero-filled as "0000". Cell 25 is a run of 13 digits that opens with the 12345
// of towdft.75, and the eight digits after it match the first eight of towidt.5.
TEST(TransmissionWorksheet, FillsTheRecord)
{
    ReviewReturn r(false);
    EnterAll(r, {"towsnd.8=12", "towidt.19=X", "towidt.18=N", "towidt.5=123456782", "towdft.75=12345"});
    Calc_towsnd(r.position());
    EXPECT_EQ(Text(r, 8), "12");
    EXPECT_EQ(Text(r, 10), "0000");
    EXPECT_EQ(Text(r, 9), "");
    EXPECT_EQ(Text(r, 24), "04");
    EXPECT_EQ(Text(r, 25), "1234512345678");
    EXPECT_EQ(Text(r, 26), "");
    EXPECT_EQ(Text(r, 30), "1");
    EXPECT_EQ(Text(r, 37), "005");
    EXPECT_EQ(LongOf(r.cell(0, kTowsnd, 27)), 123456782);
    EXPECT_EQ(LongOf(r.cell(0, kTowsnd, 32)), *DayNumberOfDate(1996, 2, 15));
    // Both entries change together before the second calculation, and cell 30 goes from "1" to
    // "2". The calculation must run again, because the cell holds the earlier result until then.
    EnterAll(r, {"towidt.19=", "towidt.18=Y"});
    Calc_towsnd(r.position());
    EXPECT_EQ(Text(r, 30), "2");
}

TEST(TransmissionChecks, MessagesAndMarks)
{
    // `raised` lists the numbers expected between the fixed 1 to 9 and the closing 23. `marked` is
    // separate because a raised number need not mark the return: the overridden cell raises 22 and
    // still counts as unmarked.
    const struct {
        const char* name;
        std::vector<std::string> entries;
        Numbers raised;
        bool marked;
    } cases[] = {
        {"clean", {}, {}, false},
        {"no SIN", {"towidt.5=0"}, {11, 21}, true},
        {"no deposit", {"towidt.101=N"}, {17}, true},
        {"leading apostrophe", {"towidt.9='Anne"}, {15}, true},
        {"both names bad once", {"towidt.9=An1", "towidt.8=Tremblay-"}, {15}, true},
        // Accented letters as typed (Windows ANSI in memory).
        {"accented last letter", {"towidt.8=Ren\xE9"}, {}, false},
        {"accented names", {"towidt.9=Ren\xE9", "towidt.8=L\xE9vesque"}, {}, false},
        {"accented capitals at the ends", {"towidt.9=\xC9lise", "towidt.8=Fran\xC7"}, {}, false},
        {"code-page-850 byte in a name", {"towidt.8=Ren\x82"}, {15}, true},
        {"one name missing", {"towidt.9="}, {}, false},
        {"both names missing", {"towidt.9=", "towidt.8="}, {14}, true},
        {"overridden cell", {"towsnd.1!"}, {22}, false},
        {"short account", {"towdft.75=1234"}, {21}, true},
        // Any of the three bankruptcy boxes makes a period return.
        {"period before a bankruptcy", {"towidt.78=X"}, {12}, true},
        {"period after a bankruptcy", {"towidt.79=X"}, {12}, true},
        {"after a bankruptcy, with dated statement", {"towidt.80=X"}, {12}, true},
    };
    const BuiltResources resources;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewReturn r(false);
        EnterAll(r, kCleanIdentification);
        // The case's entries go in after the clean ones, so the later value wins: "towidt.5=0"
        // replaces the clean number.
        EnterAll(r, c.entries);
        Calc_towsnd(r.position());
        Numbers expected = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        expected.insert(expected.end(), c.raised.begin(), c.raised.end());
        expected.push_back(23);
        // Order counts as well as content. Without a SIN the list is 1 to 9, then 11, 21 and 23.
        EXPECT_EQ(NumbersOf(&ChecksWithMessages, r), expected);
        // Exactly one of the two cells holds "X": cell 2 when the return is marked, cell 3 when it
        // is not. The texts are copied so that they can be compared after the next run, which may
        // write the same cells.
        const std::string withMessages[] = {Text(r, 2), Text(r, 3)};
        EXPECT_EQ(withMessages[0], c.marked ? "X" : "");
        EXPECT_EQ(withMessages[1], c.marked ? "" : "X");
        EXPECT_EQ(NumbersOf(&ChecksMarksOnly, r), Numbers{});
        EXPECT_EQ(Text(r, 2), withMessages[0]);
        EXPECT_EQ(Text(r, 3), withMessages[1]);
        // A number without wording would give the preparer an empty line, so each expected number
        // must have a text in the group.
        for (std::uint16_t n : expected) EXPECT_STRNE(GetText(kTransmissionTextGroup, n), "") << n;
    }
    // The line says which boxes make the period return, and what to do.
    EXPECT_STREQ(GetText(kTransmissionTextGroup, 12),
                 "A bankruptcy period is ticked (Identification, Period before the bankruptcy, Period after the "
                 "bankruptcy or After the bankruptcy, with dated statement): the return of a bankruptcy period cannot "
                 "be transmitted; file it on paper, or clear the box if there was no bankruptcy.");
}

}  // namespace
}  // namespace quillon::testing
