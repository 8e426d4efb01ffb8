// Input masks: compiling, the template, the per-character check and the
// replacement of a range of the display by typed text.
#include "views/input_masks.h"

#include "core/ui/window_object.h"

#include <algorithm>
#include <cctype>

namespace quillon {

namespace {

// Turns a mask text into one integer code per display position and edits a display string against
// those codes. Compile builds the codes, Reset fills the display with placeholders, and Apply
// rebuilds the display from the untouched prefix, the typed characters and the old tail, asking
// ValidateMaskChar about typed characters. Negative codes are mask letters and non-negative ones
// are literals, a sign convention the functions here share. MaskText runs the whole sequence once
// for a finished text.
constexpr std::string_view kMaskLetters = "ymdZYXUNAL980$";

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The placeholder also serves as the text Apply writes for a literal or a decimal point, so '$'
// must give '.' here and a non-negative code must give its own character.
char Placeholder(int code, bool french)
{
    if (code >= 0) return static_cast<char>(code);
    switch (-code) {
        case 'y':
            return french ? 'a' : 'y';
        case 'm':
            return 'm';
        case 'd':
            return french ? 'j' : 'd';
        case '0':
            return '0';
        case '$':
            return '.';
        default:
            return ' ';
    }
}

bool IsDigitRunCode(int code)
{
    return code == -'8' || code == -'9';
}

}  // namespace

// The character is changed only where the converted form is also accepted, so a refused one comes
// back as it was. The date codes accept the placeholder letters of both languages, which lets a
// partly filled date be applied again.
int ValidateMaskChar(char& c, int code)
{
    if (code >= 0) return c == static_cast<char>(code) ? 1 : 0;
    switch (-code) {
        case 'y':
            return IsDigit(c) || c == 'a' || c == 'y';
        case 'm':
            return IsDigit(c) || c == 'm';
        case 'd':
            return IsDigit(c) || c == 'j' || c == 'd';
        case 'Z':
            return c >= ' ' && c <= '~';
        case 'Y':
            if (c == 'y' || c == 'n' || c == 'o') c = static_cast<char>(c - 'a' + 'A');
            return c == 'Y' || c == 'N' || c == 'O';
        case 'X':
            if (IsLetter(c)) c = 'X';
            return c == 'X' || c == ' ';
        case 'U':
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            return IsLetter(c) || c == ' ';
        case 'N':
            return IsDigit(c) || IsLetter(c) || c == ' ';
        case 'A':
            return IsLetter(c) || c == ' ';
        case 'L':
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return IsLetter(c) || c == ' ';
        case '9':
            return IsDigit(c) || c == ' ';
        case '8':
            return IsDigit(c) || c == ' ' || c == '-';
        case '0':
            return IsDigit(c);
        case '$':
            return c == '.';
        default:
            return 0;
    }
}

void InputMask::Compile(std::string_view maskText)
{
    codes_.clear();
    french_ = ProgramUsesFrench();
    // The display is limited to 127 positions. A "/" in last place has nothing to escape and
    // becomes a literal itself; "99/9" compiles to two digit codes and a literal 9.
    for (std::size_t i = 0; i < maskText.size() && codes_.size() < 127; ++i) {
        const char c = maskText[i];
        if (c == '/' && i + 1 < maskText.size()) {
            codes_.push_back(static_cast<unsigned char>(maskText[++i]));
        } else if (kMaskLetters.find(c) != std::string_view::npos) {
            codes_.push_back(-static_cast<int>(c));
        } else {
            codes_.push_back(static_cast<unsigned char>(c));
        }
    }
    display_.clear();
}

void InputMask::Reset()
{
    display_.clear();
    for (const int code : codes_) display_ += Placeholder(code, french_);
}

int InputMask::Apply(std::string_view typed, int& start, int& end, int& caret)
{
    const int length = static_cast<int>(codes_.size());
    // A display shorter than the mask is filled up with placeholders first, because the code below
    // indexes the old text at any mask position.
    if (display_.size() < codes_.size()) {
        std::string full;
        for (int j = 0; j < length; ++j)
            full += j < static_cast<int>(display_.size()) ? display_[static_cast<std::size_t>(j)]
                                                          : Placeholder(codes_[static_cast<std::size_t>(j)], french_);
        display_ = full;
    }
    if (start < 0) start = length;
    if (end < 0) end = length;
    end = std::max(end, start);
    // A start of -1 has become the length by now, so it is refused here as well: there is no
    // position left to type at.
    if (start >= length) return 0;
    const std::string old = display_;
    std::string work = old.substr(0, static_cast<std::size_t>(start));
    int i = start;
    const auto code = [&](int at) { return codes_[static_cast<std::size_t>(at)]; };
    bool pointTyped = false;
    int typedEnd = length;
    for (const char typedChar : typed) {
        char t = typedChar;
        for (;;) {
            // Characters beyond the last position are dropped and the edit still counts as
            // applied.
            if (i >= length) {
                typedEnd = length;
                goto done;
            }
            const int c = code(i);
            if (t == ',' && IsDigitRunCode(c)) {
                // A thousands separator: the digits typed so far move left.
                work.insert(work.begin(), ' ');
                work.erase(work.begin() + start);
                break;
            }
            // With mask 99999$99 and "12.50" typed at 0, the point arrives at i = 2 with dollar =
            // 5. Three blanks go in before "12", the point follows, and i continues at 6, giving "
            // 12.50". Without a later '$' the point falls through and is refused.
            if (t == '.' && IsDigitRunCode(c)) {
                int dollar = -1;
                for (int j = i + 1; j < length && dollar < 0; ++j)
                    if (code(j) == -'$') dollar = j;
                if (dollar >= 0) {
                    // The integer part right-aligned against the point.
                    work.insert(static_cast<std::size_t>(start), static_cast<std::size_t>(dollar - i), ' ');
                    work += '.';
                    i = dollar + 1;
                    pointTyped = true;
                    break;
                }
            }
            if (c == -'$' && !pointTyped && t != '.' && t != ',' && i > 0 && IsDigitRunCode(code(i - 1))) {
                // A digit typed at the point before any point was typed
                // goes on the whole dollars, as on a calculator: the run
                // right-aligned against the point moves left to make room.
                // A full run takes no more, and nothing typed there lands
                // in the cents.
                int runStart = i;
                while (runStart > 0 && IsDigitRunCode(code(runStart - 1))) --runStart;
                char converted = t;
                if (!ValidateMaskChar(converted, code(i - 1)) || work[static_cast<std::size_t>(runStart)] != ' ')
                    return 0;
                work.erase(work.begin() + runStart);
                work += converted;
                break;
            }
            // The mask supplies its own literal and the same typed character is tried again at the
            // next position. A typed character equal to the literal is consumed by it instead, so
            // both "613-555" and "613555" fit 999-999.
            if (c >= 0 && static_cast<char>(c) != t) {
                work += static_cast<char>(c);
                ++i;
                continue;
            }
            if (c == -'$' && t != '.') {
                work += '.';
                ++i;
                continue;
            }
            char converted = t;
            if (!ValidateMaskChar(converted, c)) return 0;
            work += converted;
            ++i;
            break;
        }
    }
    typedEnd = i;
    if (i < end) {
        // The typed text ended inside the replaced range: a run of digits
        // that ends at the decimal point stays right-aligned against it;
        // the rest of the range shows its placeholders.
        int runEnd = i;
        while (runEnd < length && IsDigitRunCode(code(runEnd))) ++runEnd;
        const bool againstPoint = !pointTyped && runEnd < length && runEnd > i && code(runEnd) == -'$' &&
                                  IsDigitRunCode(code(i - 1 >= start ? i - 1 : i));
        // With mask 99999$99 and "12" typed over the whole display, i is 2 and runEnd 5, so three
        // blanks go before the digits and the result is "   12.  " with the caret at 5, just
        // before the point.
        if (againstPoint) {
            int runStart = i;
            while (runStart > 0 && IsDigitRunCode(code(runStart - 1))) --runStart;
            std::string digits = work.substr(static_cast<std::size_t>(runStart));
            work.resize(static_cast<std::size_t>(runStart));
            work.append(static_cast<std::size_t>(runEnd - runStart) - digits.size(), ' ');
            work += digits;
            i = runEnd;
            typedEnd = runEnd;
        }
        for (; i < end && i < length; ++i) work += Placeholder(code(i), french_);
    }
    {
        // The old text after the range, with the literals back in place.
        int from = end;
        // The new position i and the old position from advance separately. Inserting 9 at the
        // front of "123-456" under 999-999 gives "912", then the literal, then the 3; the old dash
        // is skipped and "45" follows, so the display is "912-345" and the 6 falls off the end.
        while (i < length && from < static_cast<int>(old.size())) {
            const int c = code(i);
            const char o = old[static_cast<std::size_t>(from)];
            const int oldCode = from < length ? code(from) : 0;
            if (c >= 0 || c == -'$') {
                const char literal = Placeholder(c, french_);
                work += literal;
                if (o == literal) ++from;
            } else if (oldCode >= 0 || oldCode == -'$') {
                // A literal of the old display moved off its place: the
                // mask puts it back where it belongs.
                ++from;
                continue;
            } else {
                work += o;
                ++from;
            }
            ++i;
        }
        for (; i < length; ++i) work += Placeholder(code(i), french_);
    }
done:
    if (static_cast<int>(work.size()) > length) work.resize(static_cast<std::size_t>(length));
    caret = std::min<int>(typedEnd, static_cast<int>(work.size()));
    for (int j = static_cast<int>(work.size()); j < length; ++j) work += old[static_cast<std::size_t>(j)];
    // The changed range is narrowed from both ends by comparing with the old display. When nothing
    // changed, start and end both come out as the length.
    int first = 0;
    while (first < length && work[static_cast<std::size_t>(first)] == old[static_cast<std::size_t>(first)]) ++first;
    int last = length;
    while (last > first && work[static_cast<std::size_t>(last - 1)] == old[static_cast<std::size_t>(last - 1)]) --last;
    start = first;
    end = last;
    display_ = work;
    return 1;
}

std::string MaskText(std::string_view maskText, std::string_view text, bool french)
{
    InputMask mask;
    mask.Compile(maskText);
    // Compile sets the language from the program and Reset uses it for the placeholders, so the
    // caller's choice has to be set between the two.
    mask.SetFrench(french);
    mask.Reset();
    if (mask.IsEmpty()) return std::string(text);
    int start = 0, end = static_cast<int>(mask.Length()), caret = 0;
    // A refused text leaves the bare template as the result, since the return value is not looked
    // at.
    mask.Apply(text, start, end, caret);
    return mask.Display();
}

}  // namespace quillon
