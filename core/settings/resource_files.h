// Resource files ("VLNRES"): the file table named by [Resources] of the
// settings, the one cached directory, locating and opening a resource by
// (group, index), numbered texts in five rotating buffers (OEM bytes in the
// files, ANSI in memory) and bitmaps. The layout table of the format is in
// resource_files.cpp. No message boxes (callers show the messages).
#pragma once

#include "core/base/expected.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Groups by which the program addresses its resources.
namespace resource_group {
inline constexpr std::uint16_t kProvinceNames = 111;
inline constexpr std::uint16_t kFormLists = 200;
inline constexpr std::uint16_t kBitmaps = 300;
inline constexpr std::uint16_t kButtonBars = 400;
inline constexpr std::uint16_t kPopupLists = 500;
inline constexpr std::uint16_t kCellMaps = 600;
inline constexpr std::uint16_t kStatusTexts = 700;
inline constexpr std::uint16_t kEditChecks = 800;
inline constexpr std::uint16_t kMessages = 900;
inline constexpr std::uint16_t kViewTexts = 1000;
inline constexpr std::uint16_t kPrompts = 1100;
inline constexpr std::uint16_t kDialogTexts = 1200;
inline constexpr std::uint16_t kMenuTexts = 1300;
inline constexpr std::uint16_t kDateTexts = 1400;
inline constexpr std::uint16_t kTitles = 1500;
inline constexpr std::uint16_t kPlaceTables = 2000;
inline constexpr std::uint16_t kLayouts = 5000;
}  // namespace resource_group

inline constexpr std::uint16_t kPostalTableIndex = 13;  // (2000, 13); 1..12 are places by province

// One directory entry (12 bytes in the file).
struct ResourceEntry {
    std::uint16_t group = 0;
    std::uint16_t index = 0;
    std::uint32_t offset = 0;  // first byte of the resource in the file
    std::uint32_t length = 0;  // bytes
};

// One resource for the resource writer.
struct ResourceItem {
    std::uint16_t group = 0;
    std::uint16_t index = 0;
    std::vector<std::uint8_t> bytes;
};

inline constexpr std::size_t kResourceHeaderSize = 36;  // magic, 26 free bytes, directory offset
inline constexpr std::size_t kResourceEntrySize = 12;
inline constexpr std::size_t kMaxResourceFiles = 19;
inline constexpr std::size_t kTextBufferSize = 400;  // a numbered text keeps at most 399 bytes
inline constexpr int kTextBufferCount = 5;

// A whole resource file's bytes: header, the resources in the order given,
// the directory last. Two items with one (group, index) are the caller's
// fault (the compiler refuses them).
std::vector<std::uint8_t> EncodeResourceFile(std::span<const ResourceItem> items);

// The directory of a resource file from its first bytes and the file size.
// Refused: a short header, a wrong magic, a directory offset or an entry
// count beyond the file, an entry whose bytes lie beyond the file.
Expected<std::vector<ResourceEntry>> DecodeResourceDirectory(std::span<const std::uint8_t> file,
                                                             const std::string& name);
// The same from a file on disk (reads the header and the directory only).
Expected<std::vector<ResourceEntry>> ReadResourceHeader(const std::filesystem::path& path);

// The entry of (group, index) in a directory, or null.
const ResourceEntry* FindResourceEntry(std::span<const ResourceEntry> directory, std::uint16_t group,
                                       std::uint16_t index);

// A file name in the current language: with French on, a final "e" of the
// name becomes "f"; otherwise the name as it is.
std::string LanguageFileName(std::string_view name, bool french);

struct LocatedResource {
    ResourceEntry entry;
    int file = -1;  // number of the file in the table
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using ResourceFile = std::unique_ptr<std::FILE, FileCloser>;

// What LoadResourceFiles found wrong: the file (full path) and whether it is
// missing or not a resource file.
struct ResourceProblem {
    // Missing: a named file is not there; Foreign: not a resource file;
    // NoList: the settings name no resource file; Empty: a file holds no
    // resource at all.
    enum class Kind { Missing, Foreign, NoList, Empty };
    Kind kind = Kind::Missing;
    std::filesystem::path path;
    std::string detail;
};

// The program's resource files. One instance serves the program
// (Resources()); tests make their own.
class ResourceFileTable {
public:
    // Builds the table from the settings: the folder is the current
    // directory with [Path] Resources, the names are [Resources] 0, 1, ...
    // up to the first missing key (at most 19). Every file must exist in
    // both languages and have a sound directory that is not empty; the first
    // one that does not is returned, and so is a settings file without the
    // list (the caller shows the problem's text and does not start).
    std::optional<ResourceProblem> Load();
    // The same from a given folder and names (tests, tools).
    std::optional<ResourceProblem> Load(const std::filesystem::path& folder, std::vector<std::string> names);

    void SetFrench(bool french);
    bool French() const { return french_; }

    std::size_t FileCount() const { return names_.size(); }
    // The full path of file i in the current language.
    std::filesystem::path FilePath(std::size_t i) const;

    // Searches the cached directory, then the files in table order (each
    // read replaces the cache). Nothing when no file holds it or a file can
    // no longer be read.
    std::optional<LocatedResource> Locate(std::uint16_t group, std::uint16_t index);
    // The file positioned at the resource's first byte (binary, or `mode`),
    // and its length; null when the resource or its file is missing.
    ResourceFile Open(std::uint16_t group, std::uint16_t index, std::uint32_t* length = nullptr,
                      const char* mode = "rb");
    // The resource's bytes, at most `limit` of them; nothing when missing
    // or unreadable.
    std::optional<std::vector<std::uint8_t>> Read(std::uint16_t group, std::uint16_t index,
                                                  std::size_t limit = SIZE_MAX);

    // The numbered text in the next of five rotating buffers: at most 399
    // bytes, NUL-terminated, converted from OEM to ANSI; "" when missing.
    // The pointer stays valid through the next four calls.
    const char* GetText(std::uint16_t group, std::uint16_t index);

    // Forgets the cached directory; the next lookup reloads.
    void DropCache();
    // The file whose directory is cached, -1 when none (for tests).
    int CachedFile() const { return cachedFile_; }
    // Directory reads since the table was loaded (for tests and benchmarks).
    int DirectoryReads() const { return directoryReads_; }

    void Clear();

private:
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    bool french_ = false;
    std::vector<ResourceEntry> cache_;
    int cachedFile_ = -1;
    int directoryReads_ = 0;
    char buffers_[kTextBufferCount][kTextBufferSize] = {};
    int nextBuffer_ = 0;
};

// The program's table.
ResourceFileTable& Resources();

// Shorthands over Resources(), as every part of the program calls them.
std::optional<LocatedResource> LocateResource(std::uint16_t group, std::uint16_t index);
ResourceFile OpenResource(std::uint16_t group, std::uint16_t index, std::uint32_t* length = nullptr,
                          const char* mode = "rb");
const char* GetText(std::uint16_t group, std::uint16_t index);
// A copy of the text (for callers that keep it).
std::string Text(std::uint16_t group, std::uint16_t index);
void DropResourceCache();

// Texts whose index is computed at run time are declared next to their use
// with a comment of the form
//     // texts: 1400/1-12
// so that the check that every text the code asks for exists in both
// languages finds them; fixed references are found from the calls
// GetText(g, i), Text(g, i), ShowError(i, ...) and the other message boxes.

// Bitmap (300, n): the bytes of a BMP file; nothing when missing.
std::optional<std::vector<std::uint8_t>> LoadResourceBitmap(std::uint16_t n);

// ---- Tables kept in the resource files ----

// Cell map (600, n): pairs of cell numbers.
struct CellMapPair {
    std::uint16_t source = 0;
    std::uint16_t target = 0;
};
std::vector<std::uint8_t> EncodeCellMap(std::span<const CellMapPair> pairs);
// Refused when the length is not a whole number of 4-byte pairs.
Expected<std::vector<CellMapPair>> DecodeCellMap(std::span<const std::uint8_t> bytes, const std::string& name);
// From the program's files; empty when missing or damaged.
std::vector<CellMapPair> LoadCellMap(std::uint16_t n);

// Place table (2000, 1..12): names (ANSI in memory) with a code 0..254; in
// the file each is the OEM name, a NUL and the code + 1, sorted by name
// without regard to case.
struct PlaceEntry {
    std::string name;
    std::uint8_t code = 0;
};
std::vector<std::uint8_t> EncodePlaceTable(std::vector<PlaceEntry> places);
Expected<std::vector<PlaceEntry>> DecodePlaceTable(std::span<const std::uint8_t> bytes, const std::string& name);

// Postal table (2000, 13): NUL-terminated records of 4-byte groups {three
// characters, code + 1}, sorted by their first group. The first group holds
// the first three characters of a postal code and the place code they
// belong to; later groups hold the last three characters of postal codes
// of that prefix that belong to another place.
struct PostalGroup {
    std::string chars;  // three characters
    std::uint8_t code = 0;
};
struct PostalEntry {
    PostalGroup prefix;
    std::vector<PostalGroup> exceptions;
};
std::vector<std::uint8_t> EncodePostalTable(std::vector<PostalEntry> entries);
Expected<std::vector<PostalEntry>> DecodePostalTable(std::span<const std::uint8_t> bytes, const std::string& name);

// Popup list (500, n): u16 code width, a title line, then records of an s16
// code and a text line up to a record with an empty text; lines end with a
// line feed, at most 128 characters, OEM in the file.
struct PopupChoice {
    std::int16_t code = 0;  // -1: a heading that cannot be chosen
    std::string text;       // ANSI
};
struct PopupList {
    std::uint16_t codeWidth = 0;
    std::string title;
    std::vector<PopupChoice> choices;
};
std::vector<std::uint8_t> EncodePopupList(const PopupList& list);
Expected<PopupList> DecodePopupList(std::span<const std::uint8_t> bytes, const std::string& name);

// French dialog texts (1200, dialog id): one line per item of the dialog
// definition, "\n" between them; a line holding only the byte 1 keeps the
// item's own text.
inline constexpr char kKeepDialogText = '\x01';

}  // namespace quillon
