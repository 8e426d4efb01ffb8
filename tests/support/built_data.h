// The data files of the built tree that fixtures read (the forms database,
// the resource files): read whole, or the test program stops at once with
// the file's name and the build target that makes it, instead of running
// its tests on an empty file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::testing {

// The bytes of `path`; stops the program when the file is missing or
// empty, naming it and `target`.
std::vector<std::uint8_t> ReadBuiltDataFile(const std::string& path, const char* target);

}  // namespace quillon::testing
