// Encoding and decoding of the forms database "frms.db" that the forms
// catalogue builds. No knowledge of cell values or routines.

// Layout (little-endian):
//   offset  size  type      field
//   0       6     char[6]   magic "VLNDBD"
//   6       4     u32       checksum: FNV-1a 32 of the whole file with these 4 bytes as zero
//   10      22    -         not used (zero when written)
//   32      2     u16       recordCount N
//   34      2     u16       highestForm M (at most 1023; a form set has M + 1 slots)
//   36      ...             N form records
// Form record:
//   +0      2     u16       form (at most M; once per file)
//   +2      9     -         not used (zero when written)
//   +11     1     u8        viewKind
//   +12     1     u8        copyKind
//   +13     1     u8        shared
//   +14     1     u8        quebec
//   +15     2     u16       cellCount L (at most 1024)
//   +17     L     u8[L]     cell types: 0 none, 1 text, 2 amount, 3 long
#include "core/model/forms_database.h"

#include "core/base/limits.h"

#include <cstdio>
#include <fstream>
#include <string_view>

namespace quillon {

namespace {

// The magic has no NUL after it: the checksum field starts right behind its six characters, at
// offset 6.
constexpr std::string_view kMagic = "VLNDBD";
constexpr std::size_t kHeaderSize = 36;
constexpr std::size_t kRecordFixedSize = 17;
// Also the length of the zero-filled block that the encoder starts from, so the first value
// appended lands on the record count.
constexpr std::size_t kRecordCountOffset = 32;
constexpr std::size_t kHighestFormOffset = 34;
// Relative to the start of a record; the copy kind, shared and quebec bytes are read at this
// offset plus 1, 2 and 3.
constexpr std::size_t kViewKindOffset = 11;
constexpr std::size_t kCellCountOffset = 15;
constexpr std::size_t kChecksumOffset = 6;
constexpr std::size_t kChecksumSize = 4;

// Hashes the checksum's own bytes, offsets 6 to 9, as zeros, so the result is the same before and
// after the sum is stamped in. The encoder and the decoder can therefore share this function. The
// multiplication is meant to wrap at 32 bits.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool stamp = i >= kChecksumOffset && i < kChecksumOffset + kChecksumSize;
        hash = (hash ^ (stamp ? 0u : bytes[i])) * 16777619u;
    }
    return hash;
}

// Low byte first, whatever the machine's byte order: 1023 (0x03FF) is written as FF 03.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Does no bounds check: the caller must have made sure that offset + 1 lies inside the bytes. FF
// 03 gives 255 | 768 = 1023.
std::uint16_t GetU16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

// Checks nothing: the caller must keep to the limits that DecodeFormsDatabase enforces (forms at
// most M and given once, at most 1024 cells), or the file written here will be refused on reading.
std::vector<std::uint8_t> EncodeFormsDatabase(const FormsDatabase& database)
{
    // The zeros cover the magic, the checksum and the unused bytes; the two counts appended next
    // fall at offsets 32 and 34.
    std::vector<std::uint8_t> out(kRecordCountOffset, 0);
    for (std::size_t i = 0; i < kMagic.size(); ++i) out[i] = static_cast<std::uint8_t>(kMagic[i]);
    PutU16(out, static_cast<std::uint16_t>(database.records.size()));
    PutU16(out, database.highestForm);
    for (const auto& record : database.records) {
        PutU16(out, record.form);
        // Fills +2 to +10, so that the view kind lands at +11, where the decoder looks for it.
        out.insert(out.end(), 9, 0);
        out.push_back(record.attributes.viewKind);
        out.push_back(record.attributes.copyKind);
        out.push_back(record.attributes.shared);
        out.push_back(record.attributes.quebec);
        PutU16(out, static_cast<std::uint16_t>(record.types.size()));
        for (CellType type : record.types) out.push_back(static_cast<std::uint8_t>(type));
    }
    // Must come after the last record is appended, since the sum covers the whole file.
    const std::uint32_t sum = Checksum(out);
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        out[kChecksumOffset + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    return out;
}

// Goes through the file front to back and checks each count before using it. The checksum is
// compared last, so that damage to the structure is reported with its record and offset rather
// than as a bare mismatch. Nothing is returned unless both stages pass.
Expected<FormsDatabase> DecodeFormsDatabase(std::span<const std::uint8_t> bytes, const std::string& name)
{
    // Guards the fixed-offset reads below, from the magic to the highest form number at offsets 34
    // and 35.
    if (!limits::FitsIn(0, kHeaderSize, bytes.size()))
        return MakeReadError(name, "header", 0, "size",
                             "file of " + std::to_string(bytes.size()) + " bytes is shorter than the 36-byte header");
    if (std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagic.size()) != kMagic)
        return MakeReadError(name, "header", 0, "magic", "not a forms database (magic is not VLNDBD)");
    const std::uint16_t count = GetU16(bytes, kRecordCountOffset);
    FormsDatabase database;
    database.highestForm = GetU16(bytes, kHighestFormOffset);
    if (database.highestForm > limits::kMaxFormNumber)
        return MakeReadError(name, "header", kHighestFormOffset, "highestForm",
                             "highest form number " + std::to_string(database.highestForm) + " is above " +
                                 std::to_string(limits::kMaxFormNumber));
    // One flag for each form from 0 to M, hence the extra slot: M = 3 gives flags 0 to 3. The
    // check above bounds the size.
    std::vector<bool> seen(database.highestForm + 1u, false);
    std::size_t offset = kHeaderSize;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::string record = "form record " + std::to_string(i);
        // Covers the fields up to the cell count at +15 and +16, so they can be read without
        // further checks.
        if (!limits::FitsIn(offset, kRecordFixedSize, bytes.size()))
            return MakeReadError(name, record, static_cast<std::int64_t>(offset), "form",
                                 "record truncated: the file ends within its first 17 bytes");
        FormsDbRecord entry;
        entry.form = GetU16(bytes, offset);
        // Must precede the look-up in `seen`, which has no slot above M.
        if (entry.form > database.highestForm)
            return MakeReadError(name, record, static_cast<std::int64_t>(offset), "form",
                                 "form number " + std::to_string(entry.form) + " is above the highest form " +
                                     std::to_string(database.highestForm));
        if (seen[entry.form])
            return MakeReadError(name, record, static_cast<std::int64_t>(offset), "form",
                                 "form number " + std::to_string(entry.form) + " has a second record");
        seen[entry.form] = true;
        entry.attributes.viewKind = bytes[offset + kViewKindOffset];
        entry.attributes.copyKind = bytes[offset + kViewKindOffset + 1];
        entry.attributes.shared = bytes[offset + kViewKindOffset + 2];
        entry.attributes.quebec = bytes[offset + kViewKindOffset + 3];
        const std::uint16_t cells = GetU16(bytes, offset + kCellCountOffset);
        if (cells > limits::kMaxCellsPerForm)
            return MakeReadError(
                name, record, static_cast<std::int64_t>(offset + kCellCountOffset), "cellCount",
                "cell count " + std::to_string(cells) + " is above " + std::to_string(limits::kMaxCellsPerForm));
        // From here the offset points at the cell types, and the errors below report positions
        // from there. A record at 36 with 3 cells has its types at 53 to 55, and the next record
        // starts at 56.
        offset += kRecordFixedSize;
        // The first size check already proved that the offset is not past the end, so the
        // subtraction in the message cannot wrap.
        if (!limits::FitsIn(offset, cells, bytes.size()))
            return MakeReadError(name, record, static_cast<std::int64_t>(offset), "cell types",
                                 "record truncated: " + std::to_string(cells) + " cell types announced, " +
                                     std::to_string(bytes.size() - offset) + " bytes left");
        entry.types.reserve(cells);
        for (std::uint16_t c = 0; c < cells; ++c) {
            const std::uint8_t type = bytes[offset + c];
            // Tested on the raw byte, before the cast, so that no value outside the four known
            // types enters the database.
            if (type > static_cast<std::uint8_t>(CellType::kLong))
                return MakeReadError(
                    name, record, static_cast<std::int64_t>(offset + c), "cell types",
                    "cell " + std::to_string(c) + " has type " + std::to_string(type) + " (0 to 3 allowed)");
            entry.types.push_back(static_cast<CellType>(type));
        }
        offset += cells;
        database.records.push_back(std::move(entry));
    }
    // A file whose records were lost, renumbered or altered is refused, so
    // that no return is read against the wrong shapes.
    std::uint32_t stamped = 0;
    // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        stamped |= static_cast<std::uint32_t>(bytes[kChecksumOffset + i]) << (8 * i);
    // The sum runs over all the bytes, so a change in the unused fields or behind the last record
    // is refused too.
    if (stamped != Checksum(bytes))
        return MakeReadError(name, "header", kChecksumOffset, "checksum",
                             "the file does not match its checksum (damaged or not built by the build)");
    return database;
}

// The target path is touched only by the rename, so a failed write leaves the earlier database as
// it was.
Expected<void> WriteFormsDatabaseFile(const std::string& path, const FormsDatabase& database)
{
    const std::vector<std::uint8_t> bytes = EncodeFormsDatabase(database);
    // Beside the target, and so in the same directory, because a rename cannot move a file between
    // file systems.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes out buffered bytes before the state is tested; otherwise a full disk might show
        // only when the stream closes, too late to be reported.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return MakeReadError(path, "file", -1, "", "cannot write the forms database");
        }
    }
    // The inner block has closed the stream by now, so the renamed file is complete.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return MakeReadError(path, "file", -1, "", "cannot replace the forms database");
    }
    return {};
}

}  // namespace quillon
