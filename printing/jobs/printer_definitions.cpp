// Printer definitions and their two files, the nine printer slots and the
// page-form number helpers. A definition file is a sequence of records
// {number, size, body} with 16-bit little-endian values and no header.
#include "printing/jobs/printer_definitions.h"

#include "core/files/file_bytes.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "printing/devices/print_job_options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace quillon {

namespace {

// Turns printer definitions into bytes and back, finds and stores them in a user file and a
// shipped file, and keeps the per-slot printer state. A lookup loads a whole file, cuts it into
// records and then parses the body of the one it wants, so broken record framing fails the lookup
// before a body is read. A change rebuilds the complete user file, while the shipped file is only
// read. The folder, device pointers and alignment flags are function-local statics; the slot
// records come from ProgramPrinterSlots().
constexpr std::size_t kMaxDefinitionFile = 1 << 20;
constexpr std::size_t kMaxString = 255;
// Limits the typed text, not the resulting bytes: "ESC" uses three of the 254 characters and
// yields one byte.
constexpr std::size_t kParsedTextLimit = 254;

// The position in the table is the byte value, and both directions rely on it: ESC is entry 27 and
// stands for byte 27. Reordering entries would change what FormatControlString and
// ParseControlString produce.
constexpr const char* kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                           "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                           "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

std::filesystem::path& Folder()
{
    static std::filesystem::path folder = "sys_data";
    return folder;
}

// A reader of a record body that refuses to run past its end.
class BodyReader {
public:
    BodyReader(std::span<const std::uint8_t> bytes, const std::string& name) : bytes_(bytes), name_(name) {}
    bool Byte(std::uint8_t& out, const char* field)
    {
        if (at_ >= bytes_.size()) return Fail(field, "the body ends early");
        out = bytes_[at_++];
        return true;
    }
    bool Counted(std::string& out, const char* field)
    {
        std::uint8_t length = 0;
        if (!Byte(length, field)) return false;
        // at_ never passes the end, so the subtraction cannot wrap. With 3 bytes left, a length of
        // 5 is refused here, before assign would read beyond the span.
        if (bytes_.size() - at_ < length)
            return Fail(field, "a length of " + std::to_string(length) + " runs past the body");
        out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return true;
    }
    const std::optional<ReadError>& error() const { return error_; }

private:
    bool Fail(const char* field, std::string detail)
    {
        error_ = MakeReadError(name_, "printer definition", static_cast<std::int64_t>(at_), field, std::move(detail));
        return false;
    }
    std::span<const std::uint8_t> bytes_;
    const std::string& name_;
    std::size_t at_ = 0;
    std::optional<ReadError> error_;
};

void PutCounted(std::vector<std::uint8_t>& out, std::string_view text)
{
    const std::size_t length = std::min(text.size(), kMaxString);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

constexpr int kCannotOpen = 24;
constexpr int kDamaged = 23;

// The records of a file; nothing when it cannot be read: message 24 when it
// cannot be opened, 23 when it is damaged.
std::optional<std::vector<DefinitionRecord>> LoadRecords(const std::filesystem::path& path)
{
    const FileBytes file = ReadFileBytes(path.string(), kMaxDefinitionFile);
    if (file.status != FileReadStatus::kOk) {
        ShowError(file.status == FileReadStatus::kCannotOpen ? kCannotOpen : kDamaged, path.string());
        return std::nullopt;
    }
    auto records = DecodeDefinitionFile(file.bytes, path.string());
    if (!records) {
        ShowError(kDamaged, path.string());
        return std::nullopt;
    }
    return std::move(records.value());
}

// A file whose every record reads whole; `needed` refuses one without any.
bool IsSoundDefinitionFile(const std::filesystem::path& path, bool needed)
{
    const auto records = LoadRecords(path);
    if (!records) return false;
    for (const DefinitionRecord& record : *records) {
        PrinterDefinition read;
        if (!ReadPrinterDefinition(read, false, record.body, path.string())) {
            ShowError(kDamaged, path.string());
            return false;
        }
    }
    if (needed && records->empty()) {
        ShowError(kDamaged, path.string());
        return false;
    }
    return true;
}

bool FindInFile(const std::filesystem::path& path, PrinterDefinition& definition, std::uint16_t number,
                bool typeAndNameOnly, bool user)
{
    const auto records = LoadRecords(path);
    if (!records) return false;
    for (const DefinitionRecord& record : *records) {
        // The first record with the number wins; later duplicates are not looked at.
        if (record.number != number) continue;
        // Reading into a local leaves the caller's definition untouched when the body is damaged.
        PrinterDefinition read;
        if (!ReadPrinterDefinition(read, typeAndNameOnly, record.body, path.string())) {
            ShowError(kDamaged, path.string());
            return false;
        }
        read.number = number;
        if (user) read.name += "*";
        definition = std::move(read);
        return true;
    }
    return false;
}

std::string* DefinitionString(PrinterDefinition& definition, int index)
{
    // Index 13 belongs to neither range and gives null: 0 to 12 are control strings, while 14 to
    // 27 map to translations 0 to 13.
    if (index >= 0 && index < kControlStringCount) return &definition.controls[static_cast<std::size_t>(index)];
    if (index >= 14 && index < 14 + kTranslationCount)
        return &definition.translations[static_cast<std::size_t>(index - 14)].replacement;
    return nullptr;
}

std::array<PrintPort*, kPrinterSlotCount>& Devices()
{
    static std::array<PrintPort*, kPrinterSlotCount> devices{};
    return devices;
}

std::array<std::uint16_t, 10>& AlignmentFlags()
{
    static std::array<std::uint16_t, 10> flags{};
    return flags;
}

}  // namespace

// Fills the definition field by field, so after a failure it holds whatever was read before the
// bad field. With typeAndNameOnly the controls and translations keep their former values, and in a
// fresh object translationCount stays 0, which makes TranslationTable empty. Bytes left over after
// the last translation are ignored.
Expected<void> ReadPrinterDefinition(PrinterDefinition& definition, bool typeAndNameOnly,
                                     std::span<const std::uint8_t> body, const std::string& name)
{
    BodyReader reader(body, name);
    // Call this only after a failed read; without one the optional is empty and must not be
    // dereferenced.
    const auto failed = [&]() -> Expected<void> { return *reader.error(); };
    if (!reader.Byte(definition.type, "type") || !reader.Counted(definition.name, "name")) return failed();
    if (typeAndNameOnly) return {};
    for (std::string& control : definition.controls) {
        if (!reader.Counted(control, "control string")) return failed();
    }
    for (CharacterTranslation& entry : definition.translations) {
        if (!reader.Byte(entry.character, "translation character") ||
            !reader.Counted(entry.replacement, "translation replacement")) {
            return failed();
        }
    }
    definition.translationCount = kTranslationCount;
    return {};
}

// Writes all 13 controls and all 14 translations, empty ones included and whatever
// translationCount says, because the reader expects that fixed sequence. A body takes at most 1 +
// 256 + 13 * 256 + 14 * 257 = 7183 bytes, well inside the 16-bit size of a record.
std::vector<std::uint8_t> WritePrinterDefinition(const PrinterDefinition& definition)
{
    std::vector<std::uint8_t> out;
    out.push_back(definition.type);
    PutCounted(out, definition.name);
    for (const std::string& control : definition.controls) PutCounted(out, control);
    for (const CharacterTranslation& entry : definition.translations) {
        out.push_back(entry.character);
        PutCounted(out, entry.replacement);
    }
    return out;
}

// Empty input gives an empty list, not an error. Bodies are copied but not parsed, and duplicates
// are kept. The hexadecimal bytes 33 00 02 00 41 42 give record 51 with a two-byte body, and the
// next record would start at offset 6.
Expected<std::vector<DefinitionRecord>> DecodeDefinitionFile(std::span<const std::uint8_t> bytes,
                                                             const std::string& name)
{
    std::vector<DefinitionRecord> records;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4) {
            return MakeReadError(name, "printer definition", static_cast<std::int64_t>(at), "size",
                                 "the file ends inside a record's number and size");
        }
        DefinitionRecord record;
        record.number = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        const std::size_t size = static_cast<std::size_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        at += 4;
        if (bytes.size() - at < size) {
            return MakeReadError(name, "printer definition " + std::to_string(record.number),
                                 static_cast<std::int64_t>(at - 2), "size",
                                 "a body of " + std::to_string(size) + " bytes runs past the end of the file");
        }
        record.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<std::uint8_t> EncodeDefinitionFile(std::span<const DefinitionRecord> records)
{
    std::vector<std::uint8_t> out;
    for (const DefinitionRecord& record : records) {
        PutWord(out, record.number);
        // The size field keeps 16 bits, so a body must not exceed 65535 bytes, or the records
        // after it would be read from the wrong place.
        PutWord(out, static_cast<std::uint16_t>(record.body.size()));
        out.insert(out.end(), record.body.begin(), record.body.end());
    }
    return out;
}

void SetPrinterDefinitionFolder(const std::filesystem::path& folder)
{
    Folder() = folder.empty() ? std::filesystem::path("sys_data") : folder;
}

std::filesystem::path DefaultDefinitionFile()
{
    return Folder() / "printdef.drv";
}

std::filesystem::path UserDefinitionFile()
{
    return Folder() / "printusr.drv";
}

bool FindPrinterDefinition(PrinterDefinition& definition, std::uint16_t number, bool skipUserFile, bool typeAndNameOnly)
{
    if (number == 0) number = PrinterSlotRecord(0).definition;
    std::error_code ignored;
    // The existence test keeps a missing user file silent, since LoadRecords would show message 24
    // for it. The error_code overload does not throw when the test itself fails. If the user file
    // is damaged or lacks the number, the search goes on in the shipped file.
    if (!skipUserFile && std::filesystem::exists(UserDefinitionFile(), ignored) &&
        FindInFile(UserDefinitionFile(), definition, number, typeAndNameOnly, true)) {
        return true;
    }
    return FindInFile(DefaultDefinitionFile(), definition, number, typeAndNameOnly, false);
}

// Number 51 looks up text 951. Numbers above 99 are returned as stored, which keeps the lookup
// within texts 900 to 999.
std::string ShownPrinterName(std::uint16_t number, const std::string& stored)
{
    // texts: 3002/951-952
    // texts: 3002/960-961
    if (number > 99 || !LocateResource(3002, static_cast<std::uint16_t>(900 + number))) return stored;
    const bool user = !stored.empty() && stored.back() == '*';
    const std::string name = user ? stored.substr(0, stored.size() - 1) : stored;
    // Read quietly: whoever read the definition has named a file that fails.
    const FileBytes file = ReadFileBytes(DefaultDefinitionFile().string(), kMaxDefinitionFile);
    if (file.status != FileReadStatus::kOk) return stored;
    const auto records = DecodeDefinitionFile(file.bytes, DefaultDefinitionFile().string());
    if (!records) return stored;
    for (const DefinitionRecord& record : *records) {
        PrinterDefinition shipped;
        if (record.number != number ||
            !ReadPrinterDefinition(shipped, true, record.body, DefaultDefinitionFile().string()))
            continue;
        // A user copy that was renamed no longer matches, so it keeps the user's name instead of
        // the translated one.
        if (shipped.name != name) return stored;
        return Text(3002, static_cast<std::uint16_t>(900 + number)) + (user ? "*" : "");
    }
    return stored;
}

bool PrinterDefinitionsReadable()
{
    // A user file without records passes, because the shipped file can still answer; the shipped
    // file must hold at least one.
    std::error_code ignored;
    if (std::filesystem::exists(UserDefinitionFile(), ignored) && !IsSoundDefinitionFile(UserDefinitionFile(), false))
        return false;
    return IsSoundDefinitionFile(DefaultDefinitionFile(), true);
}

bool StorePrinterDefinition(const PrinterDefinition* definition, std::uint16_t number, bool remove)
{
    const std::filesystem::path user = UserDefinitionFile();
    std::vector<DefinitionRecord> records;
    std::error_code ignored;
    if (std::filesystem::exists(user, ignored)) {
        auto old = LoadRecords(user);
        // Giving up here keeps a damaged user file as it is; going on would replace it with one
        // that lacks its other records.
        if (!old) return false;
        for (DefinitionRecord& record : *old) {
            // Drops every record with this number, so the one added below is the only one. An
            // edited definition therefore moves to the end of the file.
            if (record.number != number) records.push_back(std::move(record));
        }
    }
    if (!remove && definition) records.push_back({number, WritePrinterDefinition(*definition)});
    if (records.empty()) {
        std::error_code error;
        std::filesystem::remove(user, error);
        // Removing a file that does not exist sets no error, so deleting a number that was never
        // stored succeeds.
        if (error) {
            ShowError(24, user.string());
            return false;
        }
        return true;
    }
    if (!WriteFileAtomically(user.string(), EncodeDefinitionFile(records))) {
        ShowError(24, user.string());
        return false;
    }
    return true;
}

void SetDefinitionString(PrinterDefinition& definition, int index, std::string_view bytes)
{
    std::string* target = DefinitionString(definition, index);
    if (target) target->assign(bytes.substr(0, kMaxString));
}

// The const_cast lets reading share DefinitionString with the writing side; the string is not
// changed. Bytes 27 and 69 give "ESC E ", byte 200 gives "#200 ", and an unknown index gives an
// empty text.
std::string FormatControlString(const PrinterDefinition& definition, int index)
{
    const std::string* source = DefinitionString(const_cast<PrinterDefinition&>(definition), index);
    if (!source) return {};
    std::string out;
    for (const char c : *source) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 32) {
            out += kControlNames[byte];
        } else if (byte >= 127) {
            out += '#';
            out += std::to_string(byte);
        } else {
            out += c;
        }
        out += ' ';
    }
    return out;
}

// Each token adds bytes and the separators add none: "esc &l0O,#13" gives byte 27, the four
// characters &l0O and byte 13. Text without tokens stores an empty string.
void ParseControlString(PrinterDefinition& definition, std::string_view text, int index)
{
    text = text.substr(0, kParsedTextLimit);
    std::string bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == ',') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" ,", at), text.size());
        const std::string_view token = text.substr(at, end - at);
        at = end;
        const auto named = std::find_if(std::begin(kControlNames), std::end(kControlNames), [&](const char* name) {
            const std::string_view n(name);
            // Sizes are compared first because this form of std::equal assumes that the second
            // range is long enough.
            return n.size() == token.size() && std::equal(n.begin(), n.end(), token.begin(), [](char a, char b) {
                       return std::toupper(static_cast<unsigned char>(a)) ==
                              std::toupper(static_cast<unsigned char>(b));
                   });
        });
        // The whole token must match a name, so "ESCE" is copied as four characters.
        if (named != std::end(kControlNames)) {
            bytes += static_cast<char>(named - std::begin(kControlNames));
        } else if (token[0] == '#') {
            const std::string digits(token.substr(1));
            // The mask keeps the low eight bits: "#200" gives 200 and "#300" gives 44. Without
            // digits atoi returns 0, so a NUL byte is added.
            bytes += static_cast<char>(std::atoi(digits.c_str()) & 0xFF);
        } else {
            bytes += token;
        }
    }
    SetDefinitionString(definition, index, bytes);
}

PrinterSlot& PrinterSlotRecord(int slot)
{
    // An out-of-range slot is moved to the nearest valid one instead of failing: -1 gives slot 0
    // and 12 gives slot 8.
    return ProgramPrinterSlots()[static_cast<std::size_t>(std::clamp(slot, 0, kPrinterSlots - 1))];
}

PrintPort*& SlotDevice(int slot)
{
    return Devices()[static_cast<std::size_t>(std::clamp(slot, 0, kPrinterSlots - 1))];
}

std::string PrinterSlotName(int slot)
{
    const PrinterSlot& record = PrinterSlotRecord(slot);
    // Slot 0 without a definition of its own prints on the default printer.
    const std::uint16_t number = slot == 0 && record.definition == 0 ? kDefaultPrinterNumber : record.definition;
    if (number == 0) return Text(3002, 1);
    PrinterDefinition definition;
    FindPrinterDefinition(definition, number, false, false);
    // texts: 3002/600-606
    return ShownPrinterName(definition.number, definition.name) +
           Text(3002, static_cast<std::uint16_t>(600 + std::min<std::uint16_t>(record.connection, 6)));
}

void ResetPrinterSlots()
{
    // Slot 0 is overwritten with the rest, so its definition has to be set after the loop.
    for (PrinterSlot& slot : ProgramPrinterSlots()) slot = PrinterSlot{0, 0, "untited.prn", ""};
    ProgramPrinterSlots()[0].definition = kDefaultPrinterNumber;
    DefaultPrintJobOptions().english = 1;
}

void ReleasePrintSettings() {}

void MarkAlignmentPending()
{
    // Starts at 1: slot 0 is not marked, so AlignmentPending(0) stays false.
    for (int slot = 1; slot < kPrinterSlots; ++slot) AlignmentFlags()[static_cast<std::size_t>(slot)] = 1;
}

bool AlignmentPending(int slot)
{
    return slot >= 0 && slot < 10 && AlignmentFlags()[static_cast<std::size_t>(slot)] != 0;
}

void ClearAlignmentPending(int slot)
{
    if (slot >= 0 && slot < 10) AlignmentFlags()[static_cast<std::size_t>(slot)] = 0;
}

std::uint16_t BaseFormOfPage(std::uint16_t number, bool)
{
    // 1023 stays 1023, while 1024 gives 24 and 1551 gives 51.
    return number < 1024 ? number : static_cast<std::uint16_t>(number % 500);
}

}  // namespace quillon
