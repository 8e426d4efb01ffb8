// The text buffer: appending, formatting, and reading back from the cursor.
// Pure in-memory tests; no files, no Qt.
#include "core/text/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

TEST(TextBuffer, AppendsPrintsAndReadsFromTheCursor)
{
    TextBuffer buffer;
    TextBufferInit(buffer);
    TextBufferAppend(buffer, "line ");
    TextBufferPrintf(buffer, "%d;", 12);
    EXPECT_EQ(buffer.text(), "line 12;");
    EXPECT_EQ(buffer.cursor(), 8u);
    char out[4];
    EXPECT_EQ(TextBufferRead(buffer, out, sizeof out), nullptr);  // cursor at the end
    TextBufferRewind(buffer);
    std::string read;
    while (TextBufferRead(buffer, out, sizeof out)) read += out;
    EXPECT_EQ(read, "line 12;");
    TextBufferClear(buffer);
    EXPECT_EQ(buffer.text(), "");
    EXPECT_EQ(buffer.cursor(), 0u);
}

}  // namespace
}  // namespace quillon
