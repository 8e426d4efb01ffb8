// Runs a script through the in-process script driver for tests. No
// bindings of routines or bodies: those stay the test's choice.
#include "tests/support/script_fixture.h"

#include "assembly/install_program.h"
#include "assembly/script_runner.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace quillon::test_support {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // When the file did not open, nothing is inserted and the result stays empty.
    text << in.rdbuf();
    return text.str();
}

std::size_t Count(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    // The search resumes one character after each match, not after the whole word, so overlapping
    // matches count too: "aa" stands twice in "aaa".
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// A nonzero status is handed back with both streams and fails nothing here, so a test can check
// scripts that are meant to be refused.
ScriptOutcome RunScriptText(const std::string& script, const std::string& workDirectory, const std::string& language)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptOptions options;
    options.runtimeDirectory = QUILLON_RUNTIME_DIR;
    options.workDirectory = workDirectory;
    options.language = language;
    const int status = RunScript(in, out, err, options);
    return {status, out.str(), err.str()};
}

// The names go into their set lines as they are, without quotes. The recalc stands last so that it
// sees every entry above it.
std::string OntarioEmployeeScript(const std::string& first, const std::string& last)
{
    return "new\n"
           "set towidt.9 " +
           first +
           "\n"
           "set towidt.8 " +
           last +
           "\n"
           "set towidt.5 130692544\n"
           "set towidt.71 K1A0B1\n"
           "set towidt.26 6\n"
           "set towidt.31 5\n"
           "set towidt.89 1965-03-01\n"
           "copy toatsc 1\n"
           "set toatsc.4 40000\n"
           "set toatsc.5 850.50\n"
           "set toatsc.6 1200\n"
           "set toatsc.9 8000\n"
           "recalc\n";
}

std::map<std::string, double> ReadScriptValues(const std::string& out)
{
    std::map<std::string, double> values;
    std::istringstream read(out);
    std::string line;
    while (std::getline(read, line)) {
        // The line is cut at the first " = ": "toatsc.4 = 40000" gives the name "toatsc.4" and the
        // value 40000.
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        std::istringstream value(line.substr(equals + 3));
        double number = 0.0;
        // Only the leading number is read, so a date such as 1965-03-01 is kept as 1965, and a
        // value that starts with no number is left out. A name printed twice keeps its last value.
        if (value >> number) values[line.substr(0, equals)] = number;
    }
    return values;
}

void ProgramScriptTest::SetUp()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test names keep the folders of different tests apart. The name of a
    // parameterised test holds a slash, which makes nested folders; create_directories makes each
    // missing level.
    dir_ = std::filesystem::temp_directory_path() /
           ("quillon-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            test->test_suite_name() + "-" + test->name());
    std::filesystem::create_directories(dir_);
    // As the program binds them at start.
    InstallProgram();
}

void ProgramScriptTest::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    // The calc table and the form routines outlive the fixture, so what SetUp installed is undone
    // here and the next test starts without it.
    ResetCalcTable();
    UninstallFormRoutines();
}

std::string ProgramScriptTest::RunText(const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptOptions options;
    options.runtimeDirectory = QUILLON_RUNTIME_DIR;
    options.workDirectory = dir_.string();
    options.allowFiles = false;
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function; the output
    // is still returned after a failure.
    EXPECT_EQ(RunScript(in, out, err, options), 0) << err.str();
    return out.str();
}

}  // namespace quillon::test_support
