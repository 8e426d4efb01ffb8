// Character-set tables and conversions. The PC and ANSI sets are given as
// the Unicode characters of their bytes 128 to 255; the PC <-> ANSI
// permutation is derived from them at compile time. No I/O.
#include "core/text/charset.h"

#include <array>

namespace quillon {

namespace {

// Unicode characters of bytes 128..255 of code page 850.
constexpr std::array<char32_t, 128> kPcHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Unicode characters of bytes 128..255 of code page 1252; the undefined
// bytes stand for the control characters of the same value.
constexpr std::array<char32_t, 128> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

using ByteTable = std::array<std::uint8_t, 256>;

// PC to ANSI: identity below 128; a character in both sets maps to itself;
// the characters of one set missing from the other are paired in code order.
constexpr ByteTable BuildOemToAnsi()
{
    // First pass: PC 128 is U+00C7, found at place 71 of the ANSI list, so table[128] becomes 128
    // + 71 = 199. The two flag arrays record which bytes of either set are settled and which are
    // left for the second pass.
    ByteTable table{};
    std::array<bool, 128> ansiUsed{};
    std::array<bool, 128> oemMapped{};
    for (int b = 0; b < 128; ++b) table[b] = static_cast<std::uint8_t>(b);
    for (int o = 0; o < 128; ++o) {
        for (int a = 0; a < 128; ++a) {
            if (kPcHigh[o] == kAnsiHigh[a]) {
                table[128 + o] = static_cast<std::uint8_t>(128 + a);
                ansiUsed[a] = true;
                oemMapped[o] = true;
                break;
            }
        }
    }
    // Pairs the leftovers, and may only start once all matches are marked, or it would hand out an
    // ANSI byte that a later match needs. PC 176, 177 and 178 get ANSI 128, 129 and 130; PC 179
    // gets 132, because 131 is already matched by PC 159. A match marks at most one ANSI byte, so
    // enough are left and nextAnsi stays below 128.
    int nextAnsi = 0;
    for (int o = 0; o < 128; ++o) {
        if (oemMapped[o]) continue;
        while (ansiUsed[nextAnsi]) ++nextAnsi;
        table[128 + o] = static_cast<std::uint8_t>(128 + nextAnsi);
        ansiUsed[nextAnsi] = true;
    }
    return table;
}

// Works only for a permutation: with a repeated value the later byte would overwrite the earlier
// one, and a value that never occurs would keep 0. The static_assert below secures this for
// kOemToAnsi.
constexpr ByteTable Invert(const ByteTable& forward)
{
    ByteTable inverse{};
    for (int b = 0; b < 256; ++b) inverse[forward[b]] = static_cast<std::uint8_t>(b);
    return inverse;
}

constexpr ByteTable kOemToAnsi = BuildOemToAnsi();
// Derived from the other table, so a change to the character lists keeps both directions in step:
// PC 130 gives ANSI 233, and 233 gives 130.
constexpr ByteTable kAnsiToOem = Invert(kOemToAnsi);

// Looking for repeats is enough, since 256 byte values without a repeat must cover all of 0 to
// 255.
constexpr bool IsPermutation(const ByteTable& table)
{
    std::array<bool, 256> seen{};
    for (const auto b : table) {
        if (seen[b]) return false;
        seen[b] = true;
    }
    return true;
}
// Two PC bytes given the same ANSI character in kPcHigh would land on one ANSI byte and stop the
// build here.
static_assert(IsPermutation(kOemToAnsi), "PC <-> ANSI must lose no byte");

// One exception to an identity table. The direction depends on the list: `from` is a PC code in
// kRoman8FromPc and a Roman-8 code in kPcFromRoman8Extra.
struct ByteMapping {
    std::uint8_t from;
    std::uint8_t to;
};

// PC codes that HP Roman-8 places elsewhere; every other byte stays.
// PC 144 (capital E acute) prints as a plain E.
constexpr ByteMapping kRoman8FromPc[] = {
    {15, 252},  {39, 168},  {128, 180}, {129, 207}, {130, 197}, {131, 192}, {132, 204}, {133, 200}, {134, 212},
    {135, 181}, {136, 193}, {137, 205}, {138, 201}, {139, 221}, {140, 209}, {141, 217}, {142, 216}, {144, 69},
    {147, 194}, {148, 206}, {150, 195}, {151, 203}, {174, 251}, {175, 253}, {241, 254},
};

// Roman-8 codes without a counterpart in the list above.
constexpr ByteMapping kPcFromRoman8Extra[] = {
    {160, 'E'}, {161, 'A'}, {220, 144}, {223, 'O'}, {245, ' '}, {246, '-'},
};

// The result is no permutation: PC 128 moves to 180 while PC 180 stays there too. That is why the
// way back has its own builder and does not use Invert.
constexpr ByteTable BuildRoman8FromPc()
{
    ByteTable table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
    for (const auto& m : kRoman8FromPc) table[m.from] = m.to;
    return table;
}

// The inverse of the list (its E entry excepted, which stands for PC 144
// only one way) plus the extra Roman-8 codes.
constexpr ByteTable BuildPcFromRoman8()
{
    ByteTable table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
    // Without the exception a plain E (69) would read back as PC 144.
    for (const auto& m : kRoman8FromPc)
        if (m.to != 'E') table[m.to] = m.from;
    // These codes are not targets in the first list, so they replace identity entries only.
    // Roman-8 220 yields PC 144, the code skipped above.
    for (const auto& m : kPcFromRoman8Extra) table[m.from] = m.to;
    return table;
}

// Listed codes survive the round trip, PC 130 to 197 and back to 130, except PC 144, which returns
// as a plain E. An unlisted PC code that is also a target does not: PC 197 stays 197 and comes
// back as 130.
constexpr ByteTable kPcToRoman8 = BuildRoman8FromPc();
constexpr ByteTable kRoman8ToPc = BuildPcFromRoman8();

// Macintosh Roman 128..255 to ANSI; a blank where ANSI has no counterpart.
constexpr std::array<std::uint8_t, 128> kMacHighToAnsi = {
    0xc4, 0xc5, 0xc7, 0xc9, 0xd1, 0xd6, 0xdc, 0xe1, 0xe0, 0xe2, 0xe4, 0xe3, 0xe5, 0xe7, 0xe9, 0xe8, 0xea, 0xeb, 0xed,
    0xec, 0xee, 0xef, 0xf1, 0xf3, 0xf2, 0xf4, 0xf6, 0xf5, 0xfa, 0xf9, 0xfb, 0xfc, 0x86, 0xb7, 0xa2, 0xa3, 0xa7, 0x95,
    0xb6, 0xdf, 0xae, 0xa9, 0x99, 0x92, 0xa8, 0x20, 0xc6, 0xd8, 0x20, 0xb1, 0x20, 0x20, 0xa5, 0xb5, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0xe6, 0xf8, 0xbf, 0xa1, 0xac, 0x20, 0x83, 0x20, 0x20, 0xab, 0xbb, 0x85, 0x20, 0xc0,
    0xc3, 0xd5, 0x8c, 0x9c, 0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xf7, 0x20, 0xff, 0x9f, 0x7c, 0x20, 0x8b, 0x9b, 0x20,
    0x20, 0x87, 0xb7, 0xb8, 0x84, 0x89, 0xc2, 0xca, 0xc1, 0xcb, 0xc8, 0xcd, 0xcf, 0xcf, 0xcc, 0xd3, 0xd4, 0x20, 0xd2,
    0xda, 0xdb, 0xd9, 0x20, 0x88, 0x20, 0x98, 0x20, 0x60, 0xb0, 0xb8, 0xa8, 0xba, 0x20,
};

// The cast to an unsigned byte matters where char is signed: byte 0x82 would otherwise index the
// table at -126. The length alone ends the loop, not a NUL, and the text keeps its length.
void MapBytes(char* text, std::size_t length, const ByteTable& table)
{
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(table[static_cast<std::uint8_t>(text[i])]);
}

// Writes at most three bytes, so c must not exceed 0xFFFF; the characters AnsiToUnicode returns go
// no higher than 0x2122. For example 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

// Must name the set that ConvertCharset puts in place of kNative, as that function does not call
// this one.
Charset NativeCharacterSet()
{
    return Charset::kAnsi;
}

// Picks the in-place conversion for the pair. A pair without a branch, such as Roman-8 to PC,
// leaves the text as it is; OemFromRoman8 and AnsiFromRoman8 read Roman-8.
void ConvertCharset(char* text, std::size_t length, Charset to, Charset from)
{
    // Resolved before the comparison, so that kNative against kAnsi counts as the same set and
    // returns at once.
    if (to == Charset::kNative) to = Charset::kAnsi;
    if (from == Charset::kNative) from = Charset::kAnsi;
    if (to == from || !text) return;
    if (from == Charset::kPc && to == Charset::kRoman8)
        Roman8FromOem(text, length);
    else if (from == Charset::kPc && to == Charset::kAnsi)
        OemToAnsiInPlace(text, length);
    else if (from == Charset::kAnsi && to == Charset::kPc)
        AnsiToOemInPlace(text, length);
    else if (from == Charset::kAnsi && to == Charset::kRoman8)
        Roman8FromAnsi(text, length);
    else if (from == Charset::kMac && to == Charset::kAnsi)
        MacRomanToAnsi(text, length);
}

// Safe to do inside the string, because each conversion replaces one byte by one byte and the size
// never changes.
void ConvertCharset(std::string& text, Charset to, Charset from)
{
    ConvertCharset(text.data(), text.size(), to, from);
}

// No range check is needed: the table has an entry for each of the 256 byte values.
std::uint8_t OemToAnsiByte(std::uint8_t oem)
{
    return kOemToAnsi[oem];
}
std::uint8_t AnsiToOemByte(std::uint8_t ansi)
{
    return kAnsiToOem[ansi];
}

// A null text is accepted only with length 0, since the pointer is not tested here.
void OemToAnsiInPlace(char* text, std::size_t length)
{
    MapBytes(text, length, kOemToAnsi);
}
void AnsiToOemInPlace(char* text, std::size_t length)
{
    MapBytes(text, length, kAnsiToOem);
}

std::string OemToAnsi(std::string_view oem)
{
    std::string out(oem);
    OemToAnsiInPlace(out.data(), out.size());
    return out;
}

std::string AnsiToOem(std::string_view ansi)
{
    std::string out(ansi);
    AnsiToOemInPlace(out.data(), out.size());
    return out;
}

void Roman8FromOem(char* text, std::size_t length)
{
    MapBytes(text, length, kPcToRoman8);
}

// Goes by way of the PC set, because the Roman-8 list is keyed by PC codes; the two steps cannot
// be swapped. ANSI 233 becomes PC 130, then Roman-8 197.
void Roman8FromAnsi(char* text, std::size_t length)
{
    AnsiToOemInPlace(text, length);
    Roman8FromOem(text, length);
}

// Bytes below 128 stay. The step cannot be undone, as many Macintosh characters become the same
// blank.
void MacRomanToAnsi(char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b >= 128) text[i] = static_cast<char>(kMacHighToAnsi[b - 128]);
    }
}

void OemFromRoman8(char* text, std::size_t length)
{
    MapBytes(text, length, kRoman8ToPc);
}

// The steps of Roman8FromAnsi in reverse: Roman-8 197 becomes PC 130, then ANSI 233.
void AnsiFromRoman8(char* text, std::size_t length)
{
    OemFromRoman8(text, length);
    OemToAnsiInPlace(text, length);
}

// Has a result for every byte; an undefined one such as 129 gives the control character U+0081.
char32_t AnsiToUnicode(std::uint8_t ansi)
{
    return ansi < 128 ? ansi : kAnsiHigh[ansi - 128];
}

// On false `ansi` is left untouched, so the caller must test the result before using it.
bool UnicodeToAnsi(char32_t character, std::uint8_t& ansi)
{
    // In these ranges the character's number is the ANSI byte itself. Only bytes 128 to 159
    // differ, hence the search of just the first 32 entries below: U+20AC is found at 0 and gives
    // 128.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        ansi = static_cast<std::uint8_t>(character);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kAnsiHigh[i] == character) {
            ansi = static_cast<std::uint8_t>(128 + i);
            return true;
        }
    }
    return false;
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    // A lower bound only: bytes from 128 up take two or three bytes in UTF-8, and the string grows
    // as needed.
    out.reserve(ansi.size());
    for (const char c : ansi) AppendUtf8(out, AnsiToUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

// Never fails: a malformed sequence, or a character that ANSI lacks, gives one `replacement` and
// reading goes on.
std::string Utf8ToAnsi(std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        std::size_t extra = 0;
        char32_t c = 0;
        // The smallest character that needs a sequence of this length. It rejects overlong forms:
        // C0 80 decodes to 0, which is below 0x80.
        char32_t minimum = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from F8 up, is replaced on its own.
            out.push_back(replacement);
            ++i;
            continue;
        }
        // Counts the bytes used, the lead included. A byte that breaks the sequence is not counted
        // and is read again as a lead, so C3 41 gives the replacement and then "A".
        std::size_t taken = 1;
        bool valid = true;
        for (; taken <= extra; ++taken) {
            if (i + taken >= utf8.size() || (static_cast<std::uint8_t>(utf8[i + taken]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + taken]) & 0x3F);
        }
        i += taken;
        std::uint8_t ansi = 0;
        // Surrogates and numbers above 0x10FFFF are not characters. E2 82 AC passes as 0x20AC and
        // is written as byte 128.
        if (valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && UnicodeToAnsi(c, ansi))
            out.push_back(static_cast<char>(ansi));
        else
            out.push_back(replacement);
    }
    return out;
}

}  // namespace quillon
