// The electronic-filing preparation and checks on returns from the built
// forms database: the province letters, the filing worksheet's steps, and
// the error checks' messages and marks (flag 0 and flag 1 alike), the
// character sets, the place check, the reconciliation limit and the count
// of statement lines.
#include "diagnostics/efile_checks.h"
#include "diagnostics/efile_preparation.h"

#include "core/cells/cell_library.h"
#include "core/settings/resource_files.h"
#include "diagnostics/report_stream.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/review_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace quillon::testing {
namespace {

using Numbers = std::vector<std::uint16_t>;

// Entries such as "towefl.147=XX" name the form, while cell() takes its number. Both must mean the
// same form, or the tests would write one cell and read another.
constexpr std::uint16_t kTowefl = 2;
constexpr std::uint16_t kToaefs = 6;

// Fixes the flag at 0, the setting that collects messages, and gives the check the one-argument
// form that NumbersOf and CollectReportNumbers are handed as a function pointer.
std::int32_t ChecksWithMessages(FormPosition& p)
{
    return CheckEfileErrors(p, 0);
}

bool Has(const Numbers& numbers, std::uint16_t n)
{
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

// Returns a copy, so a value read earlier stays as it was when a later calculation rewrites the
// cell.
std::string Text(ReviewReturn& r, std::uint16_t form, std::uint16_t n)
{
    return std::string(TextOf(r.cell(0, form, n)));
}

TEST(EfileChecks, EveryRowCompilesAndHasItsLineInBothLanguages)
{
    // Comparing with an empty list, instead of only asking whether it is empty, prints the
    // problems themselves when the test fails.
    EXPECT_EQ(EfileCheckProblems(), std::vector<std::string>{});
    const BuiltResources resources;
    ReviewReturn r(false);
    for (const bool french : {false, true}) {
        Resources().SetFrench(french);
        // Every number an empty and a failing return can write.
        EnterAll(r, {"toasaa#1", "toasaa.5!", "toasaa#2", "toasaa.5!"});
        // These numbers come from a real run of the checks, so a message that is raised without a
        // text in the current language fails here. The fixed list after it covers numbers for
        // which no return has to be built.
        for (std::uint16_t n : NumbersOf(&ChecksWithMessages, r))
            EXPECT_STRNE(GetText(kEfileTextGroup, n), "") << n << (french ? " in French" : " in English");
        for (int n : {12,  20,  21,  35,  41,  44,  45,  49,  50,  51,  53,  59,  60,  61,  64,  65,
                      66,  70,  71,  72,  73,  74,  75,  76,  78,  79,  80,  81,  82,  83,  84,  85,
                      268, 269, 272, 273, 276, 277, 278, 279, 287, 288, 290, 291, 294, 299, 300, 302,
                      303, 304, 310, 312, 315, 316, 317, 323, 328, 329, 334, 335, 340, 354, 359, 360})
            EXPECT_STRNE(GetText(kEfileTextGroup, static_cast<std::uint16_t>(n)), "") << n;
    }
    // The language belongs to the shared resources and would otherwise stay French for tests that
    // run later in the same process.
    Resources().SetFrench(false);
}

TEST(EfileChecks, ProvinceLetters)
{
    // The literals are split after \xC9 and \xE9 because a hex escape takes in all hex digits that
    // follow: the c of "cosse" and the letters of "bec" would become part of the number. A leading
    // blank or a single letter gives no code. "N.W.T." gives none either, since only its first
    // four characters, "N.W.", are looked at.
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"Newfoundland", "NF"},
        {"New Brunswick", "NB"},
        {"Nova Scotia", "NS"},
        {"Northwest Territories", "NT"},
        {"Prince Edward Island", "PE"},
        {"Quebec", "QC"},
        {"Ontario", "ON"},
        {"Manitoba", "MB"},
        {"Saskatchewan", "SK"},
        {"Alberta", "AB"},
        {"British Columbia", "BC"},
        {"Yukon", "YT"},
        {"PQ", "QC"},
        {"nb", "NB"},
        {"Nb", "NB"},
        {"newf", "NF"},
        {"nova", "NS"},
        // French names.
        {"Nouvelle-\xC9"
         "cosse",
         "NT"},
        {"Nouveau-Brunswick", "NT"},
        {"Colombie-Britannique", ""},
        {"Terre-Neuve", ""},
        {"Qu\xE9"
         "bec",
         "QC"},
        // Dotted forms, of any case; only four characters count.
        {"B.C.", "BC"},
        {"n.s.", "NS"},
        {"P.E.", "PE"},
        {"P.E.I.", "PE"},
        {"N.B.", "NB"},
        {"N.W.T.", ""},
        {" Ontario", ""},
        {"", ""},
        {"O", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ProvinceLetters(c.text), c.code) << c.text;

    ReviewReturn r(false);
    // The worksheet turns the province name in towidt.70 into the letters in its own cell 147.
    EnterAll(r, {"towidt.70=Ontario"});
    Calc_towefl(r.position());
    EXPECT_EQ(Text(r, kTowefl, 147), "ON");
    // The "!" marks the cell as overridden. The province changes to Alberta at the same time, so a
    // calculation that ignored the mark would store AB over the XX.
    EnterAll(r, {"towefl.147=XX", "towefl.147!", "towidt.70=Alberta"});
    Calc_towefl(r.position());
    EXPECT_EQ(Text(r, kTowefl, 147), "XX");
}

TEST(EfileWorksheet, RefundDiscount)
{
    // A refund is a negative amount, and the cells hold it as a positive one. The rows fit a
    // discount of 15 percent on the first 300 and 5 percent on the rest: 250 leaves 212.50, and
    // 400 leaves 400 - 45 - 5 = 350. An amount owing, like the 125, leaves both cells at 0.
    const struct {
        double refund;
        double kept;
        double discounted;
    } cases[] = {
        {-250.0, 250.0, 212.50}, {-300.0, 300.0, 255.0}, {-400.0, 400.0, 350.0}, {0.0, 0.0, 0.0}, {125.0, 0.0, 0.0}};
    for (const auto& c : cases) {
        // Each row gets its own return, so cells calculated for one amount cannot carry over into
        // the next.
        ReviewReturn r(false);
        r.setAmount(0, 242, 134, c.refund);
        Calc_towefl(r.position());
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 162)), c.kept) << c.refund;
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 163)), c.discounted) << c.refund;
    }
}

TEST(EfileWorksheet, PensionMonthsAndCeiling)
{
    const struct {
        const char* name;
        std::vector<std::string> entries;
        // Expected value of cell 84. Fifteen months are cut to 12, contributions without any
        // months count as 12, and an overridden 3 stays even though 15 is entered beside it.
        std::int32_t months;
        // Expected value of cell 82. From age 18 the yearly ceiling is shared out by months: 34401
        // * 6 / 12 = 17200.50, which replaces the 30000. Earnings of 1000 lie below their ceiling
        // and stay. At 17 and 71 the ceiling is not applied, so the full 30000 remains. With
        // province 6 the amount is read from towtsc.18, giving 2000 and not the 9000 of towtsc.11.
        double earnings;
    } cases[] = {
        {"months capped", {"towovr.1=15"}, 12, 0.0},
        {"contributions without months", {"towcpp.2=100", "towjac.5=500"}, 12, 0.0},
        {"overridden months kept", {"towefl.84=3", "towefl.84!", "towovr.1=15"}, 3, 0.0},
        {"age 17 keeps the copy", {"towtab.6=17", "towtab.137=6", "towtab.23=34400", "towtsc.11=30000"}, 0, 30000.0},
        {"age 71 keeps the copy", {"towtab.6=71", "towtab.137=6", "towtab.23=34400", "towtsc.11=30000"}, 0, 30000.0},
        {"age 18, six months", {"towtab.6=18", "towtab.137=6", "towtab.23=34401", "towtsc.11=30000"}, 0, 17200.50},
        {"below the ceiling", {"towtab.6=40", "towtab.137=6", "towtab.23=34400", "towtsc.11=1000"}, 0, 1000.0},
        {"Quebec reads its own line", {"towidt.31=6", "towtsc.18=2000", "towtsc.11=9000"}, 0, 2000.0},
        {"exempt", {"towtsc.11=9000", "towjac.92=5", "towovr.3=7", "towovr.9=7"}, 0, 1.0},
        {"overridden earnings kept", {"towefl.82=55", "towefl.82!", "towtsc.11=9000"}, 0, 55.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewReturn r(false);
        EnterAll(r, c.entries);
        Calc_towefl(r.position());
        EXPECT_EQ(LongOf(r.cell(0, kTowefl, 84)), c.months);
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 82)), c.earnings);
    }
}

TEST(EfileWorksheet, QuebecBranchesAndDefaults)
{
    // The same entries are calculated for two provinces. Only code 6 takes the Quebec branch, so
    // each amount must turn up in one cell of its pair and leave the other at 0.
    for (const std::int32_t province : {5, 6}) {
        SCOPED_TRACE(province);
        ReviewReturn r(false);
        // The amounts 100 and -300 add up to -200, which is raised to 0 before the 5 of towidt.48
        // is added, so Quebec's cell 154 ends at 5. Adding first would give -195 and then 0.
        EnterAll(r, {"towidt.31=" + std::to_string(province), "towjac.68=40", "towovr.9=70", "towjac.11=100",
                     "towjac.17=-300", "towidt.48=5", "towjac.97=9", "towidt.78=x"});
        Calc_towefl(r.position());
        const bool quebec = province == 6;
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 156)), quebec ? 40.0 : 0.0);
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 155)), quebec ? 0.0 : 40.0);
        // Without towjac.67 line 124 stays 0: Quebec puts the amount on 62.
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 62)), quebec ? 70.0 : 0.0);
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 61)), quebec ? 0.0 : 70.0);
        // The total is floored before the amount of towidt.48 is added.
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 154)), quebec ? 5.0 : 0.0);
        EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 164)), quebec ? 0.0 : 9.0);
        EXPECT_EQ(Text(r, kTowefl, 37), "N");  // a lower-case x is no mark
        // Empty cells are filled with zeros of a fixed length, two here and six in cell 4. They
        // are texts, so a plain "0" would not match.
        EXPECT_EQ(Text(r, kTowefl, 58), "00");
        EXPECT_EQ(Text(r, kTowefl, 4), "000000");
        // The calculation alone puts an X in 150 and 152. The error checks write these marks again
        // afterwards, and a clean record then has them blank.
        EXPECT_EQ(Text(r, kTowefl, 150), "X");
        EXPECT_EQ(Text(r, kTowefl, 152), "X");
    }
    ReviewReturn r(false);
    // The 12 in cell 58 is entered without an override mark and must still survive, so the default
    // fills only an empty cell. The capital X in towidt.79 is what turns cell 37 to Y.
    EnterAll(r, {"towefl.58=12", "towidt.79=X", "towidt.31=6", "towjac.67=30", "towovr.9=70"});
    Calc_towefl(r.position());
    EXPECT_EQ(Text(r, kTowefl, 58), "12");
    EXPECT_EQ(Text(r, kTowefl, 37), "Y");
    EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 76)), 30.0);
    // Line 124 stays 0 beside Quebec's line 76, so line 62 gets the amount.
    EXPECT_DOUBLE_EQ(AmountOf(r.cell(0, kTowefl, 62)), 70.0);
}

// The record of a return that passes every check of the first body.
const std::vector<std::string> kCleanRecord = {
    "toaefs.3=ABCDEFGHIJ123",
    "toaefs.5=123456782",
    "toaefs.6=700000",
    "toaefs.7=ON",
    "toaefs.8=ON",
    "toaefs.9=1",
    "toaefs.12=Anne-Marie",
    "toaefs.471=O'Neil",
    "toaefs.1=PREP1",
    "toaefs.14=12 Main St",
    "toaefs.41=40000",
    "toaefs.21=40000",
    "toaefs.153=40000",
    "toaefs.184=6456",
    "toaefs.15=Ottawa",
    "toaefs.16=ON",
    "toaefs.17=K1A0B1",
    "toaefs.4=00000000",
    "toaefs.348=1",
    "toaefs.19=1",
    "toaefs.44=1",
    "towefl.8=12345",
    "toaefs.167=6456",
};

// Each case entered over the clean record adds exactly these messages.
struct RaiseCase {
    // Shown with a failure through SCOPED_TRACE, as the rows share a single comparison.
    const char* name;
    // Entered after the clean record, so an entry for a cell that is already filled replaces its
    // value.
    std::vector<std::string> entries;
    // The added messages in the order in which they are found, which need not be ascending: one
    // row expects 312 before 20. Vectors are compared element by element, so the order matters.
    Numbers raised;
};

// Runs the checks twice on one return, before and after the entries of the row, and compares what
// the second run adds. The headings that every clean run writes drop out this way, and a row lists
// only its own messages.
void ExpectRaised(std::span<const RaiseCase> cases)
{
    const BuiltResources resources;
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewReturn r(false);
        EnterAll(r, kCleanRecord);
        // Must be collected before the entries of the row go in, as it is the base of the
        // comparison.
        const Numbers clean = NumbersOf(&ChecksWithMessages, r);
        EnterAll(r, c.entries);
        // Only additions are compared. A message of the clean record that an entry takes away does
        // not count.
        EXPECT_EQ(ChangeFrom(clean, NumbersOf(&ChecksWithMessages, r)).added, c.raised);
    }
}

TEST(EfileChecks, CleanRecordGivesTheHeadingsAndClearMarks)
{
    const BuiltResources resources;
    ReviewReturn r(false);
    EnterAll(r, kCleanRecord);
    // The whole list is compared, so a message added to or dropped from the clean record fails
    // here first, before it can blur the rows that build on this record.
    EXPECT_EQ(NumbersOf(&ChecksWithMessages, r),
              (Numbers{1,   2,   3,   4,   5,   6,   7,   8,   9,   38,  39,  40,  280,
                       281, 282, 283, 284, 286, 318, 319, 320, 321, 322, 351, 352, 353}));
    // Read after the run above, which writes the marks. They work in pairs, 150 with 151 and 152
    // with 153, and a record without errors has its X in the second cell of each pair.
    EXPECT_EQ(Text(r, kTowefl, 150), "");
    EXPECT_EQ(Text(r, kTowefl, 151), "X");
    EXPECT_EQ(Text(r, kTowefl, 152), "");
    EXPECT_EQ(Text(r, kTowefl, 153), "X");
}

TEST(EfileChecks, FieldChecks)
{
    // City, province and postal code are looked up together, so a fault in one of them adds 60 to
    // its own message, while Montreal with QC and a matching code adds nothing. A name with a
    // digit raises both 44 and 45, a hyphen at either end only 45, and two bad names raise each
    // message once. A farming loss of 8750 is still accepted and 8751 raises 78, as does any
    // income in that cell, here 1; the 207 comes from the total income and not from the limit.
    const RaiseCase cases[] = {
        // Two numbers that are both missing are not the same number.
        {"no SIN", {"toaefs.5=0"}, {11}},
        {"spouse's SIN the same", {"toaefs.10=123456782"}, {64}},
        {"spouse's SIN another", {"toaefs.10=046454286"}, {}},
        {"SIN read with its leading zero", {"toaefs.5=46454286"}, {12}},
        {"SIN beginning with 9", {"toaefs.5=912345678"}, {12}},
        {"name with a digit", {"toaefs.12=Ann3"}, {44, 45}},
        {"name starting with a hyphen", {"toaefs.12=-Ann"}, {45}},
        {"name ending with a hyphen", {"toaefs.471=Neil-"}, {45}},
        {"one-character name", {"toaefs.12=A"}, {}},
        // Accented letters as typed (Windows ANSI in memory).
        {"name ending with an accent", {"toaefs.471=Ren\xE9"}, {}},
        {"accented names", {"toaefs.12=Ren\xE9", "toaefs.471=L\xE9vesque"}, {}},
        {"capital accents", {"toaefs.12=\xC9lise", "toaefs.471=Fran\xE7ois"}, {}},
        {"accented address", {"toaefs.14=12 rue de l'\xC9glise"}, {}},
        {"accented city in its table",
         {"toaefs.15=Montr\xE9"
          "al",
          "toaefs.16=QC", "toaefs.17=H2X1Y4"},
         {}},
        {"code-page-850 byte in a name", {"toaefs.12=Ren\x82"}, {44, 45}},
        {"both names bad raise once", {"toaefs.12=A1", "toaefs.471=B2"}, {44, 45}},
        {"address with a slash and ampersand", {"toaefs.14=12/14 Elm & Oak"}, {}},
        {"address with a hash", {"toaefs.14=12 Main *4"}, {50}},
        {"address ending with a point", {"toaefs.14=12 Main St."}, {50}},
        {"address starting with a point", {"toaefs.14=.12 Main"}, {50}},
        {"second address line", {"toaefs.13=Apt 4, rear"}, {49}},
        {"no preparer identification, said once", {"toaefs.1="}, {46}},
        {"city with a point", {"toaefs.15=St. Albert"}, {51, 60}},
        {"no mailing province", {"toaefs.16="}, {54, 60}},
        {"bad mailing province", {"toaefs.16=ZZ"}, {53, 60}},
        {"bad residence", {"toaefs.7=ZZ", "toaefs.8=ZZ"}, {58, 59}},
        {"no residence", {"toaefs.7=", "toaefs.8="}, {58}},
        {"residence differs", {"toaefs.8=QC"}, {41}},
        {"postal code of another place", {"toaefs.17=M5V1A1"}, {60}},
        {"unknown place", {"toaefs.15=Nowhere"}, {60}},
        {"account with a blank", {"toaefs.3=ABCDEFGHIJ 12"}, {70}},
        {"account too short", {"toaefs.3=ABC"}, {35}},
        {"telephone letters", {"toaefs.313=61A"}, {72}},
        {"telephone first three only", {"toaefs.314=613xyz"}, {}},
        {"telephone blanks pass", {"toaefs.316=1 2"}, {}},
        {"bad marital status", {"toaefs.9=7"}, {61}},
        {"farming loss at the limit",
         {"toaefs.102=1", "toaefs.39=-8750", "towefl.71=-8750", "towefl.168=F", "toaefs.101=1"},
         {207}},
        {"farming loss past the limit",
         {"toaefs.102=1", "toaefs.39=-8751", "towefl.71=-8751", "towefl.168=F", "toaefs.101=1"},
         {78, 207}},
        {"farming income", {"toaefs.102=1", "toaefs.39=1", "towefl.71=1", "towefl.168=F", "toaefs.101=1"}, {78, 207}},
        {"unmarked check", {"toaefs.408=1"}, {79}},
    };
    ExpectRaised(cases);
}

TEST(EfileChecks, RecordFieldChecks)
{
    // The limits are inclusive: 4233 and 5380 pass, and one dollar more raises 100 or 109. A pair
    // is balanced when both cells are filled, even with different amounts such as 1 and 2. The
    // residence decides what a provincial field raises: cell 212 gives 153 in Alberta and 150 in
    // Ontario, and neither of them when the province is unknown. Cell 339 is held to its limit
    // only in Manitoba; in Alberta the field itself is the error.
    const RaiseCase cases[] = {
        {"two unbalanced pairs raise once", {"toaefs.60=1", "toaefs.62=1"}, {86}},
        {"balanced pair", {"toaefs.60=1", "toaefs.61=2"}, {}},
        // Cells of the credit total or the total income also raise 226 or 207.
        {"limit 4233", {"toaefs.176=4233"}, {226}},
        {"above 4233", {"toaefs.176=4234"}, {100, 226}},
        {"limit 5380", {"toaefs.300=5380"}, {226}},
        {"above 5380", {"toaefs.300=5381"}, {109, 226}},
        {"age 65 without the age amount", {"towtab.6=65"}, {125, 197}},
        {"Manitoba limit tested in Manitoba", {"toaefs.7=MB", "toaefs.8=MB", "toaefs.339=251"}, {116}},
        {"Manitoba limit not tested elsewhere", {"toaefs.7=AB", "toaefs.8=AB", "toaefs.339=251"}, {153}},
        {"account digits", {"toaefs.318=12345"}, {}},
        {"account letters only", {"toaefs.318=ABC"}, {72, 143}},
        {"account with a blank", {"toaefs.318=12 45"}, {143}},
        {"Alberta with a G38 field", {"toaefs.7=AB", "toaefs.8=AB", "toaefs.212=1"}, {153}},
        {"Alberta with a G10 field", {"toaefs.7=AB", "toaefs.8=AB", "toaefs.333=1"}, {153}},
        {"Ontario with a G38 field", {"toaefs.212=1"}, {150}},
        {"Ontario's own field", {"toaefs.391=1"}, {}},
        {"no residual outside the provinces", {"toaefs.7=ZZ", "toaefs.8=ZZ", "toaefs.212=1"}, {58, 59}},
    };
    ExpectRaised(cases);
}

TEST(EfileChecks, TotalAndBalanceChecks)
{
    // An amount in 213 must be repeated in 228 and one in 222 in 226, with the other cell left
    // empty; anything else raises 240. The full age amount of 3482 is accepted up to an income of
    // 25921 and a reduced one only above it, so each amount is tried on both sides and 176 marks
    // the wrong pairing. The last two rows add two cells: 44000 + 10 = 44010 passes and 44011
    // raises 236.
    const RaiseCase cases[] = {
        {"balance owing in its cell", {"toaefs.213=150", "toaefs.228=150"}, {}},
        {"balance owing missing", {"toaefs.213=150"}, {240}},
        {"refund in its cell", {"toaefs.222=150", "toaefs.226=150"}, {}},
        {"refund in the owing cell", {"toaefs.222=150", "toaefs.228=150"}, {240}},
        {"both cells filled", {"toaefs.213=150", "toaefs.228=150", "toaefs.226=5"}, {240}},
        // The age amount is also part of the credit total (226) and of the
        // age check of a person under 65 (126).
        {"full age amount at the threshold", {"toaefs.168=3482", "towjac.107=25921"}, {126, 226}},
        {"full age amount above it", {"toaefs.168=3482", "towjac.107=25922"}, {126, 176, 226}},
        {"reduced age amount below it", {"toaefs.168=1000", "towjac.107=25921"}, {126, 176, 226}},
        {"reduced age amount above it", {"toaefs.168=1000", "towjac.107=30000"}, {126, 226}},
        {"line 178 of 1", {"toaefs.178=1"}, {177, 226}},
        {"line 178 of 100", {"toaefs.178=100"}, {226}},
        {"insurable earnings at 44010", {"toaefs.312=44000", "toaefs.197=10"}, {}},
        {"insurable earnings above", {"toaefs.312=44000", "toaefs.197=11"}, {236}},
    };
    ExpectRaised(cases);
}

TEST(EfileChecks, PlaceCheckKeepsItsOutcomes)
{
    const BuiltResources resources;
    const struct {
        const char* entry;
        // Expected in taxpayerFlags[98], which is set when the city is not in the table.
        std::uint8_t unknown;
        // Expected in taxpayerFlags[99], which is set when the city is known but the postal code
        // belongs to another place. Both outcomes raise the same message 60, so only these two
        // flags tell them apart.
        std::uint8_t outside;
    } cases[] = {{"toaefs.17=K1A0B1", 0, 0}, {"toaefs.17=M5V1A1", 0, 1}, {"toaefs.15=Nowhere", 1, 0}};
    for (const auto& c : cases) {
        ReviewReturn r(false);
        EnterAll(r, kCleanRecord);
        Enter(r, c.entry);
        // Flag 1 collects no messages, but the flags of the place check are still set.
        CheckEfileErrors(r.position(), 1);
        EXPECT_EQ(r.position().taxpayerFlags[98], c.unknown) << c.entry;
        EXPECT_EQ(r.position().taxpayerFlags[99], c.outside) << c.entry;
    }
}

TEST(EfileChecks, ReconciliationToleranceIsThreeDollars)
{
    // Both sides of the reconciliation start at 1000, so the adjustment is the whole difference.
    // Exactly 3.00 passes in either direction, and one cent more is reported.
    const BuiltResources resources;
    const struct {
        double adjustment;
        bool raised;
    } cases[] = {{3.00, false}, {-3.00, false}, {3.01, true}, {-3.01, true}};
    for (const auto& c : cases) {
        ReviewReturn r(false);
        EnterAll(r, kCleanRecord);
        // A = 1000 from the record, B = 1000 from the statement rows.
        EnterAll(r, {"toaefs.31=1000", "towefl.68=1000"});
        r.setAmount(0, 424, 46, c.adjustment);
        // Only number 73 is looked for, so other messages that these entries may raise do not
        // disturb the test.
        EXPECT_EQ(Has(NumbersOf(&ChecksWithMessages, r), 73), c.raised) << c.adjustment;
    }
}

// With flag 1 nothing is collected and every mark ends as with flag 0.
TEST(EfileChecks, MarksAreTheSameWithAndWithoutMessages)
{
    const BuiltResources resources;
    // The entries that go over the clean record. The empty first list leaves it clean, so the
    // marks are compared both with and without errors.
    const std::vector<std::vector<std::string>> returns = {
        {},
        {"toaefs.5=0"},
        {"toaefs.12=A1"},
        {"toaefs.408=1"},
        {"toaefs.326=500"},
        {"towbus.6=1", "towbus.7=1", "towbus.8=1", "towbus.9=1", "towbus.10=1", "towbus.18=1", "towbus.19=1"},
    };
    for (const auto& entries : returns) {
        // Indexed by the flag. Each list receives cells 150 to 153 in that order, so entries 0 and
        // 1 are the first pair of marks and entries 2 and 3 the second.
        std::vector<std::string> marks[2];
        for (const std::uint16_t flag : {0, 1}) {
            // A new return for each flag, so that marks left by the first run cannot make the
            // second one agree.
            ReviewReturn r(false);
            EnterAll(r, kCleanRecord);
            EnterAll(r, entries);
            // The unary plus turns the lambda, which captures nothing, into a plain function
            // pointer, the type of the other branch.
            const Numbers numbers = CollectReportNumbers(
                flag == 0 ? &ChecksWithMessages : +[](FormPosition& p) { return CheckEfileErrors(p, 1); },
                r.position());
            // With flag 0 the list cannot be empty, because even a clean record writes its
            // headings.
            EXPECT_EQ(numbers.empty(), flag == 1);
            for (std::uint16_t n = 150; n <= 153; ++n) marks[flag].push_back(Text(r, kTowefl, n));
        }
        EXPECT_EQ(marks[0], marks[1]);
        // Equal lists could also both be blank. This requires exactly one X in each pair, whatever
        // the errors are.
        EXPECT_NE(marks[0][0] == "X", marks[0][1] == "X");
        EXPECT_NE(marks[0][2] == "X", marks[0][3] == "X");
    }
    // An overridden mark keeps the user's value.
    ReviewReturn r(false);
    EnterAll(r, kCleanRecord);
    // The blank is entered first and then marked as overridden, which makes an empty cell the
    // user's own value.
    EnterAll(r, {"toaefs.5=0", "towefl.150=", "towefl.150!"});
    CheckEfileErrors(r.position(), 1);
    // Cell 150 stays blank in spite of the missing number in toaefs.5, and the X stands in 151, so
    // the pair still holds just one mark.
    EXPECT_EQ(Text(r, kTowefl, 150), "");
    EXPECT_EQ(Text(r, kTowefl, 151), "X");
}

TEST(EfileChecks, OverrideAndStatementChecks)
{
    // Six statement lines are accepted, and the seventh brings 312 and 20 with toaefs.141
    // unchanged. Cells 6 and 12 of towbus belong to one line, so filling both counts once. The
    // share is tested at its edge: 80 of 100 is 80 percent and passes, while 7999 of 10000 is
    // 79.99 percent and raises 335. In the last two rows the override mark alone, with no value
    // entered, is enough to raise a message.
    const RaiseCase cases[] = {
        {"instalments without tax deducted", {"toaefs.326=500"}, {268, 269}},
        {"six statement lines",
         {"toaefs.141=6", "towbus.6=1", "towbus.7=1", "towbus.8=1", "towbus.9=1", "towbus.10=1", "towrnt.12=1"},
         {}},
        {"seven statement lines",
         {"toaefs.141=6", "towbus.6=1", "towbus.7=1", "towbus.8=1", "towbus.9=1", "towbus.10=1", "towrnt.12=1",
          "towcom.4=1"},
         {312, 20}},
        {"a pair counts once", {"toaefs.141=1", "towbus.6=1", "towbus.12=1"}, {}},
        {"row without a description", {"towefl.48=100"}, {323}},
        {"gross equal to net",
         {"towefl.166=R", "towefl.49=100", "towefl.69=100", "toaefs.31=100", "toaefs.58=1"},
         {207, 330}},
        {"share of 80.0", {"towefl.165=R", "towefl.16=80", "towefl.48=100"}, {}},
        {"share of 79.99", {"towefl.165=R", "towefl.16=7999", "towefl.48=10000"}, {335}},
        {"third summary copy overridden", {"toasaa#3", "toasaa.9!"}, {356}},
        {"record cell overridden", {"toaefs.300!"}, {289}},
    };
    ExpectRaised(cases);
}

}  // namespace
}  // namespace quillon::testing
