// Print Batch and Print Service over a list of client files: the pass
// table, the loop over the files, the request file's names and header.
#include "printing/jobs/print_batch.h"

#include "core/document/print_format.h"
#include "core/document/return_document.h"
#include "core/model/form_model.h"
#include "core/settings/message_box.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_cells.h"
#include "printing/jobs/print_job.h"
#include "printing/jobs/printer_definitions.h"

#include <array>
#include <cctype>
#include <optional>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace quillon {

namespace {

constexpr std::uint16_t kTowjac = 242;
constexpr std::uint16_t kToajac = 36;
constexpr std::uint16_t kLabels = 177;
constexpr std::uint16_t kTowclt = 199;
constexpr std::uint16_t kTowpip = 267;
constexpr std::size_t kNumberPart = 6;
constexpr const char* kServiceFormat = "eprnserv";

bool LettersAndDigits(const std::string& text)
{
    for (unsigned char c : text) {
        if (!std::isalnum(c) || c > 127)
            return false;
    }
    return true;
}

const PrintFormatEntry& EntryOf(const PrintFormatTable& table, std::uint16_t form)
{
    return table[form];
}

}  // namespace

bool PrintedInBatchPass(int pass, const PrintFormatEntry& jacket, const PrintFormatEntry& jacketPages,
                        const PrintFormatEntry& labels)
{
    switch (pass) {
    case 1: return jacket.chosenOutput == 1;
    case 2: return jacketPages.printChoice == 1;
    case 3:
    case 4:
    case 5: return true;
    case 6: return labels.printChoice == 1;
    default: return false;
    }
}

BatchResult PrintBatch(const std::vector<std::string>& files, const std::string& printFormat,
                       const ReturnOpener& open)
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
            if (plans[i] && !(*plans[i])[static_cast<std::size_t>(pass)])
                continue;
            std::unique_ptr<ReturnDocument> document = open(files[i]);
            if (!document) {
                ++result.unopened;
                continue;
            }
            if (!printFormat.empty())
                document->SetPrintFormatFile(printFormat, false);
            if (!plans[i]) {
                // A return that a pass does not print is passed over; the
                // pass goes on with the next file.
                std::array<bool, kBatchPasses + 1> plan{};
                const PrintFormatTable* table = document->printFormatTable(document->currentSide());
                const std::array<bool, 9> slots = SlotsOfPrintList(*document, kJobBatch, defaults);
                for (int p = 1; table && p <= kBatchPasses; ++p)
                    plan[static_cast<std::size_t>(p)] =
                        slots[static_cast<std::size_t>(p)] &&
                        PrintedInBatchPass(p, EntryOf(*table, kTowjac), EntryOf(*table, kToajac), EntryOf(*table, kLabels));
                plans[i] = plan;
                if (!plan[static_cast<std::size_t>(pass)])
                    continue;
            }
            PrintJobOptions options = defaults;
            RunPrintJob(*document, kJobBatch, 0, options, stop);
            ++result.printed;
        }
    }
    SetBatchPassSlot(0);
    result.stopped = stop;
    return result;
}

std::string PrintServiceFileName(char region, const std::string& number, const std::string& extension)
{
    const std::string part = number.substr(0, kNumberPart);
    if (!std::isalnum(static_cast<unsigned char>(region)) || !LettersAndDigits(part))
        return {};
    return std::string("F") + region + part + extension;
}

std::string PrintServiceHeader(const PrintServiceJob& request, bool english, int month, int day, int hour,
                               int minute, int second, std::int32_t clientCode, std::int32_t fee)
{
    char line[160];
    std::snprintf(line, sizeof line, "!1%-6.6s%-9.9s%c%d %d%-9sT951      %02d%02d%02d%02d%02d%09ld%02ld\r\n",
                  request.office.c_str(), request.client.c_str(), english ? 'E' : 'F',
                  request.federal ? request.copies : 0, request.provincial ? request.copies : 0, "", month, day,
                  hour, minute, second, static_cast<long>(clientCode), static_cast<long>(fee));
    return line;
}

bool PrintService(const PrintServiceJob& request, const ReturnOpener& open, bool* stopped)
{
    namespace fs = std::filesystem;
    const std::string requestName = PrintServiceFileName(request.region, request.client, ".tmp");
    const std::string resultName = PrintServiceFileName(request.region, request.office, ".psr");
    if (requestName.empty() || resultName.empty()) {
        ShowError(24, requestName.empty() ? request.client : request.office);
        return false;
    }
    const fs::path requestPath = fs::path(request.directory) / requestName;
    const fs::path resultPath = fs::path(request.directory) / resultName;
    SetPrintServiceMode(true, requestPath.string());
    bool stop = false;
    bool ok = true;
    for (const std::string& path : request.files) {
        if (stop)
            break;
        std::unique_ptr<ReturnDocument> document = open(path);
        if (!document)
            continue;
        document->SetPrintFormatFile(kServiceFormat, false);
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
        {
            std::ofstream header(requestPath, std::ios::binary | std::ios::app);
            if (!header) {
                ShowError(24, requestPath.string());
                ok = false;
                break;
            }
            header << PrintServiceHeader(request, options.english != 0, local.tm_mon + 1, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec, clientCode, fee);
        }
        RunPrintJob(*document, kJobWholeReturn, 0xFFFF, options, stop);
    }
    SetPrintServiceMode(false);
    if (ok && !stop && fs::exists(requestPath)) {
        std::ifstream in(requestPath, std::ios::binary);
        std::ofstream out(resultPath, std::ios::binary | std::ios::app);
        if (!in || !out) {
            ShowError(24, (!in ? requestPath : resultPath).string());
            ok = false;
        } else {
            out << in.rdbuf();
        }
    }
    std::error_code error;
    fs::remove(requestPath, error);
    if (stopped)
        *stopped = stop;
    return ok && !stop;
}

}  // namespace quillon
