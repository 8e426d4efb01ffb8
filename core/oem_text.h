// Conversions between the OEM bytes of the resource files (code page 850),
// the ANSI bytes of texts in memory (code page 1252) and the UTF-8 of the
// text sources, as the resource reader and the resource compiler need them.
// No Qt; no I/O.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

void OemToAnsiBytes(char* text, std::size_t length);
std::string OemToAnsiText(std::string_view oem);
std::string AnsiToOemText(std::string_view ansi);
// Characters without an ANSI byte, and malformed UTF-8, become "?".
std::string Utf8ToAnsiText(std::string_view utf8);

}  // namespace quillon
