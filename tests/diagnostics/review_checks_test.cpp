// The five review check bodies on returns from the built forms database:
// for each body, a table of cells entered and the lines they add to (or
// take from) the body's lines on an empty return, at the limits the checks
// name; the copy loops and their parent links; the other side's checks.
#include "diagnostics/review_checks.h"

#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/settings/resource_files.h"
#include "diagnostics/report_stream.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/review_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace quillon::testing {
namespace {

using Numbers = std::vector<std::uint16_t>;

// One row of a check table: the entries typed into a return and the change they must make to the
// lines a body writes when that return is left empty. A row pins the whole change, so an extra or
// lost line fails it as surely as a wrong one.
struct Case {
    const char* name;
    // Applied by EnterAll. "towtab.6=65" puts 65 in cell 6 of towtab, a trailing "!" as in
    // "towjac.221!" marks the cell overridden, "s:" aims at the spouse's side, and "#297.97" gives
    // the form by number.
    std::vector<std::string> entries;
    // Lines expected beyond the empty return's, in the order written; a number stands here as
    // often as it is added, as in {88, 88}.
    Numbers added;
    // Left out by most rows, which then demand that no line of the empty return disappears.
    Numbers removed = {};
    // Builds the return with a spouse side; rows with "s:" entries set it.
    bool spouse = false;
};

// Runs each case on a fresh return and compares the body's lines with
// those of the same return left empty.
void RunCases(ReportRoutine body, const std::vector<Case>& cases)
{
    // A new return per row keeps entries of one row from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewReturn r(c.spouse);
        // Must be taken before EnterAll, since it is the base the change is measured from. It
        // comes from the same return, spouse side included, so a line that a spouse return alone
        // causes, such as 941, cancels out.
        const Numbers empty = NumbersOf(body, r);
        EnterAll(r, c.entries);
        const NumberChange change = ChangeFrom(empty, NumbersOf(body, r));
        // Vectors compare element by element, so the order of the added lines counts as well:
        // {932, 346} would not match {346, 932}.
        EXPECT_EQ(change.added, c.added);
        EXPECT_EQ(change.removed, c.removed);
    }
}

// Comparing with an empty list instead of testing a count makes a failure print the text of the
// problems found.
TEST(ReviewChecks, EveryRowCompiles)
{
    EXPECT_EQ(ReviewCheckProblems(), std::vector<std::string>{});
}

// Every number a body can write (rows, loops and computed copy numbers)
// has its line in both languages; the numbers no body writes are the gaps.
TEST(ReviewChecks, EveryMessageHasItsLineInBothLanguages)
{
    // Numbers inside the three ranges below that need no text. A check that starts to write one of
    // them has to take it off this list, or a missing text for it goes unnoticed. The test does
    // not demand that these numbers lack a text.
    const std::set<int> unused = {47,  65,  74,  83,  133, 134, 148, 258, 294, 366, 384, 392, 429,
                                  546, 922, 923, 924, 925, 926, 927, 929, 930, 933, 938, 939, 940};
    // The language is a setting of the shared Resources(), so it is chosen anew for each pass
    // after the built resources are in place.
    for (const bool french : {false, true}) {
        const BuiltResources resources;
        Resources().SetFrench(french);
        // Both ends are included: 133, 462 and 28 numbers, 623 in all, of which the 26 gaps are
        // skipped and 597 looked up per language.
        for (const auto& [first, last] : {std::pair{37, 169}, std::pair{201, 662}, std::pair{914, 941}}) {
            for (int n = first; n <= last; ++n) {
                if (unused.count(n) != 0) continue;
                EXPECT_STRNE(GetText(kReviewTextGroup, static_cast<std::uint16_t>(n)), "")
                    << n << (french ? " in French" : " in English");
            }
        }
        // Puts English back for the tests that run later in this process. The EXPECT checks above
        // do not leave the function, so a missing text still reaches this line.
        Resources().SetFrench(false);
    }
}

// Pins the base lists that the tables below subtract. Those tables see just the change, so a fixed
// line that vanished from all returns alike would show up here and not there.
TEST(ReviewChecks, EmptyReturnGivesTheFixedLinesAndTheMissingEntries)
{
    ReviewReturn r(false);
    EXPECT_EQ(NumbersOf(&CollectIdentificationChecks, r), (Numbers{37, 38, 39, 40, 41, 42, 43, 44, 45, 66, 67, 68}));
    EXPECT_EQ(NumbersOf(&CollectReturnLineChecks, r), Numbers{});
    EXPECT_EQ(NumbersOf(&CollectDependantAndStatementChecks, r), (Numbers{277, 278, 279}));
    EXPECT_EQ(NumbersOf(&CollectCreditAndOverriddenLineChecks, r), (Numbers{372, 373, 374, 412, 413, 414}));
    EXPECT_EQ(NumbersOf(&CollectOverriddenWorksheetChecks, r), Numbers{662});
    // A spouse side adds 941 between 45 and 66, which shows that lines come in the order of the
    // checks and not by number.
    ReviewReturn couple(true);
    EXPECT_EQ(NumbersOf(&CollectIdentificationChecks, couple),
              (Numbers{37, 38, 39, 40, 41, 42, 43, 44, 45, 941, 66, 67, 68}));
}

// Dates are day numbers: 702681 is 1924-01-01, and 364 days later 703045 is 1924-12-30, as 1924 is
// a leap year. Periods count end minus start, so 0 to 182 gives the 182 days that suffice. In the
// reversed row 200 to 100 adds nothing and leaves 181, one short; taken as 100 days it would make
// 281 and lose the expected 88. The two-period row has 90 days for A and 50 for B, hence one 88
// for each code.
TEST(ReviewChecks, IdentificationChecks)
{
    RunCases(
        &CollectIdentificationChecks,
        {
            {"identification entered", {"towidt.89=716000", "towidt.14=Smith", "towidt.5=123456782"}, {}, {43, 44, 45}},
            {"age 65 without the age amount", {"towtab.6=65"}, {48}},
            {"age 64 is not yet 65", {"towtab.6=64"}, {}},
            {"age 65 with both amounts", {"towtab.6=65", "towjac.4=3482", "towjac.5=1000", "towovr.9=0"}, {}},
            {"pension plan amount at 64", {"towtab.6=64", "towcpp.2=100"}, {72}},
            {"pension plan amount at 65", {"towtab.6=65", "towcpp.2=100"}, {48}},
            {"two periods of each code under 182 days",
             {"townor.1=A", "townor.5=10", "townor.6=100", "townor.8=B", "townor.12=0", "townor.13=50"},
             {88, 88}},
            {"a reversed period counts 0",
             {"townor.1=A", "townor.5=200", "townor.6=100", "townor.8=A", "townor.12=0", "townor.13=181"},
             {88}},
            {"182 days are enough", {"townor.1=A", "townor.5=0", "townor.6=182"}, {}},
            {"born 1924-01-01 with line 13 of towrip", {"towdep.7=702681", "towrip.13=5"}, {118}},
            {"born 1924-12-30", {"towdep.7=703045", "towrip.13=5"}, {118}},
            {"born 1924-12-31", {"towdep.7=703046", "towrip.13=5"}, {}},
            {"born 1923-12-31", {"towdep.7=702680", "towrip.13=5"}, {}},
            {"born 1922-12-31", {"towdep.7=702315", "towrip.13=5"}, {80}},
            {"province 15 and another", {"towidt.31=15", "towidt.32=3", "towmlt.153=N"}, {109}},
            {"province 12 and another", {"towidt.31=12", "towidt.32=3", "towmlt.153=N"}, {109}},
            {"status 13 excluded", {"towidt.31=13", "towidt.32=3", "towmlt.153=N"}, {70}},
            {"status 16 excluded", {"towidt.31=16", "towidt.32=3", "towmlt.153=N"}, {}},
            {"spouse number equals the taxpayer's", {"towidt.26=1", "towidt.5=5", "towdep.6=5"}, {85}, {45}},
            {"spouse number missing", {"towidt.26=6", "towidt.5=5"}, {46}, {45}},
            // Both numbers missing are two missing entries, not one number
            // given twice.
            {"both numbers missing", {"towidt.26=1"}, {46}},
            {"spouse amounts without a spouse return", {"towjac.146=10"}, {941}},
            {"negative spouse amounts raise nothing", {"towjac.146=-10"}, {}},
            {"a spouse return whatever the amounts", {"s:towjac.146=0"}, {}, {}, true},
            {"doubtful text answers", {"towidt.113=X", "towidt.84=x", "towidt.82=Y", "towdis.34=1"}, {62, 90, 91}},
            {"copy-free amount checks", {"towcap.165=2", "towcap.166=1", "towrip.29=98", "towrip.30=1"}, {127, 135}},
            {"code 99 on towrip ends 135", {"towrip.29=99", "towrip.30=1"}, {}},
        });
}

// Rows come in pairs on both sides of a limit, so a change from "above" to "at least" breaks one
// of them. Ages 18 and 65 both raise 233 and 234, while 17 and 66 raise neither. Day 704872 is
// 1929-12-31, the last birth date that raises 249; a missing birth date must not pass for a very
// early one.
TEST(ReviewChecks, ReturnLineChecks)
{
    RunCases(
        &CollectReturnLineChecks,
        {
            {"capital gains at the limit", {"towcap.24=75000"}, {}},
            {"capital gains above the limit", {"towcap.24=75000.01"}, {143}},
            {"52 weeks", {"towovr.15=52"}, {}},
            {"53 weeks", {"towovr.15=53"}, {155}},
            {"married, no answer on towtwo", {"towidt.26=1", "towtwo.41=N", "towidt.31=12"}, {220, 221}},
            {"married, status 13", {"towidt.26=1", "towtwo.41=N", "towidt.31=13"}, {221}},
            {"age 17", {"towtab.6=17", "towidt.31=6", "towovr.6=100", "towmlt.2=100"}, {}},
            {"age 18", {"towtab.6=18", "towidt.31=6", "towovr.6=100", "towmlt.2=100"}, {233, 234}},
            {"age 65", {"towtab.6=65", "towidt.31=6", "towovr.6=100", "towmlt.2=100"}, {233, 234}},
            {"age 66", {"towtab.6=66", "towidt.31=6", "towovr.6=100", "towmlt.2=100"}, {}},
            {"province 5 born before 1930", {"towtab.524=5", "towcre.15=1", "towdep.7=704872", "towtab.6=60"}, {249}},
            {"province 5 born 1930-01-01", {"towtab.524=5", "towcre.15=1", "towdep.7=704873", "towtab.6=60"}, {}},
            {"province 5 without a birth date", {"towtab.524=5", "towcre.15=1", "towtab.6=60"}, {}},
            {"province 4 born before 1930", {"towtab.524=4", "towcre.15=1", "towdep.7=704872", "towtab.6=60"}, {}},
            {"claims below what was paid", {"towdis.15=100", "towtre.25=99.99", "towdis.20=10", "towtre.17=10"}, {150}},
            {"the five statements with equal lines",
             {"towbus.23=5", "towbus.20=5", "towfrm.23=6", "towfrm.20=6", "towfis.23=1", "towfis.20=1", "towcom.12=2",
              "towcom.7=2", "towprf.23=3", "towprf.20=3"},
             {214, 215, 216, 217, 218}},
        });
}

// Links copy `copy` of `form` (added when 0) from line `line` of copy
// `parentCopy` of `parent` on the taxpayer's side; returns its number.
std::uint16_t LinkedCopy(ReviewReturn& r, std::uint16_t parent, std::uint16_t parentCopy, std::uint16_t line,
                         std::uint16_t form)
{
    // Set 0 is the taxpayer's side, the one the link is made on.
    FormSet& set = r.set(0);
    while (FindFormCopy(parent, parentCopy, set) == nullptr) EXPECT_NE(AddFormCopy(parent, set), 0);
    // The line belongs to the link's source end; the bodies choose message numbers by it, so
    // callers pass it with care.
    Location a{parent, parentCopy, line, 0};
    Location b{form, 0, 0, 0};
    // Copy 0 in the target asks for a new copy, and the returned location tells which number it
    // got.
    const std::optional<Location> target = CreateCopyLinkNumbered(r.position(), a, b, parent);
    EXPECT_TRUE(target.has_value());
    // A gtest ASSERT needs a function returning void, so failure is passed on as 0 and the callers
    // stop on it with ASSERT_NE.
    return target ? target->copy : 0;
}

// Form numbers for the calls that take a number; the entry strings of the tables use form names
// instead.
constexpr std::uint16_t kToapra = 44;
constexpr std::uint16_t kToabua = 24;
constexpr std::uint16_t kToacoa = 23;
constexpr std::uint16_t kToafra = 28;
constexpr std::uint16_t kTowmia = 250;
constexpr std::uint16_t kToweaa = 221;
constexpr std::uint16_t kTowpar = 237;  // any form with lines serves as a parent

TEST(ReviewChecks, DependantAndStatementChecks)
{
    RunCases(
        &CollectDependantAndStatementChecks,
        {
            {"filed on 26 April",
             {"towidt.77=728729", "towidt.79=X", "towjac.54=1", "towone.27=1", "#297.97=1"},
             {914, 915, 917}},
            {"filed on 27 April", {"towidt.77=728730", "towidt.79=X", "towjac.54=1", "towone.27=1", "#297.97=1"}, {}},
            {"filed on 27 April, late box", {"towidt.77=728730", "towidt.80=X", "towone.27=1"}, {}},
            {"filed on 28 April, late box", {"towidt.77=728731", "towidt.80=X", "towone.27=1"}, {916}},
            {"age 64 and the pension credit", {"towtab.6=64", "towtab.524=5", "towjac.387=10000"}, {}},
            {"age 65 and the pension credit", {"towtab.6=65", "towtab.524=5", "towjac.387=10000"}, {359}},
            {"age 65 in province 13", {"towtab.6=65", "towtab.524=13", "towjac.387=10000"}, {}},
            {"pension plan 39 years", {"towpip.42=39", "toatim.36=1"}, {254}},
            {"pension plan 40 years", {"towpip.42=40", "toatim.36=1"}, {}},
            {"no spouse return: the other side's checks stay silent",
             {"towcld.1=X", "towjac.31=1", "towidt.26=1", "towcre.12=1"},
             {}},
            {"spouse return with both claims",
             {"towcld.1=X", "towjac.31=1", "towidt.26=1", "towcre.12=1", "s:towcld.1=X", "s:towjac.31=2",
              "s:towcre.12=3"},
             {932, 346},
             {},
             true},
            {"spouse return without the spouse's claim", {"towcld.1=X", "towjac.31=1", "s:towcld.1=X"}, {}, {}, true},
            {"a brother above the limit",
             {"towcld.60=100", "towcld.178=1", "towdep.45=BROTHER", "towdep.51=500", "towtab.8=400"},
             {928}},
            {"a son above the limit", {"towcld.60=100", "towcld.178=1", "towdep.45=SON", "towdep.51=500"}, {}},
            {"a niece at the limit",
             {"towcld.60=100", "towcld.178=1", "towdep.45=NIECE", "towdep.51=400", "towtab.8=400"},
             {}},
            {"a sixth row with a niece", {"towcld.91=1", "towcld.183=2", "towdep.63=NIECE", "towdep.69=1"}, {928}},
            {"a dependant index out of range", {"towcld.60=100", "towcld.178=30000"}, {}},
            {"a negative dependant index", {"towcld.60=100", "towcld.178=-40"}, {}},
            {"the sum check of towrip", {"towrip.31=10", "towrip.5=10.01"}, {921}},
            {"the sum check balanced", {"towrip.31=10", "towrip.35=1", "towrip.2=1", "towrip.5=10"}, {}},
        });
}

// Covers the loops over form copies, which the tables cannot reach because their entries name no
// copy.
TEST(ReviewChecks, StatementLoopsNumberByParentLineAndKeepTheCurrentCopy)
{
    ReviewReturn r(false);
    FormSet& set = r.set(0);
    const std::uint16_t partnership = LinkedCopy(r, kTowpar, 1, 5, kToapra);
    const std::uint16_t business = LinkedCopy(r, kTowpar, 1, 7, kToabua);
    ASSERT_NE(partnership, 0);
    ASSERT_NE(business, 0);
    const std::uint16_t unlinked = AddFormCopy(kToapra, set);  // no parent link: passed over
    // Both copies get the same amount, so the missing link is the one thing that can keep the
    // second out of the list. setAmount takes no copy number and writes to the current copy, hence
    // the selection first.
    for (const std::uint16_t copy : {partnership, unlinked}) {
        SelectFormCopy(kToapra, copy, set);
        r.setAmount(0, kToapra, 40, 1.0);
    }
    r.setAmount(0, kToabua, 35, 2.0);
    AddFormCopy(kToacoa, set);
    AddFormCopy(kToacoa, set);
    // These copies have no parent link and still count: two copies with the amount give 324 twice.
    for (const std::uint16_t copy : {1, 2}) {
        SelectFormCopy(kToacoa, copy, set);
        r.setAmount(0, kToacoa, 74, 3.0);
    }
    // Makes current a copy that is not the last one added, so a loop that ends without restoring
    // the selection is caught by the checks below.
    SelectFormCopy(kToapra, partnership, set);
    SelectFormCopy(kToacoa, 1, set);
    EXPECT_EQ(NumbersOf(&CollectDependantAndStatementChecks, r), (Numbers{277, 278, 279, 293, 300, 324, 324}));
    EXPECT_EQ(CurrentFormCopyNumber(kToapra, set), partnership);
    EXPECT_EQ(CurrentFormCopyNumber(kToacoa, set), 1);
    // The amounts on the copies stay in place, so the shorter list that follows comes from this
    // one cell.
    r.setAmount(0, 242, 214, 1.0);  // towjac.214 ends every loop's messages
    EXPECT_EQ(NumbersOf(&CollectDependantAndStatementChecks, r), (Numbers{277, 278, 279}));
}

TEST(ReviewChecks, CreditAndOverriddenLineChecks)
{
    RunCases(
        &CollectCreditAndOverriddenLineChecks,
        {
            {"rate 19.99 in Alberta", {"towala.19=19.99", "towidt.31=2"}, {385}},
            {"rate 20.00 in Alberta", {"towala.19=20.00", "towidt.31=2"}, {379}},
            {"credit income at 26000", {"towtwo.41=N", "towdep.39=X", "towgst.16=26000", "towdep.340=1"}, {}},
            {"credit income below 26000", {"towtwo.41=N", "towdep.39=X", "towgst.16=25999.99", "towdep.340=1"}, {380}},
            {"four business codes 2", {"towbus.119=2", "towbus.120=2", "towbus.121=2", "towbus.122=2"}, {935}},
            {"three business codes 2", {"towbus.119=2", "towbus.120=2", "towbus.121=2"}, {}},
            {"four business codes 3", {"towbus.71=3", "towbus.72=3", "towcom.40=3", "towcom.41=3"}, {936}},
            {"four codes in the first pass and a fifth later",
             {"towfrm.63=2", "towprf.63=2", "towfis.63=2", "towfrm.64=2", "towfrm.49=2"},
             {935}},
            {"five codes in the first pass carry past 5",
             {"towfrm.63=2", "towprf.63=2", "towfis.63=2", "towfrm.64=2", "towprf.64=2"},
             {}},
            {"an overridden line 221 whatever its value", {"towjac.221!"}, {450}},
            {"an overridden line 224 while line 221 is 0", {"towjac.224!"}, {448}},
            {"an overridden line 224 while line 221 is not 0", {"towjac.224!", "towjac.221=5"}, {}},
            {"overridden worksheet cells", {"towtsf.54!", "towjac.330!", "towotd.1!"}, {445, 478, 529}},
            {"an override outside the range", {"towtsf.55!"}, {}},
        });
}

TEST(ReviewChecks, FifthBody)
{
    RunCases(&CollectOverriddenWorksheetChecks,
             {
                 {"straight overrides", {"towadd.1!", "towtab.551!", "towdep.340!"}, {530, 644, 661}},
                 {"an override just outside a range", {"towabl.12!", "towabl.33!"}, {}},
             });
}

TEST(ReviewChecks, FifthBodyNumbersOverriddenCopiesByTheirParentLink)
{
    // Describes a link and one override on the linked copy; parent form, parent copy and parent
    // line can each change the number.
    struct LinkCase {
        const char* name;
        std::uint16_t parent;
        std::uint16_t parentCopy;
        std::uint16_t line;
        std::uint16_t form;
        // In the row named "outside the range" this cell is left out of the range on purpose, to
        // show that the link alone writes nothing.
        std::uint16_t overridden;  // a cell of the copy's range
        // Without the closing 662, which the loop appends.
        Numbers expected;
    };
    const LinkCase cases[] = {
        {"partnership from line 26", kTowpar, 1, 26, kToapra, 21, {580}},
        {"partnership override outside the range", kTowpar, 1, 26, kToapra, 78, {}},
        {"farming statement from line 27", kTowpar, 1, 27, kToafra, 94, {596}},
        {"farming statement from another line", kTowpar, 1, 30, kToafra, 335, {599}},
        {"asset list under farming copy 2", kToafra, 2, 40, kTowmia, 1, {598}},
        {"asset list under farming copy 1", kToafra, 1, 40, kTowmia, 53, {595}},
        {"asset list under farming copy 4", kToafra, 4, 40, kTowmia, 1, {}},
        {"asset list under another form", kToapra, 3, 40, kTowmia, 1, {606}},
        {"expenses under the combined statement", kToacoa, 2, 40, kToweaa, 3, {648}},
        {"expenses under farming copy 4", kToafra, 4, 40, kToweaa, 14, {}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Copy numbers start afresh with each return, which lets a row ask for parent copy 4
        // without regard to the rows before it.
        ReviewReturn r(false);
        const std::uint16_t copy = LinkedCopy(r, c.parent, c.parentCopy, c.line, c.form);
        // Ends the whole test, not just this row, since without a copy the override would have
        // nowhere to go.
        ASSERT_NE(copy, 0);
        // The override takes no copy number and lands on the current copy, so the linked one has
        // to be selected first.
        SelectFormCopy(c.form, copy, r.set(0));
        r.override(0, c.form, c.overridden);
        Numbers expected = c.expected;
        // 662 closes the list on any of these returns, so a row expecting {} still compares with
        // {662}.
        expected.push_back(662);
        EXPECT_EQ(NumbersOf(&CollectOverriddenWorksheetChecks, r), expected);
    }
}

// One line per overridden copy, not one per form: copies 1 and 3 give 647 twice and copy 2 between
// them gives nothing.
TEST(ReviewChecks, FifthBodyCountsEveryOverriddenCopyAndKeepsTheCurrentCopy)
{
    ReviewReturn r(false);
    FormSet& set = r.set(0);
    for (int i = 0; i < 3; ++i) AddFormCopy(kToacoa, set);
    for (const std::uint16_t copy : {1, 3}) {
        SelectFormCopy(kToacoa, copy, set);
        r.override(0, kToacoa, 216);
    }
    const std::uint16_t unlinked = AddFormCopy(kToapra, set);  // no parent link: passed over
    SelectFormCopy(kToapra, unlinked, set);
    r.override(0, kToapra, 21);
    // Copy 2 is neither the first nor the last and has no override, so finding it current
    // afterwards means that the body put the selection back.
    SelectFormCopy(kToacoa, 2, set);
    EXPECT_EQ(NumbersOf(&CollectOverriddenWorksheetChecks, r), (Numbers{647, 647, 662}));
    EXPECT_EQ(CurrentFormCopyNumber(kToacoa, set), 2);
    EXPECT_EQ(CurrentFormCopyNumber(kToapra, set), unlinked);
}

}  // namespace
}  // namespace quillon::testing
