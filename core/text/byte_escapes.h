// Chosen bytes of a text written as "\x" and two hexadecimal digits, so that
// a line-based format carries any text whole, and read back. No I/O.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Whether byte `i` of `text` is written as an escape.
using EscapedByte = bool (*)(std::string_view text, std::size_t i);

// `text` with every byte that `escaped` picks written as "\xHH" (lower-case
// digits). The caller picks "\" too, so that the text reads back as it was.
[[nodiscard]] std::string EscapeBytes(std::string_view text, EscapedByte escaped);

// The text an escaped one stands for ("\xHH" read with digits of either
// case). A "\" that starts no "\xHH" is kept as it is, or makes the result
// empty when `strict`.
[[nodiscard]] std::optional<std::string> UnescapeBytes(std::string_view text, bool strict);

}  // namespace quillon
