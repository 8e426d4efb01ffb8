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
#include "printing/jobs/jacket_print.h"
#include "printing/layout/print_layout.h"

#include <algorithm>
#include <array>
#include <string_view>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// Turns form codes into a flat run of records and plays such records back in printing order.
// GeneratePrintList loads the list text, GeneratePrintListFromText picks codes out of it, and
// ExpandPrintListEntry writes the records of one form; a one-form job goes to that last step
// without parsing the text. There OutputOf must run before ApplyPageRules, because the page rules
// depend on the laser and preprinted choice and may then change the slot. WalkPrintList relies on
// the order of writing: the pages of one listed form have to be adjacent to come out as one set.
constexpr std::size_t kMaxListLine = 79;

// Slot and mode of an entry by its chosen output.
struct OutputRoute {
    std::uint8_t chosenOutput;
    std::uint8_t slot;
    std::uint8_t laser;
};
// Matched by equality, not bit by bit, so a combined value such as 6 finds no row. Output 1 has no
// row because OutputOf settles it before searching here.
constexpr std::array<OutputRoute, 4> kOutputRoutes{{
    {.chosenOutput = 2, .slot = 3, .laser = 0},   // text mode
    {.chosenOutput = 4, .slot = 4, .laser = 1},   // laser
    {.chosenOutput = 8, .slot = 5, .laser = 0},   // letters
    {.chosenOutput = 16, .slot = 6, .laser = 0},  // labels
}};
constexpr std::uint8_t kPreprintedOutput = 1;
constexpr std::uint8_t kPreprintedSlot = 1;  // unless the form's rule names one
constexpr std::uint8_t kTextSlot = 3;

// The defaults are a usable route in themselves: an entry whose output matches nothing stays in
// text mode on slot 3.
struct EntryOutput {
    std::uint8_t slot = kTextSlot;
    std::uint8_t laser = 0;
    std::uint8_t copies = 1;
    bool preprinted = false;
};

// Settles where an entry prints. For an unavailable form the copies field holds the marker
// kFormNotAvailable instead of a count, so it is tested before being taken over and the default of
// one copy stays.
EntryOutput OutputOf(const PrintFormatEntry& entry, bool windowsDrivers, bool plainPaper)
{
    EntryOutput out;
    if (entry.copies == kFormNotAvailable) return out;
    out.copies = entry.copies;
    // The desktop's printer takes every form on one slot; it prints on
    // plain paper, so a form chosen for the laser keeps its laser pages,
    // and into a file so do the forms chosen for preprinted forms or text.
    if (windowsDrivers) {
        // The conditional covers the whole "or": with plainPaper, outputs 1, 2 and 4 give laser 1
        // while 8 and 16 give 0; without it only 4 gives 1. Since preprinted stays false on this
        // path, the rules that move a form to slot 1 or 2 do not apply and it keeps slot 3.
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

// Pages in the order they will print. Add drops pages beyond kMaxPageForms without telling the
// caller.
struct PageList {
    std::vector<std::uint16_t> pages;
    // Keeps "no rule applied" apart from "a rule applied but its page does not exist". Both leave
    // the list empty, but only the first may fall back to the form itself.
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

// Swaps the third character and looks the result up: "abcde" with 'x' becomes "abxde". Codes under
// three characters give kNoFormNumber, which also guards the index.
std::uint16_t WithThirdLetter(std::uint16_t f, char letter)
{
    std::string code(GetFormCode(f));
    if (code.size() < 3) return kNoFormNumber;
    code[2] = letter;
    return FormByCode(code);
}

// Builds a code from the prefix and the form's own last character, so a family of forms maps
// letter by letter: a code ending in 'c' with "TORTH" looks up "TORTHc".
std::uint16_t WithPrefixAndLastLetter(std::uint16_t f, std::string_view prefix)
{
    std::string_view code = GetFormCode(f);
    if (code.empty()) return kNoFormNumber;
    std::string wanted(prefix);
    wanted += code.back();
    return FormByCode(wanted);
}

// A missing cell reads as 0, so callers cannot tell it from a stored zero.
std::int32_t IntegerCell(std::uint16_t form, std::uint16_t cell, const FormSet& set)
{
    const FormCell* c = CellAt(form, cell, 0, set);
    return c ? c->longValue : 0;
}

// Both ends of the range count, and missing cells are passed over as if they were zero.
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

// Holds the form set by reference, so a context must not outlive the set it was made from.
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
    // The first matching branch decides alone. A branch may add nothing, and the caller then
    // prints the form itself.
    const std::uint16_t f = c.form;
    // Laser pages 1 to `count` of `form`.
    auto laserPages = [&](std::uint16_t form, int count) {
        // Outside laser mode nothing is added, so a form with only laser pages prints as itself:
        // kTowcrd gives pages 1 and 2 on the laser, but one kTowcrd record in text mode.
        if (!c.laser) return;
        for (int page = 1; page <= count; ++page) list.Add(LaserPageForm(form, page, c.english));
    };
    // Replacing a form by another one when it has several copies is meant for whole lists only; a
    // one-form job or the print service keeps the form that was asked for.
    const bool multiCopyRule = !c.printService && !c.singleForm;
    if (f == kToaefa) {
        laserPages(kToaefa, 1);
    } else if (f == kToaefr) {
        list.Add(kToeefr);
    } else if (f == kToajac) {
        if (c.preprinted) {
            list.Add(kToejac);
            slot = 2;
        }
    } else if (f == kToansa || f == kToansb || f == kToansc || f == kToaoht) {
        // The three kToans forms share one page, derived from kToansa, whichever of them is
        // listed.
        list.Add(WithThirdLetter(f == kToaoht ? kToaoht : kToansa, 'x'));
    } else if (f == kToacsb) {
        list.Add(FormByCode("toxcsc"));
    } else if (f == kToarrs) {
        // The copies counted are those of kToares, not of the form being listed. With two or more
        // the replacement page is used, with one the form prints as itself.
        if (multiCopyRule && CountFormCopies(kToares, c.set) > 1) list.Add(WithThirdLetter(f, 'r'));
    } else if (f == kToasra || InRange(f, kToasrb, kToasrj)) {
        list.Add(FormByCode("toxsra"));
    } else if (InRange(f, kToathc, kToathg) || f == kToatha || f == kToathb || f == kToathh) {
        if (multiCopyRule && CountFormCopies(f, c.set) > 1)
            list.Add(WithPrefixAndLastLetter(f, c.afterStop ? "TORTQ" : "TORTH"));
    } else if (InRange(f, kToatsb, kToatso)) {
        if (multiCopyRule && CountFormCopies(f, c.set) > 1)
            list.Add(WithPrefixAndLastLetter(f, c.afterStop ? "TORTR" : "TORTS"));
    } else if (f == kTowala) {
        list.Add(FormByCode("TOPALA"));
    } else if (f == kTowbct) {
        laserPages(kTowbct, 1);
    } else if (f == kTowbil) {
        list.Add(IntegerCell(kTowbil, 53, c.set) >= 2 ? FormByCode("topbil") : FormByCode("topbll"));
    } else if (f == kTowcld) {
        list.Add(WithPrefixAndLastLetter(f, "TOPCL"));
    } else if (f == kTowcrd) {
        laserPages(kTowcrd, 2);
    } else if (InRange(f, kTowcra, kTowcrl) || f == kTowegq || f == kTowegt || f == kTowint || f == kTowone ||
               f == kTowont || f == kTowsev || f == kTowsix || f == kTowtcm || f == kTowtcn || f == kTowtwo) {
        laserPages(f, 1);
    } else if (f == kTowjac) {
        if (c.laser) {
            laserPages(kTowjac, 4);
        } else if (c.preprinted) {
            list.Add(kTosjac);
            slot = 1;
        } else {
            // The text-mode jacket: its first page, then the page of the
            // province (topjjm, topjjn or topjjo).
            list.Add(jacket_form::kTopjac);
            // Province 6 gives 15742, 13 gives 16242 and 7 gives 16742. A missing cell reads as 0
            // and so also takes 16742.
            const std::int32_t province = IntegerCell(kTowidt, 31, c.set);
            list.Add(province == 6 ? 15742 : province > 12 ? 16242 : 16742);
        }
    } else if (f == kTowrpt) {
        list.Add(FormByCode("toprpt"));
    } else if (f == kTobrba || InRange(f, kTobrbb, kTobrbe) || InRange(f, kTobrbg, kTobrpj)) {
        // Whichever form of the family is listed, the pages are those of kTobrba.
        laserPages(kTobrba, 3);
    } else if (f == kTowtks) {
        laserPages(kTowtks, 2);
    } else if (f == kTowtre) {
        laserPages(kTowtre, 2);
    } else if (f == kTowtrn) {
        // With both groups of cells at zero no page is added and the form itself prints. The
        // toptrm page depends on toptrn: amounts in cells 236 to 240 alone do not bring it in.
        if (AnyAmount(kTowtrn, 101, 105, c.set) || AnyAmount(kTowtrn, 121, 125, c.set)) {
            list.Add(FormByCode("toptrn"));
            if (AnyAmount(kTowtrn, 236, 240, c.set)) list.Add(FormByCode("toptrm"));
        }
    }
}

// Choice 2 forces the form in and 1 keeps it out; other values leave the decision to
// IsFormApplicable.
bool EntryPrinted(const PrintFormatEntry& entry)
{
    if (entry.printChoice == 2) return true;
    if (entry.printChoice == 1) return false;
    return IsFormApplicable(entry);
}

}  // namespace

// The field order is the record format, and ReadPrintListRecord must follow it exactly. Writing
// stops at the first field that fails, so a failed record may be partly written.
bool WritePrintListRecord(DataStream& out, const PrintListRecord& r)
{
    return out.WriteShort(r.listedForm) && out.WriteShort(r.pageForm) && out.WriteShort(r.copy) &&
           out.WriteByte(r.laser) && out.WriteByte(r.copies) && out.WriteByte(r.slot);
}

// A record cut short gives no value instead of a half-filled one.
std::optional<PrintListRecord> ReadPrintListRecord(DataStream& in)
{
    PrintListRecord r;
    if (!in.ReadShort(r.listedForm) || !in.ReadShort(r.pageForm) || !in.ReadShort(r.copy) || !in.ReadByte(r.laser) ||
        !in.ReadByte(r.copies) || !in.ReadByte(r.slot))
        return std::nullopt;
    return r;
}

// Stops at the first record that cannot be read whole, so a truncated list yields the records
// before the cut.
std::vector<PrintListRecord> ReadPrintList(DataStream& in)
{
    std::vector<PrintListRecord> records;
    while (auto r = ReadPrintListRecord(in)) records.push_back(*r);
    return records;
}

// Prints each run of adjacent records with the same listedForm as a set, repeated by its copies:
// pages A and B with 2 copies come out A, B, A, B. A negative batchSlot prints all slots. stop is
// a reference so that the print callback can change it through its owner, and it is tested again
// before each record.
void WalkPrintList(const std::vector<PrintListRecord>& records, int passes, int batchSlot, const bool& stop,
                   const std::function<void(const PrintListRecord&)>& print)
{
    for (int pass = 0; pass < passes && !stop; ++pass) {
        for (std::size_t first = 0; first < records.size() && !stop;) {
            std::size_t end = first;
            while (end < records.size() && records[end].listedForm == records[first].listedForm) ++end;
            // The first record of the run sets the count for the whole run, even if batchSlot
            // filters that record out. A count of 0 prints nothing.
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

// Packs each attachment as form number in the high 16 bits and copy number in the low 16: copy 3
// of form 0x0102 is 0x01020003. A copy attached to two cells of the form appears twice, and notes
// come before schedules.
std::vector<std::uint32_t> ListFormAttachments(std::uint16_t form, const FormSet& forms)
{
    std::vector<std::uint32_t> found;
    for (std::uint16_t attached : {kToante, kToaudf}) {  // notes and schedules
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
    // A one-form job skips this test, so a form the user asks for prints even when its choice is
    // 1.
    if (!singleForm && !EntryPrinted(entry)) return;
    EntryOutput output = OutputOf(entry, source.windowsDrivers, source.plainPaper);
    const FormSet& set = *source.forms;

    PageList list;
    const RuleContext context{form,      output.laser != 0, options.english == 1, output.preprinted,
                              afterStop, singleForm,        source.printService,  set};
    ApplyPageRules(context, list, output.slot);
    // When a rule named an unknown page the list stays empty, and only the attachments below are
    // written.
    if (list.pages.empty() && !list.unknownNamed) list.Add(form);

    // The pages share this base form as their listed form, which is what lets WalkPrintList group
    // them.
    const std::uint16_t listed = BaseFormOfPage(form);
    auto write = [&](std::uint16_t page, std::uint16_t copy) {
        WritePrintListRecord(out, {listed, page, copy, output.laser, output.copies, output.slot});
    };
    // For the print service, a single page whose slot has view kind 1 becomes one record per copy
    // instead of just the current copy. Clearing the list keeps the loop below from writing that
    // page again.
    if (source.printService && list.pages.size() == 1) {
        const std::uint16_t base = BaseFormOfPage(list.pages[0]);
        const FormSlot* slot = FormSlotOf(base, set);
        if (slot && slot->viewKind == 1) {
            for (const auto& copy : slot->copies) write(base, copy->copyNumber);
            list.pages.clear();
        }
    }
    for (std::uint16_t page : list.pages) write(page, CurrentFormCopyNumber(BaseFormOfPage(page), set));

    // Attachments are listed under their own form number, so they make a separate run and are not
    // repeated with the parent's copies. Their laser mode comes from the job options, not from the
    // parent's output.
    for (std::uint32_t attachment : ListFormAttachments(form, set)) {
        const auto attached = static_cast<std::uint16_t>(attachment >> 16);
        WritePrintListRecord(out, {attached, attached, static_cast<std::uint16_t>(attachment & 0xFFFF),
                                   static_cast<std::uint8_t>(options.laserMode), 1, 2});
    }
}

// Only lines starting with '*' name a form; a line starting with '#' ends the list, and other
// lines are ignored.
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
        // A negative count alone does not end the loop, since the last line may still hold text.
        // That line is handled first, and the check at the bottom then leaves.
        if (n < 0 && line.empty()) break;
        if (!line.empty() && line.front() == '#') break;
        if (!line.empty() && line.front() == '*') {
            // Trailing blanks and carriage returns would make the lookup fail, so "*abc \r" is
            // looked up as "abc".
            std::string_view code = std::string_view(line).substr(1);
            while (!code.empty() && (code.back() == ' ' || code.back() == '\r')) code.remove_suffix(1);
            const std::uint16_t entry = FindFormNumber(code);
            if (entry == kTowqqo) {  // the stop entry: the Quebec part follows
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

// The text is loaded before the job mode is considered, so a one-form job also needs the resource.
// When it cannot be read, the user sees an error and no records are written to out.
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
