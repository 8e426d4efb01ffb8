// Printer definitions (which device drives a printer, its name, its control
// strings and its accented-character translations), the two definition
// files "printdef.drv" (shipped) and "printusr.drv" (the user's copies),
// the nine printer slots and the page-form number helpers.
#pragma once

#include "core/base/expected.h"
#include "core/document/print_format.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class PrintPort;

inline constexpr int kControlStringCount = 13;
inline constexpr int kTranslationCount = 14;
inline constexpr int kPrinterSlots = static_cast<int>(kPrinterSlotCount);
inline constexpr std::uint16_t kDefaultPrinterNumber = 51;

// Bits of PrinterDefinition::type.
namespace printer_type {
inline constexpr std::uint8_t kLineFeedAfterCr = 0x01;
inline constexpr std::uint8_t kFormFeed = 0x02;
inline constexpr std::uint8_t kBackspace = 0x04;
inline constexpr std::uint8_t kBoldCompressed = 0x08;
inline constexpr std::uint8_t kPcCharacters = 0x10;
// Bits 5-7: 0 PCL laser, 1 character printer, 2 and above no device.
constexpr int DeviceKind(std::uint8_t type)
{
    return type >> 5;
}
}  // namespace printer_type

struct CharacterTranslation {
    std::uint8_t character = 0;
    std::string replacement;  // at most 255 bytes
};

struct PrinterDefinition {
    std::uint16_t number = 0;
    std::string name;
    std::uint8_t type = 0;
    std::array<std::string, kControlStringCount> controls;  // at most 255 bytes each
    std::uint8_t translationCount = 0;                      // 14 once read
    std::array<CharacterTranslation, kTranslationCount> translations;

    // What a channel translates with: the first `translationCount` entries.
    std::span<const CharacterTranslation> TranslationTable() const { return {translations.data(), translationCount}; }
};

// ---- The record body and the files ----

// One record of a definition file: number, size and the body bytes.
struct DefinitionRecord {
    std::uint16_t number = 0;
    std::vector<std::uint8_t> body;
};

// Reads a body: type, name, then (unless typeAndNameOnly) the 13 control
// strings and the 14 translations. Refused when a length runs past the body.
Expected<void> ReadPrinterDefinition(PrinterDefinition& definition, bool typeAndNameOnly,
                                     std::span<const std::uint8_t> body, const std::string& name);
std::vector<std::uint8_t> WritePrinterDefinition(const PrinterDefinition& definition);

// Every record of a definition file's bytes, in file order. Refused when a
// record's size runs past the end of the file.
Expected<std::vector<DefinitionRecord>> DecodeDefinitionFile(std::span<const std::uint8_t> bytes,
                                                             const std::string& name);
std::vector<std::uint8_t> EncodeDefinitionFile(std::span<const DefinitionRecord> records);

// The folder that holds the two files ("sys_data" in the current directory
// unless set); tests point it elsewhere. An empty path restores the default.
void SetPrinterDefinitionFolder(const std::filesystem::path& folder);
std::filesystem::path DefaultDefinitionFile();  // .../printdef.drv
std::filesystem::path UserDefinitionFile();     // .../printusr.drv

// Number 0 stands for slot 0's printer. The user file first (unless skipped;
// when it exists), then the default file. A definition from the user file
// gets "*" after its name. A file that cannot be opened shows message 24
// with its path, a damaged one message 23. True when found.
bool FindPrinterDefinition(PrinterDefinition& definition, std::uint16_t number, bool skipUserFile,
                           bool typeAndNameOnly);

// The name a preparer reads for definition `number` whose stored name is
// `stored` ("*" after it for the user's copy): a shipped printer's name in
// the program's language (texts 3002/900 + number), on the user's changed
// copy too while it keeps the shipped name; any other name as it is stored.
std::string ShownPrinterName(std::uint16_t number, const std::string& stored);

// Whether printing can take its definitions from the files: the user file,
// when there is one, and the shipped file read whole, every record sound,
// and the shipped file holding at least one definition. Otherwise the first
// file that fails is named once (message 24: it cannot be opened; 23: it is
// damaged or empty) and the answer is false, so that nothing is printed
// without the printer's control strings.
[[nodiscard]] bool PrinterDefinitionsReadable();

// Rewrites the user file without the record of `number` and, unless
// `remove`, with `definition` as that record. The new file replaces the old
// one by a rename, so a failure leaves the old file whole; when no record
// remains the user file is deleted. Failures show message 24; false.
bool StorePrinterDefinition(const PrinterDefinition* definition, std::uint16_t number, bool remove);

// Index 0-12 a control string, 14-27 the replacement of translation
// index - 14; other indexes change nothing. At most 255 bytes are kept.
void SetDefinitionString(PrinterDefinition& definition, int index, std::string_view bytes);
// The text form of a control string or replacement: control names, "#n"
// from 127 up, other bytes as they are, each followed by a blank.
std::string FormatControlString(const PrinterDefinition& definition, int index);
// The inverse: tokens separated by blanks and commas, control names in any
// case, "#n" a decimal byte; at most the first 254 characters of the text.
void ParseControlString(PrinterDefinition& definition, std::string_view text, int index);

// ---- Printer slots ----

// A slot's record is the program's slot setting that print formats load and
// save: definition (0 none: the slot prints on slot 0's device), connection
// (0-3 LPT1-LPT4, 4 spooler, 5 file, 6 network queue), output file and
// queue name.
using PrinterSlot = PrinterSlotSetting;

PrinterSlot& PrinterSlotRecord(int slot);
// The slot's device while a job runs; null otherwise.
PrintPort*& SlotDevice(int slot);
// The definition's name and the connection's text; text (3002, 1) when the
// slot has no printer.
std::string PrinterSlotName(int slot);  // slot 0 without a definition: the default printer
// Slot 0 definition 51 on LPT1, the others without printer, every output
// file "untited.prn", and English print options.
void ResetPrinterSlots();
void ReleasePrintSettings();

// Alignment-pending flags of the character printers, by slot number.
void MarkAlignmentPending();
bool AlignmentPending(int slot);
void ClearAlignmentPending(int slot);

// Below 1024 the number itself, else number mod 500 (the English flag has
// no effect).
std::uint16_t BaseFormOfPage(std::uint16_t number, bool english);

}  // namespace quillon
