// Printing one laid-out form on a device: the information pass, then the
// output pass page band by page band with the page identification lines,
// progress and the channel's errors; or, in print-service mode, the form's
// values as text lines on the channel.
#pragma once

#include "core/text/geometry.h"

#include <cstdint>
#include <vector>

namespace quillon {

class PrintLayout;
class PrintPort;

// Which pages of a form print: all of them (blank forms); only those that
// hold an entry or a figure of the job's return; or those, and the whole
// blank form when no page holds one (a form printed on its own).
enum class PagesToPrint : std::uint8_t { kEvery, kWithFigures, kWithFiguresOrBlankForm };

// The page bands of a prepared layout, top to bottom (with the room of the
// identification lines when `identified`). A band that shows nothing of the
// layout (empty paper between a page's foot and a page break below it) is
// no page; a layout that shows nothing keeps the pages of its length.
std::vector<Rect> FormPageRegions(const PrintLayout& layout, bool identified);

// Prints the pages of the layout from the port's job return, as `which`
// says (a port without a return prints every page). The port's stop request is set
// on a cancel or a channel error.
void PrintFormOnPort(PrintLayout& layout, PrintPort& port, bool printService = false,
                     PagesToPrint which = PagesToPrint::kEvery);

// The service lines of a form: "!A" and four letters of its code, then
// one "NNNNtext" line per cell that shows something.
void WriteServiceFormData(PrintLayout& layout, PrintPort& port);

}  // namespace quillon
