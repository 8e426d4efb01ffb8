// Walks a print list for the applicable forms window.
#include "printing/jobs/applicable_forms.h"

#include "core/model/form_registry.h"
#include "core/model/form_numbers.h"
#include "printing/devices/print_job_options.h"

#include <algorithm>
#include <cstdio>

namespace quillon {

namespace {

// Filters a print list down to the forms that will be printed and lays them out as numbered
// paragraphs. ListLines cuts the text into pieces, ApplicableFormParagraphs looks up the code on
// each "*" piece, and IsListedAsApplicable decides from the form's table entry. Labels and titles
// come from the caller's functions.
constexpr std::size_t kListLine = 79;
constexpr std::uint8_t kDefault = 1;  // applicable choices
constexpr std::uint8_t kYes = 2;

// The list's lines as ReadLine gives them with an 80-byte buffer: a longer
// line comes in pieces of 79 characters.
std::vector<std::string_view> ListLines(std::string_view text)
{
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A line of 100 characters gives pieces of 79 and 21, each then read as a line of its own;
        // an empty line gives one empty piece.
        do {
            lines.push_back(line.substr(0, kListLine));
            line.remove_prefix(std::min(line.size(), kListLine));
        } while (!line.empty());
    }
    return lines;
}

}  // namespace

std::uint16_t CurrentPrintListNumber()
{
    return (DefaultPrintJobOptions().flags & print_flag::kEfileList) != 0 ? 2 : 1;
}

bool IsListedAsApplicable(const PrintFormatEntry& entry)
{
    // An explicit print choice wins over whatever the applicable choice says.
    if (entry.printChoice == 2) return true;
    if (entry.printChoice == 1) return false;
    return entry.applicableChoice == kYes || (entry.applicableChoice == kDefault && entry.computedDefault != 0);
}

std::vector<std::string> ApplicableFormParagraphs(std::string_view printList, const PrintFormatTable& table,
                                                  const FormText& label, const FormText& title)
{
    std::vector<std::string> paragraphs;
    int n = 1;
    for (std::string_view line : ListLines(printList)) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with("#")) break;
        if (!line.starts_with("*")) continue;
        const std::uint16_t form = FindFormNumber(line.substr(1));
        // The size test guards table[form] below.
        if (form == kNoFormNumber || form >= table.size()) continue;
        if (form == forms::kTowqqo) break;  // the Quebec part follows
        if (!IsListedAsApplicable(table[form])) continue;
        std::string name = title(form);
        // A title made only of dashes becomes empty.
        name.erase(0, name.find_first_not_of('-') == std::string::npos ? name.size() : name.find_first_not_of('-'));
        char number[16];
        // The count grows only for listed forms, so skipped ones leave no gap.
        std::snprintf(number, sizeof number, " %-5d  ", n++);
        std::string text = std::string(number) + label(form);
        // The number takes 8 columns and the label 20, hence 28.
        if (text.size() < 28) text.resize(28, ' ');
        text += " " + name;
        if (name.size() < 70) text.append(70 - name.size(), ' ');
        paragraphs.emplace_back();
        paragraphs.push_back(std::move(text));
    }
    return paragraphs;
}

}  // namespace quillon
