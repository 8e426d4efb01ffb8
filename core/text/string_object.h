// core/text: the program's text values, growable text buffers, character
// sets, day numbers and the geometry of drawing. Uses only the standard
// library; every other part of the core may use it.
//
// Text objects: StringObject, the program's text value (every text cell holds
// one), its assignments, comparisons and slices, and the shared empty, "N",
// "X" and "Y" texts. Texts are Windows-1252 bytes. No I/O; no
// knowledge of cells.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// Bit 0 of StringObject::flags(): read-only. For a text cell it is the
// cell's overridden bit, so calculations never overwrite what the user typed.
inline constexpr std::uint8_t kStringReadOnly = 0x01;

// The one shared empty text of the program (never freed, never written).
// Inline with the empty object's construction and release below: every
// scratch cell of a calculation holds an empty text.
namespace string_detail {
inline char sharedEmpty[1] = {'\0'};
}
inline const char* SharedEmptyText()
{
    return string_detail::sharedEmpty;
}

// A text value: flags and a NUL-terminated text that is either a heap block
// owned by this object alone or the shared empty text (when the text is
// empty). Copying an object copies its text and its flags (a record copy,
// read-only or not); the functions below are the guarded assignments.
class StringObject {
public:
    StringObject() noexcept : text_(string_detail::sharedEmpty) {}  // the empty text, no flags
    explicit StringObject(std::string_view text);                   // a copy of the text, no flags
    StringObject(const StringObject& other);                        // text and flags
    StringObject& operator=(const StringObject& other);
    StringObject(StringObject&& other) noexcept;
    StringObject& operator=(StringObject&& other) noexcept;
    ~StringObject()
    {
        if (text_ != string_detail::sharedEmpty) Release();
    }

    const char* c_str() const noexcept { return text_; }
    std::string_view view() const noexcept { return {text_, length_}; }
    std::size_t length() const noexcept { return length_; }
    bool empty() const noexcept { return length_ == 0; }

    std::uint8_t flags() const noexcept { return flags_; }
    void SetFlags(std::uint8_t flags) noexcept { flags_ = flags; }
    bool IsReadOnly() const noexcept { return (flags_ & kStringReadOnly) != 0; }
    void SetReadOnly(bool on) noexcept;

    // True when the text is the shared empty text (an empty object always is).
    bool UsesSharedEmpty() const noexcept { return text_ == SharedEmptyText(); }

    // Replaces the text whatever the flags: a text of the length the object
    // holds is copied into its own block; another frees the own block and
    // allocates length + 1 bytes, or points at the shared empty text for "".
    // The text may be a part of this object's own text.
    void Assign(std::string_view text);
    // Appends whatever the flags (an empty object is simply assigned).
    void Append(std::string_view text);
    // Changes characters in place (no reallocation); i below length().
    char* data() noexcept { return text_; }

private:
    void Release() noexcept;

    // The length takes 32 bits, so that an object (and with it a cell)
    // stays small: cells are walked by the ten thousand. Texts of 4 GiB or
    // more are refused (std::length_error).
    char* text_;
    std::uint32_t length_ = 0;
    std::uint8_t flags_ = 0;
};

// The shared answer texts, built once and kept for the program's life.
const StringObject& TextN();
const StringObject& TextX();
const StringObject& TextY();

// Construction and release.
StringObject StringFromText(std::string_view text);
StringObject StringCopy(const StringObject& source);  // text and flags
StringObject StringFill(std::size_t n, char character);
void StringFree(StringObject& target);   // back to the empty text; nothing when read-only
void StringClear(StringObject& target);  // back to the empty text, read-only or not

// Assignments. Those that say "read-only: nothing" leave a read-only target
// unchanged and report nothing.
void CopyText(const StringObject& source, StringObject& target);  // read-only: nothing
void StringSetText(StringObject& target, std::string_view text);  // no read-only test
void StoreLongAsText(StringObject& target, std::int32_t value);   // "%ld"; read-only: nothing
// "%.2f" of the amount rounded to cents half away from zero; read-only: nothing.
void StoreAmountAsText(StringObject& target, double amount);
// printf-style; the whole output is kept. Returns the new length, or 0 when
// the target is read-only (then nothing changes).
int StringPrintf(StringObject& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendText(StringObject& target, std::string_view text);  // read-only: nothing
// Target := the first n characters of the text (all of it when shorter);
// read-only: nothing.
void StringSetPrefix(StringObject& target, std::string_view text, std::size_t n);
void StringTrimLeft(StringObject& target);   // leading blanks; read-only: nothing
void StringTrimRight(StringObject& target);  // trailing blanks; read-only: nothing
void StringToUpper(StringObject& target);    // ASCII letters; no read-only test
void StringToLower(StringObject& target);    // ASCII letters; no read-only test
// Pads with the fill character to the width, then keeps the first (right
// padding) or last (left padding) width characters. No read-only test.
void StringPadRight(StringObject& target, std::size_t width, char fill);
void StringPadLeft(StringObject& target, std::size_t width, char fill);

// New strings from others (flags clear).
StringObject StringConcat(const StringObject& a, const StringObject& b);
// count characters from start (0-based), clipped to the end; empty when
// start is at or beyond the end.
StringObject StringMid(const StringObject& string, std::size_t start, std::size_t count);
StringObject StringLeft(const StringObject& string, std::size_t n);  // clipped to the length
// The last n characters; the whole string when n is 0 or at least the length.
StringObject StringRight(const StringObject& string, std::size_t n);

// Comparisons in the byte order of unsigned characters. TextCompare gives
// -1, 0 or 1 as the string sorts before, equal to or after the text; the
// ordered tests compare the string with the text (TextGreater: string > text).
bool TextEquals(std::string_view text, const StringObject& string);
int TextCompare(std::string_view text, const StringObject& string);
bool TextGreater(std::string_view text, const StringObject& string);
bool TextGreaterOrEqual(std::string_view text, const StringObject& string);
bool TextLess(std::string_view text, const StringObject& string);
bool TextLessOrEqual(std::string_view text, const StringObject& string);
// Comparisons of plain texts that ignore the case of ASCII letters (file
// names, INI sections and keys): -1, 0 or 1 as a sorts before, equal to or
// after b, a shorter text before a longer one that starts with it.
int CompareIgnoringCase(std::string_view a, std::string_view b);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// The address of character i, null when i is not below the length.
const char* StringCharAt(const StringObject& string, std::size_t i);

// Formatting for print fields; the width is the low byte of its argument and
// no read-only test is made. The amount is rounded to cents half away from
// zero first ("%*.2f"); the long uses "%*ld"; the prefix keeps the first
// width characters of a text.
void StringFormatAmount(StringObject& target, double amount, int width);
void StringFormatLong(StringObject& target, std::int32_t value, int width);
void StringSetPrefixOfCell(StringObject& target, const StringObject& text, int width);

// printf-style formatting into a growing string (no length limit).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatText(const char* format, std::va_list args);

}  // namespace quillon
