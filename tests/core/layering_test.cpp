// Keeps the layers clean: no file of the logic layers includes a Qt header.
// Reads the source tree as text; links none of the layers it checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(Layering, LogicLayersIncludeNoQtHeader)
{
    const std::vector<std::string> logic = {"core",        "engine",   "formroutines", "calc", "statements",
                                            "diagnostics", "printing", "assembly",     "views"};
    const std::regex qtInclude(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/))");
    std::vector<std::string> offenders;
    for (const auto& folder : logic) {
        const fs::path root = fs::path(QUILLON_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                if (std::regex_search(line, qtInclude)) offenders.push_back(entry.path().string() + ": " + line);
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << [&] {
        std::string all;
        for (const auto& o : offenders) all += o + "\n";
        return all;
    }();
}

}  // namespace
