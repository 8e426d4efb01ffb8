// End-to-end runs of the quillon-script tool from the built tree: a return is
// created, filled, recalculated, saved and opened again, in English and in
// French, and bad scripts end with status 2 naming their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class QuillonScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static std::string Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the tool in the scratch folder with the script on standard input.
    ToolRun RunScript(const std::string& script, const std::string& options = "")
    {
        const fs::path input = dir_ / "script.txt";
        std::ofstream(input) << script;
        const std::string tool = std::string(QUILLON_RUNTIME_DIR) + "/quillon-script";
        const std::string command =
            "cd '" + dir_.string() + "' && '" + tool + "' " + options + " < script.txt > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        ToolRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Slurp(dir_ / "out.txt");
        run.err = Slurp(dir_ / "err.txt");
        return run;
    }

    fs::path dir_;
};

TEST_F(QuillonScriptTest, ReturnSurvivesSaveAndOpen)
{
    const ToolRun first = RunScript(
        "new\n"
        "override towtsc.4 30000.25\n"
        "set towidt.89 1960-05-17\n"  // the birth date as entered; towidt.6 follows it
        "set towclt.10 \"Jane Doe\"\n"
        "override towjac.40 123.45\n"
        "recalc\n"
        "get towjac.1\n"
        "get towjac.40\n"
        "save jane.95\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "towjac.1 = 30000.25\ntowjac.40 = 123.45\n");
    EXPECT_TRUE(fs::exists(dir_ / "jane.95"));

    const ToolRun second = RunScript(
        "open jane.95\n"
        "get towtsc.4\n"
        "get towidt.6\n"
        "get towclt.10\n"
        "get towjac.1\n"
        "get towjac.40\n"
        "unoverride towjac.40\n"
        "recalc\n"
        "get towjac.40\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out,
              "towtsc.4 = 30000.25\n"
              "towidt.6 = 715967\n"
              "towclt.10 = \"Jane Doe\"\n"
              "towjac.1 = 30000.25\n"
              "towjac.40 = 123.45\n"
              "towjac.40 = 0.00\n");
}

TEST_F(QuillonScriptTest, FileAskingForAWholeRecalculationGetsItOnceWhenOpened)
{
    ASSERT_EQ(RunScript("new\noverride towtsc.4 10\nset towpip.123 X\nsave full.95\n").status, 0);
    const ToolRun opened = RunScript("open full.95\nget towpip.123\nget towjac.1\nsave full.95\n");
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, "towpip.123 = \"\"\ntowjac.1 = 10.00\n");
    const ToolRun again = RunScript("open full.95\nget towpip.123\n");
    EXPECT_EQ(again.out, "towpip.123 = \"\"\n");
}

TEST_F(QuillonScriptTest, CoupleWritesTheSpouseFileBesideTheTaxpayers)
{
    const ToolRun first = RunScript(
        "new\n"
        "override towtsc.4 100\n"
        "side spouse\n"
        "override towtsc.4 200\n"
        "recalc\n"
        "get towjac.1\n"
        "side taxpayer\n"
        "get towjac.1\n"
        "save couple.95\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "towjac.1 = 200.00\ntowjac.1 = 100.00\n");
    const ToolRun second = RunScript(
        "open couple.95\n"
        "get towjac.1\n"
        "side spouse\n"
        "get towjac.1\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "towjac.1 = 100.00\ntowjac.1 = 200.00\n");
}

TEST_F(QuillonScriptTest, RecalculatingACoupleCarriesTheCurrentSidesIdentification)
{
    // Both are married: the Ontario credit worksheet answers its line 48
    // from the status code after the transfer has marked it.
    const ToolRun run = RunScript(
        "new\n"
        "set towidt.26 1\n"
        "side spouse\n"
        "set towidt.26 1\n"
        "set towidt.7 Bob\n"
        "recalc\n"
        "side taxpayer\n"
        "get towdep.8\n"
        "get towcre.48\n"
        "side spouse\n"
        "get towcre.48\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "towdep.8 = \"Bob\"\ntowcre.48 = \"Y\"\ntowcre.48 = \"Y\"\n");
}

TEST_F(QuillonScriptTest, CopiesAndDump)
{
    // Each copy keeps its own cells; dump lists the current copy's filled
    // cells in order (the slip's routine and defaults fill further lines).
    const ToolRun run = RunScript(
        "new\n"
        "copy toatsf 2\n"
        "set toatsf.4 12.5\n"
        "copy toatsf 1\n"
        "set toatsf.4 7\n"
        "get toatsf.4\n"
        "copy toatsf 2\n"
        "dump toatsf\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("toatsf.4 = 7.00\ntoatsf.4 = 12.50\n", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("= 7.00", 16), std::string::npos) << run.out;
}

TEST_F(QuillonScriptTest, DumpWritesTheCellsOfDateFieldsAsDates)
{
    // The date of birth is typed as a date and dumped as its field shows
    // it; get keeps the day number it holds.
    const ToolRun run = RunScript("new\nset towidt.89 1965-03-01\nrecalc\ndump towidt\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\ntowidt.89 = 01-03-1965"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("towidt.89 = 7"), std::string::npos) << run.out;
}

TEST_F(QuillonScriptTest, DumpNamesEachValueByTheLineTheFormShows)
{
    // A T5's interest (box 13) reaches line 121 and, alone, total income
    // (line 150); each dumped value carries the number and label its form
    // shows beside it, in the script's language, the number once.
    const struct {
        const char* options;
        const char* slipLine;
        const char* totalLine;
    } cases[] = {
        {"", "toatsg.6 = 1000.00  (13  Interest from Canadian sources)\n",
         "towjac.104 = 1000.00  (150  Total income)\n"},
        {"--lang fr", "toatsg.6 = 1000.00  (13  Int\xC3\xA9r\xC3\xAAts de source canadienne)\n",
         "towjac.104 = 1000.00  (150  Revenu total)\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run =
            RunScript("new\ncopy toatsg 1\nset toatsg.6 1000\nrecalc\ndump toatsg\ndump towjac\n", c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.slipLine), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.totalLine), std::string::npos) << run.out;
        // The same output into a pipe, which cannot be rewound.
        const std::string tool = std::string(QUILLON_RUNTIME_DIR) + "/quillon-script";
        const std::string piped =
            "cd '" + dir_.string() + "' && '" + tool + "' " + c.options + " < script.txt | cat > piped.txt";
        ASSERT_EQ(std::system(piped.c_str()), 0);
        EXPECT_EQ(Slurp(dir_ / "piped.txt"), run.out);
    }
}

TEST_F(QuillonScriptTest, DumpShowsEachValueAsItsFieldDoes)
{
    // A partnership statement under the commission summary, with its
    // fiscal period 1 April 1994 to 31 March 1995: the statement's dates
    // and the summary's partnership row show as dd-mm-yyyy, as their
    // fields do, not as day numbers; the insurance number in its
    // 999-999-999 form; the province code 5 as its name; a yes in the
    // script's language (O in French).
    const char* script =
        "new\n"
        "set towidt.5 130692544\n"
        "set towidt.31 5\n"
        "link towcom.15 toatta\n"
        "set toatta.2 1994-04-01\n"
        "set toatta.3 1995-03-31\n"
        "set toatta.267 Y\n"
        "set toatta.4 1000\n"
        "recalc\n"
        "dump towidt\n"
        "dump toatta\n"
        "dump towcom\n";
    const struct {
        const char* options;
        std::vector<std::string> lines;  // each value, up to its label
    } cases[] = {
        {"",
         {"towidt.5 = 130-692-544  (", "towidt.31 = \"Ontario\"  (", "toatta.2 = 01-04-1994  (",
          "toatta.3 = 31-03-1995  (", "toatta.267 = \"Y\"  (", "toatta.4 = 1000.00  (", "towcom.15 = 01-04-1994  (",
          "towcom.18 = 31-03-1995  (", "towcom.5 = 1000.00  ("}},
        {"--lang fr",
         {"towidt.5 = 130-692-544  (", "towidt.31 = \"Ontario\"  (", "toatta.2 = 01-04-1994  (",
          "toatta.267 = \"O\"  (", "towcom.15 = 01-04-1994  (", "towcom.18 = 31-03-1995  ("}},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunScript(script, c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(run.out.find("\n" + line), std::string::npos) << c.options << " " << line << "\n" << run.out;
    }
}

TEST_F(QuillonScriptTest, BadScriptsEndWithStatusTwo)
{
    const ToolRun run = RunScript("new\nget towjac.1\nbogus\nget towjac.1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "towjac.1 = 0.00\n");
    EXPECT_EQ(run.err, "<stdin>:3: unknown command bogus\n");
    EXPECT_EQ(RunScript("", "--lang de").status, 2);
}

TEST_F(QuillonScriptTest, PendingListNamesWhatIsNotBuilt)
{
    const ToolRun run = RunScript("", "--pending");
    ASSERT_EQ(run.status, 0);
    // Built steps and routines are never listed.
    EXPECT_EQ(run.out.find("Calc_towjacIncome\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Form_toabua\n"), std::string::npos);
    EXPECT_EQ(run.out.find("\nForm_toaoht\n"), std::string::npos);
    EXPECT_EQ(run.out.find("\nForm_towdft\n"), std::string::npos);
    EXPECT_EQ(run.out.find("\nCalc_towjacFederalTax\n"), std::string::npos);
}

TEST_F(QuillonScriptTest, FrenchRunReadsTheSameValuesAndShowsFrenchBoxes)
{
    const ToolRun run = RunScript(
        "new\noverride towtsc.4 5\nset towclt.10 \"Éloïse\"\nrecalc\nget towjac.1\nget towclt.10\n", "--lang fr");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "towjac.1 = 5.00\ntowclt.10 = \"Éloïse\"\n");

    // An invalid spouse file name is refused with message 60 in the run's language.
    const std::string script = "new\nside spouse bad.name\n";
    const ToolRun english = RunScript(script);
    const ToolRun french = RunScript(script, "--lang fr");
    EXPECT_EQ(english.status, 2);
    EXPECT_EQ(french.status, 2);
    EXPECT_NE(english.err.find("900/60: "), std::string::npos) << english.err;
    EXPECT_NE(french.err.find("900/60: "), std::string::npos) << french.err;
    EXPECT_NE(english.err, french.err);
}

}  // namespace
