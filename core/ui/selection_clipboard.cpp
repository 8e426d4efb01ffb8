// The "SELC" selection block: its writer, its checked reader and the text
// rendering of a selection.
#include "core/ui/selection_clipboard.h"

#include <algorithm>
#include <cstdio>

namespace quillon {

namespace {

// Turns a cell selection into a byte block and back, and into plain text. Writer and reader share
// one pattern: three four-digit numbers, then bytes up to a NUL, used for the header (with no
// text) and for each record. The reader walks the records by offset and checks the remaining
// length before touching a byte, and the first fault ends it through Refuse with no partial
// result. The text rendering works on records alone and tracks the line and column it has reached.
constexpr std::size_t kDigitsSize = 12;
// This is also the size of a record with empty text, so the reader uses it as the smallest record.
constexpr std::size_t kHeaderSize = kDigitsSize + 1;

void AppendNumber(std::vector<std::uint8_t>& out, int value)
{
    char digits[8];
    // The clamp keeps the output at exactly four digits, which the fixed-width fields depend on:
    // 37 gives "0037", -5 gives "0000" and 12000 gives "9999". The NUL from snprintf is not
    // copied.
    std::snprintf(digits, sizeof digits, "%04d", std::clamp(value, 0, kMaxSelectionCells));
    out.insert(out.end(), digits, digits + 4);
}

// Three four-digit numbers at `offset`; false when a byte is not a digit.
bool ReadTriple(std::span<const std::uint8_t> bytes, std::size_t offset, int (&values)[3])
{
    // The caller must have checked that 12 bytes exist from `offset`. On failure, `values` may
    // already be partly filled.
    for (int k = 0; k < 3; ++k) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint8_t c = bytes[offset + static_cast<std::size_t>(k) * 4 + i];
            if (c < '0' || c > '9') return false;
            // "0037" builds up as 0, 0, 3, 37. Four digits cannot exceed 9999, so the int cannot
            // overflow.
            value = value * 10 + (c - '0');
        }
        values[k] = value;
    }
    return true;
}

std::optional<SelectionBlock> Refuse(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> EncodeSelectionBlock(const SelectionBlock& block)
{
    std::vector<std::uint8_t> out;
    AppendNumber(out, static_cast<int>(block.records.size()));
    AppendNumber(out, block.column);
    AppendNumber(out, block.line);
    out.push_back(0);
    for (const SelectionRecord& record : block.records) {
        AppendNumber(out, record.column);
        AppendNumber(out, record.line);
        AppendNumber(out, record.width);
        for (const char c : record.text) {
            // A NUL inside the text would end the record early for the reader, so the text is cut
            // there.
            if (c == 0) break;
            out.push_back(static_cast<std::uint8_t>(c));
        }
        out.push_back(0);
    }
    return out;
}

std::optional<SelectionBlock> DecodeSelectionBlock(std::span<const std::uint8_t> bytes, std::string* error)
{
    if (bytes.size() < kHeaderSize)
        return Refuse(error, "the block has " + std::to_string(bytes.size()) + " bytes, fewer than its 13-byte header");
    int header[3];
    if (!ReadTriple(bytes, 0, header)) return Refuse(error, "the header holds a character that is not a digit");
    if (bytes[kDigitsSize] != 0) return Refuse(error, "the header does not end with a NUL at offset 12");
    const int count = header[0];
    if (count == 0) return Refuse(error, "the header names no cell");
    // Every record takes at least 13 bytes: a count the bytes cannot hold
    // is refused before anything is kept.
    if (static_cast<std::size_t>(count) > (bytes.size() - kHeaderSize) / kHeaderSize)
        return Refuse(error, "the header names " + std::to_string(count) + " cells, more than the " +
                                 std::to_string(bytes.size()) + " bytes hold");
    SelectionBlock block;
    block.column = header[1];
    block.line = header[2];
    block.records.reserve(static_cast<std::size_t>(count));
    std::size_t offset = kHeaderSize;
    for (int n = 0; n < count; ++n) {
        const std::string where = "record " + std::to_string(n + 1) + " at offset " + std::to_string(offset);
        // The first test keeps the unsigned subtraction from wrapping. Passing both leaves 13
        // bytes, enough for the digits and at least one byte to search for the NUL.
        if (offset > bytes.size() || bytes.size() - offset < kHeaderSize) return Refuse(error, where + " is cut short");
        int values[3];
        if (!ReadTriple(bytes, offset, values)) return Refuse(error, where + " holds a character that is not a digit");
        const std::size_t textStart = offset + kDigitsSize;
        // An empty text is valid: the NUL is then found at textStart itself.
        const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(textStart), bytes.end(), 0);
        if (end == bytes.end()) return Refuse(error, where + " has a text without its NUL");
        SelectionRecord record;
        record.column = values[0];
        record.line = values[1];
        record.width = values[2];
        record.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(textStart), end);
        block.records.push_back(std::move(record));
        // A record at offset 13 with text "AB" has its text at 25 and its NUL at 27, so the next
        // record starts at 28.
        offset = static_cast<std::size_t>(end - bytes.begin()) + 1;
    }
    // Clipboards may round a block up with NULs; anything else is not ours.
    if (std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(),
                    [](std::uint8_t c) { return c != 0; }))
        return Refuse(error, "bytes follow the last record at offset " + std::to_string(offset));
    return block;
}

std::string SelectionText(const std::vector<SelectionRecord>& records)
{
    std::string text;
    if (records.empty()) return text;
    int line = records.front().line;
    int column = 0;
    for (const SelectionRecord& record : records) {
        if (record.line > line) {
            for (; line < record.line; ++line) text += "\r\n";
            column = 0;
        }
        // A field "ab" at column 3 gets three blanks and ends at column 5. A next field at column
        // 9 gets four more blanks, while one at column 5 or less gets a single blank.
        if (record.column > column) {
            text.append(static_cast<std::size_t>(record.column - column), ' ');
            column = record.column;
        } else if (column > 0) {
            text += ' ';
            ++column;
        }
        text += record.text;
        column += static_cast<int>(record.text.size());
    }
    return text;
}

}  // namespace quillon
