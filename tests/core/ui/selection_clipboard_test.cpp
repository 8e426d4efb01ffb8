// The "SELC" selection block: what a copy writes reads back the same, the
// clipboard text puts each cell on its line and column, and malformed
// bytes from the clipboard are refused with what is wrong.
#include "core/ui/selection_clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

// Copies by the length of the string and not up to the first NUL, because the blocks hold NULs
// inside.
std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

TEST(SelectionClipboard, ABlockReadsBackAsWritten)
{
    // The width of a cell is stored apart from its text: the second record is 5 wide with one
    // character, and the third is 14 wide with none. Both must come back as they were, so the
    // width cannot be worked out from the text.
    const SelectionBlock block{20, 3, {{20, 3, 14, "     40,000.00"}, {62, 3, 5, "Y"}, {20, 5, 14, ""}}};
    const std::vector<std::uint8_t> bytes = EncodeSelectionBlock(block);
    // 13 + (14 + 13) + (1 + 13) + (0 + 13)
    EXPECT_EQ(bytes.size(), 67u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 13), std::string("000300200003\0", 13));
    const auto read = DecodeSelectionBlock(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->column, 20);
    EXPECT_EQ(read->line, 3);
    ASSERT_EQ(read->records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->records[i].column, block.records[i].column) << i;
        EXPECT_EQ(read->records[i].line, block.records[i].line) << i;
        EXPECT_EQ(read->records[i].width, block.records[i].width) << i;
        EXPECT_EQ(read->records[i].text, block.records[i].text) << i;
    }
}

TEST(SelectionClipboard, TheTextKeepsLinesAndColumns)
{
    struct Case {
        const char* what;
        std::vector<SelectionRecord> records;
        std::string text;
    };
    // Lines count from the first one selected, so the text does not begin with empty lines, but
    // columns count from 0, which gives "abc" its four blanks. In the second row "ab" ends at
    // column 2 and the next field starts at 5, so three blanks go between. In the third the text
    // already has 6 characters, past column 3, and a single blank is added.
    const Case cases[] = {
        {"lines 3 and 5 leave an empty line", {{4, 3, 3, "abc"}, {2, 5, 2, "de"}}, "    abc\r\n\r\n  de"},
        {"two fields of a line", {{0, 7, 2, "ab"}, {5, 7, 2, "cd"}}, "ab   cd"},
        {"a field left of the text so far is set off by a blank", {{0, 1, 6, "abcdef"}, {3, 1, 2, "gh"}}, "abcdef gh"},
        {"nothing selected", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectionText(c.records), c.text) << c.what;
}

TEST(SelectionClipboard, MalformedBlocksAreRefusedWithTheirFault)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Literals with a NUL inside are given their length, or they would be cut there. A record
    // needs at least 13 bytes. Two records need 26, so the row with 14 + 4 = 18 bytes after its
    // header is refused by the count alone. The row with 14 + 13 = 27 passes that test and fails
    // only when the NUL among the digits of its second record is met, at offset 13 + 14 = 27.
    const Case cases[] = {
        {"empty", "", "fewer than its 13-byte header"},
        {"short header", std::string("0001002", 7), "fewer than its 13-byte header"},
        {"a letter in the header", std::string("0001002A0003\0", 13), "not a digit"},
        {"no NUL after the header", std::string("000100200003X", 13), "NUL at offset 12"},
        {"no cell", std::string("000000200003\0", 13), "names no cell"},
        {"more cells than bytes", std::string("999900200003\0", 13) + std::string("000100010001x\0", 14),
         "more than the"},
        {"record cut short", std::string("000200200003\0", 13) + std::string("000100010001x\0", 14) + "0001",
         "more than the"},
        {"second record cut short",
         std::string("000200200003\0", 13) + std::string("000100010001x\0", 14) + std::string("00010001000\0y", 13),
         "record 2 at offset 27 holds a character that is not a digit"},
        {"text without its NUL", std::string("000100200003\0", 13) + "000100010001abc", "without its NUL"},
        {"bytes after the last record", std::string("000100200003\0", 13) + std::string("000100010001x\0", 14) + "zz",
         "bytes follow the last record at offset 27"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeSelectionBlock(Bytes(c.bytes), &error).has_value()) << c.what;
        // Only a part of the message is looked for, so its other wording may change without
        // touching the table.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // A block rounded up with NULs still reads.
    EXPECT_TRUE(
        DecodeSelectionBlock(Bytes(std::string("000100200003\0", 13) + std::string("000100010001x\0\0\0", 16))));
}

}  // namespace
}  // namespace quillon
