// OEM (code page 850), ANSI (code page 1252) and UTF-8 conversions through
// byte tables built once from the C library's converters. No Qt.
#include "core/oem_text.h"

#include <iconv.h>

#include <array>
#include <cstdint>

namespace quillon {
namespace {

// One byte of `from` converted to `to`; '?' when it has no counterpart.
std::uint8_t ConvertByte(const char* to, const char* from, std::uint8_t byte)
{
    // Both code pages agree with ASCII below 0x80, so these bytes need no converter, and they stay
    // right even when none can be opened.
    if (byte < 0x80) {
        return byte;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return '?';
    }
    char in[1] = {static_cast<char>(byte)};
    // Roomier than one byte, so that a longer result is seen and turned into "?" by the check
    // below instead of failing for lack of space.
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Exactly one output byte is accepted, as a table entry holds no more. Code page 850's 0x82 (e
    // acute) becomes 0xE9.
    if (r == static_cast<std::size_t>(-1) || outPtr != out + 1) {
        return '?';
    }
    return static_cast<std::uint8_t>(out[0]);
}

struct Tables {
    std::array<std::uint8_t, 256> oemToAnsi{};
    std::array<std::uint8_t, 256> ansiToOem{};
    Tables()
    {
        // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
        for (int b = 0; b < 256; ++b) {
            oemToAnsi[static_cast<std::size_t>(b)] = ConvertByte("CP1252", "CP850", static_cast<std::uint8_t>(b));
            ansiToOem[static_cast<std::size_t>(b)] = ConvertByte("CP850", "CP1252", static_cast<std::uint8_t>(b));
        }
    }
};

const Tables& GetTables()
{
    // Built on the first call and kept, so that iconv is not opened for each text.
    static const Tables tables;
    return tables;
}

}  // namespace

// Works in place, since each byte maps to exactly one byte; a NUL stays a NUL and does not end the
// conversion.
void OemToAnsiBytes(char* text, std::size_t length)
{
    const auto& t = GetTables().oemToAnsi;
    for (std::size_t i = 0; i < length; ++i) {
        // The cast to unsigned matters where char is signed: 0x82 would otherwise be a negative
        // index.
        text[i] = static_cast<char>(t[static_cast<std::uint8_t>(text[i])]);
    }
}

std::string OemToAnsiText(std::string_view oem)
{
    std::string s(oem);
    OemToAnsiBytes(s.data(), s.size());
    return s;
}

std::string AnsiToOemText(std::string_view ansi)
{
    const auto& t = GetTables().ansiToOem;
    std::string s(ansi);
    for (char& c : s) {
        c = static_cast<char>(t[static_cast<std::uint8_t>(c)]);
    }
    return s;
}

std::string Utf8ToAnsiText(std::string_view utf8)
{
    std::string out;
    iconv_t cd = iconv_open("CP1252", "UTF-8");
    // Without a converter the text is returned unconverted, still as UTF-8.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(utf8);
    }
    std::string in(utf8);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char buf[256];
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<std::size_t>(outPtr - buf));
        // An error with the buffer full only means that more room is needed, so the next pass
        // carries on. With room left, the input itself is at fault.
        if (r == static_cast<std::size_t>(-1) && outLeft > 0 && inLeft > 0) {
            // A character without an ANSI byte, or a malformed sequence:
            // skip its bytes and put "?" in its place.
            out += '?';
            ++inPtr;
            --inLeft;
            // Continuation bytes have the form 10xxxxxx; skipping them with their lead byte gives
            // one "?" per character, so E4 B8 AD yields one and not three.
            while (inLeft > 0 && (static_cast<std::uint8_t>(*inPtr) & 0xC0) == 0x80) {
                ++inPtr;
                --inLeft;
            }
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace quillon
