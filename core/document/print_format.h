// Print formats: the per-side table of print-format entries (one per form
// number 0..1023), the settings of the nine printer slots and the four
// description lines, and the ".fmt" file that keeps them. Pure encoding and
// decoding; the layout table is in print_format.cpp. No messages.
#pragma once

#include "core/base/expected.h"
#include "core/base/limits.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace quillon {

class FormSet;

inline constexpr std::uint8_t kFormNotAvailable = 255;
inline constexpr const char* kPrintFormatExtension = ".fmt";
inline constexpr const char* kDefaultPrintFormatName = "default.fmt";
inline constexpr std::size_t kPrinterSlotCount = 9;
inline constexpr std::size_t kPrintFormatDescriptions = 4;
inline constexpr std::size_t kMaxPrintFormatBytes = std::size_t{1024} * 1024;

struct PrintFormatEntry {
    std::uint8_t applicableChoice = kFormNotAvailable;  // 0 No, 1 Default, 2 Yes, 255 not available
    std::uint16_t computedDefault = 0;                  // set by the applicability rules; never stored
    std::uint8_t copies = kFormNotAvailable;            // 0..9
    std::uint8_t possibleOutputs = kFormNotAvailable;
    std::uint8_t chosenOutput = kFormNotAvailable;
    std::uint8_t printChoice = kFormNotAvailable;  // 0 when applicable, 1 never, 2 always

    friend bool operator==(const PrintFormatEntry&, const PrintFormatEntry&) = default;
};

using PrintFormatTable = std::array<PrintFormatEntry, limits::kPrintFormatEntries>;

// Applicable: choice 2, or choice 1 with a computed default that is not 0.
bool IsFormApplicable(const PrintFormatEntry& entry);
// Printed: choice not 255, and print choice 2, or print choice 0 and applicable.
bool IsFormPrinted(const PrintFormatEntry& entry);

// The settings of one printer slot that a print format carries.
struct PrinterSlotSetting {
    std::uint16_t definition = 0;
    std::uint8_t connection = 0;  // 0..3 parallel ports, 5 file, 6 second name
    std::string outputFile;       // connection 5
    std::string secondName;       // connection 6

    friend bool operator==(const PrinterSlotSetting&, const PrinterSlotSetting&) = default;
};

using PrinterSlots = std::array<PrinterSlotSetting, kPrinterSlotCount>;

// The printer slots of the program (the print engine's settings).
PrinterSlots& ProgramPrinterSlots();

// Everything a ".fmt" file holds. Texts are in the program's character set.
struct PrintFormat {
    PrintFormatTable table{};
    std::array<std::string, kPrintFormatDescriptions> descriptions;
    PrinterSlots slots;
};

// The 24-character local date text ("Mon Dec 21 19:54:27 2026").
std::string PrintFormatDateText(std::time_t when);

// The file: entries whose choice is not 255, in form order.
std::vector<std::uint8_t> EncodePrintFormat(const PrintFormat& format, const std::string& dateText);

// Decodes a file over `format`: the table starts all 255 with computed
// defaults 0 and takes the stored entries; descriptions and slot numbers and
// connections are replaced; a slot text replaces the output file (connection
// 5) or second name (6) and is ignored otherwise. Records above form 1023
// are skipped. On failure `format` is unchanged. Refused: a wrong magic, a
// short file, an end offset past the file, a text without its NUL.
Expected<void> DecodePrintFormat(std::span<const std::uint8_t> bytes, const std::string& name, PrintFormat& format);

// The print format shipped with the program: every form of the registry,
// and every form of `forms` that has cells (those known by number only),
// available with its default applicability, one copy, printed when
// applicable.
PrintFormat MakeDefaultPrintFormat(const FormSet* forms = nullptr);

// The name with ".fmt" appended when it has no period.
std::string WithPrintFormatExtension(const std::string& name);

}  // namespace quillon
