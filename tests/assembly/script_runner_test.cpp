// The script driver in process: the commands on the real document and
// engine, the commit road of an entry with a routine that refuses it, the
// routine contract during a recalculation, script errors, where save, print
// and letter may write, and a runtime folder with damaged resource files.
#include "assembly/script_runner.h"

#include "assembly/install_program.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/document/side_files.h"
#include "core/text/charset.h"
#include "tests/support/scripted_message_host.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace quillon {
namespace {

using Outcome = test_support::ScriptOutcome;

class ScriptRunnerTest : public test_support::ScratchDirectory {
protected:
    void SetUp() override
    {
        ScratchDirectory::SetUp();
        ResetCalcTable();
        UninstallFormRoutines();
    }
    void TearDown() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
        ScratchDirectory::TearDown();
    }

    Outcome Run(const std::string& script) { return test_support::RunScriptText(script, dir_.string()); }
};

// Edit check n as the script records it with one argument (on one line).
std::string MessageText(int n, const std::string& argument)
{
    const MessageArg args[] = {MessageArg(argument)};
    std::string text = FormatMessageText(Text(800, static_cast<std::uint16_t>(n)), args);
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// A routine of the dependant worksheet that follows the contract: the check
// first (the count of line 187 may not be below line 18), then a copy and a request.
int g_routineRuns = 0;
std::int32_t CheckedDependants(FormPosition& position)
{
    ++g_routineRuns;
    FormCell* count = CellOf(forms::kTowdep, 187, *position.currentSet);
    FormCell* least = CellOf(forms::kTowdep, 18, *position.currentSet);
    if (!count || !least) return 0;
    if (IsCurrentCell(position, count) && LongOf(*count) < LongOf(*least)) return ShowEditCheck(4, LongOf(*least));
    if (FormCell* copy = CellOf(forms::kTowdep, 7, *position.currentSet)) CopyLong(*count, *copy);
    position.currentFlags->Set(97);
    return 0;
}

TEST_F(ScriptRunnerTest, RefusedEntryPutsTheValueBackAndLeavesNothingBehind)
{
    ASSERT_TRUE(BindCalcRoutine("Form_towdep", CheckedDependants));
    const Outcome outcome =
        Run("new\n"
            "override towdep.18 1\n"
            "set towdep.187 2\n"
            "get towdep.7\n"
            "set towdep.187 0\n"  // below line 18: refused
            "get towdep.187\n"
            "get towdep.7\n"
            "messages\n");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out,
              "towdep.7 = 2\n"
              "refused towdep.187\n"
              "towdep.187 = 2\n"
              "towdep.7 = 2\n"
              "800/4: " +
                  MessageText(4, "1") + "\n");
}

TEST_F(ScriptRunnerTest, RecalculationRunsRoutinesWithoutEditChecks)
{
    ASSERT_TRUE(BindCalcRoutine("Form_towdep", CheckedDependants));
    g_routineRuns = 0;
    const Outcome outcome =
        Run("new\n"
            "expect-refusal\n"
            "set towdep.187 -1\n"  // below line 18 (0): refused, as expected
            "set towdep.187 5\n"
            "override towdep.18 9\n"  // line 187 now holds what a commit of it would refuse
            "messages\n"
            "recalc\n"  // the scheduler runs the routine with no current cell
            "messages\n"
            "get towdep.187\n"
            "get towdep.7\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "refused towdep.187\n"
              "800/4: " +
                  MessageText(4, "0") +
                  "\n"
                  "towdep.187 = 5\n"
                  "towdep.7 = 5\n");
    EXPECT_EQ(g_routineRuns, 4);  // three commits and phase 8 of the recalculation
}

TEST_F(ScriptRunnerTest, TheDriverHonoursTheLocksOfClientFiles)
{
    const std::string jane = Path("jane.95");
    ASSERT_EQ(Run("new\nsave " + jane + "\n").status, 0);
    // Another holder (the program, another driver) has the file open.
    ClientLock held;
    ASSERT_TRUE(held.Acquire(FileSpec{dir_.string(), "jane.95"}));
    for (const std::string& script : {"open " + jane + "\n", "new\nsave " + jane + "\n"}) {
        const Outcome outcome = Run(script);
        EXPECT_EQ(outcome.status, 2) << script;
        EXPECT_NE(outcome.err.find("cannot"), std::string::npos) << outcome.err;
    }
    held.Release();
    EXPECT_EQ(Run("open " + jane + "\nsave " + jane + "\n").status, 0);
}

TEST_F(ScriptRunnerTest, EntriesTheClientFileCannotKeepAreRefusedAtEntry)
{
    // Each entry is refused by the driver and by a field of the program
    // alike, naming the form, copy and cell and the reason (text 75 to 77);
    // the cell keeps its value.
    const std::string longText(256, 'a');
    const struct {
        const char* cell;
        int code;
        std::string value;  // UTF-8 as a script holds it
        int reason;         // 0: accepted
    } cases[] = {
        {"towtsc.4", field_format::kDollar, "99999999999", 75},
        {"towtsc.4", field_format::kDollar, "2147483648", 75},
        {"towtsc.4", field_format::kDollar, "-2147483649", 75},
        {"towtsc.4", field_format::kDollar, "2147483647.99", 0},
        {"towclt.10", field_format::kString, longText, 76},
        {"towclt.10", field_format::kString, longText.substr(1), 0},
        {"towclt.10", field_format::kString, std::string("a\0b", 3), 77},
        {"towclt.10", field_format::kString, "\xff\xfe", 77},  // not UTF-8
        {"towclt.10", field_format::kString, "\u4e2d", 77},    // no ANSI character
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run("new\nset " + std::string(c.cell) + " \"" + c.value + "\"\n");
        if (c.reason == 0) {
            EXPECT_EQ(outcome.status, 0) << c.cell << " " << c.value << ": " << outcome.err;
            continue;
        }
        const std::string code = std::string(c.cell).substr(0, 6);
        const std::string cellNumber = std::string(c.cell).substr(7);
        const std::string expected =
            "<stdin>:2: " + code + ", copy 1, cell " + cellNumber +
            ": the client file cannot keep this entry: " + Text(900, static_cast<std::uint16_t>(c.reason));
        EXPECT_EQ(outcome.status, 2) << c.value;
        EXPECT_EQ(outcome.err.rfind(expected, 0), 0u) << outcome.err;
    }
    testing::ScriptedMessageHost boxes;
    for (const auto& c : cases) {
        FormCell cell = MakeAmountCell(5.0);
        if (c.code == field_format::kString) {
            cell.type = CellType::kText;
            cell.text.Assign("old");
        }
        const FormCell before = cell;
        const CellAddress where{static_cast<std::uint16_t>(c.code == field_format::kDollar ? 378 : 199), 1,
                                static_cast<std::uint16_t>(c.code == field_format::kDollar ? 4 : 10)};
        const std::size_t shown = boxes.Boxes().size();
        EXPECT_EQ(ParseFieldValue(cell, Utf8ToAnsi(c.value, '\0'), c.code, where), c.reason == 0 ? 1 : 0) << c.value;
        if (c.reason != 0) {
            ASSERT_EQ(boxes.Boxes().size(), shown + 1) << c.value;
            EXPECT_EQ(boxes.Boxes().back().index, 74);
            EXPECT_NE(boxes.Boxes().back().text.find(Text(900, static_cast<std::uint16_t>(c.reason))),
                      std::string::npos);
            EXPECT_EQ(cell.amount, before.amount);
            EXPECT_EQ(cell.text.view(), before.text.view());
        }
    }
    // What the driver takes for an amount: digits, a sign and decimals only.
    for (const char* notAmount : {"1e308", "0x10", "inf", "nan", "1.2.3", "-"}) {
        const Outcome outcome = Run("new\nset towtsc.4 " + std::string(notAmount) + "\n");
        EXPECT_EQ(outcome.err.rfind("<stdin>:2: not an amount", 0), 0u) << notAmount << ": " << outcome.err;
    }
}

// The client file keeps no form of the Quebec return: an entry there would
// be gone after a save and an open, so it is refused at once, as a set and
// as an override, naming the form, copy and cell and why. A copy made and
// left empty loses nothing; the federal return's entries are kept.
TEST_F(ScriptRunnerTest, EntriesOfFormsTheClientFileDoesNotKeepAreRefused)
{
    const std::string refusal =
        "<stdin>:3: tobrba, copy 1, cell 5: the client file cannot keep this entry: " + Text(900, 81);
    for (const char* command : {"set", "override"}) {
        SCOPED_TRACE(command);
        const Outcome outcome = Run("new\ncopy tobrba 1\n" + std::string(command) + " tobrba.5 500\n");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err.rfind(refusal, 0), 0u) << outcome.err;
    }
    const std::string file = Path("kept.95");
    const Outcome kept =
        Run("new\ncopy tobrba 1\nset towdon.13 500\nsave " + file + "\nopen " + file + "\nget towdon.13\n");
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "towdon.13 = 500.00\n");
}

// A line the forms show as calculated takes a value only as an override,
// as the window asks before one; the slip's boxes 24 and 26 among them.
// Entry lines, and a calculated line already overridden, take it as typed.
TEST_F(ScriptRunnerTest, ACalculatedLineTakesAValueOnlyAsAnOverride)
{
    const struct {
        const char* entries;
        const char* line;  // refused; nullptr: accepted
        const char* shown;
    } cases[] = {
        {"set towjac.1 45000\n", "towjac.1", nullptr},
        {"copy toatsc 1\nset toatsc.10 36000\n", "toatsc.10", nullptr},
        {"copy toatsc 1\nset toatsc.11 30000\n", "toatsc.11", nullptr},
        {"copy toatsc 1\nset toatsc.4 40000\nget toatsc.4\n", nullptr, "toatsc.4 = 40000.00\n"},
        {"copy toatsc 1\noverride toatsc.10 36000\nset toatsc.10 35000\nget toatsc.10\n", nullptr,
         "toatsc.10 = 35000.00\n"},
        // Schedule 4: line 121 is the total of the worksheet's interest lines, so it is refused; an
        // interest line is typed, and with no slips 2000 on it alone is the total carried to line 121.
        {"set towint.40 2000\n", "towint.40", nullptr},
        {"set towint.32 2000\nrecalc\nget towjac.10\n", nullptr, "towjac.10 = 2000.00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        const Outcome outcome = Run(std::string("new\n") + c.entries);
        if (c.line == nullptr) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.out, c.shown);
            continue;
        }
        EXPECT_EQ(outcome.status, 2);
        const std::string line(c.line);
        EXPECT_NE(outcome.err.find(": " + line + " is calculated: use override " + line + " VALUE"), std::string::npos)
            << outcome.err;
    }
}

TEST_F(ScriptRunnerTest, CopiesLinkedUnderALineAndWhetherAFormApplies)
{
    InstallProgram();
    // A shared statement under the commission summary's line 15 takes that
    // summary's limit of 1 on its line 84; under the business summary's
    // line 31 the limit is 2.
    const Outcome outcome =
        Run("new\n"
            "link towcom.15 toatta\n"
            "expect-refusal\n"
            "set toatta.84 2\n"
            "set toatta.84 1\n"
            "link towbus.31 toatta\n"
            "set toatta.84 2\n"
            "applies towfac\n"
            "set towfac.9 100\n"
            "applies towfac\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "linked toatta 1 under towcom.15\n"
              "refused toatta.84\n"
              "linked toatta 2 under towbus.31\n"
              "towfac applies = no\n"
              "towfac applies = yes\n");
    for (const auto& [script, error] :
         {std::pair{"new\nlink towjac.1 towjac\n", "<stdin>:2: towjac has no copies to link"},
          std::pair{"new\nlink towcom.9000 toatta\n", "<stdin>:2: towcom has no line 9000"},
          std::pair{"new\nlink towcom.15\n", "<stdin>:2: link takes CODE.LINE"}}) {
        const Outcome bad = Run(script);
        EXPECT_EQ(bad.status, 2) << script;
        EXPECT_EQ(bad.err.rfind(error, 0), 0u) << bad.err;
    }
}

TEST_F(ScriptRunnerTest, ScriptErrorsNameTheirLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& c : {Case{"new\nfrobnicate\n", "<stdin>:2: unknown command frobnicate"},
                          Case{"get towjac.1\n", "<stdin>:1: no return is open"},
                          Case{"new\n# comment\nset towjac.1 12x\n", "<stdin>:3: not an amount: 12x"},
                          Case{"new\nset nosuch.1 1\n", "<stdin>:2: no form has the code nosuch"},
                          Case{"new\nset towjac.99999 1\n", "<stdin>:2: not a cell number"},
                          Case{"new\nset towidt.6 1995-02-30\n", "<stdin>:2: not a date: 1995-02-30"},
                          Case{"new\nset towjac.1 \"12\n", "<stdin>:2: a double quote is not closed"},
                          Case{"new\nanswer maybe\n", "<stdin>:2: answer is yes, no, cancel or ok"}}) {
        const Outcome outcome = Run(c.script);
        EXPECT_EQ(outcome.status, 2) << c.script;
        EXPECT_EQ(outcome.err.rfind(c.error, 0), 0u) << outcome.err;
    }
}

// save, print and letter write in the work folder only: a name or a path
// below it (an absolute one too); "..", an absolute path elsewhere or a link
// out of the folder is a script error, and nothing is written there.
TEST_F(ScriptRunnerTest, SavePrintAndLetterWriteOnlyInTheWorkFolder)
{
    namespace fs = std::filesystem;
    InstallProgram();  // the return's forms print as the program prints them
    const fs::path work = dir_ / "work";
    const fs::path outside = dir_ / "outside";
    fs::create_directories(work);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, work / "elsewhere");
    struct Case {
        const char* command;
        std::string path;
        const char* lands;  // where the file is (accepted) or would be (refused), below dir_
        bool accepted;
    };
    const std::string out = outside.string();
    const Case cases[] = {
        {"save", "a.95", "work/a.95", true},
        {"save", (work / "b.95").string(), "work/b.95", true},
        {"save", "../a.95", "a.95", false},
        {"save", out + "/a.95", "outside/a.95", false},
        {"save", "elsewhere/a.95", "outside/a.95", false},
        {"print", "r.pcl", "work/r.pcl", true},
        {"print", "../r.pcl", "r.pcl", false},
        {"print", "elsewhere/r.pcl", "outside/r.pcl", false},
        {"letter", "l.txt", "work/l.txt", true},
        {"letter", "../l.txt", "l.txt", false},
        {"letter", out + "/l.txt", "outside/l.txt", false},
    };
    for (const Case& c : cases) {
        const std::string line = std::string(c.command) + " " + c.path;
        SCOPED_TRACE(line);
        const Outcome outcome =
            test_support::RunScriptText("new\nset towidt.8 Roy\nrecalc\n" + line + "\n", work.string());
        EXPECT_EQ(fs::exists(dir_ / c.lands), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
        } else {
            EXPECT_EQ(outcome.status, 2);
            EXPECT_NE(outcome.err.find("is not in the work folder"), std::string::npos) << outcome.err;
        }
    }
}

// open reads in the work folder only, as save writes there: a return
// outside it is not read, and its folder is not recovered (the leftover of
// a killed save there stays).
TEST_F(ScriptRunnerTest, OpenReadsOnlyInTheWorkFolder)
{
    namespace fs = std::filesystem;
    const fs::path work = dir_ / "work";
    const fs::path outside = dir_ / "outside";
    fs::create_directories(work);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, work / "elsewhere");
    ASSERT_EQ(test_support::RunScriptText("new\nset towidt.8 Roy\nsave a.95\n", work.string()).status, 0);
    fs::copy_file(work / "a.95", outside / "a.95");
    const fs::path leftover = outside / "z.95.tmpAbc123";
    std::ofstream(leftover) << "a killed save's";
    const struct {
        std::string path;
        bool accepted;
    } cases[] = {
        {"a.95", true},
        {(work / "a.95").string(), true},
        {"../outside/a.95", false},
        {(outside / "a.95").string(), false},
        {"elsewhere/a.95", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = test_support::RunScriptText("open " + c.path + "\nget towidt.8\n", work.string());
        if (c.accepted) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.out, "towidt.8 = \"Roy\"\n");
        } else {
            EXPECT_EQ(outcome.status, 2);
            EXPECT_NE(outcome.err.find("is not in the work folder"), std::string::npos) << outcome.err;
        }
    }
    EXPECT_TRUE(fs::exists(leftover));
}

// An output path that is there but is not a regular file is refused at
// once: a FIFO would block the driver until someone read it.
TEST_F(ScriptRunnerTest, OutputsThatAreNotRegularFilesAreRefusedAtOnce)
{
    namespace fs = std::filesystem;
    InstallProgram();
    ASSERT_EQ(::mkfifo((dir_ / "fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_ / "fifo.pcl").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.txt");
    for (const char* line : {"letter fifo.txt", "print fifo.pcl", "letter folder.txt"}) {
        SCOPED_TRACE(line);
        const Outcome outcome = Run(std::string("new\nset towidt.8 Roy\nrecalc\n") + line + "\n");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find("is not a regular file"), std::string::npos) << outcome.err;
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.txt"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.pcl"));
}

// A script that may not touch files may not write a letter either.
TEST_F(ScriptRunnerTest, LettersAreFilesToo)
{
    std::istringstream in("new\nletter l.txt\n");
    std::ostringstream out, err;
    ScriptOptions options;
    options.runtimeDirectory = QUILLON_RUNTIME_DIR;
    options.workDirectory = dir_.string();
    options.allowFiles = false;
    EXPECT_EQ(RunScript(in, out, err, options), 2);
    EXPECT_EQ(err.str().rfind("<stdin>:2: files are not allowed here", 0), 0u) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "l.txt"));
}

// A runtime folder whose resource files are damaged refuses the script
// before its first line, naming the file, instead of running with empty
// texts.
TEST_F(ScriptRunnerTest, DamagedResourceFilesRefuseTheScript)
{
    namespace fs = std::filesystem;
    const fs::path built = QUILLON_RUNTIME_DIR;
    const fs::path run = dir_ / "run";
    fs::create_directories(run / "res");
    fs::copy_file(built / "K5R_SYS.ini", run / "K5R_SYS.ini");
    fs::create_symlink(built / "frms.db", run / "frms.db");
    for (const fs::directory_entry& entry : fs::directory_iterator(built / "res"))
        fs::create_symlink(entry.path(), run / "res" / entry.path().filename());
    // The English texts cut to their first 16 bytes.
    const std::string texts = Contents((built / "res" / "K5RMSGE").string());
    fs::remove(run / "res" / "K5RMSGE");
    std::ofstream(run / "res" / "K5RMSGE", std::ios::binary) << texts.substr(0, 16);

    std::istringstream in("new\nget towidt.8\n");
    std::ostringstream out, err;
    ScriptOptions options;
    options.runtimeDirectory = run.string();
    options.workDirectory = dir_.string();
    EXPECT_EQ(RunScript(in, out, err, options), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("K5RMSGE"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace quillon
