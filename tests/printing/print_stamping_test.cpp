// Print-time preparation of a return on the built forms database: the
// print dates and their options, the letter date stamped once, the page
// identification lines, and the jacket's own cells (names cut to fit, the
// postal code, refund and balance limits, choice and province texts).
#include "printing/jobs/print_stamping.h"

#include "core/cells/cell_library.h"
#include "core/settings/form_lists.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "engine/rule_cells.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/jacket_print.h"
#include "printing/jobs/print_cells.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace quillon {
namespace {

// Fills cells of a return through PrintCells, runs one of the print-time functions on the same
// return, and reads back the cells or identification lines it wrote. The fixture opens the return
// and sets default print options, which the tests then change. The language, the form title source
// and the program's form lists are global, so whatever a test changes there has to be put back.
// Within a test the cells keep their values from one case to the next, so a case also shows
// whether old values are replaced.
constexpr std::uint16_t kTowclt = 199, kTowcra = 202, kTowemp = 225, kTowidt = 237, kTowjac = 242, kTowlet = 243,
                        kTowmlt = 254;
// The choice and province cells hold a number that refers to a text, not the text itself. J(46),
// for example, is TextReference(111, 46), and the tests compare it with c.Long.
constexpr std::int32_t J(std::uint16_t i)
{
    return TextReference(111, i);
}

// An impossible date gives 0, which is also what the tests expect of an undated cell, so the dates
// passed here have to be real ones.
std::int32_t Day(int year, int month, int day)
{
    return DayNumberOfDate(year, month, day).value_or(0);
}

class PrintPreparation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static makes the load run once per process, and later tests reuse its result. Load
        // returns a value that tests false on success, hence the negation.
        static const bool loaded =
            !Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE", "K5RTBLE"});
        ASSERT_TRUE(loaded);
        options.formSet = &r.taxpayer();
        options.english = 1;
        options.flags = print_flag::kDateOnSchedules | print_flag::kDateOnLetter;
        SetFrench(false);
    }
    // Null sources bring back the default titles from the form lists. Without this reset a test's
    // own titles or French texts would carry over into the next test.
    void TearDown() override
    {
        SetFrench(false);
        SetFormTitleSource(nullptr, nullptr);
    }
    // The language is held in two places, the program option and the resources; they are switched
    // together so that they cannot disagree.
    static void SetFrench(bool french)
    {
        CurrentOptions().Set(ProgramOptions::kUseFrench, french);
        Resources().SetFrench(french);
    }
    std::string TextAt(std::uint16_t form, std::uint16_t cell) const { return std::string(c.TextAt(form, cell)); }

    testing::ReturnFixture r{std::string(QUILLON_RUNTIME_DIR) + "/frms.db", false};
    // Built from r, so it has to be declared after it: members are initialized in the order of
    // declaration.
    PrintCells c{r.taxpayer()};
    PrintJobOptions options;
};

TEST_F(PrintPreparation, ScheduleDatesFollowTheDateOptions)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so April 1996 arrives as 96 and 3.
    const std::int32_t today = Day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const std::int32_t chosen = Day(1996, 4, 15);
    struct Case {
        std::uint16_t flags;
        std::uint16_t override;
        bool userSet;  // the date cell overridden by the user beforehand
        std::int32_t want;
    };
    // Without the schedule flag the cell is cleared, even if the letter flag is set. With it, the
    // cell takes today's date, or the chosen one when override is 1. A date the user has
    // overridden stays as it is, here 12345.
    const Case cases[] = {
        {0, 0, false, 0},
        {print_flag::kDateOnSchedules, 0, false, today},
        {print_flag::kDateOnSchedules, 1, false, chosen},
        {print_flag::kDateOnLetter, 1, false, 0},
        {0, 0, true, 12345},
    };
    for (const Case& k : cases) {
        FormCell& date = *c.At(kTowcra, 59);
        // The same cell serves all the cases, so a mark left by an earlier one is removed first.
        ClearOverride(date);
        // 777 is none of the expected results: a case that wants 0 passes only if the stamping
        // really cleared the cell.
        StoreLong(date, k.userSet ? 12345 : 777);
        if (k.userSet) SetOverride(date);
        options.flags = k.flags;
        options.override = k.override;
        options.overrideDate = chosen;
        StampPrintDate(r.position(), kTowcra, options);
        EXPECT_EQ(c.Long(kTowcra, 59), k.want) << "flags " << k.flags << " override " << k.override;
    }
}

TEST_F(PrintPreparation, TheLetterIsDatedOnceInTheLanguageOfThePrint)
{
    options.override = 1;
    options.overrideDate = Day(1996, 3, 1);
    // options.english is still 1 here, so the French date shows that the letter's language comes
    // from the global setting.
    SetFrench(true);
    StampPrintDate(r.position(), kTowlet, options);
    EXPECT_EQ(c.Long(kTowlet, 130), Day(1996, 3, 1));
    EXPECT_EQ(TextAt(kTowlet, 43), "le 1er mars 1996");
    SetFrench(false);
    options.overrideDate = Day(1996, 4, 2);
    StampPrintDate(r.position(), kTowlet, options);
    EXPECT_EQ(c.Long(kTowlet, 130), Day(1996, 3, 1)) << "printing again keeps the first date";

    // A zero in cell 130 means the letter is not dated yet, so the next call stamps it again, this
    // time with the English text.
    c.SetLong(kTowlet, 130, 0);
    StampPrintDate(r.position(), kTowlet, options);
    EXPECT_EQ(TextAt(kTowlet, 43), "April 2, 1996");
}

TEST_F(PrintPreparation, PageIdentificationLines)
{
    // The first function supplies the title and the second the label, so this test does not depend
    // on the form lists.
    SetFormTitleSource([](std::uint16_t) { return std::string("Identification"); },
                       [](std::uint16_t) { return std::string("T1-ID"); });
    c.SetText(216, 234, "Tremblay M.");
    c.SetText(kTowclt, 10, "Client 0042");
    c.SetLong(kTowidt, 5, 46454286);
    PageIdentificationBlock block;
    PageIdentification(kTowidt, kTowidt, block, options);
    ASSERT_EQ(block.flag, 1);
    EXPECT_STREQ(block.lines[0], "T1-1995,    ");
    const std::string line2 = block.lines[1];
    EXPECT_EQ(line2.substr(0, 11), "Tremblay M.");
    // The second line has fixed columns: the name from 0, the client text from 17 and the number's
    // caption from 63.
    EXPECT_EQ(line2.substr(17, 11), "Client 0042");
    EXPECT_EQ(line2.substr(63, 5), "SIN: ");
    EXPECT_NE(line2.find("454"), std::string::npos);
    const std::string line3 = block.lines[2];
    ASSERT_EQ(line3.size(), 79u);
    EXPECT_EQ(line3.substr(0, 14), "Identification");
    EXPECT_EQ(line3.substr(74, 5), "T1-ID") << "a label of five characters takes columns 74 to 78";
    EXPECT_EQ(TextAt(297, 303), "RQ95-XW61");

    SetFrench(true);
    PageIdentification(297, 297, block, options);  // a page of the Quebec return
    // The first line is padded to 12 characters, so the longer TP1 prefix is followed by three
    // blanks where T1 has four.
    EXPECT_STREQ(block.lines[0], "TP1-1995,   ");
    EXPECT_EQ(std::string(block.lines[1]).substr(63, 5), "NAS: ");

    for (std::uint16_t page : {1742, 4205, 15242}) {
        PageIdentification(kTowjac, page, block, options);
        EXPECT_EQ(block.flag, 0) << page;
    }
    // A nonzero start value makes the reset visible: asking for the letter's identification gives
    // no lines but sets this cell to 0.
    c.SetLong(kTowclt, 12, 5);
    PageIdentification(kTowlet, kTowlet, block, options);
    EXPECT_EQ(block.flag, 0);
    EXPECT_EQ(c.Long(kTowclt, 12), 0);
}

// Unless a caller sets its own source, the title line names the form as
// the program's form lists do: its title, and its label at the right.
TEST_F(PrintPreparation, TheTitleLineTakesTheFormListsTitleAndLabel)
{
    const FormLists kept = ProgramFormLists();
    FormListEntry identification;
    identification.form = static_cast<std::int16_t>(kTowidt);
    identification.label = "Identification";
    identification.title = "Identification and personal information";
    // With this entry alone in the lists, the title and label can have come from nowhere else.
    ProgramFormLists().tree = {identification};
    ProgramFormLists().extra.clear();
    PageIdentificationBlock block;
    PageIdentification(kTowidt, kTowidt, block, options);
    // Restored before the checks, because a failed ASSERT leaves the test at once and later tests
    // would find the one-entry list.
    ProgramFormLists() = kept;
    ASSERT_EQ(block.flag, 1);
    const std::string line3 = block.lines[2];
    ASSERT_EQ(line3.size(), 79u);
    EXPECT_EQ(line3.substr(0, 39), "Identification and personal information");
    EXPECT_EQ(line3.substr(65), "Identification") << "the label ends at column 78";
}

// The title line names the form in the print's language, whichever
// language the program's form lists were loaded in (the print switches the
// texts to its own language); the label stays at the right.
TEST_F(PrintPreparation, TheTitleLineIsInThePrintsLanguage)
{
    struct Case {
        bool listsInFrench;
        bool printInFrench;
        std::uint16_t form;
        const char* title;  // as the forms manager lists the form in that language
        const char* label;
    };
    const Case cases[] = {
        {false, false, 24, "Business statement 1", "T2124 1"}, {false, true, 24, "\xC9tat entreprise 1", "T2124 1"},
        {false, true, 92, "\xC9tat location 1", "T776 1"},     {true, false, 92, "Rental statement 1", "T776 1"},
        {true, true, 92, "\xC9tat location 1", "T776 1"},
    };
    const FormLists kept = ProgramFormLists();
    for (const Case& k : cases) {
        // This call decides the language the lists are loaded in; the second one, after the load,
        // sets the language of the print.
        SetFrench(k.listsInFrench);
        // LoadFormLists returns an empty string on success.
        ASSERT_EQ(LoadFormLists(), "");
        SetFrench(k.printInFrench);
        options.english = k.printInFrench ? 0 : 1;
        PageIdentificationBlock block;
        PageIdentification(k.form, k.form, block, options);
        ASSERT_EQ(block.flag, 1) << k.form;
        const std::string line3 = block.lines[2];
        const std::string title = k.title;
        const std::string label = k.label;
        // The added blank shows that the title ends there: a line starting with "Rental statement
        // 10" would not pass for "Rental statement 1".
        EXPECT_EQ(line3.substr(0, title.size() + 1), title + " ") << k.form << " " << k.printInFrench;
        // The label is set against the right edge of the 79 columns: "T776 1" has six characters
        // and starts at column 73.
        EXPECT_EQ(line3.substr(79 - label.size()), label) << k.form << " " << k.printInFrench;
    }
    SetFrench(false);
    (void)LoadFormLists();
    // Comes after the reload, which would otherwise overwrite the saved lists.
    ProgramFormLists() = kept;
}

TEST_F(PrintPreparation, JacketNameIsCutToFitAndAnOverrideIsKept)
{
    struct Case {
        const char* title;
        const char* first;
        const char* last;
        const char* want;
    };
    // "Mr" + first + last with their blanks: 37 characters fit, 38 do not.
    const Case cases[] = {
        {"Mr", "Alexandre-Sebastien", "Tremblay-Gagno", "Mr Alexandre-Sebastien Tremblay-Gagno"},
        {"Mr", "Alexandre-Sebastien", "Tremblay-Gagnon", "Mr A. Tremblay-Gagnon"},
        {"", "Marie", "Roy", " Marie Roy"},
    };
    // The second case is one letter longer than the first, 38 characters, so its first name
    // shrinks to "A.". An empty title still leaves its blank in front of the name.
    for (const Case& k : cases) {
        c.SetText(kTowidt, 7, k.title);
        c.SetText(kTowidt, 9, k.first);
        c.SetText(kTowidt, 8, k.last);
        JacketPrintIdentification(r.taxpayer(), false);
        EXPECT_EQ(TextAt(kTowjac, 237), k.want);
    }
    EXPECT_EQ(std::string(cases[0].want).size(), 37u);
    // Cell 235 holds the last name first; the values are those of the loop's final case.
    EXPECT_EQ(TextAt(kTowjac, 235), "Roy, Marie");
    StoreText(*c.At(kTowjac, 237), "M. Roy");
    // Without the override mark the next call would build the name again and write " Marie Roy"
    // over this text.
    SetOverride(*c.At(kTowjac, 237));
    JacketPrintIdentification(r.taxpayer(), false);
    EXPECT_EQ(TextAt(kTowjac, 237), "M. Roy");
}

TEST_F(PrintPreparation, JacketPostalCodeAndMaritalBox)
{
    // The blank goes in after the third character of any text that is not empty, so "K1A" ends in
    // a blank.
    const std::pair<const char*, const char*> postal[] = {{"K1A0B1", "K1A 0B1"}, {"", ""}, {"K1A", "K1A "}};
    for (const auto& [entered, shown] : postal) {
        c.SetText(kTowidt, 71, entered);
        JacketPrintIdentification(r.taxpayer(), false);
        EXPECT_EQ(TextAt(kTowjac, 247), shown) << entered;
    }
    // Box k of the six marital-status boxes (cells 240 to 245) is marked for
    // status code k and no other; the mailing city has a cell of its own, so
    // no status prints the city's initial in the box of code 6.
    c.SetText(kTowidt, 69, "Toronto");
    for (std::int32_t status = 1; status <= 6; ++status) {
        c.SetLong(kTowidt, 26, status);
        JacketPrintIdentification(r.taxpayer(), false);
        // All six boxes are checked for each status, so a mark left from the previous one is
        // noticed. Status 3, for example, marks box 242, which is 239 + 3.
        for (std::uint16_t box = 240; box <= 245; ++box)
            EXPECT_EQ(TextAt(kTowjac, box), box == 239 + status ? "X" : "") << status << " " << box;
        EXPECT_EQ(TextAt(kTowjac, kJacketCityCell), "Toronto") << status;
    }
}

TEST_F(PrintPreparation, RefundAndBalanceUnderTwoDollarsAreNotShown)
{
    struct Case {
        double balance;
        double refund;
        double owing;
    };
    // A negative balance is a refund, shown as a positive amount in cell 333; a positive one is
    // owed and goes to cell 334. Exactly 2.00 is shown, 1.99 is not, and the cell that does not
    // apply becomes 0.
    const Case cases[] = {
        {-1.99, 0.0, 0.0}, {-2.00, 2.00, 0.0}, {2.00, 0.0, 2.00}, {1.99, 0.0, 0.0}, {-1234.56, 1234.56, 0.0}};
    for (const Case& k : cases) {
        c.SetAmount(kTowjac, 134, k.balance);
        JacketPrintSummary(r.taxpayer(), false);
        EXPECT_DOUBLE_EQ(c.Amount(kTowjac, 333), k.refund) << k.balance;
        EXPECT_DOUBLE_EQ(c.Amount(kTowjac, 334), k.owing) << k.balance;
    }
}

TEST_F(PrintPreparation, ChoiceTextNamesTheLastSourceOrTheAttachedList)
{
    c.SetAmount(kTowemp, 1, 100.0);
    c.SetAmount(kTowemp, 16, 50.0);
    JacketPrintIdentification(r.taxpayer(), false);
    EXPECT_EQ(c.Long(kTowjac, 353), J(103));
    c.SetText(kTowemp, 14, "X");
    // With the "X" in cell 14 the text depends on this jacket amount: 0 clears the reference left
    // by the first call, and 150 gives a text from list 101 instead of 111.
    c.SetAmount(kTowjac, 2, 0.0);
    JacketPrintIdentification(r.taxpayer(), false);
    EXPECT_EQ(c.Long(kTowjac, 353), 0);
    c.SetAmount(kTowjac, 2, 150.0);
    JacketPrintIdentification(r.taxpayer(), false);
    EXPECT_EQ(c.Long(kTowjac, 353), TextReference(101, 3));
}

TEST_F(PrintPreparation, ProvinceTextsByLanguage)
{
    struct Case {
        std::int32_t province;
        bool french;
        std::int32_t text270, text271, text254;
    };
    // For provinces 6 and 1 the texts in cells 270 and 271 change places with the language, while
    // cell 254 stays the same. The unlisted code 99 ends with the same three texts as 13.
    const Case cases[] = {
        {6, true, J(52), J(46), J(14)}, {6, false, J(46), J(52), J(14)}, {1, true, J(49), J(37), J(2)},
        {1, false, J(37), J(49), J(2)}, {5, false, J(44), J(49), J(11)}, {13, false, J(51), J(41), J(7)},
        {99, true, J(51), J(41), J(7)},
    };
    for (const Case& k : cases) {
        c.SetLong(kTowidt, 31, k.province);
        JacketPrintIdentification(r.taxpayer(), k.french);
        JacketPrintSummary(r.taxpayer(), k.french);
        EXPECT_EQ(c.Long(kTowjac, 270), k.text270) << k.province << (k.french ? " fr" : " en");
        EXPECT_EQ(c.Long(kTowjac, 271), k.text271) << k.province << (k.french ? " fr" : " en");
        EXPECT_EQ(c.Long(kTowjac, 254), k.text254) << k.province;
    }
    // The second province cell follows rules of its own: 13 gives J(18) here but J(7) in cell 254,
    // and 15 and 16 give no text.
    const std::pair<std::int32_t, std::int32_t> second[] = {{5, J(11)}, {16, 0}, {15, 0}, {13, J(18)}};
    for (const auto& [code, want] : second) {
        c.SetLong(kTowidt, 32, code);
        JacketPrintIdentification(r.taxpayer(), false);
        JacketPrintSummary(r.taxpayer(), false);
        EXPECT_EQ(c.Long(kTowjac, 260), want) << code;
    }
    c.SetText(kTowmlt, 153, "Y");
    c.SetLong(kTowidt, 32, 16);
    // The summary alone fills cell 260. Code 16 gave 0 in the loop above; with "Y" in the cell
    // just set it gives J(17).
    JacketPrintSummary(r.taxpayer(), false);
    EXPECT_EQ(c.Long(kTowjac, 260), J(17));
}

TEST_F(PrintPreparation, JacketForPrintStampsTheJacketAndTheClientWorksheet)
{
    // A fixed date keeps the expected result independent of the day the test runs.
    options.override = 1;
    options.overrideDate = Day(1996, 4, 15);
    // The name has 30 characters, two more than cell 372 takes.
    c.SetText(kTowidt, 9, "Marie-Christine-Josephine-Anne");
    c.SetText(kTowidt, 80, "X");
    c.SetLong(kTowidt, 77, 4242);
    // This one call writes to both forms: the date and name parts on the jacket, and the text
    // references and the number 4242 on the client worksheet.
    PrepareJacketForPrint(r.position(), kTowjac, options);
    EXPECT_EQ(c.Long(kTowjac, 290), Day(1996, 4, 15));
    EXPECT_EQ(c.Long(kTowclt, 28), J(101));
    EXPECT_EQ(c.Long(kTowclt, 21), TextReference(105, 24));
    EXPECT_EQ(c.Long(kTowclt, 14), J(118));
    EXPECT_EQ(c.Long(kTowclt, 16), 4242);
    EXPECT_EQ(TextAt(kTowjac, 372), "Marie-Christine-Josephine-An") << "the first 28 characters";
    EXPECT_EQ(TextAt(kTowjac, 383), "c");
    EXPECT_EQ(c.Long(kTowjac, 307), J(73));
}

}  // namespace
}  // namespace quillon
