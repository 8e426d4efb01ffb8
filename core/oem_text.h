// Conversion of texts between the program's character set (Windows-1252)
// and the PC (OEM, code page 850) set that client files and print-format
// files store. Bytes below 128 are kept; a letter the other set lacks
// becomes "?". No Qt; no I/O.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

std::string OemFromAnsi(std::string_view text);
std::string AnsiFromOem(std::string_view text);

}  // namespace quillon
