// Scratch directories for tests (mkdtemp under the system's temporary
// directory). Test support only.
#include "tests/support/scratch_directory.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quillon::test_support {

void ScratchDirectory::SetUp()
{
    // mkdtemp writes the chosen name over the six trailing X's in place, so the pattern has to be
    // a writable string that ends in them, and dir_ is taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void ScratchDirectory::TearDown()
{
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string ScratchDirectory::Path(const std::string& name) const
{
    return (dir_ / name).string();
}

void ScratchDirectory::WriteFile(const std::string& name, const std::string& bytes) const
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file on
    // return.
    std::ofstream(Path(name), std::ios::binary) << bytes;
}

std::string ScratchDirectory::Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quillon::test_support
