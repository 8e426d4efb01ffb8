// Runs a script through the in-process script driver for tests, on the real
// document and engine of the built tree. Binds nothing itself: each test
// chooses which routines and bodies are installed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace quillon::test_support {

struct ScriptOutcome {
    int status = 0;
    std::string out;
    std::string err;
};

// The script's exit status and what it printed, with files resolved in
// workDirectory and data files read from the built tree.
ScriptOutcome RunScriptText(const std::string& script, const std::string& workDirectory,
                            const std::string& language = "en");

// The entries of an Ontario employee earning 40,000.00 with one T4 slip
// (850.50 of pension contributions, 1,200.00 of premiums, 8,000.00 of tax
// deducted: 2,127.68 owing), ending with a recalculation.
std::string OntarioEmployeeScript(const std::string& first, const std::string& last);

// A whole output file's bytes (empty when it cannot be read), and how
// often a word stands in them.
std::string ReadAll(const std::filesystem::path& path);
std::size_t Count(const std::string& text, const std::string& word);

// The "CODE.CELL = VALUE" lines of a script's output by name; lines of any
// other shape (link and applies answers, texts) are passed over.
std::map<std::string, double> ReadScriptValues(const std::string& out);

// A fixture for end-to-end returns: the program bound as at start, a fresh
// work folder per test, and scripts that may not open or save files.
class ProgramScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The script's output; a script that does not end with status 0 fails
    // the test with its error text.
    std::string RunText(const std::string& script);

    std::filesystem::path dir_;
};

}  // namespace quillon::test_support
