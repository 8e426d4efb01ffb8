// TextBuffer: a growable text with a cursor, used by the layout objects of
// the printing code to build their text form. No I/O.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

// A growable text with a cursor, used to build the text form of layouts.
class TextBuffer {
public:
    const std::string& text() const noexcept { return text_; }
    std::size_t cursor() const noexcept { return cursor_; }

private:
    friend void TextBufferClear(TextBuffer&);
    friend void TextBufferAppend(TextBuffer&, std::string_view);
    friend void TextBufferReserve(TextBuffer&, std::size_t);
    friend void TextBufferRewind(TextBuffer&);
    friend void TextBufferSeekEnd(TextBuffer&);
    friend const char* TextBufferRead(TextBuffer&, char*, std::size_t);

    std::string text_;
    std::size_t cursor_ = 0;
};

void TextBufferInit(TextBuffer& buffer);   // empty, cursor at the start
void TextBufferFree(TextBuffer& buffer);   // the same, and the memory is released
void TextBufferClear(TextBuffer& buffer);  // empty, cursor at the start
// Appends at the end of the text; the cursor moves to the end.
void TextBufferAppend(TextBuffer& buffer, std::string_view text);
// printf-style append; the whole output is kept.
void TextBufferPrintf(TextBuffer& buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TextBufferReserve(TextBuffer& buffer, std::size_t n);  // room for n more characters
void TextBufferRewind(TextBuffer& buffer);                  // cursor to the start
void TextBufferSeekEnd(TextBuffer& buffer);                 // cursor to the end
// Copies up to n - 1 characters from the cursor into out (NUL-terminated)
// and moves the cursor past them; returns out, or null (out untouched) when
// the cursor is at the end or n is 0.
const char* TextBufferRead(TextBuffer& buffer, char* out, std::size_t n);

}  // namespace quillon
