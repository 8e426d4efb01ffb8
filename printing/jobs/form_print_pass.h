// Printing one laid-out form on a device: the information pass, then the
// output pass page band by page band with the page identification lines,
// progress and the channel's errors; or, in print-service mode, the form's
// values as text lines on the channel.
#pragma once

namespace quillon {

class PrintLayout;
class PrintPort;

// Prints every page of the layout from the port's job return. The port's
// stop request is set on a cancel or a channel error.
void PrintFormOnPort(PrintLayout& layout, PrintPort& port, bool printService = false);

// The service lines of a form: "!A" and four letters of its code, then
// one "NNNNtext" line per cell that shows something.
void WriteServiceFormData(PrintLayout& layout, PrintPort& port);

}  // namespace quillon
