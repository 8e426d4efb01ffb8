// Builds the laser printers' soft fonts from free TrueType faces through
// FreeType: for each soft font 0-8 its PCL download (resource 3001: font
// header and every character as a bitmap) and its metric table (resource
// 3000: height, line height and advance widths in 1/1200 inch), both from
// the same rendering so that printed and measured widths agree. Written as
// the resource files K5RFNTE and K5RFNTF.
//   build_soft_fonts --fonts FOLDER --out FOLDER --name K5RFNTE
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "tools/program_data_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Renders each listed face at printer resolution and packs the result twice, as a printer download
// and as a width table. For each source, main calls BuildFont, which renders the characters first,
// then composes the header from what they measured, and fills one Built with both forms. The two
// forms become a pair of resource items under the same number. Files are written only after all
// the fonts are built, so one unreadable face stops the run with no output.
constexpr int kDpi = 300;
// The first and last codes bound both the downloaded characters and the width table, which
// therefore has 255 - 32 + 1 = 224 widths; the width of a code sits at position code - 32.
// Changing either bound changes the table's layout for its readers.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;

// The number serves both as the font's ID in the printer and as its resource number. The points
// set the rendering size, while the typeface and bold flag only go into the header; the look
// itself comes from the file.
struct SoftFontSource {
    int number;
    const char* file;
    int points;
    int pclTypeface;  // 3 fixed, 4 sans, 5 serif
    bool bold;
    const char* name;
};

// Soft fonts by number, with the layout fonts that select them:
// 0 (250) fixed 10, 1 (11, 21) sans bold 10, 2 (16) serif bold 18,
// 3 (30) and 6 (31) sans bold 6, 4 (10, 20) sans 10, 5 (251) fixed bold 10,
// 7 (17, 252) fixed 10, 8 (14, 15) serif bold 12.
constexpr SoftFontSource kSources[] = {
    {.number = 0,
     .file = "LiberationMono-Regular.ttf",
     .points = 10,
     .pclTypeface = 3,
     .bold = false,
     .name = "Q95 Fixed 10"},
    {.number = 1,
     .file = "LiberationSans-Bold.ttf",
     .points = 10,
     .pclTypeface = 4,
     .bold = true,
     .name = "Q95 Sans B10"},
    {.number = 2,
     .file = "LiberationSerif-Bold.ttf",
     .points = 18,
     .pclTypeface = 5,
     .bold = true,
     .name = "Q95 Serif B18"},
    {.number = 3,
     .file = "LiberationSans-Bold.ttf",
     .points = 6,
     .pclTypeface = 4,
     .bold = true,
     .name = "Q95 Sans B6"},
    {.number = 4,
     .file = "LiberationSans-Regular.ttf",
     .points = 10,
     .pclTypeface = 4,
     .bold = false,
     .name = "Q95 Sans 10"},
    {.number = 5,
     .file = "LiberationMono-Bold.ttf",
     .points = 10,
     .pclTypeface = 3,
     .bold = true,
     .name = "Q95 Fixed B10"},
    {.number = 6,
     .file = "LiberationSans-Bold.ttf",
     .points = 6,
     .pclTypeface = 4,
     .bold = true,
     .name = "Q95 Sans B6"},
    {.number = 7,
     .file = "LiberationMono-Regular.ttf",
     .points = 10,
     .pclTypeface = 3,
     .bold = false,
     .name = "Q95 Fixed 10"},
    {.number = 8,
     .file = "LiberationSerif-Bold.ttf",
     .points = 12,
     .pclTypeface = 5,
     .bold = true,
     .name = "Q95 Serif B12"},
};

// Keeps the low 16 bits, so a negative offset goes out in two's complement: -3 becomes FF FD.
void Word(std::vector<std::uint8_t>& out, int value)  // big-endian, as PCL wants
{
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void Text(std::vector<std::uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

std::string Esc(const std::string& rest)
{
    return "\x1b" + rest;
}

// The Unicode character of a Roman-8 code; 0 when it has none.
char32_t Roman8Character(int code)
{
    // Codes below 128 are taken as their own Unicode values, and 128 to 160 give no character. The
    // rest are converted in place to ANSI and then to Unicode; the cast back to an unsigned byte
    // keeps codes above 127 from turning negative where char is signed.
    if (code < 128) return static_cast<char32_t>(code);
    if (code < 161) return 0;
    char c = static_cast<char>(code);
    quillon::AnsiFromRoman8(&c, 1);
    return quillon::AnsiToUnicode(static_cast<std::uint8_t>(c));
}

struct Built {
    std::vector<std::uint8_t> download;
    std::vector<std::uint8_t> metrics;
};

// Returns false only when the face cannot be opened, leaving built unchanged. A character without
// a glyph, or one that fails to load, is skipped and keeps width 0. The characters are collected
// before the header is composed because the header needs the widest bitmap and the widths of the
// space and "n".
bool BuildFont(FT_Library library, const std::filesystem::path& folder, const SoftFontSource& source, Built& built)
{
    FT_Face face = nullptr;
    const std::string path = (folder / source.file).string();
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "build_soft_fonts: cannot read the font %s\n", path.c_str());
        return false;
    }
    // FreeType takes sizes in 1/64 point, hence the 64; a width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(source.points) * 64, kDpi, kDpi);
    // Face metrics come in 1/64 dot, so the shift gives whole dots. FreeType's descender is
    // negative below the baseline; the sign is turned to give a depth: -600 shifts to -10 and
    // becomes 10.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    // Points to dots: 10 * 300 / 72 = 41.67, rounded to 42.
    const int height = static_cast<int>(std::lround(source.points * kDpi / 72.0));
    const bool fixed = FT_IS_FIXED_WIDTH(face);

    std::vector<std::uint16_t> widths(kLastCode + 1, 0);
    std::vector<std::uint8_t> characters;
    int maxWidth = 1;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const char32_t character = Roman8Character(code);
        if (character == 0) continue;
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        // Glyph 0 is the face's "missing character" shape, which must not be downloaded as if it
        // were the real one.
        if (glyph == 0) continue;
        // Mono rendering gives one bit per dot, packed eight to a byte with the leftmost dot in
        // the high bit, so the rows can be copied as they are.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        // Advance in quarter-dots, from the unhinted width.
        const int advance = static_cast<int>(std::lround(slot->linearHoriAdvance * 4.0 / 65536.0));
        // The linear advance is in 1/65536 dot: 25 dots are stored as 1638400 and give 100
        // quarter-dots, which is 100/1200 inch. This one value goes into both the descriptor and
        // the metric table.
        widths[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(advance);
        const FT_Bitmap& bitmap = slot->bitmap;
        int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
        int left = slot->bitmap_left, top = slot->bitmap_top;
        // A space has no bitmap but still has an advance, so it is sent as a single blank dot.
        const bool empty = width == 0 || rows == 0;
        if (empty) {
            width = 1;
            rows = 1;
            left = 0;
            top = 0;
        }
        maxWidth = std::max(maxWidth, width);
        // Rows are padded to whole bytes: a width of 17 takes 3.
        const int rowBytes = (width + 7) / 8;
        std::vector<std::uint8_t> descriptor{4, 0, 14, 1, 0, 0};
        Word(descriptor, left);
        Word(descriptor, top);
        Word(descriptor, width);
        Word(descriptor, rows);
        Word(descriptor, advance);
        for (int row = 0; row < rows; ++row) {
            for (int b = 0; b < rowBytes; ++b) {
                // FreeType's rows may be longer than rowBytes, so rows are stepped by pitch and
                // only the needed bytes are copied. For an empty glyph the buffer is not read.
                descriptor.push_back(empty ? 0 : bitmap.buffer[row * bitmap.pitch + b]);
            }
        }
        // The code must be set before the data it applies to. The byte count covers the 16
        // descriptor bytes plus the bitmap: 17 by 20 dots gives 16 + 3 * 20 = 76.
        Text(characters, Esc("*c" + std::to_string(code) + "E"));
        Text(characters, Esc("(s" + std::to_string(descriptor.size()) + "W"));
        characters.insert(characters.end(), descriptor.begin(), descriptor.end());
    }

    std::vector<std::uint8_t> header;
    // The fields below must add up to exactly 64 bytes, the 16-byte name included, because the
    // length is stated here and again in the ")s64W" command. With another total the printer would
    // lose its place in the data that follows.
    Word(header, 64);
    header.push_back(0);  // bitmap font
    header.push_back(1);  // 8-bit: 32-127 and 160-255 printable
    header.push_back(0);  // style MSB
    header.push_back(0);
    Word(header, ascender);
    Word(header, maxWidth);
    Word(header, ascender + descender);
    header.push_back(0);                                            // portrait
    header.push_back(fixed ? 0 : 1);                                // spacing
    // PCL packs a symbol set as number * 32 + letter - 64, so 8U is 256 + 21 = 277.
    Word(header, 8 * 32 + ('U' - 64));                              // symbol set 8U
    // If the face has no space, half the height stands in: 42 dots give 84 quarter-dots.
    Word(header, widths[' '] != 0 ? widths[' '] : 4 * height / 2);  // pitch, quarter-dots
    Word(header, height * 4);                                       // height, quarter-dots
    Word(header, height * 2);                                       // x-height
    header.push_back(0);                                            // width type
    header.push_back(0);                                            // style LSB: upright
    header.push_back(source.bold ? 3 : 0);
    header.push_back(static_cast<std::uint8_t>(source.pclTypeface));
    header.push_back(0);                                                      // typeface MSB
    header.push_back(0);                                                      // serif style
    header.push_back(2);                                                      // quality
    header.push_back(0);                                                      // placement
    // Integer division can reach 0 in a small font, so at least one dot is kept.
    header.push_back(static_cast<std::uint8_t>(std::max(1, descender / 2)));  // underline distance
    header.push_back(static_cast<std::uint8_t>(std::max(1, height / 15)));    // underline height
    Word(header, lineHeight * 4);                                             // text height
    Word(header, widths['n'] != 0 ? widths['n'] : 4 * height / 2);            // text width
    Word(header, kFirstCode);
    Word(header, kLastCode);
    header.push_back(0);
    header.push_back(0);
    Word(header, 0);                                  // cap height
    for (int i = 0; i < 4; ++i) header.push_back(0);  // font number
    std::string name = source.name;
    // Pads or cuts to the fixed field: "Q95 Sans B6" gains five blanks.
    name.resize(16, ' ');
    Text(header, name);

    built.download.clear();
    // The font ID comes first, since the header, the characters and the closing command all act on
    // the font it selects.
    Text(built.download, Esc("*c" + std::to_string(source.number) + "D"));
    Text(built.download, Esc(")s64W"));
    built.download.insert(built.download.end(), header.begin(), header.end());
    built.download.insert(built.download.end(), characters.begin(), characters.end());
    Text(built.download, Esc("*c5F"));  // keep the font through printer resets

    built.metrics.clear();
    // Low byte first, unlike Word: a height of 42 is written as 2A 00.
    const auto metric = [&](int value) {
        built.metrics.push_back(static_cast<std::uint8_t>(value & 0xFF));
        built.metrics.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    };
    // The two heights are written in whole dots and the widths in quarter-dots. Codes without a
    // glyph still write their 0, so that positions stay fixed; the table is 226 values, 452 bytes.
    metric(height);
    metric(lineHeight);
    for (int code = kFirstCode; code <= kLastCode; ++code) metric(widths[static_cast<std::size_t>(code)]);
    FT_Done_Face(face);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path fonts, out;
    std::string name = "K5RFNTE";
    // Arguments are taken in pairs: an unknown option is skipped with its value, and a last
    // argument without a partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--fonts")
            fonts = argv[i + 1];
        else if (option == "--out")
            out = argv[i + 1];
        else if (option == "--name")
            name = argv[i + 1];
    }
    if (fonts.empty() || out.empty()) {
        std::fprintf(stderr, "usage: build_soft_fonts --fonts FOLDER --out FOLDER [--name K5RFNTE]\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "build_soft_fonts: FreeType cannot start\n");
        return 1;
    }
    std::vector<quillon::ResourceItem> items;
    for (const SoftFontSource& source : kSources) {
        Built built;
        if (!BuildFont(library, fonts, source, built)) {
            FT_Done_FreeType(library);
            return 1;
        }
        const auto n = static_cast<std::uint16_t>(source.number);
        // Metrics and download share the soft font's number, which is how a reader matches them.
        items.push_back({3000, n, std::move(built.metrics)});
        items.push_back({3001, n, std::move(built.download)});
    }
    FT_Done_FreeType(library);
    const std::vector<std::uint8_t> bytes = quillon::EncodeResourceFile(items);
    std::filesystem::create_directories(out);
    // Both language files receive the same bytes; only the name differs.
    for (bool french : {false, true}) {
        const std::filesystem::path path = out / quillon::LanguageFileName(name, french);
        if (!quillon::tools::WriteProgramDataFile(path.string(), bytes)) {
            std::fprintf(stderr, "build_soft_fonts: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
