// Character sets: in-place conversion between the PC set (code page 850),
// HP Roman-8, Windows ANSI (code page 1252) and Macintosh Roman, and the
// ANSI <-> UTF-8 conversion used only where texts meet the GUI toolkit.
// Texts are ANSI bytes in memory and PC bytes in files. No I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// Character-set codes as stored in files and printer definitions.
enum class Charset : int {
    kPc = 0,      // the OEM set of files: code page 850
    kRoman8 = 1,  // HP printers
    kAnsi = 2,    // Windows ANSI, code page 1252: texts in memory
    kMac = 3,     // Macintosh Roman
    kNative = 4,  // the platform's own set, which is ANSI
};

Charset NativeCharacterSet();  // kAnsi

// Converts `length` bytes in place. kNative stands for kAnsi. Nothing
// happens when the two sets are equal or for a pair without a conversion:
// PC to Roman-8, PC to ANSI, ANSI to PC, ANSI to Roman-8 and Mac to ANSI are
// converted; nothing converts from Roman-8.
void ConvertCharset(char* text, std::size_t length, Charset to, Charset from);
void ConvertCharset(std::string& text, Charset to, Charset from);

// PC <-> ANSI. Characters present in both sets keep their meaning; the 31
// characters of each set that the other lacks are paired in code order, so
// that the two conversions are exact inverses over all 256 byte values and
// no text is lost between memory and a file.
std::uint8_t OemToAnsiByte(std::uint8_t oem);
std::uint8_t AnsiToOemByte(std::uint8_t ansi);
void OemToAnsiInPlace(char* text, std::size_t length);
void AnsiToOemInPlace(char* text, std::size_t length);
std::string OemToAnsi(std::string_view oem);
std::string AnsiToOem(std::string_view ansi);

// Printer and import sets.
void Roman8FromOem(char* text, std::size_t length);
void Roman8FromAnsi(char* text, std::size_t length);  // ANSI to PC, then Roman-8
void MacRomanToAnsi(char* text, std::size_t length);
// The reverse Roman-8 conversions (not used by ConvertCharset).
void OemFromRoman8(char* text, std::size_t length);
void AnsiFromRoman8(char* text, std::size_t length);  // Roman-8 to PC, then ANSI

// ANSI <-> Unicode for the GUI boundary. The five bytes that code page 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same value, so every byte survives a round trip.
char32_t AnsiToUnicode(std::uint8_t ansi);
// The ANSI byte of a character; false when the set has none.
bool UnicodeToAnsi(char32_t character, std::uint8_t& ansi);
std::string AnsiToUtf8(std::string_view ansi);
// Malformed UTF-8 and characters without an ANSI byte become `replacement`.
std::string Utf8ToAnsi(std::string_view utf8, char replacement = '?');

}  // namespace quillon
