// Tests of the letter templates: the interpreter's lines as one table
// (cells, conditions, hidden blocks, page feeds, lines lost or skipped, the
// print-service numbering), the reader's refusals, the template names, a
// missing or refused template's message (a FIFO or a folder in its place
// among them), and the built default templates.
#include "printing/letters/letter_template.h"

#include "core/cells/cell_library.h"
#include "core/files/data_stream.h"
#include "core/model/form_registry.h"
#include "core/settings/ini_settings.h"
#include "printing/layout/layout_expression.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/routine_fixture.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quillon {
namespace {

using testing::RoutineReturn;

// The identification form and the letter worksheet.
class LetterReturn : public RoutineReturn {
public:
    LetterReturn() : RoutineReturn({237, 243}) {}
};

// The same two numbers as in LetterReturn's constructor. Templates reach these forms as towidt and
// towlet, so a cell set through kIdt, 7 is read by @CELL(towidt7).
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kLet = 243;

class LetterTemplateTest : public testing::RoutineTest {
protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        // The expression evaluator keeps its state between evaluations, so each test starts from a
        // cleared one.
        ResetExpressionState();
    }
};

// Takes a template through both steps, reading and then running. If the reader refuses it, the
// failure is recorded with its description and a marker text is returned, so the caller's
// comparison fails too and no missing template is used.
std::string RunText(const std::string& text, FormSet* set, bool service = false)
{
    auto letter = ReadLetterTemplate(text, "test.let");
    EXPECT_TRUE(letter.ok()) << (letter.ok() ? "" : letter.error().Describe());
    if (!letter) return "<refused>";
    // The set is handed over twice: conditions look up their cells through the expression
    // evaluator, while the run itself gets the set as an argument.
    SetExpressionReturn(set);
    LetterRunOptions options;
    options.printService = service;
    return RunLetterTemplate(*letter, set, options);
}

// One row of the table: enter fills the cells before the template runs, and service stays false
// unless a row asks for the print-service numbering.
struct LineCase {
    const char* name;
    std::string templateText;
    std::function<void(LetterReturn&)> enter;
    std::string expected;
    bool service = false;
};

TEST_F(LetterTemplateTest, TemplateLines)
{
    const auto helen = [](LetterReturn& r) {
        r.setText(kIdt, 7, "Helen");
        r.setText(kIdt, 8, "Lambert");
    };
    const auto none = [](LetterReturn&) {};
    const auto born = [](LetterReturn& r) { r.setLong(kIdt, 89, 12000); };
    const auto refund = [](LetterReturn& r) {
        r.setText(kLet, 200, "X");
        r.setAmount(kLet, 170, 1234.5);
    };
    // A command alone on its line writes no line of its own, and a false IF there drops the line
    // after it; an IF after some text decides about the line it stands on. Amounts are written
    // with two decimals, 1234.5 as 1,234.50, and integer cells with none, 12000 as 12,000. In
    // service mode the words of the template are not written: cells come out with their value,
    // numbered from 0001, and lines as an X, numbered from 1001. In that row 1003 is left out.
    const std::vector<LineCase> cases = {
        {"cells inside a line", "Dear @CELL(towidt7) @CELL(towidt8),\n", helen, "Dear Helen Lambert,\n"},
        {"IF alone on a line, false: the next line is left out", "@IF(towidt89 > 0)\nBorn\nAlways\n", none, "Always\n"},
        {"IF alone on a line, true", "@IF(towidt89 > 0)\nBorn\nAlways\n", born, "Born\nAlways\n"},
        {"IF after text decides its own line", "Refund @IF(towlet200 = \"X\")\nNext\n", none, "Next\n"},
        {"SHOW block shown", "@SHOW(towlet200 = \"X\")\nA refund of $@CELL(towlet170).\n@ENDSHOW()\nEnd\n", refund,
         "A refund of $1,234.50.\nEnd\n"},
        {"SHOW block hidden", "@SHOW(towlet200 = \"X\")\nA refund\nof money\n@ENDSHOW()\nEnd\n", none, "End\n"},
        {"NEWPAGE starts the next written line with a form feed", "One\n@NEWPAGE()\nTwo\n", none, "One\n\fTwo\n"},
        {"a last line without its line feed is lost", "One\nTwo", none, "One\n"},
        {"LAST before any IF leaves out the next line", "@LAST()\nGone\nKept\n", none, "Kept\n"},
        {"LAST repeats the last IF", "@IF(0)\nno\n@LAST()\nno again\nyes\n", none, "yes\n"},
        {"a CELL starting a line goes before the next line", "@CELL(towidt7)\n, hello\n", helen, "Helen, hello\n"},
        {"an integer cell in whole units", "Born @CELL(towidt89)\n", born, "Born 12,000\n"},
        {"an unknown cell and the do-nothing commands write nothing",
         "a@CELL(nosuch12)b@KEEP()c@CALC(1)d@SUM(2)e@COL()f@WHATEVER()g\n", none, "abcdefg\n"},
        {"names in any case", "@show(0)\nx\n@EndShow()\ny\n", none, "y\n"},
        {"carriage returns are dropped", "a\r\nb\r\n", none, "a\nb\n"},
        {"the rest of a line after a leading command is not read", "@IF(1) write to me@home\nx\n", none, "x\n"},
        {"a text cell in the PC character set", "Name: @CELL(towidt7)\n",
         [](LetterReturn& r) { r.setText(kIdt, 7, "H\xE9l\xE8ne"); }, "Name: H\x82l\x8Ane\n"},
        // A CELL is no command of the line's own: its line is numbered too.
        {"service mode numbers cells and lines", "Hello @CELL(towidt7)\nPlain\n@IF(1)\nPlain\nx @LAST()\n", helen,
         "0001Helen\n1001X\n1002X\n1004X\n", true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new return for each row, so that cells entered for one template are empty again for
        // the next.
        LetterReturn r;
        c.enter(r);
        EXPECT_EQ(RunText(c.templateText, &r.set(0), c.service), c.expected);
    }
}

TEST_F(LetterTemplateTest, BadTemplatesAreRefusedWithTheirLine)
{
    struct Refusal {
        std::string text;
        std::string detail;  // a part of the message
    };
    const std::vector<Refusal> refusals = {
        {std::string("one\ntw\0o\n", 9), "line 2 at offset 6, text: a NUL byte"},
        {"Dear @CELL towidt7\n", "@CELL has no parentheses"},
        {"x @CELL\n", "@CELL has no parentheses"},
        {"a @ b\n", "an \"@\" without a command name"},
        {"@ABCDEFGHIJ()\n", "longer than 9 characters"},
        {"@IF(" + std::string(90, '1') + ")\n", "not closed within 79 characters"},
        {"x @IF(1\n)\n", "not closed on its line"},
        {"x @IF(", "not closed on its line"},
        {std::string(1024, 'a') + "\n", "line 1 at offset 1023, line: the line is longer than 1023"},
    };
    for (const Refusal& r : refusals) {
        auto read = ReadLetterTemplate(r.text, "bad.let");
        ASSERT_FALSE(read.ok()) << r.detail;
        EXPECT_NE(read.error().Describe().find(r.detail), std::string::npos) << read.error().Describe();
        // The error carries the name passed to the reader, which gets only text and never sees a
        // file.
        EXPECT_EQ(read.error().file, "bad.let");
    }
    // Exactly the limits are accepted.
    EXPECT_TRUE(ReadLetterTemplate(std::string(1023, 'a') + "\n", "ok.let").ok());
    EXPECT_TRUE(ReadLetterTemplate("x @IF(" + std::string(79, '1') + ")\n", "ok.let").ok());
    // The reader checks the form of a command, not whether it is known: this one has nine letters
    // and passes, and a run writes nothing for unknown names.
    EXPECT_TRUE(ReadLetterTemplate("@ABCDEFGHI()\n", "ok.let").ok());
}

TEST_F(LetterTemplateTest, TemplateNames)
{
    // The two switches change different letters and can be combined: the first turns the leading t
    // into f, the second turns the v into f.
    EXPECT_EQ(LetterTemplateName("tovlet", false, false), "tovlet.let");
    EXPECT_EQ(LetterTemplateName("tovlet", true, false), "fovlet.let");
    EXPECT_EQ(LetterTemplateName("tovlet", false, true), "toflet.let");
    EXPECT_EQ(LetterTemplateName("tovlet", true, true), "foflet.let");
}

// Runs in a scratch folder made current, as the program reads templates
// from its current directory.
class LetterFilesTest : public LetterTemplateTest {
protected:
    void SetUp() override
    {
        LetterTemplateTest::SetUp();
        // Has to be saved before the change, since TearDown returns to it.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path());
    }
    void TearDown() override
    {
        // Goes back before the scratch folder is destroyed with the fixture, so the folder is no
        // longer the current directory when it goes.
        std::filesystem::current_path(previous_);
        LetterTemplateTest::TearDown();
    }
    testing::ScratchFolder folder_;
    std::filesystem::path previous_;
};

TEST_F(LetterFilesTest, MissingOrRefusedTemplatesSayWhichAndPrintNothing)
{
    testing::BuiltResources resources;
    LetterReturn r;
    testing::ScriptedMessageHost& boxes = r.boxes;
    const std::uint16_t letter = FindFormNumber("tovlet");
    MemoryStream out;
    // No template has been written yet, so this is the case of the missing file: message 24,
    // naming the file.
    EXPECT_FALSE(PrintLetter(out, letter, r.position(), false));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].index, 24);
    EXPECT_NE(boxes.Boxes()[0].text.find("tovlet.let"), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_TRUE(out.bytes().empty());

    folder_.Write("tovlet.let", "Dear @CELL towidt7\n");
    EXPECT_FALSE(PrintLetter(out, letter, r.position(), false));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    // A template that opens but is refused by the reader gives message 91 with the reader's own
    // reason, not 24. The boxes add up over the test, so this one is the second.
    EXPECT_EQ(boxes.Boxes()[1].index, 91);
    EXPECT_NE(boxes.Boxes()[1].text.find("@CELL has no parentheses"), std::string::npos) << boxes.Boxes()[1].text;
    EXPECT_TRUE(out.bytes().empty());

    // The French setting reads the French template; the print service
    // writes its form line first.
    folder_.Write("foflet.let", "Bonjour @CELL(towidt7)\n");
    r.setText(kIdt, 7, "Helen");
    EXPECT_TRUE(PrintLetter(out, letter, r.position(), true, true));
    // Nothing was written to the stream by the two failed calls, so it holds this letter alone.
    // The word Bonjour is missing because service mode writes the form line, the numbered cell and
    // the numbered line instead of the text.
    EXPECT_EQ(std::string(out.bytes().begin(), out.bytes().end()), "!Avlet\n0001Helen\n1001X\n");
}

// Only a regular file is a template: a FIFO (here fed a template by a
// writer that closes it later) or a folder in its place is a template that
// cannot be opened, refused at once with message 24, and nothing is printed.
TEST_F(LetterFilesTest, AFifoOrAFolderInTheTemplatesPlaceIsRefusedAtOnce)
{
    testing::BuiltResources resources;
    const std::uint16_t letter = FindFormNumber("tovlet");
    const std::filesystem::path name = folder_.Path() / "tovlet.let";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        LetterReturn r;
        r.setText(kIdt, 7, "Helen");
        // Clears what the previous turn left under this name, as the FIFO would stop the folder
        // from being created.
        std::filesystem::remove_all(name);
        std::thread writer;
        if (fifo) {
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            // Open for reading and writing, so that neither end waits.
            const int fd = ::open(name.c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            writer = std::thread([fd] {
                const char text[] = "Dear @CELL(towidt7)\n";
                EXPECT_EQ(::write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
                // Holds the FIFO open after the text is written, so a reader waiting for the end
                // of the file would be kept waiting until the close.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                ::close(fd);
            });
        } else {
            std::filesystem::create_directory(name);
        }
        MemoryStream out;
        EXPECT_FALSE(PrintLetter(out, letter, r.position(), false));
        // Joined before the assertions below, because a failing ASSERT leaves the function, and
        // destroying a thread that is still joinable ends the program.
        if (writer.joinable()) writer.join();
        // The return and its message boxes are new in each turn, so the count is 1 for the folder
        // as well.
        ASSERT_EQ(r.boxes.Boxes().size(), 1u);
        EXPECT_EQ(r.boxes.Boxes()[0].index, 24);
        EXPECT_NE(r.boxes.Boxes()[0].text.find("tovlet.let"), std::string::npos) << r.boxes.Boxes()[0].text;
        EXPECT_TRUE(out.bytes().empty());
    }
}

TEST_F(LetterFilesTest, APrintJobsLetterIsInTheJobsLanguage)
{
    testing::BuiltResources resources;
    LetterReturn r;
    r.setText(kIdt, 7, "Helen");
    const std::uint16_t letter = FindFormNumber("tovlet");
    folder_.Write("tovlet.let", "Dear @CELL(towidt7)\n");
    folder_.Write("fovlet.let", "Bonjour @CELL(towidt7)\n");
    EXPECT_EQ(LetterTextForJob(r.position(), letter, false), "Dear Helen\n");
    CurrentOptions().Set(ProgramOptions::kUseFrench, true);
    // The call is the same as before; the language comes from the current options each time and
    // not from an argument.
    EXPECT_EQ(LetterTextForJob(r.position(), letter, false), "Bonjour Helen\n");
    // The option is shared by the whole program, so it is put back for the rest of this test and
    // for later ones.
    CurrentOptions().Set(ProgramOptions::kUseFrench, false);
    // Without its template: the message, and nothing to print.
    std::filesystem::remove(folder_.Path() / "tovlet.let");
    // The French template is still in the folder but is not used in place of the missing one. The
    // two earlier calls showed no message, so the one counted below belongs to this call.
    EXPECT_EQ(LetterTextForJob(r.position(), letter, false), "");
    ASSERT_EQ(r.boxes.Boxes().size(), 1u);
    EXPECT_EQ(r.boxes.Boxes()[0].index, 24);
}

TEST_F(LetterTemplateTest, TheBuiltTemplatesAreReadAndMatchTheirDefaults)
{
    testing::BuiltResources resources;
    for (const char* code : {"tovlet", "tovins"}) {
        for (bool french : {false, true}) {
            const std::string name = LetterTemplateName(code, french, false);
            SCOPED_TRACE(name);
            // Reads from the build's runtime folder by full path, so this test does not need the
            // current directory changed.
            auto bytes = ReadLetterTemplateFile(std::filesystem::path(QUILLON_RUNTIME_DIR) / name);
            ASSERT_TRUE(bytes.ok()) << bytes.error().Describe();
            EXPECT_TRUE(ReadLetterTemplate(*bytes, name).ok());
            const std::uint16_t form = FindFormNumber(code);
            // The default is stored under the form number, with 100 added for French.
            const auto stored = Resources().Read(2100, static_cast<std::uint16_t>(form + (french ? 100 : 0)));
            ASSERT_TRUE(stored.has_value());
            // The file and the stored default must agree byte for byte, so a change to one has to
            // be made in the other as well.
            EXPECT_EQ(std::string(stored->begin(), stored->end()), *bytes);
        }
    }
}

}  // namespace
}  // namespace quillon
