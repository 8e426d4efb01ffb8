// Scratch folders and resource-file fixtures for the tests.
// Real files in scratch folders below the system temporary folder; no Qt.
#include "tests/support/resource_fixtures.h"

#include "core/text/charset.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quillon::testing {

// Gives a test real files on disk and a filled resource table, and takes both away again.
// ScratchFolder owns a directory with a unique name; ResourceFixture holds one, encodes each text
// list once per language, writes the files there and loads them in the order of Names(). The table
// behind Resources() is not part of the fixture, so its destructor has to reset it.
ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a null byte.
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    path_ = name.data();
}

ScratchFolder::~ScratchFolder()
{
    // With an error_code, remove_all does not throw on a file-system error, which must not leave a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string ScratchFolder::ReadBack(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<ResourceItem> TextItems(const std::vector<FixtureText>& texts, bool french)
{
    std::vector<ResourceItem> items;
    for (const FixtureText& t : texts) {
        // The conversion comes before the encoding because the item holds the OEM bytes.
        const std::string oem = AnsiToOem(french ? t.french : t.english);
        items.push_back({t.group, t.index, std::vector<std::uint8_t>(oem.begin(), oem.end())});
    }
    return items;
}

ResourceFixture::ResourceFixture(const std::vector<std::vector<FixtureText>>& files) : count_(files.size())
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const bool french : {false, true}) {
            const auto bytes = EncodeResourceFile(TextItems(files[i], french));
            folder_.Write(LanguageFileName(Names()[i], french), std::string(bytes.begin(), bytes.end()));
        }
    }
    // Throwing here skips ~ResourceFixture, but folder_ is already built and still removes its
    // directory.
    if (auto problem = Resources().Load(folder_.Path(), Names())) {
        throw std::runtime_error("fixture resources refused: " + problem->detail);
    }
}

ResourceFixture::~ResourceFixture()
{
    // The language outlives the fixture as well, so a test that switched to French must not pass
    // that on.
    Resources().SetFrench(false);
    Resources().Clear();
}

std::vector<std::string> ResourceFixture::Names() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count_; ++i) {
        names.push_back("res" + std::to_string(i) + "e");
    }
    return names;
}

PostalEntry PostalRecord(std::string prefix, std::uint8_t code, std::vector<PostalGroup> exceptions)
{
    PostalEntry entry;
    entry.prefix.chars = std::move(prefix);
    entry.prefix.code = code;
    entry.exceptions = std::move(exceptions);
    return entry;
}

}  // namespace quillon::testing
