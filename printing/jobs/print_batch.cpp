// Print Batch and Print Service over a list of client files: the pass
// table, the loop over the files, the request file's names and header.
#include "printing/jobs/print_batch.h"

#include "core/document/print_format.h"
#include "core/document/return_document.h"
#include "core/document/side_files.h"
#include "core/files/file_bytes.h"
#include "core/files/file_utils.h"
#include "core/model/form_model.h"
#include "core/settings/message_box.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_cells.h"
#include "printing/jobs/print_job.h"
#include "printing/jobs/printer_definitions.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNumberPart = 6;
constexpr const char* kServiceFormat = "eprnserv";

bool LettersAndDigits(const std::string& text)
{
    for (unsigned char c : text) {
        if (!std::isalnum(c) || c > 127) return false;
    }
    return true;
}

const PrintFormatEntry& EntryOf(const PrintFormatTable& table, std::uint16_t form)
{
    return table[form];
}

// ---- The request and result files of the print service ----
// Both are opened without following a link in their place; the request is
// this run's own file from its creation to its copy into the result.

constexpr int kDamaged = 23;
constexpr int kCannotOpen = 24;
constexpr int kCannotWrite = 25;

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

// Whether the service's print format loads: message 24 when its file cannot
// be opened, 23 when it is damaged.
bool ServiceFormatReadable(const fs::path& folder)
{
    const std::string name = WithPrintFormatExtension(kServiceFormat);
    const FileBytes file = ReadFileBytes((folder / name).string(), kMaxPrintFormatBytes);
    if (file.status == FileReadStatus::kCannotOpen) {
        ShowError(kCannotOpen, name);
        return false;
    }
    PrintFormat format;
    if (file.status != FileReadStatus::kOk || !DecodePrintFormat(file.bytes, name, format)) {
        ShowError(kDamaged, name);
        return false;
    }
    return true;
}

// A new, empty request file for this run. Whatever stands under its name
// (the request of an interrupted run, a link) is removed first: removing a
// link never touches its target. Message 24 when it cannot be made.
std::optional<FileIdentity> StartRequest(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    std::FILE* file = OpenForWriting(path.string(), write_open::kCreateNew | write_open::kNoFollow);
    struct stat info {};
    if (!file || ::fstat(::fileno(file), &info) != 0) {
        if (file) std::fclose(file);
        ShowError(kCannotOpen, path.string());
        return std::nullopt;
    }
    std::fclose(file);
    return FileIdentity{info.st_dev, info.st_ino};
}

// Message 24 when the request cannot be opened, 25 when the text is not
// written whole.
bool AppendToRequest(const fs::path& path, const std::string& text)
{
    std::FILE* file = OpenForWriting(path.string(), write_open::kAppend | write_open::kNoFollow);
    if (!file) {
        ShowError(kCannotOpen, path.string());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        ShowError(kCannotWrite, path.string(), std::strerror(written ? errno : error));
        return false;
    }
    return true;
}

// The whole request appended to the result file. The request must still be
// the file this run made; a copy that fails leaves the result at its length
// before (message 25).
bool AppendRequestToResult(const fs::path& requestPath, const FileIdentity& made, const fs::path& resultPath)
{
    std::FILE* in = OpenForReading(requestPath.string(), true);
    struct stat info {};
    if (!in || ::fstat(::fileno(in), &info) != 0 || info.st_dev != made.device || info.st_ino != made.inode) {
        if (in) std::fclose(in);
        ShowError(kCannotOpen, requestPath.string());
        return false;
    }
    std::FILE* out = OpenForWriting(resultPath.string(), write_open::kAppend | write_open::kNoFollow);
    if (!out) {
        std::fclose(in);
        ShowError(kCannotOpen, resultPath.string());
        return false;
    }
    const std::int64_t before = GetFileLength(out);
    bool ok = before >= 0 && CopyFileBlock(out, in, -1) && std::fflush(out) == 0;
    int error = errno;
    if (!ok && before >= 0 && ::ftruncate(::fileno(out), before) != 0) error = errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    std::fclose(in);
    if (!ok) {
        ShowError(kCannotWrite, resultPath.string(), std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace

bool PrintedInBatchPass(int pass, const PrintFormatEntry& jacket, const PrintFormatEntry& jacketPages,
                        const PrintFormatEntry& labels)
{
    switch (pass) {
        case 1:
            return jacket.chosenOutput == 1;
        case 2:
            return jacketPages.printChoice == 1;
        case 3:
        case 4:
        case 5:
            return true;
        case 6:
            return labels.printChoice == 1;
        default:
            return false;
    }
}

BatchResult PrintBatch(const std::vector<std::string>& files, const std::string& printFormat, const ReturnOpener& open)
{
    BatchResult result;
    MarkAlignmentPending();
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    if (AssumeLaserFonts())
        defaults.flags &= static_cast<std::uint16_t>(~print_flag::kDownloadFonts);
    else
        defaults.flags |= print_flag::kDownloadFonts;
    // What each file prints in each pass, learnt when it is first opened:
    // its print format and its print list do not change during the batch,
    // so a file is opened again only for the passes that print some of it.
    std::vector<std::optional<std::array<bool, kBatchPasses + 1>>> plans(files.size());
    bool stop = false;
    for (int pass = 1; pass <= kBatchPasses && !stop; ++pass) {
        SetBatchPassSlot(pass);
        for (std::size_t i = 0; i < files.size() && !stop; ++i) {
            if (plans[i] && !(*plans[i])[static_cast<std::size_t>(pass)]) continue;
            std::unique_ptr<ReturnDocument> document = open(files[i]);
            if (!document) {
                ++result.unopened;
                continue;
            }
            if (!printFormat.empty()) document->SetPrintFormatFile(printFormat, false);
            if (!plans[i]) {
                // A return that a pass does not print is passed over; the
                // pass goes on with the next file.
                std::array<bool, kBatchPasses + 1> plan{};
                const PrintFormatTable* table = document->printFormatTable(document->currentSide());
                const std::array<bool, 9> slots = SlotsOfPrintList(*document, kJobBatch, defaults);
                for (int p = 1; table && p <= kBatchPasses; ++p)
                    plan[static_cast<std::size_t>(p)] =
                        slots[static_cast<std::size_t>(p)] &&
                        PrintedInBatchPass(p, EntryOf(*table, kTowjac), EntryOf(*table, kToajac),
                                           EntryOf(*table, kTovlab));
                plans[i] = plan;
                if (!plan[static_cast<std::size_t>(pass)]) continue;
            }
            PrintJobOptions options = defaults;
            if (!RunPrintJob(*document, kJobBatch, 0, options, stop)) {
                // Every later job would fail the same way.
                result.failed = true;
                stop = true;
                break;
            }
            ++result.printed;
        }
    }
    SetBatchPassSlot(0);
    result.stopped = stop && !result.failed;
    return result;
}

std::string PrintServiceFileName(char region, const std::string& number, const std::string& extension)
{
    const std::string part = number.substr(0, kNumberPart);
    if (!std::isalnum(static_cast<unsigned char>(region)) || !LettersAndDigits(part)) return {};
    return std::string("F") + region + part + extension;
}

std::string PrintServiceHeader(const PrintServiceJob& request, bool english, int month, int day, int hour, int minute,
                               int second, std::int32_t clientCode, std::int32_t fee)
{
    char line[160];
    std::snprintf(line, sizeof line, "!1%-6.6s%-9.9s%c%d %d%-9sT951      %02d%02d%02d%02d%02d%09ld%02ld\r\n",
                  request.office.c_str(), request.client.c_str(), english ? 'E' : 'F',
                  request.federal ? request.copies : 0, request.provincial ? request.copies : 0, "", month, day, hour,
                  minute, second, static_cast<long>(clientCode), static_cast<long>(fee));
    return line;
}

bool PrintService(const PrintServiceJob& request, const ReturnOpener& open, bool* stopped)
{
    const std::string requestName = PrintServiceFileName(request.region, request.client, ".tmp");
    const std::string resultName = PrintServiceFileName(request.region, request.office, ".psr");
    if (requestName.empty() || resultName.empty()) {
        ShowError(kCannotOpen, requestName.empty() ? request.client : request.office);
        return false;
    }
    const fs::path requestPath = fs::path(request.directory) / requestName;
    const fs::path resultPath = fs::path(request.directory) / resultName;
    const std::optional<FileIdentity> made = StartRequest(requestPath);
    if (!made) return false;
    SetPrintServiceMode(true, requestPath.string());
    bool stop = false;
    bool ok = true;
    bool formatChecked = false;
    int written = 0;
    for (const std::string& path : request.files) {
        if (stop) break;
        std::unique_ptr<ReturnDocument> document = open(path);
        if (!document) continue;
        // Every return of the run prints with the service's format; a run
        // that cannot use it sends nothing.
        if (!formatChecked && !ServiceFormatReadable(document->settings().fmtsDirectory)) {
            ok = false;
            break;
        }
        formatChecked = true;
        document->SetPrintFormatFile(kServiceFormat, false);
        if (!SameFileName(document->printFormatFile(document->currentSide()),
                          WithPrintFormatExtension(kServiceFormat))) {
            ok = false;
            break;
        }
        PrintJobOptions options = DefaultPrintJobOptions();
        options.copies = 1;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::int32_t clientCode = 0, fee = 0;
        if (FormSet* set = document->formSet(document->currentSide())) {
            const PrintCells cells(*set);
            clientCode = cells.Long(kTowclt, 11);
            fee = cells.Long(kTowpip, 60);
        }
        if (!AppendToRequest(requestPath,
                             PrintServiceHeader(request, options.english != 0, local.tm_mon + 1, local.tm_mday,
                                                local.tm_hour, local.tm_min, local.tm_sec, clientCode, fee))) {
            ok = false;
            break;
        }
        if (!RunPrintJob(*document, kJobWholeReturn, 0xFFFF, options, stop)) {
            ok = false;
            break;
        }
        ++written;
    }
    SetPrintServiceMode(false);
    if (ok && !stop && written > 0) ok = AppendRequestToResult(requestPath, *made, resultPath);
    std::error_code error;
    fs::remove(requestPath, error);
    if (stopped) *stopped = stop;
    return ok && !stop;
}

}  // namespace quillon
