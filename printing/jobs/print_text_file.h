// Plain-text printing of a job: letters and reports evaluated into text
// files are drawn line by line on a slot's device, 63 lines on the first
// page and 61 on the next, optionally wrapped at blanks; in print-service
// mode the lines go to the channel as they are. Also the alignment test
// lines sent to character printers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class PrintPort;
class PrinterChannel;
struct PrintJobOptions;

inline constexpr std::size_t kMaxTextFileLine = 1024;
inline constexpr int kReportWrapWidth = 78;
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} * 1024 * 1024;

// The lines of a text: split at line feeds (a carriage return before one
// is dropped), each cut at 1024 characters; a last line without a line
// feed counts.
std::vector<std::string> SplitTextLines(std::string_view text);

// Pieces of a line wrapped at `width`: each cut at the last blank at or
// before position `width` (at `width` when there is none), the blank
// beginning the next piece.
std::vector<std::string> WrapTextLine(std::string_view line, int width);

// Draws the lines on the port in one job: y = 10 per line, page ends as
// above; width 0 draws without wrapping.
void PrintTextOnPort(const std::vector<std::string>& lines, PrintPort& port, bool endPage, int width);

// Sends each line followed by CR LF to the channel (print-service mode).
void SendTextToChannel(const std::vector<std::string>& lines, PrinterChannel& channel);

// Prints a text file on the device of `slot`; nothing when the file cannot
// be read or is empty.
void PrintTextFile(const std::string& path, const PrintJobOptions* options, int slot, bool endPage, int width,
                   bool printService);

// Test line k of an alignment test (0 to 4): "XXX" at column 18 k, then a
// carriage return.
std::string AlignmentTestLine(int k);

}  // namespace quillon
