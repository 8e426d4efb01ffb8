// The text buffer: appending, formatting and reading from the cursor.
// No I/O.
#include "core/text/text_buffer.h"

#include "core/text/string_object.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace quillon {

void TextBufferInit(TextBuffer& buffer)
{
    TextBufferClear(buffer);
}

void TextBufferFree(TextBuffer& buffer)
{
    TextBufferClear(buffer);
    buffer = TextBuffer();
}

void TextBufferClear(TextBuffer& buffer)
{
    buffer.text_.clear();
    buffer.cursor_ = 0;
}

void TextBufferAppend(TextBuffer& buffer, std::string_view text)
{
    // The cursor lands behind the new text, so a reader must call TextBufferRewind first, or
    // TextBufferRead returns null at once.
    buffer.text_.append(text);
    buffer.cursor_ = buffer.text_.size();
}

void TextBufferPrintf(TextBuffer& buffer, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // The output is complete before the buffer changes, so an argument may point into the buffer's
    // own text.
    const std::string text = VFormatText(format, args);
    va_end(args);
    TextBufferAppend(buffer, text);
}

void TextBufferReserve(TextBuffer& buffer, std::size_t n)
{
    // std::string::reserve takes a total, not an increase, hence the present size is added.
    buffer.text_.reserve(buffer.text_.size() + n);
}

void TextBufferRewind(TextBuffer& buffer)
{
    buffer.cursor_ = 0;
}

void TextBufferSeekEnd(TextBuffer& buffer)
{
    buffer.cursor_ = buffer.text_.size();
}

const char* TextBufferRead(TextBuffer& buffer, char* out, std::size_t n)
{
    if (n == 0 || buffer.cursor_ >= buffer.text_.size()) return nullptr;
    // One byte of out is kept for the NUL: with n 5 and 2 characters left, min(4, 2) copies 2.
    // With n 1 nothing is copied and the cursor stays.
    const std::size_t count = std::min(n - 1, buffer.text_.size() - buffer.cursor_);
    std::memcpy(out, buffer.text_.data() + buffer.cursor_, count);
    out[count] = '\0';
    buffer.cursor_ += count;
    return out;
}

}  // namespace quillon
