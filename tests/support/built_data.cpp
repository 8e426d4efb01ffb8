// Reading the built tree's data files for the fixtures; a missing one stops
// the test program with the file and the target to build.
#include "tests/support/built_data.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quillon::testing {

std::vector<std::uint8_t> ReadBuiltDataFile(const std::string& path, const char* target)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr,
                     "%s is missing or empty: build it first (cmake --build --preset asan --target %s, or the whole "
                     "tree)\n",
                     path.c_str(), target);
        std::exit(2);
    }
    return bytes;
}

}  // namespace quillon::testing
