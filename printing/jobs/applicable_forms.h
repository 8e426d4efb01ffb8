// The list of the applicable forms window: the forms of a print list, in
// its order, that the side's print-format table says will be printed, one
// numbered line each with the form's label and title.
#pragma once

#include "core/document/print_format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The print list the window and the printing read: (3003, 2) with the
// electronic-filing flag of the default print options, else (3003, 1).
std::uint16_t CurrentPrintListNumber();

// True when the entry says that its form is printed: print choice 2
// (always), or a choice other than 1 (never) with the form applicable (Yes,
// or Default with a computed default other than 0).
bool IsListedAsApplicable(const PrintFormatEntry& entry);

using FormText = std::function<std::string(std::uint16_t form)>;

// The window's paragraphs for a print list's text: for each listed form an
// empty one, then " %-5d  %-20s %-70s" with the count from 1, the label and
// the title (its leading "-" skipped; longer texts are not cut). The list is
// read in lines of at most 79 characters ("#" ends it, "*code" names a form,
// anything else is a comment); an unknown code is skipped and the line
// naming towqqo ends the list.
std::vector<std::string> ApplicableFormParagraphs(std::string_view printList, const PrintFormatTable& table,
                                                  const FormText& label, const FormText& title);

}  // namespace quillon
