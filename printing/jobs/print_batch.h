// Printing many client files in one run: Print Batch prints each file on
// the printers of the slots, one slot per pass, and Print Service turns
// the files into one request file for an outside printing service. Each
// file is opened as a return of its own, printed by the print job and
// closed again; a Cancel in the job's progress window ends the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillon {

class ReturnDocument;
struct PrintFormatEntry;

// Opens a client file as a return (null when it cannot be opened); the
// return is closed when the pointer is released.
using ReturnOpener = std::function<std::unique_ptr<ReturnDocument>(const std::string& path)>;

inline constexpr int kBatchPasses = 8;

// Whether a return is printed in a pass (slot 1 to 8), from its print
// format's entries of the jacket (242), its page 3-4 (36) and the labels (177).
[[nodiscard]] bool PrintedInBatchPass(int pass, const PrintFormatEntry& jacket, const PrintFormatEntry& jacketPages,
                                      const PrintFormatEntry& labels);

struct BatchResult {
    int printed = 0;   // print jobs run (a pass whose slot has nothing of a return runs none)
    int unopened = 0;  // files passed over (counted once per pass)
    bool stopped = false;
    bool failed = false;  // ended because the printers' definitions cannot be read
};

// `printFormat` (empty: each file's own) is set on every return opened.
BatchResult PrintBatch(const std::vector<std::string>& files, const std::string& printFormat, const ReturnOpener& open);

struct PrintServiceJob {
    bool federal = true;
    bool provincial = false;
    int copies = 1;      // 1-3
    std::string office;  // office number
    std::string client;  // client number
    char region = 'E';   // 'U', 'E' or 'Y'
    std::vector<std::string> files;
    std::string directory = ".";  // where the request and result files are written
};

// "F" region and the first 6 characters of `number`, then `extension`;
// empty when the region or the number is refused (letters and digits only).
[[nodiscard]] std::string PrintServiceFileName(char region, const std::string& number, const std::string& extension);

// The header line of one return in the request file.
[[nodiscard]] std::string PrintServiceHeader(const PrintServiceJob& request, bool english, int month, int day, int hour,
                                             int minute, int second, std::int32_t clientCode, std::int32_t fee);

// Writes every opened return, with the service's print format (eprnserv.fmt
// of the returns' formats folder), into a request file made new for the run
// (whatever stood under its name is removed first), then, unless stopped,
// appends the request to the result file. Neither file is opened through a
// link; both are created with mode 0600. The request file is always deleted.
// False, with its message, when a name is refused, the print format cannot
// be used (24, 23), a file cannot be opened (24) or written (25), or the
// printers' definitions cannot be read.
bool PrintService(const PrintServiceJob& request, const ReturnOpener& open, bool* stopped = nullptr);

}  // namespace quillon
