// Fuzz target of the script driver's reader: any bytes as a script, run on
// the real document and engine without files (open and save refused). Must
// never crash or leak; a bad script only ends with status 2.
#include "assembly/script_runner.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    static const std::string runtime = [] {
        std::error_code error;
        const fs::path exe = fs::canonical("/proc/self/exe", error);
        return (exe.parent_path().parent_path() / "run").string();
    }();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    quillon::ScriptOptions options;
    options.runtimeDirectory = runtime;
    options.workDirectory = fs::temp_directory_path().string();
    options.allowFiles = false;
    quillon::RunScript(in, out, err, options);
    return 0;
}
