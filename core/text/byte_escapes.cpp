// "\xHH" escapes of chosen bytes, written and read back.
#include "core/text/byte_escapes.h"

namespace quillon {
namespace {

// The digit's value, 0 to 15, or -1 for another character, by which UnescapeBytes tells a whole
// escape from a stray backslash.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EscapeBytes(std::string_view text, EscapedByte escaped)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The predicate sees the whole text and the position, so its choice may depend on
        // neighbouring bytes.
        if (escaped(text, i)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> UnescapeBytes(std::string_view text, bool strict)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // The length is tested first, so a "\x4" at the end of the text is never read past.
        const bool whole =
            text.size() - i >= 4 && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0;
        if (!whole) {
            if (strict) return std::nullopt;
            // Only the backslash is copied; the characters after it take their own rounds.
            out += text[i];
            continue;
        }
        // "\x41" gives 4 * 16 + 1 = 65, an "A".
        out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
        i += 3;
    }
    return out;
}

}  // namespace quillon
