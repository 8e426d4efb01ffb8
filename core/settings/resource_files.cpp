// Resource files: the byte format, the file table with its one cached
// directory, numbered texts and the small tables kept in resources.

// Resource file layout (little-endian):
// | offset        | size   | type     | meaning                                   |
// |---------------|--------|----------|-------------------------------------------|
// | 0             | 6      | char[6]  | magic "VLNRES"                            |
// | 6             | 26     | bytes    | free; written as "Quillon resources" + NULs |
// | 32            | 4      | u32      | offset of the directory                   |
// | 36            | ...    | bytes    | the resources, each where its entry says  |
// | directory     | 2      | u16      | entry count n                             |
// | directory + 2 | 12 x n | entries  | u16 group, u16 index, u32 offset, u32 length |
//
// Tables inside resources:
// cell map (600, n):      n x {u16 source cell, u16 target cell}
// place table (2000, p):  records {OEM name, NUL, u8 code + 1}, sorted by name (ASCII case ignored)
// postal table (2000, 13): records of 4-byte groups {3 chars, u8 code + 1} ended by a NUL,
//                         sorted by the first group's characters
// popup list (500, n):    u16 code width, title line, records {s16 code, text line},
//                         ended by a record with an empty text; lines end with LF, OEM
#include "core/settings/resource_files.h"

#include "core/base/limits.h"
#include "core/files/file_utils.h"
#include "core/settings/ini_settings.h"
#include "core/text/charset.h"
#include "core/text/string_object.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace quillon {
namespace {

// Packs resources into files and finds them again by group and index, with encoders and decoders
// for the small tables stored as resources. Encoders only produce bytes, which EncodeResourceFile
// places behind a header; decoders check each length before reading and return an error naming the
// record and offset. At run time a ResourceFileTable has to be loaded first, since with no file
// names each lookup finds nothing. Locate then picks the entry, Open positions a file on it, and
// Read and GetText build on Open, so they share one cached directory and the current language. The
// free functions all go to the single table held by Resources().
constexpr char kMagic[6] = {'V', 'L', 'N', 'R', 'E', 'S'};
constexpr char kFreeHeaderText[] = "Quillon resources";

// Appends the low byte first whatever the machine's own byte order, so 0x1234 becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
    }
}

// Overwrites four bytes that must already exist in the vector. It serves values known only after
// later bytes are written, such as the directory offset.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }
}

// Reads without a bounds check: the caller has to know that at + 1 lies inside the span.
std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at)
{
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Checks the header and returns the directory offset.
Expected<std::uint32_t> CheckHeader(std::span<const std::uint8_t> header, std::uint64_t fileSize,
                                    const std::string& name)
{
    // The size test comes before any access, because both the magic and the offset field at 32 are
    // read without further checks.
    if (header.size() < kResourceHeaderSize) {
        return MakeReadError(name, "header", 0, "magic",
                             "file of " + std::to_string(fileSize) + " bytes is shorter than the header");
    }
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
        return MakeReadError(name, "header", 0, "magic", "not \"VLNRES\"");
    }
    const std::uint32_t directory = GetU32(header, 32);
    // Two bytes, the entry count, must fit at the offset. In a file of 100 bytes the highest
    // accepted offset is therefore 98, and callers may subtract the offset from the file size
    // without wrapping.
    if (!limits::FitsIn(directory, 2, fileSize)) {
        return MakeReadError(name, "header", 32, "directory offset",
                             std::to_string(directory) + " beyond the file of " + std::to_string(fileSize) + " bytes");
    }
    return directory;
}

// Decodes the directory's bytes (count and entries) found at `directory`.
Expected<std::vector<ResourceEntry>> DecodeEntries(std::span<const std::uint8_t> bytes, std::uint32_t directory,
                                                   std::uint64_t fileSize, const std::string& name)
{
    if (bytes.size() < 2) {
        return MakeReadError(name, "directory", directory, "entry count", "missing");
    }
    const std::uint16_t count = GetU16(bytes, 0);
    // Checks the whole entry array once, so the reads in the loop need no checks of their own.
    // With 3 entries of 12 bytes, at least 38 bytes are needed; extra bytes after them are
    // accepted.
    if (!limits::FitsIn(2, static_cast<std::size_t>(count) * kResourceEntrySize, bytes.size())) {
        return MakeReadError(name, "directory", directory, "entry count",
                             std::to_string(count) + " entries do not fit in the file");
    }
    std::vector<ResourceEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Position within the directory bytes, past the count; adding the directory offset turns
        // it into the file position used in the error.
        const std::size_t at = 2 + i * kResourceEntrySize;
        ResourceEntry e;
        e.group = GetU16(bytes, at);
        e.index = GetU16(bytes, at + 2);
        e.offset = GetU32(bytes, at + 4);
        e.length = GetU32(bytes, at + 8);
        // Every entry is tested against the file size, and one bad entry refuses the whole
        // directory, so callers never get a partial list. An entry of length zero is allowed.
        if (!limits::FitsIn(e.offset, e.length, fileSize)) {
            return MakeReadError(
                name,
                "entry " + std::to_string(i) + " (" + std::to_string(e.group) + "/" + std::to_string(e.index) + ")",
                static_cast<std::int64_t>(directory + at), "offset",
                std::to_string(e.offset) + " + " + std::to_string(e.length) + " beyond the file of " +
                    std::to_string(fileSize) + " bytes");
        }
        entries.push_back(e);
    }
    return entries;
}

}  // namespace

// Writes header, payloads and directory in that order, keeping the order of the items. Two items
// of 10 and 0 bytes get offsets 36 and 46, the directory starts at 46, and the file ends at 72 (46
// + 2 + 2 x 12). Duplicate pairs are not looked for here.
std::vector<std::uint8_t> EncodeResourceFile(std::span<const ResourceItem> items)
{
    // The header is zeroed first, which supplies the NULs after the text and reserves the
    // directory offset for later.
    std::vector<std::uint8_t> out(kResourceHeaderSize, 0);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    // The text is copied without its final NUL: 17 characters from offset 6 end at 23, well before
    // the offset field at 32.
    std::memcpy(out.data() + 6, kFreeHeaderText, sizeof kFreeHeaderText - 1);
    std::vector<ResourceEntry> entries;
    entries.reserve(items.size());
    for (const ResourceItem& item : items) {
        ResourceEntry e;
        e.group = item.group;
        e.index = item.index;
        // Taken before the payload is appended, so the current size is exactly where this item
        // will begin.
        e.offset = static_cast<std::uint32_t>(out.size());
        e.length = static_cast<std::uint32_t>(item.bytes.size());
        out.insert(out.end(), item.bytes.begin(), item.bytes.end());
        entries.push_back(e);
    }
    // Must run after the last payload and before the count is appended, since the size at this
    // moment is the start of the directory.
    SetU32(out, 32, static_cast<std::uint32_t>(out.size()));
    PutU16(out, static_cast<std::uint16_t>(entries.size()));
    for (const ResourceEntry& e : entries) {
        PutU16(out, e.group);
        PutU16(out, e.index);
        PutU32(out, e.offset);
        PutU32(out, e.length);
    }
    return out;
}

// Works on a complete file in memory, through the same checks as ReadResourceHeader, so both
// accept and refuse the same contents.
Expected<std::vector<ResourceEntry>> DecodeResourceDirectory(std::span<const std::uint8_t> file,
                                                             const std::string& name)
{
    auto directory = CheckHeader(file, file.size(), name);
    if (!directory) {
        return directory.error();
    }
    // The subspan cannot start past the end, because CheckHeader has already required two bytes at
    // this offset.
    return DecodeEntries(file.subspan(*directory), *directory, file.size(), name);
}

// Reads only the header and directory from disk, never the payloads, so the cost does not grow
// with the size of the resources.
Expected<std::vector<ResourceEntry>> ReadResourceHeader(const std::filesystem::path& path)
{
    const std::string name = path.string();
    ResourceFile file(OpenForReading(name));
    if (!file) {
        return MakeReadError(name, "file", -1, "", "cannot be opened");
    }
    const std::int64_t end = GetFileLength(file.get());
    if (end < 0) {
        return MakeReadError(name, "file", -1, "", "cannot be read");
    }
    const auto fileSize = static_cast<std::uint64_t>(end);
    std::uint8_t header[kResourceHeaderSize] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file.get());
    // Only the bytes really read are passed on. A file of 20 bytes gives a span of 20 and is
    // refused as too short, instead of having the zeroed rest taken for header data.
    auto directory = CheckHeader(std::span(header, got), fileSize, name);
    if (!directory) {
        return directory.error();
    }
    // The directory is at most a count and 65535 entries; bytes after it are
    // not needed.
    const std::uint64_t most = 2 + 65535ull * kResourceEntrySize;
    // Takes the smaller of what is left in the file and the largest possible directory, 786422
    // bytes. The subtraction leaves at least 2, as CheckHeader ensured.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize - *directory, most)));
    if (std::fseek(file.get(), static_cast<long>(*directory), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return MakeReadError(name, "directory", *directory, "", "cannot be read");
    }
    return DecodeEntries(bytes, *directory, fileSize, name);
}

// Linear search in directory order, so the first of two equal pairs wins. The pointer refers into
// the caller's directory and is good only while that storage is unchanged; Locate copies the entry
// for this reason.
const ResourceEntry* FindResourceEntry(std::span<const ResourceEntry> directory, std::uint16_t group,
                                       std::uint16_t index)
{
    for (const ResourceEntry& e : directory) {
        if (e.group == group && e.index == index) {
            return &e;
        }
    }
    return nullptr;
}

// The languages differ in the last letter of the file name, with case kept: "TEXTS.RSE" becomes
// "TEXTS.RSF". A name ending in another letter comes back unchanged, so both languages then use
// the same file.
std::string LanguageFileName(std::string_view name, bool french)
{
    std::string result(name);
    if (french && !result.empty()) {
        if (result.back() == 'e') {
            result.back() = 'f';
        } else if (result.back() == 'E') {
            result.back() = 'F';
        }
    }
    return result;
}

// ---- The file table ----

std::optional<ResourceProblem> ResourceFileTable::Load()
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    // A relative folder from the settings is taken from the current folder, an absolute one
    // replaces it, and a missing or empty setting leaves the current folder.
    if (auto sub = IniGetString(MakeSetting(IniSection::Path, IniKey::Resources)); sub && !sub->empty()) {
        folder = std::filesystem::path(*sub).is_absolute() ? std::filesystem::path(*sub) : folder / *sub;
    }
    std::vector<std::string> names;
    // The list is numbered from 0 and ends at the first number without a setting: with 0, 1 and 3
    // present, only 0 and 1 are used.
    for (std::uint16_t i = 0; i < kMaxResourceFiles; ++i) {
        auto name = IniGetString(MakeSetting(IniSection::Resources, i));
        if (!name) {
            break;
        }
        names.push_back(std::move(*name));
    }
    // Returning here leaves a table loaded earlier as it was, because only the other Load clears
    // it.
    if (names.empty()) {
        return ResourceProblem{ResourceProblem::Kind::NoList, SystemIniName(), "no [Resources] list"};
    }
    return Load(folder, std::move(names));
}

// Replaces the table's contents and returns the first problem met, or nothing when all is well.
// The folder and names stay set even when a problem is returned, and the language chosen by
// SetFrench is kept.
std::optional<ResourceProblem> ResourceFileTable::Load(const std::filesystem::path& folder,
                                                       std::vector<std::string> names)
{
    Clear();
    folder_ = folder;
    if (names.size() > kMaxResourceFiles) {
        names.resize(kMaxResourceFiles);
    }
    names_ = std::move(names);
    // Both languages are checked now, so that a change of language later
    // cannot meet a missing or damaged file.
    for (const std::string& name : names_) {
        for (const bool french : {false, true}) {
            const std::filesystem::path path = folder_ / LanguageFileName(name, french);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) {
                return ResourceProblem{ResourceProblem::Kind::Missing, path, "missing"};
            }
            // Read directly rather than through Locate, so checking fills no cache and is not
            // counted in directoryReads_.
            auto directory = ReadResourceHeader(path);
            if (!directory) {
                return ResourceProblem{ResourceProblem::Kind::Foreign, path, directory.error().Describe()};
            }
            if (directory->empty()) {
                return ResourceProblem{ResourceProblem::Kind::Empty, path, "no entries"};
            }
        }
    }
    return std::nullopt;
}

void ResourceFileTable::SetFrench(bool french)
{
    // The cached directory describes the other language's file, whose offsets and lengths need not
    // agree, so it is dropped on a change. Setting the same language again keeps it.
    if (french != french_) {
        french_ = french;
        DropCache();
    }
}

// Built from the current language at each call, so a position in the list stays meaningful after
// SetFrench. A position past the list gives an empty path.
std::filesystem::path ResourceFileTable::FilePath(std::size_t i) const
{
    if (i >= names_.size()) {
        return {};
    }
    return folder_ / LanguageFileName(names_[i], french_);
}

// Searches the cached directory first and then reads the files in list order, returning a copy of
// the entry with the position of its file. That position is what Open passes to FilePath.
std::optional<LocatedResource> ResourceFileTable::Locate(std::uint16_t group, std::uint16_t index)
{
    if (cachedFile_ >= 0) {
        if (const ResourceEntry* e = FindResourceEntry(cache_, group, index)) {
            return LocatedResource{*e, cachedFile_};
        }
    }
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (static_cast<int>(i) == cachedFile_) {
            continue;
        }
        auto directory = ReadResourceHeader(FilePath(i));
        ++directoryReads_;
        if (!directory) {
            continue;  // checked at start; a file damaged since is passed over
        }
        // The directory is kept even if the wanted entry is not in it, so after a complete miss
        // the last readable file is the cached one. cache_ and cachedFile_ must change together,
        // or an entry would be paired with the wrong file.
        cache_ = std::move(*directory);
        cachedFile_ = static_cast<int>(i);
        if (const ResourceEntry* e = FindResourceEntry(cache_, group, index)) {
            return LocatedResource{*e, cachedFile_};
        }
    }
    return std::nullopt;
}

// Returns a file positioned on the first byte of the resource, or null if it is not found or
// cannot be opened. Nothing marks the end of the resource in the stream, so the caller must stop
// after the reported length. On failure the length is left untouched.
ResourceFile ResourceFileTable::Open(std::uint16_t group, std::uint16_t index, std::uint32_t* length, const char* mode)
{
    const auto found = Locate(group, index);
    if (!found) {
        return nullptr;
    }
    const std::string path = FilePath(static_cast<std::size_t>(found->file));
    ResourceFile file(mode == nullptr || std::string_view(mode) == "rb" ? OpenForReading(path)
                                                                        : std::fopen(path.c_str(), mode));
    if (!file) {
        return nullptr;
    }
    if (std::fseek(file.get(), static_cast<long>(found->entry.offset), SEEK_SET) != 0) {
        return nullptr;
    }
    if (length != nullptr) {
        *length = found->entry.length;
    }
    return file;
}

// Nothing returned means missing or unreadable, while a resource of length zero gives an empty
// vector.
std::optional<std::vector<std::uint8_t>> ResourceFileTable::Read(std::uint16_t group, std::uint16_t index,
                                                                 std::size_t limit)
{
    std::uint32_t length = 0;
    ResourceFile file = Open(group, index, &length);
    if (!file) {
        return std::nullopt;
    }
    // A resource longer than the limit is cut without an error: 5000 bytes with a limit of 1000
    // give the first 1000.
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(length, limit));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

// Returns a pointer into a ring of buffers owned by the table, never null; a missing text is an
// empty string. The pointer stays good until kTextBufferCount further calls come round to the same
// buffer, which lets several texts be used in one expression. Text() copies instead, for callers
// that keep the result.
const char* ResourceFileTable::GetText(std::uint16_t group, std::uint16_t index)
{
    char* buffer = buffers_[nextBuffer_];
    nextBuffer_ = (nextBuffer_ + 1) % kTextBufferCount;
    // Ended before the lookup, so a failed Open returns an empty string and not the text of an
    // earlier call.
    buffer[0] = '\0';
    std::uint32_t length = 0;
    ResourceFile file = Open(group, index, &length);
    if (!file) {
        return buffer;
    }
    // One byte is held back for the NUL, so a longer text is cut to kTextBufferSize - 1 bytes.
    const std::size_t want = std::min<std::size_t>(length, kTextBufferSize - 1);
    const std::size_t got = std::fread(buffer, 1, want, file.get());
    buffer[got] = '\0';
    OemToAnsiInPlace(buffer, got);
    return buffer;
}

// Forgets the directory only; names and folder stay, and the next Locate reads from disk again.
// Needed whenever the files on disk may have changed.
void ResourceFileTable::DropCache()
{
    cache_.clear();
    cachedFile_ = -1;
}

// Keeps french_. Since the ring restarts at buffer 0, a text pointer handed out earlier may be
// overwritten by the very next GetText.
void ResourceFileTable::Clear()
{
    folder_.clear();
    names_.clear();
    DropCache();
    directoryReads_ = 0;
    nextBuffer_ = 0;
}

// The table is created at the first call and shared by all users, so loading it or changing its
// language affects every free function below.
ResourceFileTable& Resources()
{
    static ResourceFileTable table;
    return table;
}

std::optional<LocatedResource> LocateResource(std::uint16_t group, std::uint16_t index)
{
    return Resources().Locate(group, index);
}

ResourceFile OpenResource(std::uint16_t group, std::uint16_t index, std::uint32_t* length, const char* mode)
{
    return Resources().Open(group, index, length, mode);
}

const char* GetText(std::uint16_t group, std::uint16_t index)
{
    return Resources().GetText(group, index);
}

// The conversion to std::string copies the text out of the ring, so the result outlives later
// calls.
std::string Text(std::uint16_t group, std::uint16_t index)
{
    return Resources().GetText(group, index);
}

void DropResourceCache()
{
    Resources().DropCache();
}

std::optional<std::vector<std::uint8_t>> LoadResourceBitmap(std::uint16_t n)
{
    return Resources().Read(resource_group::kBitmaps, n);
}

// ---- Cell maps ----

std::vector<std::uint8_t> EncodeCellMap(std::span<const CellMapPair> pairs)
{
    std::vector<std::uint8_t> out;
    out.reserve(pairs.size() * 4);
    for (const CellMapPair& p : pairs) {
        PutU16(out, p.source);
        PutU16(out, p.target);
    }
    return out;
}

Expected<std::vector<CellMapPair>> DecodeCellMap(std::span<const std::uint8_t> bytes, const std::string& name)
{
    // The error points at the start of the incomplete pair: 10 bytes hold two whole pairs, and the
    // offset reported is 8. An empty map is valid.
    if (bytes.size() % 4 != 0) {
        return MakeReadError(name, "cell map", static_cast<std::int64_t>(bytes.size() - bytes.size() % 4), "pair",
                             "length " + std::to_string(bytes.size()) + " is not a multiple of 4");
    }
    std::vector<CellMapPair> pairs;
    pairs.reserve(bytes.size() / 4);
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        pairs.push_back({GetU16(bytes, at), GetU16(bytes, at + 2)});
    }
    return pairs;
}

// A missing map and a malformed one both give an empty list; callers who need the reason have to
// use DecodeCellMap.
std::vector<CellMapPair> LoadCellMap(std::uint16_t n)
{
    const auto bytes = Resources().Read(resource_group::kCellMaps, n);
    if (!bytes) {
        return {};
    }
    auto pairs = DecodeCellMap(*bytes, "cell map " + std::to_string(n));
    return pairs ? std::move(*pairs) : std::vector<CellMapPair>{};
}

// ---- Place and postal tables ----

std::vector<std::uint8_t> EncodePlaceTable(std::vector<PlaceEntry> places)
{
    // Names are converted before sorting, because the order has to hold for the OEM bytes as
    // stored; accented letters have other values in the two character sets. The table is taken by
    // value, so the caller's copy keeps its own text and order.
    for (PlaceEntry& p : places) {
        p.name = AnsiToOem(p.name);
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const PlaceEntry& a, const PlaceEntry& b) { return CompareIgnoringCase(a.name, b.name) < 0; });
    std::vector<std::uint8_t> out;
    for (const PlaceEntry& p : places) {
        out.insert(out.end(), p.name.begin(), p.name.end());
        out.push_back(0);
        // Codes are stored plus one, so 0 is written as 1 and 254 as 255. A code must therefore be
        // at most 254; 255 would wrap to 0, which DecodePlaceTable refuses.
        out.push_back(static_cast<std::uint8_t>(p.code + 1));
    }
    return out;
}

// Walks the records from the start, since their length varies with the name. The bytes "Hull", 0,
// 6 give the name Hull with code 5. Sort order is not checked.
Expected<std::vector<PlaceEntry>> DecodePlaceTable(std::span<const std::uint8_t> bytes, const std::string& name)
{
    std::vector<PlaceEntry> places;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t start = at;
        while (at < bytes.size() && bytes[at] != 0) {
            ++at;
        }
        // Covers two kinds of damage at once: no NUL before the end, and a NUL that is the last
        // byte with no code after it.
        if (at + 1 >= bytes.size()) {
            return MakeReadError(name, "place " + std::to_string(places.size()), static_cast<std::int64_t>(start),
                                 "name", "record without its NUL and code byte");
        }
        const std::uint8_t code = bytes[at + 1];
        if (code == 0) {
            return MakeReadError(name, "place " + std::to_string(places.size()), static_cast<std::int64_t>(at + 1),
                                 "code", "0 (codes are stored plus one)");
        }
        PlaceEntry p;
        p.name = OemToAnsi(std::string(reinterpret_cast<const char*>(bytes.data() + start), at - start));
        p.code = static_cast<std::uint8_t>(code - 1);
        places.push_back(std::move(p));
        // Steps over the NUL and the code byte to the next name.
        at += 2;
    }
    return places;
}

std::vector<std::uint8_t> EncodePostalTable(std::vector<PostalEntry> entries)
{
    // Sorted by prefix alone; entries with equal prefixes keep the order given, and exceptions
    // stay in their own order within a record.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PostalEntry& a, const PostalEntry& b) { return a.prefix.chars < b.prefix.chars; });
    std::vector<std::uint8_t> out;
    // Writes one fixed group of 4 bytes. Shorter text is filled with blanks and longer text is
    // cut: "K1" with code 7 becomes 'K', '1', blank, 8.
    const auto group = [&out](const PostalGroup& g) {
        for (std::size_t i = 0; i < 3; ++i) {
            out.push_back(static_cast<std::uint8_t>(i < g.chars.size() ? g.chars[i] : ' '));
        }
        out.push_back(static_cast<std::uint8_t>(g.code + 1));
    };
    for (const PostalEntry& e : entries) {
        group(e.prefix);
        for (const PostalGroup& g : e.exceptions) {
            group(g);
        }
        // The closing NUL stands where the next group would begin, so a prefix with two exceptions
        // takes 13 bytes.
        out.push_back(0);
    }
    return out;
}

// Reads groups until a NUL at a group boundary: the first becomes the prefix, the rest its
// exceptions. Blanks used as filling are kept, so "K1" is read back as "K1" plus a blank.
Expected<std::vector<PostalEntry>> DecodePostalTable(std::span<const std::uint8_t> bytes, const std::string& name)
{
    std::vector<PostalEntry> entries;
    std::size_t at = 0;
    while (at < bytes.size()) {
        PostalEntry entry;
        bool first = true;
        while (true) {
            if (at >= bytes.size()) {
                return MakeReadError(name, "record " + std::to_string(entries.size()), static_cast<std::int64_t>(at),
                                     "end", "record without its NUL");
            }
            // Tested before the length of a group, because the last NUL of the table has fewer
            // than 4 bytes from its position to the end.
            if (bytes[at] == 0) {
                if (first) {
                    return MakeReadError(name, "record " + std::to_string(entries.size()),
                                         static_cast<std::int64_t>(at), "group", "empty record");
                }
                ++at;
                break;
            }
            if (!limits::FitsIn(at, 4, bytes.size())) {
                return MakeReadError(name, "record " + std::to_string(entries.size()), static_cast<std::int64_t>(at),
                                     "group", "group cut short by the end");
            }
            PostalGroup g;
            g.chars.assign(reinterpret_cast<const char*>(bytes.data() + at), 3);
            if (bytes[at + 3] == 0) {
                return MakeReadError(name, "record " + std::to_string(entries.size()),
                                     static_cast<std::int64_t>(at + 3), "code", "0 (codes are stored plus one)");
            }
            g.code = static_cast<std::uint8_t>(bytes[at + 3] - 1);
            if (first) {
                entry.prefix = std::move(g);
                first = false;
            } else {
                entry.exceptions.push_back(std::move(g));
            }
            at += 4;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// ---- Popup lists ----

namespace {

constexpr std::size_t kPopupLineMax = 128;

// Cuts the text to 128 characters before conversion, in step with the limit that GetLine enforces
// when reading.
void PutLine(std::vector<std::uint8_t>& out, const std::string& ansi)
{
    std::string oem = AnsiToOem(ansi.substr(0, kPopupLineMax));
    out.insert(out.end(), oem.begin(), oem.end());
    out.push_back('\n');
}

// Returns one line without its line feed and, on success, leaves `at` on the byte after it, ready
// for the next field. The error offsets give the start of the line, not the byte where reading
// stopped.
Expected<std::string> GetLine(std::span<const std::uint8_t> bytes, std::size_t& at, const std::string& name,
                              const std::string& record)
{
    const std::size_t start = at;
    while (at < bytes.size() && bytes[at] != '\n') {
        // Exactly 128 bytes before the line feed are accepted and a 129th is refused. A carriage
        // return counts toward the limit, since it is removed only afterwards.
        if (at - start >= kPopupLineMax) {
            return MakeReadError(name, record, static_cast<std::int64_t>(start), "text",
                                 "line longer than 128 characters");
        }
        ++at;
    }
    if (at >= bytes.size()) {
        return MakeReadError(name, record, static_cast<std::int64_t>(start), "text", "line without its line feed");
    }
    std::string line(reinterpret_cast<const char*>(bytes.data() + start), at - start);
    ++at;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return OemToAnsi(line);
}

}  // namespace

std::vector<std::uint8_t> EncodePopupList(const PopupList& list)
{
    std::vector<std::uint8_t> out;
    PutU16(out, list.codeWidth);
    PutLine(out, list.title);
    for (const PopupChoice& c : list.choices) {
        if (c.text.empty()) {
            continue;  // an empty text would end the list
        }
        // Negative codes keep their bit pattern: -1 is stored as FF FF, and DecodePopupList turns
        // it back into -1 through its signed cast.
        PutU16(out, static_cast<std::uint16_t>(c.code));
        PutLine(out, c.text);
    }
    // The closing record is three bytes, a zero code and a bare line feed. It is written even for
    // a list without choices, as the decoder insists on it.
    PutU16(out, 0);
    out.push_back('\n');
    return out;
}

Expected<PopupList> DecodePopupList(std::span<const std::uint8_t> bytes, const std::string& name)
{
    PopupList list;
    if (bytes.size() < 2) {
        return MakeReadError(name, "popup list", 0, "code width", "missing");
    }
    list.codeWidth = GetU16(bytes, 0);
    std::size_t at = 2;
    // The title may be empty; only an empty choice text ends the list.
    auto title = GetLine(bytes, at, name, "title");
    if (!title) {
        return title.error();
    }
    list.title = std::move(*title);
    while (true) {
        const std::string record = "choice " + std::to_string(list.choices.size());
        // Reaching the end of the bytes is an error here, since a complete list leaves the loop
        // through its closing record.
        if (!limits::FitsIn(at, 2, bytes.size())) {
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "code",
                                 "list ends without its closing record");
        }
        PopupChoice c;
        c.code = static_cast<std::int16_t>(GetU16(bytes, at));
        at += 2;
        auto text = GetLine(bytes, at, name, record);
        if (!text) {
            return text.error();
        }
        // The empty text alone decides, whatever code stands before it, and bytes after this
        // record are ignored.
        if (text->empty()) {
            break;
        }
        c.text = std::move(*text);
        list.choices.push_back(std::move(c));
    }
    return list;
}

}  // namespace quillon
