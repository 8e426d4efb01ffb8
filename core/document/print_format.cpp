// Print-format tables and ".fmt" files: encoding, decoding and the table
// operations. No messages (callers map failures to them).

// | offset | size   | type        | meaning                                               |
// |--------|--------|-------------|-------------------------------------------------------|
// | 0      | 6      | char[6]     | magic "VLNFMT"                                        |
// | 6      | 26     | char[26]    | date written, 24 characters + 2 NULs; ignored on read |
// | 32     | 4      | u32         | end offset: the length of the whole file              |
// | 36     | 9 x 11 | slot        | 4 x u16 0 (reserved), u16 definition, u8 connection   |
// | 135    | var    | 4 x cstring | description lines, OEM, NUL-terminated (<= 254 chars) |
// | ...    | var    | 9 x cstring | slot texts: file (connection 5), name (6), else empty |
// | ...    | 7 each | record      | u16 form, u8 applicable, copies, outputs, chosen      |
// |        |        |             | output, print choice; up to the end offset            |
#include "core/document/print_format.h"

#include "core/files/byte_buffer.h"
#include "core/model/form_model.h"
#include "core/model/form_registry.h"
#include "core/text/charset.h"

#include <cstring>

namespace quillon {
namespace {

// Turns a PrintFormat into the bytes of a print-format file and back, and decides from an entry's
// choices whether a form applies and prints. Encoding writes the fields in one pass and fills in
// the end offset last; decoding works on a separate copy that replaces the caller's format once
// the checks have passed. The printer slots are program-wide state that callers hand in and take
// out again; the codec touches just the format it is given. The computed default stays out of the
// file, so after a decode it is 0 until the applicability rules run again.
constexpr char kMagic[] = "VLNFMT";
constexpr std::size_t kMagicSize = 6;
constexpr std::size_t kDateSize = 26;
constexpr std::size_t kRecordSize = 7;
constexpr std::size_t kMaxLine = 254;
constexpr std::uint8_t kConnectionFile = 5;
constexpr std::uint8_t kConnectionName = 6;

ReadError Bad(const std::string& name, const char* record, std::size_t offset, const char* field, std::string detail)
{
    return MakeReadError(name, record, static_cast<std::int64_t>(offset), field, std::move(detail));
}

}  // namespace

// Choice 1 leaves the decision to computedDefault, while 0 and 255 fall through to not applicable.
// Choice 1 with computedDefault 3 applies; choice 0 with computedDefault 3 does not.
bool IsFormApplicable(const PrintFormatEntry& entry)
{
    return entry.applicableChoice == 2 || (entry.applicableChoice == 1 && entry.computedDefault != 0);
}

// Print choice 2 prints even a form that does not apply, and 1 matches neither branch, which
// suppresses it. An unavailable form is ruled out first, so its print choice cannot bring it back.
bool IsFormPrinted(const PrintFormatEntry& entry)
{
    return entry.applicableChoice != kFormNotAvailable &&
           (entry.printChoice == 2 || (entry.printChoice == 0 && IsFormApplicable(entry)));
}

PrinterSlots& ProgramPrinterSlots()
{
    // Built on the first call and shared by every caller, so a change made through the reference
    // is seen program-wide.
    static PrinterSlots slots;
    return slots;
}

std::string PrintFormatDateText(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return std::string(text).substr(0, 24);
}

std::vector<std::uint8_t> EncodePrintFormat(const PrintFormat& format, const std::string& dateText)
{
    ByteWriter out;
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        out.U8(static_cast<std::uint8_t>(kMagic[i]));
    }
    out.FixedText(dateText.substr(0, 24), kDateSize);
    // The file's length is not known until the texts and records are written, so this spot is
    // remembered, a zero holds it, and PatchU32 overwrites it at the end.
    const std::size_t endAt = out.size();
    out.U32(0);
    for (const PrinterSlotSetting& slot : format.slots) {
        for (int i = 0; i < 4; ++i) {
            out.U16(0);
        }
        out.U16(slot.definition);
        out.U8(slot.connection);
    }
    for (const std::string& line : format.descriptions) {
        // The cut comes after the conversion, so the limit applies to the text as it is written.
        out.CString(AnsiToOem(line).substr(0, kMaxLine));
    }
    for (const PrinterSlotSetting& slot : format.slots) {
        // A slot on any other connection still writes an empty string: the decoder reads one text
        // per slot, and a left-out one would shift everything after it.
        const std::string& text = slot.connection == kConnectionFile   ? slot.outputFile
                                  : slot.connection == kConnectionName ? slot.secondName
                                                                       : std::string();
        out.CString(text.substr(0, kMaxLine));
    }
    for (std::size_t form = 0; form < format.table.size(); ++form) {
        const PrintFormatEntry& entry = format.table[form];
        // Unavailable forms take no record, since the decoder's fresh table already has them at
        // 255.
        if (entry.applicableChoice == kFormNotAvailable) {
            continue;
        }
        out.U16(static_cast<std::uint16_t>(form));
        out.U8(entry.applicableChoice);
        out.U8(entry.copies);
        out.U8(entry.possibleOutputs);
        out.U8(entry.chosenOutput);
        out.U8(entry.printChoice);
    }
    out.PatchU32(endAt, static_cast<std::uint32_t>(out.size()));
    return out.Take();
}

Expected<void> DecodePrintFormat(std::span<const std::uint8_t> bytes, const std::string& name, PrintFormat& format)
{
    if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        return Bad(name, "magic", 0, "magic", "not a print-format file");
    }
    ByteReader in(bytes, kMagicSize);
    std::uint32_t end = 0;
    if (!in.Skip(kDateSize) || !in.U32(end)) {
        return Bad(name, "header", in.offset(), "end offset", "truncated");
    }
    if (end > bytes.size()) {
        return Bad(name, "header", 32, "end offset", "end offset " + std::to_string(end) + " past the file");
    }
    PrintFormat working;
    // The caller's slots are the starting point, so an output file or second name that the file
    // does not carry keeps its present value.
    working.slots = format.slots;
    for (PrinterSlotSetting& slot : working.slots) {
        if (!in.Skip(8) || !in.U16(slot.definition) || !in.U8(slot.connection)) {
            return Bad(name, "printer slot", in.offset(), "slot", "truncated");
        }
    }
    for (std::string& line : working.descriptions) {
        std::string oem;
        if (!in.CString(255, oem)) {
            return Bad(name, "description", in.offset(), "line", "no NUL within 256 bytes");
        }
        line = OemToAnsi(oem);
    }
    for (PrinterSlotSetting& slot : working.slots) {
        std::string text;
        if (!in.CString(255, text)) {
            return Bad(name, "slot text", in.offset(), "text", "no NUL within 256 bytes");
        }
        if (slot.connection == kConnectionFile) {
            slot.outputFile = text;
        } else if (slot.connection == kConnectionName) {
            slot.secondName = text;
        }
    }
    // This check also keeps the unsigned subtraction below from wrapping around.
    if (in.offset() > end) {
        return Bad(name, "forms", in.offset(), "end offset", "end offset before the form records");
    }
    // Counts whole records: 20 bytes left give 2 records, and the odd 6 bytes are ignored. Since
    // the end offset lies inside the file, the reads below cannot run short.
    const std::size_t count = (end - in.offset()) / kRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t form = 0;
        PrintFormatEntry entry;
        in.U16(form);
        in.U8(entry.applicableChoice);
        in.U8(entry.copies);
        in.U8(entry.possibleOutputs);
        in.U8(entry.chosenOutput);
        in.U8(entry.printChoice);
        if (form < working.table.size()) {
            working.table[form] = entry;
        }
    }
    format = std::move(working);
    return {};
}

PrintFormat MakeDefaultPrintFormat(const FormSet* forms)
{
    PrintFormat format;
    // Number 0 and numbers past the table are passed over. Taking a form twice writes the same
    // values again, so the registry and the database may overlap.
    const auto take = [&format](std::size_t number) {
        if (number == 0 || number >= format.table.size()) {
            return;
        }
        PrintFormatEntry& target = format.table[number];
        target.applicableChoice = 1;
        target.copies = 1;
        target.possibleOutputs = 1;
        target.chosenOutput = 0;
        target.printChoice = 0;
    };
    for (const FormRegistryEntry& entry : FormRegistry()) {
        take(entry.number);
    }
    // Forms of the database known by number only (no registry code).
    for (std::uint16_t form = 1; forms != nullptr && form < forms->slotCount(); ++form) {
        if (const FormSlot* slot = FormSlotOf(form, *forms); slot != nullptr && slot->cellsPerCopy != 0) {
            take(form);
        }
    }
    format.descriptions[0] = "Default print format";
    return format;
}

// Any period counts as an extension: "plain" becomes "plain.fmt", while "plain.old" stays as it
// is.
std::string WithPrintFormatExtension(const std::string& name)
{
    return name.find('.') == std::string::npos ? name + kPrintFormatExtension : name;
}

}  // namespace quillon
