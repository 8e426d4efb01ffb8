// Fixtures for tests of settings and resources: a scratch folder removed at
// the end, and resource files written into it (English and French) and
// loaded into the program's resource table for the test's lifetime.
#pragma once

#include "core/settings/resource_files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillon::testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes the bytes to a file of the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
    std::string ReadBack(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// A numbered text in both languages (ANSI bytes).
struct FixtureText {
    std::uint16_t group = 0;
    std::uint16_t index = 0;
    std::string english;
    std::string french;
};

// Writes one resource file pair ("<name>e" and "<name>f") per list entry
// and loads them, in order, into Resources(); the table is cleared again
// at the end.
class ResourceFixture {
public:
    explicit ResourceFixture(const std::vector<std::vector<FixtureText>>& files);
    ~ResourceFixture();
    ResourceFixture(const ResourceFixture&) = delete;
    ResourceFixture& operator=(const ResourceFixture&) = delete;

    const ScratchFolder& Folder() const { return folder_; }
    std::vector<std::string> Names() const;

private:
    ScratchFolder folder_;
    std::size_t count_ = 0;
};

// Encodes texts (ANSI, converted to the files' OEM set) as resource items.
std::vector<ResourceItem> TextItems(const std::vector<FixtureText>& texts, bool french);

// A postal-table record: its prefix group and the groups of its exceptions.
// Built out of line, because a braced list of records draws a false
// "may be used uninitialized" warning from the optimiser.
PostalEntry PostalRecord(std::string prefix, std::uint8_t code, std::vector<PostalGroup> exceptions = {});

}  // namespace quillon::testing
