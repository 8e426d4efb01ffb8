// A report run into memory and cut into its lines.
#include "diagnostics/report_lines.h"

#include "core/files/data_stream.h"
#include "diagnostics/report_stream.h"

namespace quillon {

// An unknown form gives no lines. RunReport ends each line with a newline, so no text is left over
// after the loop.
std::vector<std::string> ReportLines(std::uint16_t form, ReturnDocument& document)
{
    MemoryStream stream("report");
    std::string title;
    RunReport(stream, form, title, document);
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t byte : stream.bytes()) {
        if (byte == '\n') {
            lines.push_back(std::move(line));
            // A moved-from string has no guaranteed content, so it is emptied before reuse.
            line.clear();
        } else {
            line.push_back(static_cast<char>(byte));
        }
    }
    return lines;
}

}  // namespace quillon
