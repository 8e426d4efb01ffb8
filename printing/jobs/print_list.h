// The print list of a job: one record per page form to print, in print
// order, with its copy, slot, mode and count. Built from the print-list
// text of the resource files, the side's print-format table and the fixed
// per-form page rules; the print job reads the records back.
#pragma once

#include "core/document/print_format.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class DataStream;
class FormSet;
struct PrintJobOptions;

inline constexpr std::uint16_t kPrintListGroup = 3003;
inline constexpr std::size_t kMaxPageForms = 20;

struct PrintListRecord {
    std::uint16_t listedForm = 0;  // records with the same listed form make one group
    std::uint16_t pageForm = 0;    // form, laser page (1500 and above) or special page (15000 and above)
    std::uint16_t copy = 0;        // 0 when none
    std::uint8_t laser = 0;
    std::uint8_t copies = 1;
    std::uint8_t slot = 3;

    friend bool operator==(const PrintListRecord&, const PrintListRecord&) = default;
};

bool WritePrintListRecord(DataStream& out, const PrintListRecord& record);
// Nothing at the end of the stream or on a short record.
std::optional<PrintListRecord> ReadPrintListRecord(DataStream& in);
std::vector<PrintListRecord> ReadPrintList(DataStream& in);

// Walks the records as a job prints them: `passes` times the whole list,
// each group (a run of one listed form) `copies` times in a row (the count
// of its first record). A batch pass (`batchSlot` 0-8) hands over only the
// records of its slot. Stops at the next record once `stop` is set.
void WalkPrintList(const std::vector<PrintListRecord>& records, int passes, int batchSlot, const bool& stop,
                   const std::function<void(const PrintListRecord&)>& print);

// What a list is built from: the side's forms and its print-format table.
struct PrintListSource {
    FormSet* forms = nullptr;
    const PrintFormatTable* table = nullptr;
    bool printService = false;
    bool windowsDrivers = false;
    // The desktop's printing goes into a file: no preprinted forms are in
    // it, so the forms for them and for the text printer print their
    // plain-paper (laser) pages.
    bool plainPaper = false;
};

// Writes the records of a job from a print-list text (lines "*code",
// "/comment", "#" end). `form` is used only in job mode 1.
void GeneratePrintListFromText(const std::string& text, DataStream& out, PrintJobOptions& options, std::uint16_t form,
                               const PrintListSource& source);
// The same with the list (3003, 1), or (3003, 2) for an electronic-filing
// list; a missing list is reported (message 24) and nothing is written.
void GeneratePrintList(DataStream& out, PrintJobOptions& options, std::uint16_t form, const PrintListSource& source);
// The records of one entry. `afterStop` is set once the list has passed
// the stop entry.
void ExpandPrintListEntry(DataStream& out, PrintJobOptions& options, std::uint16_t form, bool afterStop,
                          const PrintListSource& source);

// Notes (form 41) and totalled schedules (form 115) attached to cells of
// `form` (children of its cells' line nodes), each as form * 65536 + copy,
// once per cell; in copy order, the notes first.
std::vector<std::uint32_t> ListFormAttachments(std::uint16_t form, const FormSet& forms);

}  // namespace quillon
