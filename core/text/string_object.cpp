// Text objects: ownership of text blocks, the guarded assignments and the
// slices. No I/O.
#include "core/text/string_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quillon {

namespace {

// The program's one empty text. Written nowhere: every writer allocates.
char* const g_sharedEmpty = string_detail::sharedEmpty;

bool IsBlank(char c)
{
    // Only the space counts as blank; the trim functions keep tabs and line ends.
    return c == ' ';
}

// The amount rounded to `decimals` places half away from zero, so that the
// printf that follows never sees a binary half (which it would round to
// even). A negative value that rounds to zero becomes +0.
double RoundForDisplay(double amount, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = amount * scale;
    // Scaling a huge amount can overflow to infinity; such an amount, like a NaN, is returned
    // unrounded.
    if (!std::isfinite(scaled)) return amount;
    const double rounded = std::round(scaled) / scale;
    // Negative zero compares equal to 0.0, so -0.001 at two places prints as 0.00 and not -0.00.
    return rounded == 0.0 ? 0.0 : rounded;
}

int LowByte(int width)
{
    // Keeps a printf width within 0 to 255: 300 becomes 44 and -1 becomes 255. A negative width,
    // which printf takes as left alignment, cannot reach the format.
    return width & 0xFF;
}

}  // namespace

std::string VFormatText(const char* format, std::va_list args)
{
    std::va_list measure;
    // The text is formatted twice, first to measure and then to write. The first pass uses up its
    // argument list, so it works on a copy.
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A formatting error (negative count) and an empty result both give an empty string.
    if (needed <= 0) return std::string();
    // vsnprintf needs room for the terminating zero; the extra byte is cut off again below.
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

std::string FormatText(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string out = VFormatText(format, args);
    va_end(args);
    return out;
}

// ---------------------------------------------------------------------------
// StringObject

StringObject::StringObject(std::string_view text) : text_(g_sharedEmpty)
{
    // text_ already points at the shared empty text, so the Release inside Assign finds no block
    // to delete.
    Assign(text);
}

// The flags are copied along with the text, so a copy of a read-only object is read-only too.
// Assign does not look at the flag, which is why it can still fill the copy.
StringObject::StringObject(const StringObject& other) : text_(g_sharedEmpty), flags_(other.flags_)
{
    Assign(other.view());
}

StringObject& StringObject::operator=(const StringObject& other)
{
    if (this != &other) {
        Assign(other.view());
        flags_ = other.flags_;
    }
    return *this;
}

StringObject::StringObject(StringObject&& other) noexcept
    : text_(other.text_), length_(other.length_), flags_(other.flags_)
{
    // The source falls back to the shared empty text and so gives up ownership of the block. Its
    // flags stay as they were.
    other.text_ = g_sharedEmpty;
    other.length_ = 0;
}

StringObject& StringObject::operator=(StringObject&& other) noexcept
{
    // Without this test, moving an object onto itself would delete the very block it is about to
    // take over.
    if (this != &other) {
        Release();
        text_ = other.text_;
        length_ = other.length_;
        flags_ = other.flags_;
        other.text_ = g_sharedEmpty;
        other.length_ = 0;
    }
    return *this;
}

void StringObject::Release() noexcept
{
    // The shared empty text belongs to no single object and must never be deleted; any other
    // pointer is a block this object owns.
    if (text_ != g_sharedEmpty) delete[] text_;
    text_ = g_sharedEmpty;
    length_ = 0;
}

void StringObject::SetReadOnly(bool on) noexcept
{
    flags_ = static_cast<std::uint8_t>(on ? (flags_ | kStringReadOnly) : (flags_ & ~kStringReadOnly));
}

namespace {

// The length of a text an object can hold: below 4 GiB.
std::uint32_t CheckedLength(std::size_t length)
{
    // The limit itself is refused, so the longest text has 4294967294 bytes and its length plus
    // the terminator still fits in 32 bits.
    if (length >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("a text of 4 GiB or more");
    return static_cast<std::uint32_t>(length);
}

}  // namespace

void StringObject::Assign(std::string_view text)
{
    // Handled before the equal-length case below, so that an empty object given an empty text
    // never reaches the copy into the shared block.
    if (text.empty()) {
        Release();
        return;
    }
    const std::uint32_t length = CheckedLength(text.size());
    if (length == length_) {
        // Same length: the own block takes the new text in place. The text
        // may lie inside that block.
        std::memmove(text_, text.data(), length);
        return;
    }
    // Copy first: the text may lie inside the block that is about to go.
    char* block = new char[text.size() + 1];
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    // The old block goes only after the new one is complete. If the allocation throws, the object
    // keeps its old text.
    Release();
    text_ = block;
    length_ = length;
}

void StringObject::Append(std::string_view text)
{
    if (text.empty()) return;
    if (length_ == 0) {
        Assign(text);
        return;
    }
    // The sum is formed in size_t and checked before it is narrowed, so two long texts cannot wrap
    // to a small 32-bit total.
    const std::uint32_t total = CheckedLength(std::size_t{length_} + text.size());
    char* block = new char[std::size_t{total} + 1];
    std::memcpy(block, text_, length_);
    std::memcpy(block + length_, text.data(), text.size());
    block[total] = '\0';
    // Both parts are copied by now, so the appended text may be a piece of this object's own
    // block.
    Release();
    text_ = block;
    length_ = total;
}

const StringObject& TextN()
{
    // Built on the first call and shared by later ones; callers receive a reference to the same
    // constant object.
    static const StringObject text("N");
    return text;
}

const StringObject& TextX()
{
    static const StringObject text("X");
    return text;
}

const StringObject& TextY()
{
    static const StringObject text("Y");
    return text;
}

// ---------------------------------------------------------------------------
// Construction and assignments

StringObject StringFromText(std::string_view text)
{
    return StringObject(text);
}

StringObject StringCopy(const StringObject& source)
{
    return StringObject(source);
}

StringObject StringFill(std::size_t n, char character)
{
    return StringObject(std::string(n, character));
}

void StringFree(StringObject& target)
{
    if (!target.IsReadOnly()) target.Assign({});
}

void StringClear(StringObject& target)
{
    // Unlike StringFree, this empties a read-only target as well. The read-only flag is honoured
    // by the functions that test it, not by Assign.
    target.Assign({});
}

void CopyText(const StringObject& source, StringObject& target)
{
    if (!target.IsReadOnly() && &source != &target) target.Assign(source.view());
}

void StringSetText(StringObject& target, std::string_view text)
{
    target.Assign(text);
}

void StoreLongAsText(StringObject& target, std::int32_t value)
{
    // The cast matches the argument to %ld on platforms where std::int32_t is not long.
    if (!target.IsReadOnly()) target.Assign(FormatText("%ld", static_cast<long>(value)));
}

void StoreAmountAsText(StringObject& target, double amount)
{
    if (!target.IsReadOnly()) target.Assign(FormatText("%.2f", RoundForDisplay(amount, 2)));
}

int StringPrintf(StringObject& target, const char* format, ...)
{
    // A read-only target gives 0, the same result as a format that produces an empty text.
    if (target.IsReadOnly()) return 0;
    std::va_list args;
    va_start(args, format);
    std::string text = VFormatText(format, args);
    va_end(args);
    // The text is complete in its own buffer before the target changes, so the format arguments
    // may point into the target's old text.
    target.Assign(text);
    return static_cast<int>(std::min<std::size_t>(target.length(), 0x7FFFFFFF));
}

void AppendText(StringObject& target, std::string_view text)
{
    if (!target.IsReadOnly()) target.Append(text);
}

void StringSetPrefix(StringObject& target, std::string_view text, std::size_t n)
{
    if (!target.IsReadOnly()) target.Assign(text.substr(0, std::min(n, text.size())));
}

void StringTrimLeft(StringObject& target)
{
    if (target.IsReadOnly()) return;
    const std::string_view text = target.view();
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    // The slice points into the target's own block, which Assign allows because it copies before
    // releasing. With nothing to trim, the block is left alone.
    if (start > 0) target.Assign(text.substr(start));
}

void StringTrimRight(StringObject& target)
{
    if (target.IsReadOnly()) return;
    const std::string_view text = target.view();
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    if (end < text.size()) target.Assign(text.substr(0, end));
}

void StringToUpper(StringObject& target)
{
    // Changes the bytes in place without testing the read-only flag. Only ASCII letters change;
    // accented ANSI letters stay as they are. For an empty text the loop does not run, so the
    // shared empty text is not written.
    char* text = target.data();
    for (std::size_t i = 0; i < target.length(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

void StringToLower(StringObject& target)
{
    char* text = target.data();
    for (std::size_t i = 0; i < target.length(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

void StringPadRight(StringObject& target, std::size_t width, char fill)
{
    std::string text(target.view());
    if (text.size() < width) text.append(width - text.size(), fill);
    // The result has exactly `width` bytes, and a longer text loses its end: at width 4, "ab" gets
    // two fill characters and "abcdef" becomes "abcd".
    text.resize(width);
    target.Assign(text);
}

void StringPadLeft(StringObject& target, std::size_t width, char fill)
{
    std::string text(target.view());
    if (text.size() < width) text.insert(0, width - text.size(), fill);
    // A longer text loses its beginning here, the opposite of StringPadRight: at width 4, "abcdef"
    // becomes "cdef".
    target.Assign(std::string_view(text).substr(text.size() - width));
}

// ---------------------------------------------------------------------------
// Slices and comparisons

StringObject StringConcat(const StringObject& a, const StringObject& b)
{
    StringObject result(a.view());
    result.Append(b.view());
    return result;
}

StringObject StringMid(const StringObject& string, std::size_t start, std::size_t count)
{
    // substr throws when the start lies beyond the end, so that case returns an empty text first.
    // A count that runs past the end is cut by substr itself.
    if (start >= string.length()) return StringObject();
    return StringObject(string.view().substr(start, count));
}

StringObject StringLeft(const StringObject& string, std::size_t n)
{
    return StringObject(string.view().substr(0, std::min(n, string.length())));
}

StringObject StringRight(const StringObject& string, std::size_t n)
{
    // A count of 0 returns the whole text, as does one that covers it, whereas StringLeft with 0
    // returns an empty text.
    if (n == 0 || n >= string.length()) return StringObject(string.view());
    return StringObject(string.view().substr(string.length() - n));
}

// The sign describes the second argument relative to the first: text "N" against string "X" gives
// 1. Bytes compare as unsigned, so accented ANSI letters sort after the ASCII ones, and a text
// that is the beginning of the other sorts first.
int TextCompare(std::string_view text, const StringObject& string)
{
    const std::string_view other = string.view();
    const std::size_t common = std::min(text.size(), other.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(other[i]);
        const auto b = static_cast<unsigned char>(text[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (other.size() == text.size()) return 0;
    return other.size() < text.size() ? -1 : 1;
}

bool TextEquals(std::string_view text, const StringObject& string)
{
    return TextCompare(text, string) == 0;
}
bool TextGreater(std::string_view text, const StringObject& string)
{
    // True when the string object is the greater one, not `text`; the other relations below read
    // the same way round.
    return TextCompare(text, string) > 0;
}
bool TextGreaterOrEqual(std::string_view text, const StringObject& string)
{
    return TextCompare(text, string) >= 0;
}
bool TextLess(std::string_view text, const StringObject& string)
{
    return TextCompare(text, string) < 0;
}
bool TextLessOrEqual(std::string_view text, const StringObject& string)
{
    return TextCompare(text, string) <= 0;
}

namespace {

// ASCII letters only, whatever the locale.
int FoldCase(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

}  // namespace

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int ca = FoldCase(a[i]);
        const int cb = FoldCase(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Folding never changes a length, so texts of different lengths are told apart without a scan.
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

const char* StringCharAt(const StringObject& string, std::size_t i)
{
    // The pointer leads into the string's own block and holds only until that text is replaced or
    // freed. The position of the terminator already counts as outside and gives null.
    return i < string.length() ? string.c_str() + i : nullptr;
}

void StringFormatAmount(StringObject& target, double amount, int width)
{
    // The width is a minimum and the number is right-aligned: 1234.5 at width 10 gets three
    // leading spaces, while a longer number is not cut. The read-only flag is not tested.
    target.Assign(FormatText("%*.2f", LowByte(width), RoundForDisplay(amount, 2)));
}

void StringFormatLong(StringObject& target, std::int32_t value, int width)
{
    target.Assign(FormatText("%*ld", LowByte(width), static_cast<long>(value)));
}

void StringSetPrefixOfCell(StringObject& target, const StringObject& text, int width)
{
    // Only the low byte of the width counts, so 256 acts as 0 and leaves the target empty.
    const auto n = static_cast<std::size_t>(LowByte(width));
    target.Assign(text.view().substr(0, std::min(n, text.length())));
}

}  // namespace quillon
