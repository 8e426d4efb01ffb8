// Print-service export: the print list of a whole-return job walked record
// by record, each page's cells (from its compiled layout) written as text
// lines and packed number lines.
#include "printing/jobs/print_service_export.h"

#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "core/files/data_stream.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "core/text/charset.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_list.h"
#include "printing/layout/print_layout.h"

#include <cstdio>
#include <fstream>

namespace quillon {

namespace {

// Numbers from 800 up go to cells whose address names a form other than the listed one. The count
// restarts on each page and also advances for cells that turn out empty, so a number depends on
// the cell's place in the layout, not on what is filled in.
constexpr std::uint16_t kFirstOtherItem = 800;
constexpr std::size_t kWholeLine = 80;
constexpr std::size_t kLineGathered = 70;
constexpr const char* kHeader = "!1MORE_STUFF_TO_BE_ADDED\n";

// The pages that export nothing; 61 and 326 are forms known by number only.
bool Silent(std::uint16_t page)
{
    return page == forms::kToajac || page == 61 || page == forms::kTordgn || page == 326;
}

// One packed entry: item number padded to three digits, value, then the type mark, with no
// separator. Item 12 with value 150050 and mark '$' gives "012150050$". The buffer of 32 holds the
// longest case, five digits of item plus eleven characters of value.
std::string Item(std::uint16_t item, std::int32_t value, char mark)
{
    char text[32];
    std::snprintf(text, sizeof text, "%03d%ld%c", item, static_cast<long>(value), mark);
    return text;
}

}  // namespace

std::vector<LayoutCell> ReadLayoutCells(std::uint16_t pageForm)
{
    PrintLayout layout;
    const Location where = InitLocationForm(pageForm, 0);
    LoadPrintLayout(layout, &where, 1, 1, 1);
    return layout.cells;
}

// `count` is the number of characters already in the current line, so a line that is cut has at
// least 72. With 100 characters and non-digits at indexes 69 and 75, index 69 is passed over,
// index 75 ends a line of 76, and the other 24 become the last line.
std::vector<std::string> BreakNumberText(const std::string& numbers)
{
    if (numbers.size() < kWholeLine) return {numbers};
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i, ++count) {
        const char c = numbers[i];
        if (count > kLineGathered && (c < '0' || c > '9')) {
            lines.push_back(numbers.substr(start, i + 1 - start));
            start = i + 1;
            count = static_cast<std::size_t>(-1);  // 0 at the next character
        }
    }
    // When the last character itself ended a line, `start` equals the size and no empty line is
    // added.
    if (start < numbers.size()) lines.push_back(numbers.substr(start));
    return lines;
}

bool PrintServiceExport(const std::string& path, ReturnDocument& document)
{
    const int side = document.currentSide();
    FormSet* set = document.formSet(side);
    PrintJobOptions options = DefaultPrintJobOptions();
    options.formSet = set;
    // In job mode 0 the form argument of GeneratePrintList is not used, which is why 0 is passed
    // for it below.
    options.jobMode = 0;
    MemoryStream list("print list");
    if (set) {
        const PrintListSource source{set, document.printFormatTable(side), false, UseWindowsDrivers()};
        GeneratePrintList(list, options, 0, source);
    }
    // Generating leaves the stream behind the last record written, so it must go back to the start
    // before reading. Without a form set the list stays empty and the file gets just its header.
    list.Seek(0, SeekOrigin::kStart);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        ShowError(24, path);
        return false;
    }
    out << kHeader;
    for (const PrintListRecord& record : ReadPrintList(list)) {
        const std::uint16_t base = BaseFormOfPage(record.listedForm);
        // The copy is selected when the set has it; otherwise the current one stays. The selection
        // is not put back after the walk.
        if (set && FindFormCopy(base, record.copy, *set)) SelectFormCopy(base, record.copy, *set);
        const std::uint16_t page = record.pageForm;
        if (Silent(page)) continue;
        if (page == forms::kTowqqo) {
            out << "!Q\n";
            continue;
        }
        if (page == 304) {  // a page form that no catalogue form has
            out << "!F\n";
            continue;
        }
        out << "!A" << page << "\n";
        // Number entries gather here while text lines go straight to the file, so a page's "!N"
        // block follows all its texts.
        std::string numbers;
        std::uint16_t other = kFirstOtherItem;
        for (const LayoutCell& cell : ReadLayoutCells(page)) {
            const std::uint16_t item = cell.address.form == record.listedForm ? cell.address.cell : other++;
            const FormCell* value = set ? CellAt(cell.address.form, cell.address.cell, 0, *set) : nullptr;
            if (!value || IsCellEmpty(*value, 0) != 0) continue;
            if (value->type == CellType::kText) {
                std::string text(TextOf(*value));
                ConvertCharset(text, Charset::kPc, Charset::kAnsi);
                char number[8];
                std::snprintf(number, sizeof number, "%03d", item);
                out << number << text << "\n";
            } else if (value->type == CellType::kAmount) {
                // Amounts go out in hundredths without a decimal point: 1500.50 becomes 150050. A
                // value beyond the long range is held at its limit.
                numbers += Item(item, SaturateToLong(AmountOf(*value) * 100.0), '$');
            } else if (value->type == CellType::kLong) {
                numbers += Item(item, LongOf(*value), '%');
            }
        }
        if (!numbers.empty()) {
            out << "!N" << page << "\n";
            for (const std::string& line : BreakNumberText(numbers)) out << line << "\n";
        }
    }
    // The flush forces buffered data out before the stream state is read, so a failed write also
    // returns false, though without a message.
    return static_cast<bool>(out.flush());
}

}  // namespace quillon
