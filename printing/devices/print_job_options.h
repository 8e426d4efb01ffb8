// The options every drawing of a form carries: which return, screen or
// paper, laser or text mode, language, copies and the stop request. One
// default record is kept for the program; jobs and devices copy it. Also
// the two printing switches of the program options.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

class FormSet;
class PrinterChannel;
class ProgressWindow;

// Bits of PrintJobOptions::flags.
namespace print_flag {
inline constexpr std::uint16_t kOnScreen0 = 0x0001;
inline constexpr std::uint16_t kOnScreen = 0x0002;  // the bit drawing code tests
inline constexpr std::uint16_t kDownloadFonts = 0x0008;
inline constexpr std::uint16_t kFontsSent = 0x0010;
inline constexpr std::uint16_t kStopRequested = 0x0020;
inline constexpr std::uint16_t kEfileList = 0x0800;
inline constexpr std::uint16_t kCellNumbers = 0x1000;
inline constexpr std::uint16_t kNoGrayShading = 0x2000;
inline constexpr std::uint16_t kDateOnSchedules = 0x4000;
inline constexpr std::uint16_t kDateOnLetter = 0x8000;
}  // namespace print_flag

struct PrintJobOptions {
    FormSet* formSet = nullptr;  // the side being printed
    std::uint16_t flags = 0;
    std::uint16_t override = 0;     // bit 0: print the override date instead of today
    std::int32_t overrideDate = 0;  // day number; 0 not yet set
    std::uint16_t jobMode = 0;      // 0 whole return, 1 one form, 2 batch
    std::uint16_t laserMode = 0;    // 1 laser (plain paper), 0 text mode (preprinted forms)
    std::uint16_t english = 0;      // 1 English, 0 French
    std::uint8_t copies = 0;
    std::uint16_t returns = 0;  // 1 T1 only, 2 TP1 only, 3 both
    PrinterChannel* channel = nullptr;
    ProgressWindow* progress = nullptr;

    bool OnScreen() const { return (flags & print_flag::kOnScreen) != 0; }
    bool StopRequested() const { return (flags & print_flag::kStopRequested) != 0; }
};

// The program's default record.
PrintJobOptions& DefaultPrintJobOptions();
// All zero, then the two date flags set and both returns.
void ResetPrintJobDefaults();

// Print using Windows drivers; assume the laser fonts are downloaded.
bool UseWindowsDrivers();
void SetUseWindowsDrivers(bool on);
// The desktop's printing goes into a PDF file chosen in its Print Setup
// rather than to a printer.
bool DesktopPrintsToFile();
void SetDesktopPrintsToFile(bool on);
bool AssumeLaserFonts();
void SetAssumeLaserFonts(bool on);

// The printer slot of the current Print Batch pass (1-8; 0 outside one).
int BatchPassSlot();
void SetBatchPassSlot(int slot);
// Print-service mode (only while the Print Service command runs): every
// slot's channel appends to the request file named here.
bool PrintServiceMode();
void SetPrintServiceMode(bool on, const std::string& requestFile = {});
const std::string& PrintServiceRequestFile();

}  // namespace quillon
