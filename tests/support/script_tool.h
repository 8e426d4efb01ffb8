// Runs the built quillon-script tool on a script in a scratch folder of its
// own (removed afterwards), for the end-to-end tests of the tool. No Qt.
#pragma once

#include <string>

namespace quillon::testing {

struct ScriptToolRun {
    int status = -1;  // the tool's exit status; -1 when it did not end normally
    std::string out;  // what it wrote on standard output
};

ScriptToolRun RunScriptTool(const std::string& script, const std::string& language = "en");

}  // namespace quillon::testing
