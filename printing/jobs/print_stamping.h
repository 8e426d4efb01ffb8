// What a form gets written into it just before it is printed: the print
// dates of schedules and the client letter, the client worksheet's fields,
// the jacket's identification and province texts (after the jacket's own
// recomputation), and the three identification lines at the foot of a page.
// Every store goes to the current copy in the return being printed and
// keeps an overridden cell as the user set it.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

struct FormPosition;
struct PrintJobOptions;
class FormSet;

// The identification lines of a layout: three lines of 81 characters and
// the flag that prints them.
struct PageIdentificationBlock {
    char lines[3][81] = {};
    std::int16_t flag = 0;
};

// The form titles and labels the identification lines name; the forms
// manager shows them (none when the lists have no entry for the form).
using FormTextSource = std::string (*)(std::uint16_t form);
void SetFormTitleSource(FormTextSource title, FormTextSource label);
[[nodiscard]] std::string GetFormTitle(std::uint16_t form);
[[nodiscard]] std::string GetFormLabel(std::uint16_t form);

// The day number printed for the flag bit (schedules 0x4000, letter
// 0x8000): the job's override date when asked for, else today; 0 when the
// flag is clear.
[[nodiscard]] std::int32_t PrintDateOf(const PrintJobOptions& options, std::uint16_t flag);

// `position` is switched to the side of options.formSet; `base` is the
// base form of the page being printed.
void PrepareJacketForPrint(FormPosition& position, std::uint16_t base, const PrintJobOptions& options);
void StampPrintDate(FormPosition& position, std::uint16_t form, const PrintJobOptions& options);
void StampClientFields(const PrintJobOptions& options);
void PrepareJacketPages(std::uint16_t form, const PrintJobOptions& options);
void StampJacket(std::uint16_t form, const PrintJobOptions& options);
void CopyJacketIdentification(const PrintJobOptions& options);
[[nodiscard]] int IsStatusOneOrSix(const PrintJobOptions& options);

// The lines of the page form `page` of listed form `listed`.
void PageIdentification(std::uint16_t listed, std::uint16_t page, PageIdentificationBlock& block,
                        const PrintJobOptions& options);

}  // namespace quillon
