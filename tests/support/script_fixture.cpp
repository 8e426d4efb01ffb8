// Runs a script through the in-process script driver for tests. No
// bindings of routines or bodies: those stay the test's choice.
#include "tests/support/script_fixture.h"

#include "assembly/script_runner.h"

#include <sstream>

namespace quillon::test_support {

ScriptOutcome RunScriptText(const std::string& script, const std::string& workDirectory)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptOptions options;
    options.runtimeDirectory = QUILLON_RUNTIME_DIR;
    options.workDirectory = workDirectory;
    const int status = RunScript(in, out, err, options);
    return {status, out.str(), err.str()};
}

}  // namespace quillon::test_support
