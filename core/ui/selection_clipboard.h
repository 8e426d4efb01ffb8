// The private clipboard block "SELC" of a cell selection: writing it,
// reading it back with every size, digit and terminator checked (the
// clipboard is outside data), and the plain-text rendering put beside it.
//
// Layout of a block (all digits ASCII, no sign):
//   offset  size  meaning
//   0       12    "%04d%04d%04d": cell count n, column, line of the first
//                 selected field
//   12      1     NUL
//   13      ...   n records, each: 12 digits "%04d%04d%04d" (column, line,
//                 width of the field), its display text, a NUL
// The size is 13 + the sum over the records of (text length + 13).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillon {

struct SelectionRecord {
    int column = 0;
    int line = 0;
    int width = 0;
    std::string text;
};

struct SelectionBlock {
    int column = 0;  // of the first selected field
    int line = 0;
    std::vector<SelectionRecord> records;
};

// The most cells a block names and the largest number a digit field holds.
inline constexpr int kMaxSelectionCells = 9999;

// The block's bytes. Numbers outside 0..9999 are clamped into it.
[[nodiscard]] std::vector<std::uint8_t> EncodeSelectionBlock(const SelectionBlock& block);

// Reads a block. Nothing, with `error` saying what is wrong and where,
// when the bytes are not a well-formed block: too short, a digit field
// with another character, a missing NUL, a count of 0 or more records
// than the bytes hold, or bytes after the last record other than NULs.
[[nodiscard]] std::optional<SelectionBlock> DecodeSelectionBlock(std::span<const std::uint8_t> bytes,
                                                                 std::string* error = nullptr);

// The clipboard text of the records (in field order): from the first
// record's line at column 0, CR LF once per line step, blanks up to each
// field's column, then its text. A field that begins left of where the
// text already is on its line is set off by one blank.
[[nodiscard]] std::string SelectionText(const std::vector<SelectionRecord>& records);

}  // namespace quillon
