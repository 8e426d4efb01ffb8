// Character sets: round trips over every byte, the printer and import
// tables, and the UTF-8 boundary.
#include "core/text/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

std::string AllBytes()
{
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    return bytes;
}

std::uint8_t Convert(std::uint8_t byte, Charset to, Charset from)
{
    char c = static_cast<char>(byte);
    ConvertCharset(&c, 1, to, from);
    return static_cast<std::uint8_t>(c);
}

TEST(Charset, PcAndAnsiRoundTripEveryByte)
{
    const std::string all = AllBytes();
    std::string text = all;
    ConvertCharset(text, Charset::kAnsi, Charset::kPc);
    ConvertCharset(text, Charset::kPc, Charset::kAnsi);
    EXPECT_EQ(text, all);
    EXPECT_EQ(OemToAnsi(AnsiToOem(all)), all);
    // Native is ANSI.
    text = all;
    ConvertCharset(text, Charset::kPc, Charset::kNative);
    EXPECT_EQ(text, AnsiToOem(all));
}

TEST(Charset, PcAndAnsiKeepTheMeaningOfSharedCharacters)
{
    const struct {
        std::uint8_t pc;
        std::uint8_t ansi;
    } cases[] = {
        {'A', 'A'},
        {0x82, 0xE9} /* e acute */,
        {0x90, 0xC9} /* E acute */,
        {0x87, 0xE7} /* c cedilla */,
        {0x85, 0xE0} /* a grave */,
        {0x9C, 0xA3} /* pound */,
        {0xFF, 0xA0} /* no-break space */,
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OemToAnsiByte(c.pc), c.ansi) << int(c.pc);
        EXPECT_EQ(AnsiToOemByte(c.ansi), c.pc) << int(c.ansi);
    }
}

TEST(Charset, PairsWithoutAConversionDoNothing)
{
    const struct {
        Charset to;
        Charset from;
    } cases[] = {
        {Charset::kNative, Charset::kAnsi}, {Charset::kRoman8, Charset::kRoman8}, {Charset::kPc, Charset::kRoman8},
        {Charset::kAnsi, Charset::kRoman8}, {Charset::kMac, Charset::kAnsi},      {Charset::kPc, Charset::kMac},
    };
    const std::string all = AllBytes();
    for (const auto& c : cases) {
        std::string text = all;
        ConvertCharset(text, c.to, c.from);
        EXPECT_EQ(text, all) << int(c.to) << " from " << int(c.from);
    }
}

TEST(Charset, Roman8FromPc)
{
    EXPECT_EQ(Convert(130, Charset::kRoman8, Charset::kPc), 197);  // e acute
    EXPECT_EQ(Convert(39, Charset::kRoman8, Charset::kPc), 168);   // apostrophe
    EXPECT_EQ(Convert(144, Charset::kRoman8, Charset::kPc), 69);   // E acute prints as E
    EXPECT_EQ(Convert('z', Charset::kRoman8, Charset::kPc), 'z');
    // From ANSI through PC: ANSI e acute (0xE9) is PC 130.
    EXPECT_EQ(Convert(0xE9, Charset::kRoman8, Charset::kAnsi), 197);

    // The reverse table brings back every PC byte the forward table moved,
    // except PC 144, whose image is the plain E.
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        Roman8FromOem(&c, 1);
        if (static_cast<std::uint8_t>(c) == b || b == 144) continue;
        OemFromRoman8(&c, 1);
        EXPECT_EQ(static_cast<std::uint8_t>(c), b);
    }
    char e = 'E';
    OemFromRoman8(&e, 1);
    EXPECT_EQ(e, 'E');
    char eAcute = static_cast<char>(220);
    AnsiFromRoman8(&eAcute, 1);
    EXPECT_EQ(static_cast<std::uint8_t>(eAcute), 0xC9);
}

TEST(Charset, MacRomanToAnsi)
{
    EXPECT_EQ(Convert(165, Charset::kAnsi, Charset::kMac), 0x95);  // bullet
    EXPECT_EQ(Convert(176, Charset::kAnsi, Charset::kMac), 0x20);  // infinity: none
    EXPECT_EQ(Convert(128, Charset::kAnsi, Charset::kMac), 0xC4);
    EXPECT_EQ(Convert(255, Charset::kAnsi, Charset::kMac), 0x20);
    for (int b = 0; b < 128; ++b) EXPECT_EQ(Convert(static_cast<std::uint8_t>(b), Charset::kAnsi, Charset::kMac), b);
}

TEST(Charset, AnsiAndUtf8RoundTripEveryByte)
{
    const std::string all = AllBytes();
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(AnsiToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
}

TEST(Charset, MalformedOrForeignUtf8BecomesTheReplacement)
{
    const struct {
        const char* utf8;
        const char* ansi;
    } cases[] = {
        {"\xC3", "?"},              // truncated
        {"\xC3(", "?("},            // bad continuation
        {"\xC0\xAF", "?"},          // overlong
        {"\xED\xA0\x80", "?"},      // surrogate
        {"\xF4\x90\x80\x80", "?"},  // beyond U+10FFFF
        {"\xE4\xB8\xAD", "?"},      // a character ANSI lacks
        {"\xFF"
         "a",
         "?a"},                    // not a lead byte
        {"\xE2\x80\x99", "\x92"},  // right single quote
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

}  // namespace
}  // namespace quillon
