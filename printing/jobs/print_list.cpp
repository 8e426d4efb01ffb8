// Print-list generation: reads the print-list text, keeps the entries the
// print format chooses, expands each into its page forms by the per-form
// rules and writes one record per page, then one per attachment.
#include "printing/jobs/print_list.h"

#include "core/files/data_stream.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "printing/devices/print_job_options.h"
#include "printing/layout/print_layout.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quillon {

namespace {

constexpr std::uint16_t kNoteForm = 41;
constexpr std::uint16_t kScheduleForm = 115;
constexpr std::size_t kMaxListLine = 79;
constexpr std::uint16_t kEnglishPageOffset = 2500;

// Slot and mode of an entry by its chosen output.
struct OutputRoute {
    std::uint8_t chosenOutput;
    std::uint8_t slot;
    std::uint8_t laser;
};
constexpr std::array<OutputRoute, 4> kOutputRoutes{{
    {2, 3, 0},   // text mode
    {4, 4, 1},   // laser
    {8, 5, 0},   // letters
    {16, 6, 0},  // labels
}};
constexpr std::uint8_t kPreprintedOutput = 1;
constexpr std::uint8_t kPreprintedSlot = 1;  // unless the form's rule names one
constexpr std::uint8_t kTextSlot = 3;

struct EntryOutput {
    std::uint8_t slot = kTextSlot;
    std::uint8_t laser = 0;
    std::uint8_t copies = 1;
    bool preprinted = false;
};

EntryOutput OutputOf(const PrintFormatEntry& entry, bool windowsDrivers, bool plainPaper)
{
    EntryOutput out;
    if (entry.copies == kFormNotAvailable) return out;
    out.copies = entry.copies;
    // The desktop's printer takes every form on one slot; it prints on
    // plain paper, so a form chosen for the laser keeps its laser pages,
    // and into a file so do the forms chosen for preprinted forms or text.
    if (windowsDrivers) {
        out.laser = entry.chosenOutput == 4 || (plainPaper && entry.chosenOutput <= 2) ? 1 : 0;
        return out;
    }
    if (entry.chosenOutput == kPreprintedOutput) {
        out.slot = kPreprintedSlot;
        out.preprinted = true;
        return out;
    }
    for (const OutputRoute& route : kOutputRoutes) {
        if (route.chosenOutput == entry.chosenOutput) {
            out.slot = route.slot;
            out.laser = route.laser;
        }
    }
    return out;
}

struct PageList {
    std::vector<std::uint16_t> pages;
    bool unknownNamed = false;  // a rule named a form the registry does not know
    void Add(std::uint16_t page)
    {
        if (page == kNoFormNumber)
            unknownNamed = true;
        else if (pages.size() < kMaxPageForms)
            pages.push_back(page);
    }
};

std::uint16_t FormByCode(std::string_view code)
{
    return FindFormNumber(code);
}

std::uint16_t WithThirdLetter(std::uint16_t f, char letter)
{
    std::string code(GetFormCode(f));
    if (code.size() < 3) return kNoFormNumber;
    code[2] = letter;
    return FormByCode(code);
}

std::uint16_t WithPrefixAndLastLetter(std::uint16_t f, std::string_view prefix)
{
    std::string_view code = GetFormCode(f);
    if (code.empty()) return kNoFormNumber;
    std::string wanted(prefix);
    wanted += code.back();
    return FormByCode(wanted);
}

std::int32_t IntegerCell(std::uint16_t form, std::uint16_t cell, const FormSet& set)
{
    const FormCell* c = CellAt(form, cell, 0, set);
    return c ? c->longValue : 0;
}

bool AnyAmount(std::uint16_t form, std::uint16_t first, std::uint16_t last, const FormSet& set)
{
    for (std::uint16_t n = first; n <= last; ++n) {
        const FormCell* c = CellAt(form, n, 0, set);
        if (c && c->amount != 0.0) return true;
    }
    return false;
}

bool InRange(std::uint16_t f, std::uint16_t low, std::uint16_t high)
{
    return f >= low && f <= high;
}

struct RuleContext {
    std::uint16_t form;
    bool laser;
    bool english;
    bool preprinted;
    bool afterStop;
    bool singleForm;
    bool printService;
    const FormSet& set;
};

// The page forms of one entry; an empty list means the form itself. The
// slot is changed by the rules that name one.
void ApplyPageRules(const RuleContext& c, PageList& list, std::uint8_t& slot)
{
    const std::uint16_t f = c.form;
    const std::uint16_t offset = c.english ? kEnglishPageOffset : 0;
    auto laserPages = [&](std::initializer_list<std::uint16_t> pages) {
        if (!c.laser) return;
        for (std::uint16_t p : pages) list.Add(static_cast<std::uint16_t>(p + offset));
    };
    const bool multiCopyRule = !c.printService && !c.singleForm;
    if (f == 9) {
        laserPages({1509});
    } else if (f == 10) {
        list.Add(118);
    } else if (f == 36) {
        if (c.preprinted) {
            list.Add(119);
            slot = 2;
        }
    } else if (f == 40 || f == 520 || f == 521 || f == 42) {
        list.Add(WithThirdLetter(f == 42 ? 42 : 40, 'x'));
    } else if (f == 52) {
        list.Add(FormByCode("toxcsc"));
    } else if (f == 86) {
        if (multiCopyRule && CountFormCopies(84, c.set) > 1) list.Add(WithThirdLetter(f, 'r'));
    } else if (f == 92 || InRange(f, 569, 577)) {
        list.Add(FormByCode("toxsra"));
    } else if (InRange(f, 93, 97) || f == 101 || f == 102 || f == 403) {
        if (multiCopyRule && CountFormCopies(f, c.set) > 1)
            list.Add(WithPrefixAndLastLetter(f, c.afterStop ? "TORTQ" : "TORTH"));
    } else if (InRange(f, 105, 114)) {
        if (multiCopyRule && CountFormCopies(f, c.set) > 1)
            list.Add(WithPrefixAndLastLetter(f, c.afterStop ? "TORTR" : "TORTS"));
    } else if (f == 183) {
        list.Add(FormByCode("TOPALA"));
    } else if (f == 191) {
        laserPages({1691});
    } else if (f == 192) {
        list.Add(IntegerCell(192, 53, c.set) >= 2 ? FormByCode("topbil") : FormByCode("topbll"));
    } else if (f == 197) {
        list.Add(WithPrefixAndLastLetter(f, "TOPCL"));
    } else if (f == 205) {
        laserPages({1705, 2205});
    } else if (InRange(f, 202, 212) || f == 223 || f == 224 || f == 239 || f == 259 || f == 260 || f == 355 ||
               f == 356 || f == 365 || f == 366 || f == 389) {
        laserPages({static_cast<std::uint16_t>(f + 1500)});
    } else if (f == 242) {
        if (c.laser) {
            laserPages({1742, 2242, 2742, 3242});
        } else if (c.preprinted) {
            list.Add(175);
            slot = 1;
        } else {
            list.Add(15242);
            const std::int32_t province = IntegerCell(237, 31, c.set);
            list.Add(province == 6 ? 15742 : province > 12 ? 16242 : 16742);
        }
    } else if (f == 351) {
        list.Add(FormByCode("toprpt"));
    } else if (f == 358 || InRange(f, 920, 923) || InRange(f, 962, 977)) {
        laserPages({1858, 2358, 2858});
    } else if (f == 373) {
        laserPages({1873, 2373});
    } else if (f == 374) {
        laserPages({1874, 2374});
    } else if (f == 375) {
        if (AnyAmount(375, 101, 105, c.set) || AnyAmount(375, 121, 125, c.set)) {
            list.Add(FormByCode("toptrn"));
            if (AnyAmount(375, 236, 240, c.set)) list.Add(FormByCode("toptrm"));
        }
    }
}

bool EntryPrinted(const PrintFormatEntry& entry)
{
    if (entry.printChoice == 2) return true;
    if (entry.printChoice == 1) return false;
    return IsFormApplicable(entry);
}

}  // namespace

bool WritePrintListRecord(DataStream& out, const PrintListRecord& r)
{
    return out.WriteShort(r.listedForm) && out.WriteShort(r.pageForm) && out.WriteShort(r.copy) &&
           out.WriteByte(r.laser) && out.WriteByte(r.copies) && out.WriteByte(r.slot);
}

std::optional<PrintListRecord> ReadPrintListRecord(DataStream& in)
{
    PrintListRecord r;
    if (!in.ReadShort(r.listedForm) || !in.ReadShort(r.pageForm) || !in.ReadShort(r.copy) || !in.ReadByte(r.laser) ||
        !in.ReadByte(r.copies) || !in.ReadByte(r.slot))
        return std::nullopt;
    return r;
}

std::vector<PrintListRecord> ReadPrintList(DataStream& in)
{
    std::vector<PrintListRecord> records;
    while (auto r = ReadPrintListRecord(in)) records.push_back(*r);
    return records;
}

void WalkPrintList(const std::vector<PrintListRecord>& records, int passes, int batchSlot, const bool& stop,
                   const std::function<void(const PrintListRecord&)>& print)
{
    for (int pass = 0; pass < passes && !stop; ++pass) {
        for (std::size_t first = 0; first < records.size() && !stop;) {
            std::size_t end = first;
            while (end < records.size() && records[end].listedForm == records[first].listedForm) ++end;
            for (int copy = 0; copy < records[first].copies && !stop; ++copy) {
                for (std::size_t i = first; i < end && !stop; ++i) {
                    if (batchSlot >= 0 && records[i].slot != batchSlot) continue;
                    print(records[i]);
                }
            }
            first = end;
        }
    }
}

std::vector<std::uint32_t> ListFormAttachments(std::uint16_t form, const FormSet& forms)
{
    std::vector<std::uint32_t> found;
    for (std::uint16_t attached : {kNoteForm, kScheduleForm}) {
        const FormSlot* slot = FormSlotOf(attached, forms);
        if (!slot) continue;
        // Once for each cell of the form the copy is attached to.
        for (const auto& copy : slot->copies) {
            if (!copy->link) continue;
            for (const FormLink* parent : copy->link->parents)
                if (parent->key.form == form) found.push_back(std::uint32_t{attached} << 16 | copy->copyNumber);
        }
    }
    return found;
}

void ExpandPrintListEntry(DataStream& out, PrintJobOptions& options, std::uint16_t form, bool afterStop,
                          const PrintListSource& source)
{
    if (!source.forms || !source.table || form >= source.table->size()) return;
    const PrintFormatEntry& entry = (*source.table)[form];
    const bool singleForm = options.jobMode == 1;
    if (!singleForm && !EntryPrinted(entry)) return;
    EntryOutput output = OutputOf(entry, source.windowsDrivers, source.plainPaper);
    const FormSet& set = *source.forms;

    PageList list;
    const RuleContext context{form,      output.laser != 0, options.english == 1, output.preprinted,
                              afterStop, singleForm,        source.printService,  set};
    ApplyPageRules(context, list, output.slot);
    if (list.pages.empty() && !list.unknownNamed) list.Add(form);

    const std::uint16_t listed = BaseFormOfPage(form);
    auto write = [&](std::uint16_t page, std::uint16_t copy) {
        WritePrintListRecord(out, {listed, page, copy, output.laser, output.copies, output.slot});
    };
    if (source.printService && list.pages.size() == 1) {
        const std::uint16_t base = BaseFormOfPage(list.pages[0]);
        const FormSlot* slot = FormSlotOf(base, set);
        if (slot && slot->viewKind == 1) {
            for (const auto& copy : slot->copies) write(base, copy->copyNumber);
            list.pages.clear();
        }
    }
    for (std::uint16_t page : list.pages) write(page, CurrentFormCopyNumber(BaseFormOfPage(page), set));

    for (std::uint32_t attachment : ListFormAttachments(form, set)) {
        const auto attached = static_cast<std::uint16_t>(attachment >> 16);
        WritePrintListRecord(out, {attached, attached, static_cast<std::uint16_t>(attachment & 0xFFFF),
                                   static_cast<std::uint8_t>(options.laserMode), 1, 2});
    }
}

void GeneratePrintListFromText(const std::string& text, DataStream& out, PrintJobOptions& options, std::uint16_t form,
                               const PrintListSource& source)
{
    if (options.jobMode == 1) {
        ExpandPrintListEntry(out, options, form, false, source);
        return;
    }
    MemoryStream in(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "print list", true);
    bool afterStop = false;
    std::string line;
    for (;;) {
        const int n = in.ReadLine(line, kMaxListLine);
        if (n < 0 && line.empty()) break;
        if (!line.empty() && line.front() == '#') break;
        if (!line.empty() && line.front() == '*') {
            std::string_view code = std::string_view(line).substr(1);
            while (!code.empty() && (code.back() == ' ' || code.back() == '\r')) code.remove_suffix(1);
            const std::uint16_t entry = FindFormNumber(code);
            if (entry == kPrintListStopForm) {
                afterStop = true;
                break;
            }
            const bool wanted =
                options.returns == 3 || (options.returns == 1 && !afterStop) || (options.returns == 2 && afterStop);
            if (entry != kNoFormNumber && wanted) ExpandPrintListEntry(out, options, entry, afterStop, source);
        }
        if (n < 0) break;
    }
}

void GeneratePrintList(DataStream& out, PrintJobOptions& options, std::uint16_t form, const PrintListSource& source)
{
    const std::uint16_t index = (options.flags & print_flag::kEfileList) ? 2 : 1;
    const auto bytes = Resources().Read(kPrintListGroup, index);
    if (!bytes) {
        ShowError(24, "tempfile in PRNJOB_GeneratePrintList");
        return;
    }
    GeneratePrintListFromText(std::string(bytes->begin(), bytes->end()), out, options, form, source);
}

}  // namespace quillon
