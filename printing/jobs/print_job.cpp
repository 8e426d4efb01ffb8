// The print job driver: the print list of the current side, walked pass by
// pass and group by group, each record printed on its slot's device as a
// form (layout, stamping, identification lines, tables), a letter or a
// report; the language, slots and progress window restored at the end.
#include "printing/jobs/print_job.h"

#include "core/document/print_format.h"
#include "core/document/return_document.h"
#include "core/files/data_stream.h"
#include "core/files/file_bytes.h"
#include "core/files/file_utils.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "core/ui/print_surface.h"
#include "core/ui/progress_window.h"
#include "diagnostics/report_stream.h"
#include "printing/devices/print_job_options.h"
#include "printing/devices/print_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/devices/slot_devices.h"
#include "printing/jobs/form_print_pass.h"
#include "printing/jobs/print_list.h"
#include "printing/jobs/print_stamping.h"
#include "printing/jobs/print_text_file.h"
#include "printing/jobs/printer_definitions.h"
#include "printing/layout/print_layout.h"
#include "printing/layout/table_fitter.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr std::uint16_t kPrintTexts = 3002;
constexpr std::uint8_t kLetterView = 4;
constexpr std::uint8_t kReportView = 5;
constexpr std::uint8_t kTableView = 1;
constexpr std::uint8_t kLinkedCopiesView = 2;
constexpr std::uint8_t kFormFeed = 12;
constexpr int kAlignmentLines = 5;

LetterText g_letterText;
AlignmentQuestion g_alignmentQuestion;

bool AlignedSlot(int slot)
{
    return slot == 1 || slot == 2 || slot == 6;
}

// A form numbered for a statement whose copies are kept as copies of
// another form (the capital cost schedule of a business statement is a copy
// of the schedule made on behalf of that number): the form and the copy that
// hold it, or nothing when the form keeps copies of its own or none was made.
std::optional<std::pair<std::uint16_t, std::uint16_t>> NumberedCopyOf(std::uint16_t listed, const FormSet& set)
{
    const FormSlot* own = FormSlotOf(listed, set);
    if (own == nullptr || !own->copies.empty() || own->copyKind == 0) return std::nullopt;
    for (const auto& slot : set.slots) {
        if (!slot || slot->formNumber == listed) continue;
        for (const auto& copy : slot->copies)
            if (copy->parentForm == listed) return std::pair{slot->formNumber, copy->copyNumber};
    }
    return std::nullopt;
}

// The language of the job's texts and layouts for the job's duration.
class PrintLanguage {
public:
    explicit PrintLanguage(bool english) : french_(CurrentOptions().UseFrench()) { Switch(!english); }
    ~PrintLanguage() { Switch(french_); }
    PrintLanguage(const PrintLanguage&) = delete;
    PrintLanguage& operator=(const PrintLanguage&) = delete;

private:
    // Texts and layouts are read again only when the language changes.
    static void Switch(bool french)
    {
        if (french == CurrentOptions().UseFrench() && french == Resources().French()) return;
        CurrentOptions().Set(ProgramOptions::kUseFrench, french);
        Resources().SetFrench(french);
        Resources().DropCache();
    }
    bool french_;
};

class JobRun {
public:
    JobRun(ReturnDocument& document, int mode, PrintJobOptions& options, bool& stop)
        : document_(document), mode_(mode), options_(options), stop_(stop)
    {}

    void Print(const PrintListRecord& record);

private:
    void PrintText(const std::string& text, int slot, bool endPage, int width);
    void PrintForm(const PrintListRecord& record, std::uint16_t base, PrintPort& device);
    PagesToPrint PagesOf(std::uint16_t listedForm, const PrintJobOptions& own);

    ReturnDocument& document_;
    int mode_;
    PrintJobOptions& options_;
    bool& stop_;
};

void JobRun::PrintText(const std::string& text, int slot, bool endPage, int width)
{
    const std::vector<std::string> lines = SplitTextLines(text);
    if (lines.empty()) return;
    PrintPort* port = SlotPort(slot);
    if (!port) return;
    if (PrintServiceMode()) {
        if (PrinterChannel* channel = port->options().channel) SendTextToChannel(lines, *channel);
        return;
    }
    PrintTextOnPort(lines, *port, endPage, width);
}

void JobRun::Print(const PrintListRecord& record)
{
    const int slot = record.slot;
    if (AlignedSlot(slot) && (mode_ != kJobBatch || (slot == BatchPassSlot() && AlignmentPending(slot)))) {
        if (AlignmentTest(slot) == 0) {
            stop_ = true;
            return;
        }
        ClearAlignmentPending(slot);
    }
    const std::uint16_t base = BaseFormOfPage(record.pageForm, options_.english != 0);
    PrintPort* device = SlotPort(slot);
    if (!device) return;
    PrintJobOptions& own = device->options();
    own.laserMode = record.laser;
    own.jobMode = static_cast<std::uint16_t>(mode_);
    own.progress = options_.progress;
    own.formSet = options_.formSet;
    std::string title = GetFormTitle(record.listedForm);
    if (options_.progress) SetProgressMessage(options_.progress, title);

    const FormSlot* form = FormSlotOf(base, *options_.formSet);
    if (!form) return;
    if (form->viewKind == kLetterView) {
        if (g_letterText) PrintText(g_letterText(document_, *options_.formSet, base), slot, base != forms::kTovlab, 0);
    } else if (form->viewKind == kReportView) {
        MemoryStream report("report");
        RunReportForPrint(report, base, &document_);
        const auto& bytes = report.bytes();
        PrintText(std::string(bytes.begin(), bytes.end()), slot, true, kReportWrapWidth);
    } else {
        PrintForm(record, base, *device);
    }
    if (own.StopRequested() || (options_.progress && options_.progress->cancelled != 0)) stop_ = true;
}

// A form the print format prints always is printed as a blank form too,
// every page of it; so is every form while the cells' numbers print.
// Otherwise a page without a figure of the return is left out, but a form
// printed on its own that holds nothing prints as the blank form.
PagesToPrint JobRun::PagesOf(std::uint16_t listedForm, const PrintJobOptions& own)
{
    if ((own.flags & print_flag::kCellNumbers) != 0) return PagesToPrint::kEvery;
    const PrintFormatTable* table = document_.printFormatTable(document_.currentSide());
    if (table && listedForm < table->size() && (*table)[listedForm].printChoice == 2) return PagesToPrint::kEvery;
    return mode_ == kJobOneForm ? PagesToPrint::kWithFiguresOrBlankForm : PagesToPrint::kWithFigures;
}

void JobRun::PrintForm(const PrintListRecord& record, std::uint16_t base, PrintPort& device)
{
    FormSet& set = *options_.formSet;
    DefaultPrintJobOptions().laserMode = record.laser;
    // A form without a copy prints from an empty one made for the job.
    std::uint16_t added = 0;
    std::uint16_t copy = 0;
    if (const auto numbered = NumberedCopyOf(base, set); numbered && base == record.listedForm) {
        // Printed from the copy made for it.
        base = numbered->first;
        copy = numbered->second;
    } else if (CountFormCopies(base, set) == 0) {
        added = AddFormCopy(base, set);
        copy = added;
    } else {
        copy = FindFormCopy(base, record.copy, set) ? record.copy : FindFormCopy(base, 1, set) ? 1 : 0;
        if (copy == 0) {
            const FormSlot* slot = FormSlotOf(base, set);
            copy = slot && !slot->copies.empty() ? slot->copies.front()->copyNumber : 0;
        }
    }
    const std::uint16_t previousCopy = CurrentFormCopyNumber(base, set);
    std::uint16_t page = record.pageForm;
    if (page < 1500 && record.listedForm >= 434 && record.listedForm <= 1023) page = base;

    auto layout = std::make_unique<PrintLayout>();
    const Location where = InitLocationCopy(page, copy, static_cast<std::int16_t>(document_.currentSide()));
    LoadPrintLayout(*layout, &where, options_.english, record.laser, 0);
    const auto drawn = [&] { return layout->problem.empty() && (!layout->texts.empty() || !layout->cells.empty()); };
    if (!drawn() && page != base) {
        // A page form this program has no layout for: the form prints in
        // its own layout rather than not at all.
        const Location own = InitLocationCopy(base, copy, static_cast<std::int16_t>(document_.currentSide()));
        LoadPrintLayout(*layout, &own, options_.english, record.laser, 0);
    }
    // A form without a layout of its own prints nothing.
    const bool drawable = drawn();
    if (drawable) {
        layout->baseForm = base;
        device.options().laserMode = record.laser;
        SelectFormCopy(base, copy, set);
        PrepareJacketForPrint(document_.position(), base, device.options());
        PageIdentificationBlock block;
        PageIdentification(record.listedForm, record.pageForm, block, device.options());
        const auto deviceSet = static_cast<Charset>(device.GetCharacterSet());
        for (int i = 0; i < 3; ++i) {
            std::string line(block.lines[i], strnlen(block.lines[i], sizeof block.lines[i]));
            if (i == 2 && block.flag != 0 && line.find_first_not_of(' ') == std::string::npos && layout->TextString(0))
                line = layout->TextString(0);  // no title from the form lists: the page's own
            ConvertCharset(line, deviceSet, Charset::kAnsi);
            std::memset(layout->pageLines[i], 0, sizeof layout->pageLines[i]);
            std::memcpy(layout->pageLines[i], line.data(), std::min(line.size(), sizeof layout->pageLines[i] - 1));
        }
        layout->pageLinesFlag = block.flag;
        const FormSlot* slot = FormSlotOf(base, set);
        if (slot && (slot->viewKind == kTableView || slot->viewKind == kLinkedCopiesView)) {
            TableFitter fitter;
            fitter.BuildTables(*layout, set);
            fitter.FitTables();
        }
        PrintFormOnPort(*layout, device, PrintServiceMode(), PagesOf(record.listedForm, device.options()));
    }
    layout.reset();
    if (added != 0)
        RemoveFormCopy(base, added, set);
    else if (previousCopy != 0)
        SelectFormCopy(base, previousCopy, set);
}

}  // namespace

void SetLetterTextSource(LetterText source)
{
    g_letterText = std::move(source);
}

void SetAlignmentQuestion(AlignmentQuestion question)
{
    g_alignmentQuestion = std::move(question);
}

int AlignmentTest(int slot)
{
    PrinterDefinition definition;
    FindPrinterDefinition(definition, PrinterSlotRecord(slot).definition, false, true);
    if (printer_type::DeviceKind(definition.type) != 1 || !g_alignmentQuestion) return 1;
    int k = 0;
    for (;;) {
        const AlignmentAnswer answer = g_alignmentQuestion();
        if (answer != AlignmentAnswer::kTestLine) return answer == AlignmentAnswer::kAligned ? 1 : 0;
        std::unique_ptr<PrinterChannel> channel(CreateSlotChannel(slot));
        channel->OpenChannel();
        channel->PutChannelString(AlignmentTestLine(k));
        if (++k == kAlignmentLines) {
            channel->PutChannelChar(kFormFeed);
            k = 0;
        }
        channel->CloseChannel();
        channel->FinishChannelJob();
    }
}

namespace {

// With the desktop's printing, slot 0's file or the file of its Print
// Setup receives the job.
bool DesktopPrintsIntoFile()
{
    constexpr std::uint8_t kFileConnectionOfSlot = 5;
    return UseWindowsDrivers() && (DesktopPrintsToFile() || PrinterSlotRecord(0).connection == kFileConnectionOfSlot);
}

}  // namespace

std::array<bool, 9> SlotsOfPrintList(ReturnDocument& document, int mode, const PrintJobOptions& options)
{
    std::array<bool, 9> slots{};
    const int side = document.currentSide();
    PrintJobOptions job = options;
    job.jobMode = static_cast<std::uint16_t>(mode);
    job.formSet = document.formSet(side);
    if (!job.formSet) return slots;
    MemoryStream list("print list");
    const PrintListSource source{job.formSet, document.printFormatTable(side), PrintServiceMode(), UseWindowsDrivers(),
                                 DesktopPrintsIntoFile()};
    GeneratePrintList(list, job, 0, source);
    list.Seek(0, SeekOrigin::kStart);
    for (const PrintListRecord& record : ReadPrintList(list)) {
        if (record.slot < slots.size()) slots[record.slot] = true;
    }
    return slots;
}

bool RunPrintJob(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options, bool& stop)
{
    // The desktop's drivers print without the definitions.
    if (!UseWindowsDrivers() && !PrinterDefinitionsReadable()) return false;
    const PrintLanguage language(options.english != 0);
    const int side = document.currentSide();
    SetPositionSide(side, document.position());
    std::uint16_t title = mode == kJobOneForm ? 721 : 720;
    if (mode == kJobBatch) {
        options.copies = 1;
        stop = false;
    }
    if (PrintServiceMode()) title = 723;
    if (options.copies == 0) options.copies = 1;

    OpenAllSlots(&options);
    auto* progress = new ProgressWindow;
    options.progress = progress;
    OpenProgress(progress, Text(kPrintTexts, title).c_str(), 1, 100);
    if (mode != kJobBatch) MarkAlignmentPending();
    stop = false;
    options.jobMode = static_cast<std::uint16_t>(mode);
    options.formSet = document.formSet(side);

    std::vector<PrintListRecord> records;
    if (options.formSet) {
        MemoryStream list("print list");
        const PrintListSource source{options.formSet, document.printFormatTable(side), PrintServiceMode(),
                                     UseWindowsDrivers(), DesktopPrintsIntoFile()};
        GeneratePrintList(list, options, form, source);
        list.Seek(0, SeekOrigin::kStart);
        records = ReadPrintList(list);
    }
    JobRun run(document, mode, options, stop);
    WalkPrintList(records, options.copies, mode == kJobBatch ? BatchPassSlot() : -1, stop,
                  [&](const PrintListRecord& record) { run.Print(record); });

    if (progress->cancelled != 0) stop = true;
    if (PrintServiceMode()) SetProgress(progress, progress->total);
    CloseAllSlots();
    options.progress = nullptr;
    CloseProgress(progress);
    return true;
}

}  // namespace quillon

namespace quillon {

namespace {
constexpr std::uint16_t kFilePrinter = 51;  // the PCL laser printer of the shipped definitions
constexpr std::uint8_t kFileConnection = 5;
constexpr std::uint8_t kLaserOutput = 4;
}  // namespace

struct FilePrinting::Saved {
    std::array<PrinterSlot, kPrinterSlots> slots;
    bool drivers = false;
};

FilePrinting::FilePrinting(const std::string& path, bool pdf) : saved_(std::make_unique<Saved>())
{
    for (int slot = 0; slot < kPrinterSlots; ++slot) {
        saved_->slots[static_cast<std::size_t>(slot)] = PrinterSlotRecord(slot);
    }
    saved_->drivers = UseWindowsDrivers();
    PointSlotsAtFile(path, pdf);
}

void FilePrinting::PointSlotsAtFile(const std::string& path, bool pdf)
{
    for (int slot = 0; slot < kPrinterSlots; ++slot) PrinterSlotRecord(slot) = PrinterSlot{};
    PrinterSlot& first = PrinterSlotRecord(0);
    first.definition = kFilePrinter;
    first.connection = kFileConnection;
    first.outputFile = path;
    SetUseWindowsDrivers(pdf);
}

FilePrinting::~FilePrinting()
{
    for (int slot = 0; slot < kPrinterSlots; ++slot)
        PrinterSlotRecord(slot) = saved_->slots[static_cast<std::size_t>(slot)];
    SetUseWindowsDrivers(saved_->drivers);
}

void UsePlainPaper(std::span<PrintFormatEntry> table)
{
    for (PrintFormatEntry& entry : table) {
        if (entry.copies != kFormNotAvailable && entry.chosenOutput <= 2) entry.chosenOutput = kLaserOutput;
    }
}

namespace {

// Runs the job into a new file beside `path`, which takes its place only
// once the print is whole: a print that fails or is stopped leaves what was
// there. Anything but a regular file at `path` (a FIFO, a device, a folder)
// is refused before it could block or be replaced. Empty when printed, else
// what went wrong.
std::string PrintIntoFileBeside(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options,
                                const std::string& path, bool pdf, bool& stop)
{
    PrintFormatTable* table = document.printFormatTable(document.currentSide());
    if (!table) return "the return has no table of its forms";
    struct stat old {};
    const bool replacing = ::lstat(path.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) return path + " is not a regular file";
    HeldTempFile temp = CreateHeldTempFile(path);
    if (temp.fd < 0) return "no file can be made beside " + path + " (" + std::strerror(errno) + ")";
    if (replacing) ::fchmod(temp.fd, old.st_mode & 07777);
    ::close(temp.fd);
    const PrintFormatTable kept = *table;
    UsePlainPaper(*table);
    bool printed = false;
    {
        const FilePrinting printing(temp.path, pdf);
        printed = RunPrintJob(document, mode, form, options, stop);
    }
    *table = kept;
    std::string problem;
    if (!printed) {
        problem = "the printer definitions cannot be read";
    } else if (stop) {
        problem = "printing was stopped";
    } else if (GetFileSizeByName(temp.path) <= 0) {
        problem = "nothing was printed to " + path;
    } else if (std::rename(temp.path.c_str(), path.c_str()) != 0) {
        problem = path + " cannot be replaced (" + std::strerror(errno) + ")";
    } else {
        return {};
    }
    ::unlink(temp.path.c_str());
    return problem;
}

}  // namespace

bool RunPrintJobIntoFile(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options,
                         const std::string& path, bool pdf, bool& stop)
{
    return PrintIntoFileBeside(document, mode, form, options, path, pdf, stop).empty();
}

std::string PrintReturnToFile(ReturnDocument& document, const std::string& path, bool english)
{
    const bool pcl = path.size() >= 4 && path.compare(path.size() - 4, 4, ".pcl") == 0;
    if (!pcl && !HasPrintSurfaceFactory()) return "printing to PDF needs the desktop's printing";
    bool stop = false;
    PrintJobOptions options = DefaultPrintJobOptions();
    options.english = english ? 1 : 0;
    return PrintIntoFileBeside(document, kJobWholeReturn, 0, options, path, !pcl, stop);
}

}  // namespace quillon
