// The T1 as quillon-script prints it, read back with pdftotext: page 1
// carries every identification item beside its label, in the step of the
// page that asks for it, the marital-status mark beside the number the
// return is filed with; a couple's return prints Schedule 5 with the spouse
// and the children typed on it; lines 484 and 485 show the refund and the
// balance owing alike in `dump`, on the page and in the client letter. The
// PDFs stay in test-output/.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;

using testing::PdfWord;

// A folder of its own in test-output/ for the files of one case.
fs::path OutputFolder(const std::string& name)
{
    const fs::path folder = testing::OutputFolder() / name;
    fs::create_directories(folder);
    return folder;
}

// Where a phrase stands on a page: its left and right edges and the middle
// of its line, in points.
struct Place {
    int page = 0;
    double left = 0, right = 0, middle = 0;
};

double Middle(const PdfWord& word)
{
    return (word.yMin + word.yMax) / 2;
}

// Two words share a printed line when their middles are within a point: a
// value drawn two units (2.4 points) off its label's baseline is not on it.
bool SameLine(double a, double b)
{
    return std::abs(a - b) <= 1.0;
}

std::vector<std::string> WordsOfPhrase(const std::string& phrase)
{
    std::vector<std::string> words;
    std::istringstream read(phrase);
    for (std::string word; read >> word;) words.push_back(word);
    return words;
}

// Every place of the phrase, its words one after another on one line, on
// pages from `first` to `last`.
std::vector<Place> PlacesOf(const std::vector<PdfWord>& words, const std::string& phrase, int first, int last)
{
    const std::vector<std::string> wanted = WordsOfPhrase(phrase);
    std::vector<Place> places;
    for (std::size_t i = 0; !wanted.empty() && i + wanted.size() <= words.size(); ++i) {
        const PdfWord& start = words[i];
        if (start.page < first || start.page > last) continue;
        bool match = true;
        for (std::size_t k = 0; k < wanted.size() && match; ++k) {
            const PdfWord& w = words[i + k];
            match = w.text == wanted[k] && w.page == start.page && SameLine(Middle(w), Middle(start));
        }
        if (match) places.push_back({start.page, start.xMin, words[i + wanted.size() - 1].xMax, Middle(start)});
    }
    return places;
}

// The words on the label's line to its right, in reading order, one blank
// between them.
std::string RightOf(const std::vector<PdfWord>& words, const Place& label)
{
    std::string text;
    for (const PdfWord& w : words) {
        if (w.page != label.page || w.xMin <= label.right || !SameLine(Middle(w), label.middle)) continue;
        text += (text.empty() ? "" : " ") + w.text;
    }
    return text;
}

// What stands right of the first place of the label on page 1, or
// "(no label)".
std::string BesideOnPageOne(const std::vector<PdfWord>& words, const std::string& label)
{
    const std::vector<Place> places = PlacesOf(words, label, 1, 1);
    return places.empty() ? "(no label)" : RightOf(words, places.front());
}

// The number and the status words on the line of the page's one "X" of the
// marital-status boxes, or what went wrong.
std::string MarkedStatus(const std::vector<PdfWord>& words, const Place& heading, const Place& end)
{
    std::vector<const PdfWord*> marks;
    for (const PdfWord& w : words)
        if (w.page == 1 && w.text == "X" && Middle(w) > heading.middle && Middle(w) < end.middle) marks.push_back(&w);
    if (marks.size() != 1) return std::to_string(marks.size()) + " marks";
    std::string line;
    for (const PdfWord& w : words) {
        if (w.page != 1 || &w == marks.front() || w.xMax >= marks.front()->xMin) continue;
        if (SameLine(Middle(w), Middle(*marks.front()))) line += (line.empty() ? "" : " ") + w.text;
    }
    return line;
}

struct Beside {
    const char* label;
    const char* value;  // "" when nothing is printed beside the label
};
// The value of a label that page 1 leaves off.
const char* const kNotPrinted = "(no label)";

struct PageOneCase {
    const char* name;
    const char* language;
    std::string script;
    std::vector<Beside> identification;  // between Step 1 and Step 2
    const char* marked;                  // number and words of the marked status
    std::vector<Beside> gst;             // between Step 2 and Total income
};

const char* const kEmployment =
    "copy toatsc 1\n"
    "set toatsc.4 40000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.6 1200\n"
    "set toatsc.9 8000\n";

// The married return's spouse and daughter, typed on the dependants form.
const char* const kSpouseAndDaughter =
    "set towdep.10 Jean\n"
    "set towdep.6 193456787\n"
    "set towdep.187 1\n"
    "set towdep.47 Sophie\n"
    "set towdep.45 Daughter\n"
    "set towdep.50 1988-05-10\n";

// A preparer types the home address, its street line only; the mailing
// address is the same by default.
std::string Identification(const char* first, const char* last, const char* status, const char* birth)
{
    return std::string("new\n") + "set towidt.9 " + first + "\nset towidt.8 " + last +
           "\nset towidt.5 130692544\n"
           "set towidt.11 \"12 rue Principale\"\n"
           "set towidt.12 Ottawa\n"
           "set towidt.13 ON\n"
           "set towidt.14 K1A0B1\n"
           "set towidt.31 5\n"
           "set towidt.26 " +
           status + "\nset towidt.89 " + birth + "\n";
}

TEST(JacketPrintScript, PageOnePrintsEachIdentificationItemBesideItsLabel)
{
    // The marital status code typed on the identification (1 married, 2
    // widowed, 3 divorced, 4 separated, 5 single, 6 common-law) is filed as
    // 1 married, 2 living common-law, 3 widowed, 4 divorced, 5 separated,
    // 6 single: single 5 is box 6, married 1 box 1, divorced 3 box 4. The
    // postal code prints as three characters, a blank and three more; the
    // dates as day, month and year; the SIN in its groups of three. The
    // married return's spouse is named on the dependants form: the first
    // name typed there and the taxpayer's last name, a blank and the last
    // name appended after one more (14 characters, under the 19 that fit).
    // Sophie, born 10 May 1988, is 7 at the end of 1995: one child under 19.
    // The part-year resident entered on 1 March and left on 31 October
    // 1995; the preparer's profile prints the emigration date. The mailing
    // address prints its street line on its own label and the care-of line
    // above it only when one is typed. The province of residence prints as
    // its name alone; the longest, the Northwest Territories', whole.
    const std::vector<PageOneCase> cases = {
        {"page1_single_en",
         "en",
         Identification("Marie", "Tremblay", "5", "1965-03-01") + kEmployment + "recalc\n",
         {{"Last name", "Tremblay"},
          {"First name", "Marie"},
          {"In care of (c/o)", kNotPrinted},
          {"Street address or P.O. box", "12 rue Principale"},
          {"City", "Ottawa"},
          {"Province or territory", "ON"},
          {"Postal code", "K1A 0B1"},
          {"Social insurance number", "130-692-544"},
          {"Date of birth", "01-03-1965"},
          {"Residence on Dec. 31, 1995", "Ontario"},
          {"Date of entry into Canada in 1995", ""},
          {"Date of departure from Canada in 1995", ""},
          {"Date of death", ""},
          {"Spouse's name", ""},
          {"Spouse's social insurance number", ""}},
         "6 Single",
         {{"Number of children under 19 at the end of 1995", ""}}},
        {"page1_single_fr",
         "fr",
         Identification("Marie", "Tremblay", "5", "1965-03-01") + kEmployment + "recalc\n",
         {{"Nom de famille", "Tremblay"},
          {"Aux soins de (a/s)", kNotPrinted},
          {"Num\xC3\xA9ro et rue, ou case postale", "12 rue Principale"},
          {"Ville", "Ottawa"},
          {"Code postal", "K1A 0B1"},
          {"Num\xC3\xA9ro d'assurance sociale", "130-692-544"},
          {"Date de naissance", "01-03-1965"},
          {"R\xC3\xA9sidence au 31 d\xC3\xA9"
           "c. 1995",
           "Ontario"},
          {"Date du d\xC3\xA9"
           "c\xC3\xA8s",
           ""}},
         "6 C\xC3\xA9libataire",
         {}},
        {"page1_territory_fr",
         "fr",
         Identification("Marie", "Tremblay", "5", "1965-03-01") + "set towidt.31 12\n" + kEmployment + "recalc\n",
         {{"R\xC3\xA9sidence au 31 d\xC3\xA9"
           "c. 1995",
           "Territoires du Nord-Ouest"}},
         "6 C\xC3\xA9libataire",
         {}},
        {"page1_care_of_en",
         "en",
         Identification("Marie", "Tremblay", "5", "1965-03-01") + "set towidt.97 \"Jean Roy\"\n" + kEmployment +
             "recalc\n",
         {{"In care of (c/o)", "Jean Roy"}, {"Street address or P.O. box", "12 rue Principale"}, {"City", "Ottawa"}},
         "6 Single",
         {}},
        {"page1_care_of_fr",
         "fr",
         Identification("Marie", "Tremblay", "5", "1965-03-01") + "set towidt.97 \"Jean Roy\"\n" + kEmployment +
             "recalc\n",
         {{"Aux soins de (a/s)", "Jean Roy"},
          {"Num\xC3\xA9ro et rue, ou case postale", "12 rue Principale"},
          {"Ville", "Ottawa"}},
         "6 C\xC3\xA9libataire",
         {}},
        {"page1_married_en",
         "en",
         Identification("Marie", "Tremblay", "1", "1965-03-01") + kSpouseAndDaughter + kEmployment + "recalc\n",
         {{"Last name", "Tremblay"},
          {"Social insurance number", "130-692-544"},
          {"Spouse's name", "Jean Tremblay"},
          {"Spouse's social insurance number", "193-456-787"}},
         "1 Married",
         {{"Number of children under 19 at the end of 1995", "1"}}},
        {"page1_part_year_en",
         "en",
         Identification("Luc", "Gagnon", "3", "1960-07-20") +
             "set towidt.33 1995-03-01\n"
             "set towidt.34 1995-10-31\n"
             "set towdft.64 Y\n"
             "set towdft.63 31-10-1995\n" +
             kEmployment + "recalc\n",
         {{"Last name", "Gagnon"},
          {"Date of birth", "20-07-1960"},
          {"Date of entry into Canada in 1995", "01-03-1995"},
          {"Date of departure from Canada in 1995", "31-10-1995"},
          {"Date of death", ""},
          {"Emigration date", "31-10-1995"}},
         "4 Divorced",
         {}},
    };
    for (const PageOneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path kept = OutputFolder(c.name);
        const auto run = testing::RunScriptTool(c.script + "print return.pdf\n", c.language, kept);
        ASSERT_EQ(run.status, 0) << run.out;
        const std::vector<PdfWord> words = testing::PdfWords(kept / "return.pdf");
        const bool french = std::string(c.language) == "fr";
        const std::vector<Place> stepOne = PlacesOf(words, french ? "\xC3\x89tape 1" : "Step 1", 1, 1);
        const std::vector<Place> marital =
            PlacesOf(words, french ? "\xC3\x89tat civil au 31" : "Marital status on December 31, 1995", 1, 1);
        const std::vector<Place> stepTwo = PlacesOf(words, french ? "\xC3\x89tape 2" : "Step 2", 1, 1);
        const std::vector<Place> total = PlacesOf(words, french ? "Revenu total" : "Total income", 1, 1);
        ASSERT_EQ(stepOne.size(), 1u);
        ASSERT_EQ(marital.size(), 1u);
        ASSERT_EQ(stepTwo.size(), 1u);
        ASSERT_FALSE(total.empty());
        // The identification's labels are listed in the page's order.
        double above = stepOne.front().middle;
        for (const Beside& item : c.identification) {
            const std::vector<Place> label = PlacesOf(words, item.label, 1, 1);
            if (item.value == kNotPrinted) {
                EXPECT_TRUE(label.empty()) << item.label;
                continue;
            }
            ASSERT_FALSE(label.empty()) << item.label;
            EXPECT_GT(label.front().middle, above) << item.label;
            above = label.front().middle;
            EXPECT_GT(label.front().middle, stepOne.front().middle) << item.label;
            EXPECT_LT(label.front().middle, stepTwo.front().middle) << item.label;
            EXPECT_EQ(BesideOnPageOne(words, item.label), item.value) << item.label;
        }
        EXPECT_EQ(MarkedStatus(words, marital.front(), stepTwo.front()), c.marked);
        for (const Beside& item : c.gst) {
            const std::vector<Place> label = PlacesOf(words, item.label, 1, 1);
            ASSERT_FALSE(label.empty()) << item.label;
            EXPECT_GT(label.front().middle, stepTwo.front().middle) << item.label;
            EXPECT_LT(label.front().middle, total.front().middle) << item.label;
            EXPECT_EQ(BesideOnPageOne(words, item.label), item.value) << item.label;
        }
    }
}

// Schedule 5 of the married return above prints after the jacket with the
// spouse and the child typed on it; a single return without dependants
// does not print it.
TEST(JacketPrintScript, ACouplesReturnPrintsScheduleFiveWithTheSpouseAndTheChildren)
{
    const std::string married = Identification("Marie", "Tremblay", "1", "1965-03-01") + kSpouseAndDaughter +
                                kEmployment + "recalc\nprint return.pdf\n";
    const fs::path kept = OutputFolder("schedule5_married_en");
    auto run = testing::RunScriptTool(married, "en", kept);
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<PdfWord> words = testing::PdfWords(kept / "return.pdf");
    const std::vector<Place> title = PlacesOf(words, "Schedule 5 - Dependants", 2, 1000);
    ASSERT_FALSE(title.empty());
    const int page = title.front().page;
    const auto beside = [&](const std::string& label) {
        const std::vector<Place> places = PlacesOf(words, label, page, page);
        return places.empty() ? std::string("(no label)") : RightOf(words, places.front());
    };
    EXPECT_EQ(beside("Spouse's first name"), "Jean");
    EXPECT_EQ(beside("Spouse's last name"), "Tremblay");
    EXPECT_EQ(beside("Spouse's social insurance number"), "193-456-787");
    EXPECT_EQ(beside("First name"), "Sophie");
    EXPECT_EQ(beside("Relationship"), "Daughter");
    EXPECT_EQ(beside("Date of birth"), "10-05-88");

    const std::string single =
        Identification("Marie", "Tremblay", "5", "1965-03-01") + kEmployment + "recalc\nprint return.pdf\n";
    const fs::path keptSingle = OutputFolder("schedule5_single_en");
    run = testing::RunScriptTool(single, "en", keptSingle);
    ASSERT_EQ(run.status, 0) << run.out;
    words = testing::PdfWords(keptSingle / "return.pdf");
    EXPECT_TRUE(PlacesOf(words, "Schedule 5 - Dependants", 1, 1000).empty());
}

// Schedule 5 holds ten dependant blocks, two on its first page after the
// spouse, four on each of the next two pages (3 to 6, 7 to 10), then a page
// of the dependants counted and who claims what and a page of the couple's
// amounts. The calculation fills every block's last name, share and
// relationship code, so a block prints only when the preparer typed one of
// its details; a page left with only its "(continued)" title is not
// printed. Pages: none or one child, the spouse's page and the two pages
// after the blocks, 3; children 1 to 3, the third on the first continued
// page, 4; children 1 and 7, a page for each and none for 3 to 6, 4.
TEST(JacketPrintScript, ScheduleFivePrintsOnlyTheDependantsTyped)
{
    struct Case {
        const char* name;
        std::vector<int> dependants;  // the blocks typed, 1 to 10
        int pages;
    };
    const std::vector<Case> cases = {
        {"none", {}, 3},
        {"one", {1}, 3},
        {"three", {1, 2, 3}, 4},
        {"first_and_seventh", {1, 7}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = Identification("Marie", "Tremblay", "1", "1965-03-01") +
                             "set towdep.10 Jean\nset towdep.6 193456787\nset towdep.187 " +
                             std::to_string(c.dependants.size()) + "\n";
        // Dependant k's block begins 18 cells after dependant k - 1's:
        // first name 47, relationship 45, date of birth 50 for the first.
        for (const int k : c.dependants) {
            const int base = 18 * (k - 1);
            script += "set towdep." + std::to_string(47 + base) + " Child" + std::to_string(k) + "\nset towdep." +
                      std::to_string(45 + base) + " Son\nset towdep." + std::to_string(50 + base) + " 1990-0" +
                      std::to_string(k % 9 + 1) + "-15\n";
        }
        script += std::string(kEmployment) + "recalc\nprint return.pdf\n";
        const fs::path kept = OutputFolder(std::string("schedule5_dependants_") + c.name);
        const auto run = testing::RunScriptTool(script, "en", kept);
        ASSERT_EQ(run.status, 0) << run.out;
        const std::vector<PdfWord> words = testing::PdfWords(kept / "return.pdf");
        const std::vector<Place> titles = PlacesOf(words, "Schedule 5 - Dependants", 2, 1000);
        EXPECT_EQ(static_cast<int>(titles.size()), c.pages);
        std::vector<int> printed;
        for (int k = 1; k <= 10; ++k) {
            for (const Place& heading : PlacesOf(words, "Dependant " + std::to_string(k), 2, 1000)) {
                // "Dependant 1" is also the start of "Dependant 10".
                if (RightOf(words, heading).empty()) printed.push_back(k);
            }
        }
        EXPECT_EQ(printed, c.dependants);
        for (const int k : c.dependants) {
            const std::vector<Place> name = PlacesOf(words, "Child" + std::to_string(k), 2, 1000);
            EXPECT_EQ(name.size(), 1u) << "Child" << k;
        }
    }
}

// The transcript of the return repeats the insurance number typed on the
// identification, 130692544, in its three groups as page 1 prints it.
TEST(JacketPrintScript, TheTranscriptPrintsTheInsuranceNumberInItsGroups)
{
    const fs::path kept = OutputFolder("transcript_single_en");
    const auto run = testing::RunScriptTool(
        Identification("Marie", "Tremblay", "5", "1965-03-01") + kEmployment + "recalc\nprint return.pdf\n", "en",
        kept);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<PdfWord> words = testing::PdfWords(kept / "return.pdf");
    const std::vector<Place> title = PlacesOf(words, "Transcript of the return", 2, 1000);
    ASSERT_FALSE(title.empty());
    const std::vector<Place> label = PlacesOf(words, "Social insurance number", title.front().page, title.front().page);
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(RightOf(words, label.front()), "130-692-544");
}

// The lines of a PDF's text with its layout, every run of blanks made one.
std::vector<std::string> SqueezedLines(const fs::path& pdf)
{
    std::vector<std::string> lines;
    std::istringstream read(testing::PdfText(pdf, true));
    for (std::string line; std::getline(read, line);) {
        std::string squeezed;
        for (char c : line) {
            if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
            squeezed.push_back(c);
        }
        while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
        lines.push_back(squeezed);
    }
    return lines;
}

std::optional<std::string> LineStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) return line;
    return std::nullopt;
}

// The 40,000 Ontario employee of the fixture owes 10,127.68 in all (line
// 435): federal tax 5,030 + 26% of 10,410 = 7,736.60, less 17% of
// (6,456 + 850.50 + 1,200) = 1,446.11, gives 6,290.49; the 3% surtax
// 188.71 and Ontario's 58%, 3,648.48, make 10,127.68. The tax deducted on
// the slip (line 437, the only credit) sets the balance: 11,000.00 leaves
// a refund of 872.32; 10,129.68 a refund of 2.00; 10,129.67 one of 1.99,
// under two dollars, so neither line; 10,127.68 nothing; 10,125.69 owes
// 1.99, again neither; 10,125.68 owes 2.00 (line 485); 8,000.00 owes
// 2,127.68.
TEST(JacketPrintScript, LinesFourEightyFourAndFiveShowTheRefundAndTheBalanceOwingAlike)
{
    const struct {
        const char* deducted;
        const char* balance;  // towjac.134 as `get` prints it
        const char* refund;   // line 484, nullptr when not printed
        const char* owing;    // line 485, nullptr when not printed
        const char* letter;
    } cases[] = {
        {"11000", "-872.32", "872.32", nullptr, "refund of $872.32."},
        {"10129.68", "-2.00", "2.00", nullptr, "refund of $2.00."},
        {"10129.67", "-1.99", nullptr, nullptr, "neither a refund nor a balance owing."},
        {"10127.68", "0.00", nullptr, nullptr, "neither a refund nor a balance owing."},
        {"10125.69", "1.99", nullptr, nullptr, "neither a refund nor a balance owing."},
        {"10125.68", "2.00", nullptr, "2.00", "balance owing of $2.00."},
        {"8000", "2127.68", nullptr, "2,127.68", "balance owing of $2,127.68."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        const std::string script = Identification("Marie", "Tremblay", "5", "1965-03-01") +
                                   "copy toatsc 1\n"
                                   "set toatsc.4 40000\n"
                                   "set toatsc.5 850.50\n"
                                   "set toatsc.6 1200\n"
                                   "set toatsc.9 " +
                                   c.deducted +
                                   "\nrecalc\n"
                                   "get towjac.134\n"
                                   "dump towjac\n"
                                   "letter letter.txt\n"
                                   "print return.pdf\n";
        const fs::path kept = OutputFolder(std::string("balance_") + c.balance);
        const auto run = testing::RunScriptTool(script, "en", kept);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(std::string("towjac.134 = ") + c.balance + "\n"), std::string::npos) << run.out;

        // dump: each line with its number and words; a line at 0.00 is not
        // filled and not listed.
        const auto dumped = [&](const char* cell) {
            std::istringstream read(run.out);
            for (std::string line; std::getline(read, line);)
                if (line.rfind(std::string("towjac.") + cell + " = ", 0) == 0) return std::optional<std::string>(line);
            return std::optional<std::string>();
        };
        const auto amountOf = [](const char* shown) {
            std::string plain;
            for (const char* s = shown; *s; ++s)
                if (*s != ',') plain.push_back(*s);
            return plain;
        };
        if (c.refund)
            EXPECT_EQ(dumped("333"), "towjac.333 = " + amountOf(c.refund) + "  (484  Refund)");
        else
            EXPECT_EQ(dumped("333"), std::nullopt);
        if (c.owing)
            EXPECT_EQ(dumped("334"), "towjac.334 = " + amountOf(c.owing) + "  (485  Balance owing)");
        else
            EXPECT_EQ(dumped("334"), std::nullopt);

        // The page: the refund on 484, the balance owing on 485, each line
        // printed only with an amount.
        const std::vector<std::string> lines = SqueezedLines(kept / "return.pdf");
        const auto line484 = LineStartingWith(lines, "484 Refund");
        const auto line485 = LineStartingWith(lines, "485 Balance owing");
        if (c.refund)
            EXPECT_EQ(line484, std::string("484 Refund 484 ") + c.refund);
        else
            EXPECT_EQ(line484, std::nullopt);
        if (c.owing)
            EXPECT_EQ(line485, std::string("485 Balance owing 485 ") + c.owing);
        else
            EXPECT_EQ(line485, std::nullopt);

        // The letter says the same.
        const std::string letter = testing::ReadFile(kept / "letter.txt");
        EXPECT_NE(letter.find(c.letter), std::string::npos) << letter;
    }
}

}  // namespace
}  // namespace quillon
