// Runs a script through the in-process script driver for tests, on the real
// document and engine of the built tree. Binds nothing itself: each test
// chooses which routines and bodies are installed.
#pragma once

#include <string>

namespace quillon::test_support {

struct ScriptOutcome {
    int status = 0;
    std::string out;
    std::string err;
};

// The script's exit status and what it printed, with files resolved in
// workDirectory and data files read from the built tree.
ScriptOutcome RunScriptText(const std::string& script, const std::string& workDirectory);

}  // namespace quillon::test_support
