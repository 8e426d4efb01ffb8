// The report message stream over a temporary file of 16-bit little-endian
// message numbers (no header, no count), its two writers, and the runner
// that reads the numbers back as lines of the report's text group.
#include "diagnostics/report_stream.h"

#include "core/files/data_stream.h"
#include "core/document/form_position.h"
#include "core/settings/resource_files.h"
#include "core/document/return_document.h"
#include "core/files/temp_stream.h"

#include <array>
#include <cstring>
#include <memory>

namespace quillon {

namespace {

constexpr std::array<ReportKind, 3> kReportKinds{{
    {.form = forms::kTordgn, .code = "tordgn", .textGroup = 805, .labelIndex = 1},
    {.form = forms::kTordef, .code = "tordef", .textGroup = 3501, .labelIndex = 2},
    {.form = forms::kTordsn, .code = "tordsn", .textGroup = 3502, .labelIndex = 3},
}};

std::array<ReportRoutine, kReportKinds.size()> g_routines{};
FormLabelLookup g_labelLookup;

// The stream of the report that runs; null between runs.
FileStream* g_reportStream = nullptr;

constexpr std::size_t kLineBufferSize = 500;

std::size_t IndexOf(const ReportKind& kind)
{
    return static_cast<std::size_t>(&kind - kReportKinds.data());
}

// Empties the slot however the routine ends.
struct StreamSlot {
    explicit StreamSlot(FileStream& stream) { g_reportStream = &stream; }
    ~StreamSlot() { g_reportStream = nullptr; }
    StreamSlot(const StreamSlot&) = delete;
    StreamSlot& operator=(const StreamSlot&) = delete;
};

}  // namespace

const ReportKind* FindReportKind(std::uint16_t form)
{
    for (const ReportKind& kind : kReportKinds) {
        if (kind.form == form) return &kind;
    }
    return nullptr;
}

bool InstallReportRoutine(std::uint16_t form, ReportRoutine routine)
{
    const ReportKind* kind = FindReportKind(form);
    if (kind == nullptr) return false;
    g_routines[IndexOf(*kind)] = routine;
    return true;
}

void SetFormLabelLookup(FormLabelLookup lookup)
{
    g_labelLookup = std::move(lookup);
}

std::string ReportFormLabel(std::uint16_t form)
{
    if (g_labelLookup) return g_labelLookup(form);
    const ReportKind* kind = FindReportKind(form);
    return kind != nullptr ? std::string(GetText(kReviewTextGroup, kind->labelIndex))
                           : std::string();  // texts: 805/1-3
}

bool ReportRunning()
{
    return g_reportStream != nullptr;
}

void ReportPutCode(std::uint16_t n, std::uint16_t flag)
{
    if (flag != 0 || g_reportStream == nullptr) return;
    g_reportStream->WriteShort(n);
}

void ReportPutCodeOnce(std::uint16_t flag, std::uint16_t n)
{
    if (flag != 0 || g_reportStream == nullptr) return;
    FileStream& stream = *g_reportStream;
    const std::int64_t end = stream.Tell();
    stream.Flush();
    stream.Seek(0, SeekOrigin::kStart);
    bool found = false;
    std::uint16_t value = 0;
    while (stream.ReadShort(value)) {
        if (value == n) {
            found = true;
            break;
        }
    }
    // Seeking clears the end bit of the last read; writing goes on from the end.
    stream.Seek(end < 0 ? 0 : end, end < 0 ? SeekOrigin::kEnd : SeekOrigin::kStart);
    if (!found) ReportPutCode(n, 0);
}

namespace {

// Runs the routine with a stream of its own over a temporary file, then
// hands the stream, at its start, to `read`. Nothing when no file can be made.
template <typename Read>
void WithReportStream(ReportRoutine routine, FormPosition& position, Read read)
{
    WithTempFileStream<FileStream>([&](FileStream& stream) {
        {
            const StreamSlot slot(stream);
            if (routine != nullptr) routine(position);
        }
        stream.Flush();
        stream.Seek(0, SeekOrigin::kStart);
        read(stream);
    });
}

}  // namespace

std::vector<std::uint16_t> CollectReportNumbers(ReportRoutine routine, FormPosition& position)
{
    std::vector<std::uint16_t> numbers;
    WithReportStream(routine, position, [&](FileStream& stream) {
        std::uint16_t number = 0;
        while (stream.ReadShort(number)) numbers.push_back(number);
    });
    return numbers;
}

void RunReport(DataStream& output, std::uint16_t form, std::string& title, FormPosition& position)
{
    const ReportKind* kind = FindReportKind(form);
    title = ReportFormLabel(form);
    if (kind == nullptr) return;
    WithReportStream(g_routines[IndexOf(*kind)], position, [&](FileStream& stream) {
        std::array<char, kLineBufferSize> line{};
        std::uint16_t number = 0;
        while (stream.ReadShort(number)) {
            std::strncpy(line.data(), GetText(kind->textGroup, number), line.size() - 1);
            line.back() = '\0';
            output.WriteText(line.data(), '\n');
        }
    });
}

void RunReport(DataStream& output, std::uint16_t form, std::string& title, ReturnDocument& document)
{
    RunReport(output, form, title, document.position());
}

void RunReportForPrint(DataStream& output, std::uint16_t form, ReturnDocument* activeDocument)
{
    std::string title;
    if (activeDocument != nullptr) RunReport(output, form, title, *activeDocument);
}

}  // namespace quillon
