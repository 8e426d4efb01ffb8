// Runs the built quillon-script tool on a script in a scratch folder of its
// own (removed afterwards), for the end-to-end tests of the tool. No Qt.
#pragma once

#include <filesystem>
#include <string>

namespace quillon::testing {

struct ScriptToolRun {
    int status = -1;  // the tool's exit status; -1 when it did not end normally
    std::string out;  // what it wrote on standard output
};

// `keepIn` not empty: the files the script wrote in its folder are copied
// there (replacing files of the same names) before the folder is removed.
ScriptToolRun RunScriptTool(const std::string& script, const std::string& language = "en",
                            const std::filesystem::path& keepIn = {});

}  // namespace quillon::testing
